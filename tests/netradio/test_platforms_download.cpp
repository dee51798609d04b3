// Downloads of every station directory through the download thread, against loopback fakes of
// the services, hostile ones included.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

#include "../config/TempDir.h"
#include "config/Settings.h"
#include "directories/FakeDirectoryServer.h"
#include "host/Log.h"
#include "netradio/platforms/DownloadStationsThread.h"
#include "netradio/platforms/IcecastPlaylist.h"
#include "netradio/platforms/MyOnlineRadioPlaylist.h"
#include "netradio/platforms/OpenFMPlaylist.h"
#include "netradio/platforms/PlaylistDownloadPlatformSelector.h"
#include "netradio/platforms/RadioBrowserPlaylist.h"
#include "netradio/platforms/RadioDePlaylist.h"

namespace {

using directorytest::FakeDirectoryServer;
using directorytest::FakeReply;
using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;  // title, address
using MakePlatform = std::function<std::unique_ptr<PlaylistDownloadPlatform>(const std::string&)>;

// The thread's end callback sets this bit in pending. Download waits for it, and the destruction
// test checks it after the thread is gone.
constexpr std::uint32_t kDownloadDone = 0x100;

// Copies each item as a (title, address) pair in list order, so comparisons also catch a wrong
// order or a duplicate.
Pairs Entries(const Playlist& list) {
    Pairs pairs;
    for (const PlaylistItem& item : list.items) pairs.emplace_back(item.title, item.uri);
    return pairs;
}

// Widens byte by byte, which is right only for ASCII text such as the fake server's addresses.
std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// A station list, a lock and a flag word, as the internet radio mode has them.
class DirectoryDownload : public ::testing::Test {
protected:
    // Each test logs to its own file in the temporary directory, which LogText reads back. The two
    // old stations are what every download must append after. PlaylistItem takes the address first
    // and the title second, the other way round from the pairs Entries builds.
    void SetUp() override {
        LoggerInitAt((temp.path() / "wavory.log").string());
        stations.Add(PlaylistItem{L"http://old.test/1", L"Old one", ""});
        stations.Add(PlaylistItem{L"http://old.test/2", L"Old two", ""});
    }

    // Two seconds per request and twenty in all keep the hostile cases short and well inside the
    // minute Download waits for the end.
    static DownloadLimits Quick() {
        DownloadLimits limits;
        limits.requestTimeoutMs = 2000;
        limits.totalTimeMs = 20000;
        return limits;
    }

    // Runs one download to its end; false when the end was not reported within a minute.
    bool Download(std::unique_ptr<PlaylistDownloadPlatform> platform,
                  DownloadLimits limits = Quick()) {
        // Cleared first, so the end bit left by an earlier download in the same test is not taken
        // as the end of this one.
        pending = 0;
        // Limits and platform are handed over before Launch, so the run started next uses them.
        thread->SetLimits(limits);
        thread->SetDownloadPlatform(std::move(platform));
        thread->Launch();
        return WaitFor([&] { return (pending & kDownloadDone) != 0; }, 60000);
    }

