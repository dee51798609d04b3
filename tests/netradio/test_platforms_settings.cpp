// The station directories' service addresses in the settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "SimulatorDirTest.h"
#include "config/Settings.h"
#include "host/Log.h"
#include "platform/fs.h"

namespace {

namespace fs = std::filesystem;

using DirectorySettings = SimulatorDirTest;

// The file sets two of the addresses and every other one keeps its built-in value; the country
// hosts come as one comma-separated string with nine commas, so ten hosts.
TEST_F(DirectorySettings, RealServicesUnlessTheFileNamesOthers) {
    Write(
        "[StationDirectories]\nIcecast = http://127.0.0.1:8123/yp.xml\n"
        "RadioBrowser = http://127.0.0.1:8124\n");
    Settings::LoadINI();
    EXPECT_EQ(Settings::directoryIcecast, L"http://127.0.0.1:8123/yp.xml");
    EXPECT_EQ(Settings::directoryRadioBrowser, L"http://127.0.0.1:8124");
    EXPECT_EQ(Settings::directoryStaticList,
              L"https://open.fm/api/static/stations/stations_new.json");
    EXPECT_EQ(Settings::directoryStaticListStreamHost, L"http://stream.open.fm");
    EXPECT_EQ(Settings::directoryAPI, L"https://api.radio.de");
    EXPECT_EQ(std::count(Settings::directoryCountryHosts.begin(),
                         Settings::directoryCountryHosts.end(), L','),
              9);

    // Only the addresses that differ from the real services are written back.
    Settings::directoryRadioBrowser.clear();
    // A cleared address is not written either, so only the Icecast line remains, with the section
    // ending the file.
    Settings::SaveINI();
    EXPECT_TRUE(
        Read().ends_with("[StationDirectories]\nIcecast = http://127.0.0.1:8123/yp.xml\n\n"));
    // Setting Icecast back to its built-in value leaves nothing to write, so even the section
    // heading is left out.
    Settings::directoryIcecast = L"http://dir.xiph.org/yp.xml";
    Settings::SaveINI();
    EXPECT_EQ(Read().find("StationDirectories"), std::string::npos);
}

}  // namespace
