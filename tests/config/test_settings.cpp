/*
 * Tests Settings, whose static fields are read from and written to wavory.ini in the plugin folder
 * that SimulatorDirTest sets up. LoadINI fills the fields and the CDs list from the file. SaveINI
 * writes them in INI's canonical form, keeping sections and keys it doesn't read.
 * ResetToInitialValues restores the values that hold before any load. A file that fails to read is
 * neither applied nor overwritten, and a read-only file is not written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "SimulatorDirTest.h"
#include "config/Settings.h"
#include "host/Log.h"
#include "media/CD.h"
#include "platform/fs.h"
#include "radio/TextHelpers.h"

namespace {

namespace fs = std::filesystem;

// A simulator directory whose plugin folder holds the settings file.
class SettingsTest : public SimulatorDirTest {
protected:
    std::string LogText() const { return FileBytes(temp.path() / "wavory.log"); }
    // A fresh plugin start: values as before any file was read, then the load.
    void Restart() {
        // Resetting first means values absent from the file show their initial state, not what an
        // earlier load left behind.
        Settings::ResetToInitialValues();
        Settings::LoadINI();
    }
};

// Written in canonical form, so a load followed by a save gives it back byte for byte, including
// UnknownKey and [Zzz], which the test expects to survive.
const char* const kFullFile =
    "[CD01]\nCDDADriveLetter = 68\nDirectory = /music/a\nIncludeSubDirectories = 1\n"
    "UseType = 1\n\n"
    "[CD02]\nCDDADriveLetter = 0\nIncludeSubDirectories = 0\nPlaylistFile = /lists/b.m3u\n"
    "UseType = 0\n\n"
    "[CDC]\nFastLoadCD = 1\nPrevRestartsTrack = 1\n\n"
    "[Generic]\nAUX = 1\nAUXDevice = alsa_input.usb\nConvertCharaters = 1\n"
    "EnablePlayPauseKey = 1\nIntroTime = 15\nPanelAttach = 1\nPanelAttachPos = 1\n"
    "PauseOnGamePause = 1\nStartupMode = 2\nUnknownKey = kept\nVolumeRangeType = 2\n\n"
    "[InternetRadio]\nAutoUpdateStationName = 0\nIgnoreLowQualityNewStations = 1\n"
    "LatestStationNum = 17\nP0ExtractedURI = http://127.0.0.1/stream?id=1\n"
    "P0URIHash = 0123456789abcdef\nReconnectStreams = 0\n\n"
    "[Zzz]\nmine = 1\n\n";

TEST_F(SettingsTest, FileNamesLiveInThePluginFolder) {
    std::wstring plugins = temp.path().wstring() + L"/plugins";
    // The path is the plugin folder followed by "//wavory_files/". Disc numbers take two digits,
    // so 1 gives CD01.
    EXPECT_EQ(Settings::GetSettingsFileName(), plugins + L"//wavory_files/wavory.ini");
    EXPECT_EQ(Settings::GetPlaylistFileName(), plugins + L"//wavory_files/radiostations.m3u");
    EXPECT_EQ(Settings::GetINICDNumber(1), L"CD01");
    EXPECT_EQ(Settings::GetINICDNumber(99), L"CD99");
}

// VolumeRangeType 2 gives a step of 5, and CDDADriveLetter 68 is the character code of 'D'. The
// second save, after Restart, shows that the unknown keys come back from a fresh load.
TEST_F(SettingsTest, EveryKeyIsReadAndASaveWritesTheFileBackUnchanged) {
    Write(kFullFile);
    Settings::LoadINI();
    EXPECT_TRUE(Settings::pauseOnGamePause);
    EXPECT_EQ(Settings::intro_sec, 15);
    EXPECT_EQ(Settings::startupModeIndex, 2);
    EXPECT_EQ(Settings::auxDevice, L"alsa_input.usb");
    EXPECT_TRUE(Settings::convertCharacters);
    EXPECT_TRUE(Settings::panelAttach);
    EXPECT_EQ(Settings::panelAttachPos, 1);
    EXPECT_TRUE(Settings::auxEnable);
    EXPECT_TRUE(Settings::enablePlayPauseKey);
    EXPECT_EQ(Settings::GetVolumeStep(), 5);
    EXPECT_TRUE(Settings::prevRestartsTrack);
    EXPECT_TRUE(Settings::fastLoadCD);
    EXPECT_EQ(Settings::intRadioZeroChannelExtractedLink, L"http://127.0.0.1/stream?id=1");
    EXPECT_EQ(Settings::intRadioZeroChannelLinkHash, L"0123456789abcdef");
    EXPECT_EQ(Settings::intRadioLatestStationNo, 17u);
    EXPECT_FALSE(Settings::autoUpdateStationName);
    EXPECT_TRUE(Settings::ignoreLowQualityNewStations);
    EXPECT_FALSE(Settings::reconnectStreams);
    ASSERT_EQ(Settings::CDs.size(), 2u);
    EXPECT_EQ(Settings::CDs[0]->useType, 1);
    EXPECT_EQ(Settings::CDs[0]->directory, L"/music/a");
    EXPECT_TRUE(Settings::CDs[0]->includeSubDirectories);
    EXPECT_EQ(Settings::CDs[0]->cddaDriveLetter, L'D');
    EXPECT_EQ(Settings::CDs[1]->playlistFile, L"/lists/b.m3u");
    EXPECT_EQ(Settings::CDs[1]->cddaDriveLetter, L'\0');  // absent key

    Settings::SaveINI();
    EXPECT_EQ(Read(), kFullFile);
    Restart();
    Settings::SaveINI();
    EXPECT_EQ(Read(), kFullFile);
}

// An empty file gives the values for missing keys, so AutoUpdateStationName reads as true. With no
// file at all, Restart leaves its initial false.
TEST_F(SettingsTest, EmptyFileGivesTheMissingValuesAndNoFileTheInitialOnes) {
    Write("");
    Settings::LoadINI();
    EXPECT_TRUE(Settings::autoUpdateStationName);
    EXPECT_EQ(Settings::intro_sec, 10);
    EXPECT_EQ(Settings::startupModeIndex, 1);
    EXPECT_FALSE(Settings::auxEnable);
    EXPECT_EQ(Settings::volumeRangeType, 0u);
    EXPECT_TRUE(Settings::CDs.empty());

    fs::remove(File());
    Restart();
    EXPECT_FALSE(Settings::autoUpdateStationName);
    EXPECT_EQ(Settings::intro_sec, 10);

    Settings::SaveINI();  // the first save creates the file, without the AUX key
    std::string saved = Read();
    EXPECT_NE(saved.find("[Generic]\n"), std::string::npos);
    EXPECT_EQ(saved.find("AUX ="), std::string::npos);
}

// Words and out-of-range numbers count as missing: IntroTime 10, StartupMode 1, LatestStationNum
// 0. VolumeRangeType -1 wraps to 4294967295, which no type matches, so the step is 3. "yes" and
// "on" give the missing values false and true.
TEST_F(SettingsTest, WordsAndHugeNumbersReadAsMissing) {
    Write(
        "[Generic]\nIntroTime = ten\nStartupMode = 99999999999\nVolumeRangeType = -1\n"
        "PauseOnGamePause = yes\n[InternetRadio]\nAutoUpdateStationName = on\n"
        "LatestStationNum = 4294967296\n");
    Settings::LoadINI();
    EXPECT_EQ(Settings::intro_sec, 10);
    EXPECT_EQ(Settings::startupModeIndex, 1);
    EXPECT_EQ(Settings::volumeRangeType, 4294967295u);
    EXPECT_EQ(Settings::GetVolumeStep(), 3);
    EXPECT_FALSE(Settings::pauseOnGamePause);
    EXPECT_TRUE(Settings::autoUpdateStationName);
    EXPECT_EQ(Settings::intRadioLatestStationNo, 0u);
}

// Discs are read from CD01 upward until a number is missing, so CD04, after the gap at CD03, is
// never read and the save drops it. CD02's absent keys are written with the value 0.
TEST_F(SettingsTest, DiscsStopAtTheFirstGapAndAreRenumberedOnSave) {
    Write(
        "[CD01]\nUseType = 2\nCDDADriveLetter = 69\n[CD02]\nUseType = 1\n"
        "[CD04]\nUseType = 0\nPlaylistFile = /x.m3u\n");
    Settings::LoadINI();
    ASSERT_EQ(Settings::CDs.size(), 2u);
    EXPECT_TRUE(Settings::CDs[0]->IsCDDA());
    EXPECT_EQ(Settings::CDs[1]->useType, 1);

    Settings::SaveINI();
    std::string saved = Read();
    EXPECT_NE(saved.find("[CD01]\nCDDADriveLetter = 69\n"), std::string::npos);
    EXPECT_NE(saved.find("[CD02]\nCDDADriveLetter = 0\nIncludeSubDirectories = 0\nUseType = 1"),
              std::string::npos)
        << saved;
    EXPECT_EQ(saved.find("CD04"), std::string::npos);
    EXPECT_EQ(saved.find("/x.m3u"), std::string::npos);
}

TEST_F(SettingsTest, HandWrittenDiscSectionsAndIntroTimesAreTakenAsMeant) {
    // A disc section in lower case, a folder named in Windows-1252 and an intro time of 0.
    Write("[Generic]\nIntroTime = 0\n[cd01]\nUseType = 1\nDirectory = /m\xFCsic\n");
    Settings::LoadINI();
    ASSERT_EQ(Settings::CDs.size(), 1u);
    EXPECT_EQ(Settings::CDs[0]->useType, 1);
    EXPECT_EQ(wstring_to_utf8(Settings::CDs[0]->directory), "/m\xFCsic");
    EXPECT_EQ(Settings::intro_sec, 5);

    // The save names the section CD01, and no lower-case header is left.
    Settings::SaveINI();
    std::string saved = Read();
    EXPECT_NE(saved.find("[CD01]\nCDDADriveLetter = 0\nDirectory = /m\xFCsic\n"), std::string::npos)
        << saved;
    EXPECT_EQ(saved.find("[cd01]"), std::string::npos);
    Restart();
    ASSERT_EQ(Settings::CDs.size(), 1u);
    EXPECT_EQ(wstring_to_utf8(Settings::CDs[0]->directory), "/m\xFCsic");

    // On load the time is only kept within 5..15: -3 gives 5, 40 gives 15, and 12 stays 12,
    // whereas FixIntroSeconds turns 12 into 10.
    for (auto [written, read] :
         std::vector<std::pair<const char*, int>>{{"-3", 5}, {"12", 12}, {"40", 15}}) {
        Write(std::string("[Generic]\nIntroTime = ") + written + "\n");
        Restart();
        EXPECT_EQ(Settings::intro_sec, read) << written;
    }
}

// One file starts with a byte-order mark and the other has a line without a separator. Neither
// reads, so a changed field is not saved over them, and the log says the file was left unchanged.
TEST_F(SettingsTest, UnreadableFileIsNeverOverwritten) {
    const std::vector<std::string> files = {
        "\xEF\xBB\xBF[Generic]\nIntroTime = 15\n[CD01]\nUseType = 1\n",
        "[Generic]\nIntroTime = 15\nbroken line\n[CD01]\nUseType = 1\n",
    };
    for (const std::string& bytes : files) {
        Write(bytes);
        Restart();
        Settings::intro_sec = 5;  // as if changed in the settings dialog
        Settings::SaveINI();
        EXPECT_EQ(Read(), bytes);
    }
    EXPECT_NE(LogText().find("left unchanged"), std::string::npos);

    // IntroTime comes before the broken line and INI keeps it, yet Settings applies nothing of
    // that tree.
    Write("[Generic]\nIntroTime = 15\nbroken line\n");
    Restart();
    EXPECT_EQ(Settings::intro_sec, 10);  // nothing of a broken file is applied
    EXPECT_TRUE(Settings::CDs.empty());
}

TEST_F(SettingsTest, ReadOnlyFileIsNotWritten) {
    Write("[Generic]\nIntroTime = 5\n");
    // With write permission removed, loading still reads the file, but saving keeps its bytes.
    fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_TRUE(Settings::IsReadOnly());
    Settings::LoadINI();
    EXPECT_EQ(Settings::intro_sec, 5);
    Settings::intro_sec = 15;
    Settings::SaveINI();
    EXPECT_EQ(Read(), "[Generic]\nIntroTime = 5\n");

    fs::remove(File());
    EXPECT_FALSE(Settings::IsReadOnly());
}

TEST(SettingsValues, IntroSecondsAndVolumeSteps) {
    const std::vector<std::pair<int, int>> intro = {{12, 10}, {3, 5}, {40, 15}, {15, 15},
                                                    {-8, 5},  {9, 5}, {10, 10}};
    // The pairs fit rounding down to a multiple of five within 5..15: 12 gives 10, 9 gives 5, -8
    // gives 5, 40 gives 15.
    for (auto [stored, fixed] : intro) {
        Settings::intro_sec = stored;
        Settings::FixIntroSeconds();
        EXPECT_EQ(Settings::intro_sec, fixed) << stored;
    }
    // Types 0, 1 and 2 give steps 3, 4 and 5, while 7 and 4294967295 give 3.
    const std::vector<std::pair<unsigned, int>> steps = {
        {0, 3}, {1, 4}, {2, 5}, {7, 3}, {4294967295u, 3}};
    for (auto [type, step] : steps) {
        Settings::volumeRangeType = type;
        EXPECT_EQ(Settings::GetVolumeStep(), step) << type;
    }
    // The fields are static, so the values set here would otherwise reach later tests.
    Settings::ResetToInitialValues();
}

}  // namespace