    // Polls every 10 ms. The condition is tested before the clock, so a condition that already
    // holds returns true whatever the timeout.
    static bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    std::string LogText() const {
        std::ifstream file(temp.path() / "wavory.log", std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    // Takes the lock the thread was given, so the copy never overlaps the thread's additions to
    // the list.
    Pairs Stations() {
        std::lock_guard<std::mutex> hold(lock);
        return Entries(stations);
    }

    TempDir temp;
    Playlist stations;
    std::mutex lock;
    // Atomic because the end callback sets it on the download thread while the test polls it.
    std::atomic<std::uint32_t> pending{0};
    // Declared last, so it is built after the list, lock and flag it refers to and destroyed
    // before them. The callback captures this, so the thread must not outlive the fixture.
    std::unique_ptr<DownloadStationsThread> thread = std::make_unique<DownloadStationsThread>(
        stations, lock, [this] { pending |= kDownloadDone; });
};

// A reply with only a body; status and content type keep FakeReply's defaults.
FakeReply Json(std::string body) { return FakeReply{std::move(body)}; }

// Platform 4's three kinds of answers for the stations given as {id, name, stream answer}.
struct ApiStation {
    int id;
    std::string name;
    FakeReply answer;
};

// The country list puts Austria at index 0 and Côte d'Ivoire at 1, and only the search for the
// second exists. That search has the name as UTF-8 percent-encoded: ô as %C3%B4, the apostrophe as
// %27 and the space as %20. A podcast match leads the results, and each station gets its own
// stream route; a repeated id would replace the earlier answer.
FakeDirectoryServer::Routes DirectoryApiRoutes(const std::vector<ApiStation>& list) {
    FakeDirectoryServer::Routes routes;
    routes["/info/v2/search/getcountries"] =
        Json(R"([{"systemEnglish":"Austria"},{"systemEnglish":"Côte d'Ivoire"}])");
    nlohmann::json matches = nlohmann::json::array();
    // The podcast is never asked for. DirectoryApiAsksOnOneConnectionWithItsUserAgent counts two
    // requests plus one per radio station.
    matches.push_back({{"stationType", "PODCAST"}, {"name", {{"value", "Talk"}}}, {"id", 1}});
    for (const ApiStation& station : list) {
        matches.push_back({{"stationType", "RADIO_STATION"},
                           {"name", {{"value", station.name}}},
                           {"id", station.id}});
        routes["/info/v2/search/station?station=" + std::to_string(station.id)] = station.answer;
    }
    nlohmann::json answer = {{"categories", {{{"matches", matches}}}}};
    routes
        ["/info/v2/search/stationsbycountry?country=C%C3%B4te%20d%27Ivoire&sorttype=STATION_NAME"
         "&sizeperpage=9999&pageindex=1"] = Json(answer.dump());
    return routes;
}

// One stream marked VALID with an audio/mpeg type. The address is pasted into the JSON unescaped,
// so it must hold no quote or backslash.
FakeReply ApiStream(const std::string& url) {
    return Json(R"({"streamUrls":[{"streamStatus":"VALID","contentType":"audio/mpeg",)"
                R"("bitRate":128,"streamUrl":")" +
                url + R"("}]})");
}

// Index 1 is Côte d'Ivoire, the only country with a search route. No country list is fetched
// before SetCountryIndex here, yet the first request the server sees is still the country list.
std::unique_ptr<PlaylistDownloadPlatform> DirectoryApiOn(const std::string& base) {
    auto platform = std::make_unique<RadioDePlaylist>(base, false);
    platform->SetCountryIndex(1);
    return platform;
}

// The countries are fetched first and the index is chosen in the fetched list. The answer lists
// Poland before Austria, but the platform orders them by name (Austria, Poland), so index 0 is
// Austria and the download asks for the AT stations.
std::unique_ptr<PlaylistDownloadPlatform> RadioBrowserOn(const std::string& base) {
    auto platform = std::make_unique<RadioBrowserPlaylist>(base, "Wavory/test", false);
    platform->GetCountries();
    platform->SetCountryIndex(0);
    return platform;
}

// Given in reverse name order, so the tests show whether the platform sorts them.
const char* const kRadioBrowserCountries =
    R"([{"name":"Poland","iso_3166_1":"PL","stationcount":3},
        {"name":"Austria","iso_3166_1":"AT","stationcount":2}])";

struct PlatformCase {
    const char* name;
    FakeDirectoryServer::Routes routes;
    MakePlatform make;
    Pairs added;  // after the two old stations
};

// Each of the first three answers holds one entry that must not be added. Icecast repeats old
// station 1 with its address in capitals, the static list repeats id 11, and the directory API's
// station 22 has no stream.
std::vector<PlatformCase> PlatformCases() {
    return {
        {"Icecast",
         {{"/yp.xml",
           FakeReply{"<directory><entry><server_name>Ice one</server_name><listen_url>"
                     "http://ice.test/1</listen_url></entry><entry><server_name>Old again"
                     "</server_name><listen_url>HTTP://OLD.TEST/1</listen_url></entry>"
                     "<entry><server_name>Ice two</server_name><listen_url>http://ice.test/2"
                     "</listen_url></entry></directory>",
                     200, "text/xml"}}},
         [](const std::string& base) {
             return std::make_unique<IcecastPlaylist>(base + "/yp.xml", false);
         },
         {{L"Ice one", L"http://ice.test/1"}, {L"Ice two", L"http://ice.test/2"}}},
        {"static list",
         {{"/api/list.json",
           Json(R"({"channels":[{"name":"Open one","id":"11"},{"name":"Open two","id":"12"},)"
                R"({"name":"Same again","id":"11"}]})")}},
         [](const std::string& base) {
             return std::make_unique<OpenFMPlaylist>(base + "/api/list.json",
                                                     "http://stream.test:8000");
         },
         {{L"Open one", L"http://stream.test:8000/11"},
          {L"Open two", L"http://stream.test:8000/12"}}},
        {"directory API",
         DirectoryApiRoutes({{21, "Api one", ApiStream("http://api.test/21")},
                             {22, "Api none", Json(R"({"streamUrls":[]})")},
                             {23, "Api three", ApiStream("http://api.test/23")}}),
         DirectoryApiOn,
         {{L"Api one", L"http://api.test/21"}, {L"Api three", L"http://api.test/23"}}},
        {"Radio Browser",
         {{"/json/countries", Json(kRadioBrowserCountries)},
          {"/json/stations/bycountrycodeexact/AT",
           Json(R"([{"name":"Browser one","url_resolved":"http://rb.test/1","codec":"MP3",)"
                R"("bitrate":128},{"name":"Browser two","url_resolved":"http://rb.test/2",)"
                R"("codec":"AAC","bitrate":64}])")}},
         RadioBrowserOn,
         {{L"Browser one", L"http://rb.test/1"}, {L"Browser two", L"http://rb.test/2"}}},
    };
}

TEST_F(DirectoryDownload, EachPlatformAppendsItsNewStationsAfterTheList) {
    for (PlatformCase& c : PlatformCases()) {
        SCOPED_TRACE(c.name);
        FakeDirectoryServer server(c.routes);
        ASSERT_TRUE(server.Started());
        // Cuts the list back to the two old stations, since the previous case appended to it. No
        // download is running at this point, so no lock is taken.
        stations.items.resize(2);
        ASSERT_TRUE(Download(c.make(server.Base())));
        Pairs expected = {{L"Old one", L"http://old.test/1"}, {L"Old two", L"http://old.test/2"}};
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        EXPECT_EQ(Stations(), expected);
    }
    // The log covers all four cases, so each phrase may come from any of them.
    std::string log = LogText();
    EXPECT_NE(log.find("Download new stations started"), std::string::npos);
    EXPECT_NE(log.find("Got 3 new stations"), std::string::npos);  // a duplicate among them
    EXPECT_NE(log.find("Added http://stream.test:8000/12"), std::string::npos);
}

TEST_F(DirectoryDownload, CountryServiceStationsFollowTheirRedirects) {
    // A {base} mark in a body or header stands for this server's own base address, as the expected
    // addresses built from Base() show.
    FakeDirectoryServer server({
        {"/radio-api/get-radios", Json(R"({"radios":[
            {"r_name":"Moved","r_stream_url":"{base}/r/1"},
            {"r_name":"Second server","r_stream_url":"",
             "streamServers":[{"rsu_url":""},{"rsu_url":"{base}/r/2"}]},
            {"r_name":"Loop","r_stream_url":"{base}/loop"},
            {"r_name":"Gone","r_stream_url":"{base}/gone"},
            {"r_name":"Nowhere","r_stream_url":"","streamServers":[]}]})")},
        {"/r/1", FakeReply("", 302, "text/plain", {{"Location", "{base}/live/1"}})},
        {"/r/2", FakeReply("", 302, "text/plain", {{"Location", "/live/2"}})},
        {"/loop", FakeReply("", 302, "text/plain", {{"Location", "{base}/loop"}})},
        {"/live/1", FakeReply("", 200, "audio/mpeg")},
        {"/live/2", FakeReply("", 200, "audio/mpeg")},
    });
    ASSERT_TRUE(server.Started());
    // One host per country. Every one but index 2 points away from the fake server, so the
    // download can only succeed if the platform uses the host of the chosen country.
    std::vector<std::string> hosts(MyOnlineRadioPlaylist::kCountryCount, "127.0.0.1:9");
    hosts[2] = server.Base();
    auto platform = std::make_unique<MyOnlineRadioPlaylist>(hosts);
    EXPECT_EQ(platform->GetCountries().size(), 10u);
    EXPECT_EQ(platform->GetCountries()[2], L"UK");
    platform->SetCountryIndex(2);
    ASSERT_TRUE(Download(std::move(platform)));
    std::wstring base = Wide(server.Base());
    Pairs list = Stations();
    // Of the five radios four are kept. Moved follows its redirect to an absolute address. Second
    // server skips its empty addresses and resolves a relative Location against the server. Loop
    // and Gone keep their own addresses when the redirects never end or the target has no route.
    // Nowhere, with no address at all, is dropped.
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(Pairs(list.begin() + 2, list.end()), (Pairs{{L"Moved", base + L"/live/1"},
                                                          {L"Second server", base + L"/live/2"},
                                                          {L"Loop", base + L"/loop"},
                                                          {L"Gone", base + L"/gone"}}));
}

TEST_F(DirectoryDownload, HostileServicesEndTheDownloadWithTheListUnchanged) {
    // A channel holding ten thousand nested arrays.
    std::string deep = R"({"channels":[{"name":"A","id":"1","x":)" + std::string(10000, '[') +
                       std::string(10000, ']') + "}]}";
    std::string listing =
        "<directory><entry><server_name>A</server_name><listen_url>http://a/1</listen_url>"
        "</entry><entry><server_name>B</server_name><listen_url>http://a/2</listen_url>"
        "</entry></directory>";
    auto icecast = [](const std::string& base) {
        return std::make_unique<IcecastPlaylist>(base + "/yp.xml", false);
    };
    auto staticList = [](const std::string& base) {
        return std::make_unique<OpenFMPlaylist>(base + "/yp.xml", "http://s");
    };
    FakeReply drip{listing, 200, "text/xml", {}, "drip"};
    FakeReply endlessXml{"", 200, "text/xml", {}, "endless"};
    FakeReply endlessJson{"", 200, "application/json", {}, "endless"};
    FakeReply hangup{"", 200, "text/xml", {}, "hangup"};
    // Cut 30 bytes short, so the closing tags are missing.
    FakeReply truncated{listing.substr(0, listing.size() - 30), 200, "text/xml"};
    FakeReply failing{listing, 500, "text/xml"};
    // Redirects to its own path, so following it never ends.
    FakeReply redirectLoop{"", 302, "text/xml", {{"Location", "{base}/yp.xml"}}};
    struct Case {
        const char* name;
        FakeReply reply;
        MakePlatform make;
    } cases[] = {
        {"drip feed", drip, icecast},
        {"endless body", endlessXml, icecast},
        {"endless JSON", endlessJson, staticList},
        {"hang-up", hangup, icecast},
        {"truncated XML", truncated, icecast},
        {"server error", failing, icecast},
        {"redirect loop", redirectLoop, icecast},
        {"deep JSON", Json(deep), staticList},
        {"number for a text", Json(R"({"channels":[{"name":"A","id":1}]})"), staticList},
        {"truncated JSON", Json(R"({"channels":[{"name":"A","id":"1"})"), staticList},
        {"raw line break in a JSON text", Json("{\"channels\":[{\"name\":\"A\nB\",\"id\":\"1\"}]}"),
         staticList},
    };
    // Each case serves its reply at /yp.xml, which both platforms are pointed at, and must end
    // with only the two old stations in the list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDirectoryServer server({{"/yp.xml", c.reply}});
        ASSERT_TRUE(server.Started());
        ASSERT_TRUE(Download(c.make(server.Base())));
        EXPECT_EQ(Stations().size(), 2u);
    }
    // Last, a URL on a closed port, so the connection itself fails.
    ASSERT_TRUE(Download(icecast(directorytest::ClosedPortUrl(""))));
    EXPECT_EQ(Stations().size(), 2u);
    EXPECT_NE(LogText().find("An error occured when downloading playlist"), std::string::npos);
}

TEST_F(DirectoryDownload, NamesAreCleanedBeforeTheyReachTheList) {
    // The first name holds a line break, a bell character and a byte C3 not followed by a
    // continuation byte. The second station's address carries a line break with a playlist tag
    // after it.
    FakeDirectoryServer server(
        {{"/json/countries", Json(kRadioBrowserCountries)},
         {"/json/stations/bycountrycodeexact/AT",
          Json("[{\"name\":\"Line\\nbreak\\u0007 \xc3\x28\",\"url_resolved\":\"http://rb/1\","
               "\"codec\":\"MP3\",\"bitrate\":128},{\"name\":\"Injected\",\"url_resolved\":"
               "\"http://rb/2\\n#EXTINF:-1,x\",\"codec\":\"MP3\",\"bitrate\":128}]")}});
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(Download(RadioBrowserOn(server.Base())));
    Pairs list = Stations();
    // The station with the line break in its address is dropped whole, so only one station is
    // added.
    ASSERT_EQ(list.size(), 3u);
    // The line break and the bell each became a space, giving two spaces before the malformed
    // byte. That byte became U+FFFD, and the following ( is kept.
    EXPECT_EQ(list[2],
              (std::pair<std::wstring, std::wstring>{L"Line break  \uFFFD(", L"http://rb/1"}));
}

TEST_F(DirectoryDownload, DirectoryApiAsksOnOneConnectionWithItsUserAgent) {
    std::vector<ApiStation> list;
    // Thirty stations, ids 100 to 129. The fourth, id 103, answers 404 and is skipped, which
    // leaves 29.
    for (int id = 100; id < 130; ++id)
        list.push_back({id, "Station " + std::to_string(id),
                        ApiStream("http://api.test/" + std::to_string(id))});
    list[3].answer = FakeReply{"gone", 404, "text/plain"};
    FakeDirectoryServer server(DirectoryApiRoutes(list));
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(Download(DirectoryApiOn(server.Base())));
    EXPECT_EQ(Stations().size(), 2u + 29u);

    std::vector<directorytest::SeenRequest> seen = server.Requests();
    // Two requests for the countries and the search, then one per station including the failed
    // one, asked in list order as seen[2] shows.
    ASSERT_EQ(seen.size(), 2u + 30u);
    EXPECT_EQ(seen[0].path, "/info/v2/search/getcountries");
    EXPECT_EQ(seen[2].path, "/info/v2/search/station?station=100");
    for (const auto& request : seen) {
        EXPECT_EQ(request.userAgent, "XBMC Addon Radio");
        // One client port for every request means they all went over one kept-open connection.
        EXPECT_EQ(request.clientPort, seen[0].clientPort) << request.path;
    }
}

TEST_F(DirectoryDownload, DirectoryApiKeepsWhatItFetchedWhenTimeIsUp) {
    FakeDirectoryServer server(DirectoryApiRoutes(
        {{1, "First", ApiStream("http://api.test/1")},
         {2, "Second", ApiStream("http://api.test/2")},
         {3, "Dripping", FakeReply{R"({"streamUrls":[]})", 200, "application/json", {}, "drip"}},
         {4, "Never asked", ApiStream("http://api.test/4")}}));
    ASSERT_TRUE(server.Started());
    // The overall limit is far below the per-request one, so it is the three seconds in all that
    // end the download while station 3 drips.
    DownloadLimits limits;
    limits.requestTimeoutMs = 60000;
    limits.totalTimeMs = 3000;
    ASSERT_TRUE(Download(DirectoryApiOn(server.Base()), limits));
    Pairs list = Stations();
    // The two old stations plus First and Second; the fourth station is never reached.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[3].first, L"Second");
    EXPECT_NE(LogText().find("Download stopped after 2 of 4 stations"), std::string::npos);
}

TEST_F(DirectoryDownload, ServiceThatStopsAnsweringKeepsWhatWasFetched) {
    FakeDirectoryServer server(
        DirectoryApiRoutes({{1, "First", ApiStream("http://api.test/1")},
                            {2, "Hangs up", FakeReply{"", 200, "text/plain", {}, "hangup"}},
                            {3, "Never asked", ApiStream("http://api.test/3")}}));
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(Download(DirectoryApiOn(server.Base())));
    // The hang-up ends the download with First kept and the third station never asked.
    EXPECT_EQ(Stations().back().first, L"First");
    EXPECT_EQ(Stations().size(), 3u);
}

TEST_F(DirectoryDownload, DestroyingTheThreadStopsARunningDownload) {
    FakeDirectoryServer server(
        {{"/yp.xml", FakeReply{std::string(200, ' '), 200, "text/xml", {}, "drip"}}});
    ASSERT_TRUE(server.Started());
    DownloadLimits patient;
    // Ten minutes for each limit, so only the thread's destruction can end this download.
    patient.requestTimeoutMs = patient.totalTimeMs = 600000;
    thread->SetLimits(patient);
    thread->SetDownloadPlatform(std::make_unique<IcecastPlaylist>(server.Url("/yp.xml"), false));
    thread->Launch();
    // Waits until the server has the request, so the thread is inside it when it is destroyed.
    ASSERT_TRUE(WaitFor([&] { return !server.Requests().empty(); }, 20000));
    thread.reset();  // returns once the request is aborted
    // Destruction still reports the end through the callback.
    EXPECT_NE(pending & kDownloadDone, 0u);
    EXPECT_EQ(Stations().size(), 2u);
}

TEST_F(DirectoryDownload, NoPlatformStillReportsTheEnd) {
    // Without a platform the thread reports the end but logs no start.
    ASSERT_TRUE(Download(nullptr));
    EXPECT_EQ(LogText().find("Download new stations started"), std::string::npos);
}

TEST_F(DirectoryDownload, CountryListsAreBoundedForTheRadioThread) {
    FakeDirectoryServer server(
        {{"/info/v2/search/getcountries",
          FakeReply{R"([{"systemEnglish":"Austria"}])", 200, "application/json", {}, "drip"}},
         {"/json/countries", FakeReply{"[]", 200, "application/json", {}, "drip"}}});
    ASSERT_TRUE(server.Started());
    // The country lists are asked on the test's own thread, outside any DownloadLimits, and both
    // replies drip. Each GetCountries must come back empty.
    EXPECT_TRUE(RadioDePlaylist(server.Base(), false).GetCountries().empty());
    EXPECT_TRUE(RadioBrowserPlaylist(server.Base(), "Wavory/test", false).GetCountries().empty());
}

// A country list is a few hundred names: a larger answer is refused unread, so that it can
// neither stall the simulator's thread nor use up its memory.
TEST_F(DirectoryDownload, LargeCountryListsAreRefusedUnread) {
    std::string browser = "[";
    std::string api = "[";
    // Both lists grow entry by entry until each reaches kMaxCountriesBytes. The trailing comma
    // then becomes the closing bracket, so each answer is valid JSON and only its size can get it
    // refused.
    for (int i = 0; browser.size() < kMaxCountriesBytes || api.size() < kMaxCountriesBytes; ++i) {
        browser += R"({"name":"Country )" + std::to_string(i) +
                   R"(","iso_3166_1":"CC","stationcount":1},)";
        api += R"({"systemEnglish":"Country )" + std::to_string(i) + R"("},)";
    }
    browser.back() = ']';
    api.back() = ']';
    FakeDirectoryServer server(
        {{"/json/countries", Json(browser)}, {"/info/v2/search/getcountries", Json(api)}});
    ASSERT_TRUE(server.Started());
    EXPECT_TRUE(RadioBrowserPlaylist(server.Base(), "Wavory/test", false).GetCountries().empty());
    EXPECT_TRUE(RadioDePlaylist(server.Base(), false).GetCountries().empty());
    EXPECT_NE(LogText().find("answer too large"), std::string::npos);
}

TEST_F(DirectoryDownload, PlatformsFromTheSelectorUseTheConfiguredServices) {
    FakeDirectoryServer server(
        {{"/yp.xml", FakeReply{"<d><entry><server_name>Ice</server_name><listen_url>http://i/1"
                               "</listen_url></entry></d>",
                               200, "text/xml"}},
         {"/json/countries", Json(kRadioBrowserCountries)},
         {"/json/stations/bycountrycodeexact/PL",
          Json(R"([{"name":"P","url_resolved":"http://p/1","codec":"OGG","bitrate":0}])")}});
    ASSERT_TRUE(server.Started());
    // The names give positions 1 to 5. Asking for 0 or 6 gives no platform, so positions count
    // from 1.
    EXPECT_EQ(PlaylistDownloadPlatformSelector::GetPlatformsNames(),
              (std::vector<std::wstring>{L"Icecast", L"Open FM", L"MyRadioOnline", L"radio.de",
                                         L"Radio Browser"}));
    EXPECT_FALSE(PlaylistDownloadPlatformSelector::GetPlatform(0));
    EXPECT_FALSE(PlaylistDownloadPlatformSelector::GetPlatform(6));

    // The services are read from Settings when a platform is made. Settings are reset right after,
    // yet the downloads below still reach the fake server.
    Settings::ResetToInitialValues();
    Settings::directoryIcecast = Wide(server.Url("/yp.xml"));
    Settings::directoryRadioBrowser = Wide(server.Base());
    auto icecast = PlaylistDownloadPlatformSelector::GetPlatform(1);
    auto browser = PlaylistDownloadPlatformSelector::GetPlatform(5);
    Settings::ResetToInitialValues();
    ASSERT_TRUE(icecast && browser);
    EXPECT_FALSE(icecast->HasSupportCountries());
    EXPECT_TRUE(icecast->GetCountries().empty());
    ASSERT_TRUE(browser->HasSupportCountries());
    // Sorted by name, so index 1 is Poland and the download asks for the PL stations.
    EXPECT_EQ(browser->GetCountries(), (std::vector<std::wstring>{L"Austria", L"Poland"}));
    browser->SetCountryIndex(1);

    ASSERT_TRUE(Download(std::move(icecast)));
    ASSERT_TRUE(Download(std::move(browser)));
    Pairs list = Stations();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[2].second, L"http://i/1");
    EXPECT_EQ(list[3].second, L"http://p/1");
    std::vector<directorytest::SeenRequest> seen = server.Requests();
    ASSERT_FALSE(seen.empty());
    // The last request, Radio Browser's, carries a user agent beginning with Wavory/.
    EXPECT_EQ(seen.back().userAgent.rfind("Wavory/", 0), 0u);
}

}  // namespace
