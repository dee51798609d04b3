// The readers of the station directories' answers, on answer texts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "netradio/platforms/DirectoryText.h"
#include "netradio/platforms/IcecastPlaylist.h"
#include "netradio/platforms/MyOnlineRadioPlaylist.h"
#include "netradio/platforms/OpenFMPlaylist.h"
#include "netradio/platforms/RadioBrowserPlaylist.h"
#include "netradio/platforms/RadioDePlaylist.h"

namespace {

using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;  // title, address

// Flattens a playlist into title and address pairs in list order, so one EXPECT_EQ checks which
// entries a reader kept, in what order and with what exact text.
Pairs Entries(const Playlist& list) {
    Pairs pairs;
    for (const PlaylistItem& item : list.items) pairs.emplace_back(item.title, item.uri);
    return pairs;
}

// Builds depth opening brackets followed by as many closing ones, so Nested(3) is "[[[]]]": valid
// JSON that differs only in how deep it nests.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Pastes the values in unescaped and in a fixed child order, so callers can slip entities, control
// bytes or invalid UTF-8 into a name or an address.
std::string IcecastEntry(const std::string& name, const std::string& url, const std::string& type,
                         const std::string& bitrate) {
    return "<entry><server_name>" + name + "</server_name><server_type>" + type +
           "</server_type><bitrate>" + bitrate + "</bitrate><listen_url>" + url +
           "</listen_url></entry>";
}

TEST(IcecastListing, LowQualityFilterDropsOnlySlowMpegStreams) {
    // One entry per case: slow and fast MPEG, slow Ogg, a bitrate given after the address with no
    // server type of its own, an empty address, and a bitrate that is not a number.
    std::string xml =
        "<directory>"
        "<entry><server_name>Slow mpeg</server_name><server_type>audio/mpeg</server_type>"
        "<bitrate>64</bitrate><listen_url>http://a/1</listen_url></entry>"
        "<entry><server_name>Slow ogg</server_name><server_type>application/ogg</server_type>"
        "<bitrate>64</bitrate><listen_url>http://a/2</listen_url></entry>"
        "<entry><server_name>Fast mpeg</server_name><server_type>audio/mpeg</server_type>"
        "<bitrate>128</bitrate><listen_url>http://a/3</listen_url></entry>"
        "<entry><server_name>Late bitrate</server_name><listen_url>http://a/4</listen_url>"
        "<bitrate>320</bitrate></entry>"
        "<entry><server_name>No address</server_name><listen_url></listen_url></entry>"
        "<entry><server_name>Bad bitrate</server_name><bitrate>fast</bitrate>"
        "<listen_url>http://a/5</listen_url></entry>"
        "</directory>";
    Playlist filtered;
    // With the filter on only the Ogg stream and the bitrate 128 MPEG stream remain; the bitrate
    // 64 MPEG entry, the entry whose bitrate follows its address and the one whose bitrate is not
    // a number are all dropped.
    ASSERT_TRUE(IcecastPlaylist::ParseListing(xml, true, filtered));
    EXPECT_EQ(Entries(filtered),
              (Pairs{{L"Slow ogg", L"http://a/2"}, {L"Fast mpeg", L"http://a/3"}}));

    Playlist all;
    // With the filter off five of the six remain: only the empty address is lost in both modes,
    // and index 3 shows the late-bitrate entry kept in its place.
    ASSERT_TRUE(IcecastPlaylist::ParseListing(xml, false, all));
    EXPECT_EQ(all.Count(), 5u);
    EXPECT_EQ(all[3].title, L"Late bitrate");
}

TEST(IcecastListing, ServerTypeCarriesOverToLaterEntries) {
    // The second entry names no server type, yet the filter still drops it as a slow MPEG stream,
    // so the type read for A applies to it as well.
    std::string xml = "<d>" + IcecastEntry("A", "http://a/1", "audio/mpeg", "128") +
                      "<entry><bitrate>64</bitrate><listen_url>http://a/2</listen_url></entry>"
                      "</d>";
    Playlist list;
    ASSERT_TRUE(IcecastPlaylist::ParseListing(xml, true, list));
    EXPECT_EQ(Entries(list), (Pairs{{L"A", L"http://a/1"}}));
}

TEST(IcecastListing, RefusesBrokenXmlAndSurvivesHostileOnes) {
    Playlist list;
    std::string good = "<d>" + IcecastEntry("A", "http://a/1", "audio/mpeg", "128") + "</d>";
    // Cutting the last 10 bytes leaves the text ending in "</listen_url></" with the entry and the
    // root still open, and this must fail rather than yield the entry that looks complete.
    EXPECT_FALSE(IcecastPlaylist::ParseListing(good.substr(0, good.size() - 10), false, list));
    EXPECT_FALSE(IcecastPlaylist::ParseListing("", false, list));
    EXPECT_FALSE(IcecastPlaylist::ParseListing("not xml", false, list));
    // None of the three failed calls put anything into the list.
    EXPECT_TRUE(list.Empty());

    std::string deep;
    // An entry wrapped in 100000 nested elements must still parse and be found.
    for (int i = 0; i < 100000; ++i) deep += "<x>";
    deep += IcecastEntry("Deep", "http://a/deep", "audio/mpeg", "128");
    for (int i = 0; i < 100000; ++i) deep += "</x>";
    ASSERT_TRUE(IcecastPlaylist::ParseListing(deep, false, list));
    EXPECT_EQ(Entries(list), (Pairs{{L"Deep", L"http://a/deep"}}));
}

TEST(IcecastListing, NamesAreCleanedAndBadAddressesDropped) {
    // The first name carries a newline entity, a control byte and an invalid byte; the second
    // address hides a newline entity followed by a list-file directive.
    std::string xml = "<d>" + IcecastEntry("Line&#10;break\x01 \xff", "http://a/1", "x", "1") +
                      IcecastEntry("Injected", "http://a/2&#10;#EXTINF:-1,evil", "x", "1") + "</d>";
    Playlist list;
    ASSERT_TRUE(IcecastPlaylist::ParseListing(xml, false, list));
    // The entity and the control byte each become a space and the invalid byte becomes U+FFFD; the
    // address with the line break is not repaired, and its whole entry is dropped.
    EXPECT_EQ(Entries(list), (Pairs{{L"Line break  \uFFFD", L"http://a/1"}}));
}

TEST(StaticStationList, StationsInOrderOnTheStreamHost) {
    Playlist list;
    std::string error;
    // Each address is the stream host, a slash and the channel's id text; keys the reader does not
    // use, such as "x", are ignored, and so is an empty groups array.
    ASSERT_TRUE(OpenFMPlaylist::ParseStationList(
        R"({"channels":[{"name":"One","id":"101"},{"name":"Two","id":"7","x":1}],"groups":[]})",
        "http://stream.test", list, error));
    EXPECT_EQ(Entries(list),
              (Pairs{{L"One", L"http://stream.test/101"}, {L"Two", L"http://stream.test/7"}}));
}

TEST(StaticStationList, RefusesUnexpectedJson) {
    // One fault each: a numeric id, a missing name, channels as an object, a bare array, text cut
    // short, and empty text. In the first two the bad channel is the only one, so nothing is left
    // and the call fails with a message and an empty list; among good channels the same fault only
    // skips that channel.
    for (const char* json :
         {R"({"channels":[{"name":"One","id":101}]})", R"({"channels":[{"id":"1"}]})",
          R"({"channels":{}})", R"([])", R"({"channels":[{"name":"One","id":"1"})", ""}) {
        Playlist list;
        std::string error;
        EXPECT_FALSE(OpenFMPlaylist::ParseStationList(json, "http://s", list, error)) << json;
        EXPECT_TRUE(list.Empty());
        EXPECT_FALSE(error.empty());
    }
}

TEST(CountryServices, AddressFromTheRadioOrItsFirstNonEmptyServer) {
    Playlist list;
    std::string error;
    // A non-empty r_stream_url wins, so Direct ignores its server; otherwise the first non-empty
    // rsu_url is taken, s/2 over s/3. A radio whose servers are all empty, or that has no
    // streamServers, is left out without failing the answer.
    ASSERT_TRUE(MyOnlineRadioPlaylist::ParseRadios(R"({"radios":[
        {"r_name":"Direct","r_stream_url":"http://s/1","streamServers":[{"rsu_url":"http://x"}]},
        {"r_name":"Second server","r_stream_url":"",
         "streamServers":[{"rsu_url":""},{"rsu_url":"http://s/2"},{"rsu_url":"http://s/3"}]},
        {"r_name":"Nowhere","r_stream_url":"","streamServers":[{"rsu_url":""}]},
        {"r_name":"No servers","r_stream_url":""}]})",
                                                   list, error));
    EXPECT_EQ(Entries(list),
              (Pairs{{L"Direct", L"http://s/1"}, {L"Second server", L"http://s/2"}}));

    // Each of these holds a single faulty radio or lacks the radios key: a missing name, a missing
    // r_stream_url key, or a numeric address.
    for (const char* json :
         {R"({"radios":[{"r_stream_url":"http://s/1"}]})", R"({"radios":[{"r_name":"A"}]})",
          R"({"radios":[{"r_name":"A","r_stream_url":5}]})", R"({"stations":[]})"}) {
        Playlist none;
        EXPECT_FALSE(MyOnlineRadioPlaylist::ParseRadios(json, none, error)) << json;
    }
}

TEST(DirectoryApi, CountriesAndRadioStationsOfACountry) {
    std::vector<std::string> names;
    std::string error;
    // Only systemEnglish is read from each element and other keys are ignored; non-ASCII names
    // come back unchanged.
    ASSERT_TRUE(RadioDePlaylist::ParseCountries(
        R"([{"systemEnglish":"Austria","asciiValue":"a"},{"systemEnglish":"Côte d'Ivoire"}])",
        names, error));
    EXPECT_EQ(names, (std::vector<std::string>{"Austria", "Côte d'Ivoire"}));
    // A name that is not text, as the only element, fails, and so does an object where an array is
    // expected.
    EXPECT_FALSE(RadioDePlaylist::ParseCountries(R"([{"systemEnglish":1}])", names, error));
    EXPECT_FALSE(RadioDePlaylist::ParseCountries(R"({"systemEnglish":"A"})", names, error));

    std::vector<RadioDePlaylist::StationInfo> stations;
    // Only RADIO_STATION entries are kept, so the podcast goes. Only the first category's matches
    // are read: "Other category" is a radio station too yet does not appear, which leaves One (id
    // 11) and Two (id 13).
    ASSERT_TRUE(RadioDePlaylist::ParseStationsByCountry(R"({"categories":[{"matches":[
        {"stationType":"RADIO_STATION","name":{"value":"One"},"id":11},
        {"stationType":"PODCAST","name":{"value":"Talk"},"id":12},
        {"stationType":"RADIO_STATION","name":{"value":"Two"},"id":13}]},{"matches":[
        {"stationType":"RADIO_STATION","name":{"value":"Other category"},"id":14}]}]})",
                                                        stations, error));
    ASSERT_EQ(stations.size(), 2u);
    EXPECT_EQ(stations[0].name, "One");
    EXPECT_EQ(stations[1].id, 13);

    // Single-entry answers that fail: no categories, an id as text, a name as bare text instead of
    // an object with a value, and an id too large for 32 bits.
    for (const char* json :
         {R"({"categories":[]})", R"({"categories":[{"matches":[{"stationType":"RADIO_STATION",
          "name":{"value":"One"},"id":"11"}]}]})",
          R"({"categories":[{"matches":[{"stationType":"RADIO_STATION","name":"One","id":1}]}]})",
          R"({"categories":[{"matches":[{"stationType":"RADIO_STATION","name":{"value":"A"},
          "id":99999999999}]}]})"}) {
        EXPECT_FALSE(RadioDePlaylist::ParseStationsByCountry(json, stations, error)) << json;
    }
}

TEST(DirectoryApi, StreamChoiceOfAStation) {
    const std::string invalidFirst =
        R"({"streamUrls":[{"streamStatus":"BROKEN","streamUrl":"http://broken"},)";
    // Every case starts with a BROKEN stream that is never chosen. In order: the filter rejects
    // the only stream, a bitrate 64 MPEG one, leaving none; without the filter that stream is
    // taken; a bitrate 32 AAC stream passes the filter, which judges only MPEG; of bitrates 64 and
    // 128 the filter takes 128; and a status other than VALID is not chosen.
    struct Case {
        std::string streams;
        bool filter;
        std::string expected;
    } cases[] = {
        {R"({"streamStatus":"VALID","contentType":"audio/mpeg","bitRate":64,"streamUrl":"http://mp3-64"}]})",
         true, ""},
        {R"({"streamStatus":"VALID","contentType":"audio/mpeg","bitRate":64,"streamUrl":"http://mp3-64"}]})",
         false, "http://mp3-64"},
        {R"({"streamStatus":"VALID","contentType":"audio/aac","bitRate":32,"streamUrl":"http://aac-32"}]})",
         true, "http://aac-32"},
        {R"({"streamStatus":"VALID","contentType":"audio/mpeg","bitRate":64,"streamUrl":"http://mp3-64"},
            {"streamStatus":"VALID","contentType":"audio/mpeg","bitRate":128,"streamUrl":"http://mp3-128"}]})",
         true, "http://mp3-128"},
        {R"({"streamStatus":"UNKNOWN","streamUrl":"http://unknown"}]})", false, ""},
    };
    for (const Case& c : cases) {
        // Starting from "unchanged" shows that finding no usable stream still returns true but
        // writes an empty address.
        std::string uri = "unchanged";
        std::string error;
        EXPECT_TRUE(RadioDePlaylist::ParseStation(invalidFirst + c.streams, c.filter, uri, error));
        EXPECT_EQ(uri, c.expected) << c.streams;
    }
    std::string uri;
    std::string error;
    // A missing streamUrls key fails, and so does a VALID stream without a streamUrl when it is
    // the only stream.
    EXPECT_FALSE(RadioDePlaylist::ParseStation(R"({"streams":[]})", false, uri, error));
    EXPECT_FALSE(RadioDePlaylist::ParseStation(R"({"streamUrls":[{"streamStatus":"VALID"}]})",
                                               false, uri, error));
}

TEST(RadioBrowser, CountriesWithStationsSortedByName) {
    std::vector<RadioBrowserPlaylist::Country> countries;
    std::string error;
    // A country with stationcount 0 is left out and the rest are sorted by name, so Austria comes
    // before Poland although it is listed after it; the code is taken from iso_3166_1.
    ASSERT_TRUE(RadioBrowserPlaylist::ParseCountries(R"([
        {"name":"Poland","iso_3166_1":"PL","stationcount":900},
        {"name":"Atlantis","iso_3166_1":"AT0","stationcount":0},
        {"name":"Austria","iso_3166_1":"AT","stationcount":350}])",
                                                     countries, error));
    ASSERT_EQ(countries.size(), 2u);
    EXPECT_EQ(countries[0].name, "Austria");
    EXPECT_EQ(countries[1].code, "PL");
    // A stationcount given as text, in the only entry, fails the answer.
    EXPECT_FALSE(RadioBrowserPlaylist::ParseCountries(
        R"([{"name":"Poland","iso_3166_1":"PL","stationcount":"900"}])", countries, error));
    // The country code is percent-encoded into the path, a space becoming %20, and a fixed query
    // follows it.
    EXPECT_EQ(RadioBrowserPlaylist::StationsPath("D E"),
              "/json/stations/bycountrycodeexact/D%20E?hidebroken=true&order=clickcount"
              "&reverse=true&limit=500");
}

TEST(RadioBrowser, StationsWithTheLowQualityFilter) {
    const char* json = R"([
        {"name":"Slow mp3","url_resolved":"http://s/1","codec":"MP3","bitrate":64},
        {"name":"Slow aac","url_resolved":"http://s/2","codec":"AAC","bitrate":48},
        {"name":"Fast mp3","url_resolved":"http://s/3","codec":"MP3","bitrate":128},
        {"name":"Unresolved","url_resolved":"","codec":"MP3","bitrate":128}])";
    Playlist filtered;
    Playlist all;
    std::string error;
    // The filter drops only the bitrate 64 MP3 station; the bitrate 48 AAC one stays, so a low
    // bitrate counts only for MP3. An empty url_resolved is dropped in both modes, which leaves
    // three stations unfiltered.
    ASSERT_TRUE(RadioBrowserPlaylist::ParseStations(json, true, filtered, error));
    ASSERT_TRUE(RadioBrowserPlaylist::ParseStations(json, false, all, error));
    EXPECT_EQ(Entries(filtered),
              (Pairs{{L"Slow aac", L"http://s/2"}, {L"Fast mp3", L"http://s/3"}}));
    EXPECT_EQ(all.Count(), 3u);
    // A null bitrate in the only entry fails the answer.
    EXPECT_FALSE(RadioBrowserPlaylist::ParseStations(
        R"([{"name":"A","url_resolved":"http://s","codec":"MP3","bitrate":null}])", false, all,
        error));
}

// One bad entry costs only itself, whatever is wrong with it: a number for a text, a text for a
// number, a number beyond 32 bits or beyond a double, a lone surrogate escape in an address.
TEST(DirectoryAnswers, OneBadEntryIsSkippedAndTheRestKept) {
    // Runs one reader, expects success and shows its error otherwise, and returns the titles
    // narrowed to char one by one, which is enough for the ASCII names used here.
    auto stations = [](const std::function<bool(Playlist&, std::string&)>& read) {
        Playlist list;
        std::string error;
        EXPECT_TRUE(read(list, error)) << error;
        std::vector<std::string> names;
        for (const PlaylistItem& item : list.items)
            names.emplace_back(item.title.begin(), item.title.end());
        return names;
    };
    // Each of these sits between the good stations A and C. The 1e400 reaches the reader as null,
    // as RepairsWhatWouldCostTheWholeAnswer shows; the lone surrogate becomes U+FFFD, which
    // StationAddress refuses.
    const std::string browserBad[] = {
        R"({"name":5,"url_resolved":"http://s/x","codec":"MP3","bitrate":128})",
        R"({"name":"B","url_resolved":"http://s/x","codec":"MP3","bitrate":"128"})",
        R"({"name":"B","url_resolved":"http://s/x","codec":"MP3","bitrate":99999999999})",
        R"({"name":"B","url_resolved":"http://s/x","codec":"MP3","bitrate":1e400})",
        R"({"name":"B","url_resolved":"http://s/\ud800x","codec":"MP3","bitrate":128})",
    };
    for (const std::string& bad : browserBad) {
        const std::string json =
            R"([{"name":"A","url_resolved":"http://s/1","codec":"MP3","bitrate":128},)" + bad +
            R"(,{"name":"C","url_resolved":"http://s/2","codec":"MP3","bitrate":128}])";
        EXPECT_EQ(stations([&](Playlist& list, std::string& error) {
                      return RadioBrowserPlaylist::ParseStations(json, false, list, error);
                  }),
                  (std::vector<std::string>{"A", "C"}))
            << bad;
    }

    // Pairs a JSON answer with a reader for it, so readers with different signatures share one
    // loop.
    struct Case {
        const char* json;
        std::function<bool(const std::string&, Playlist&, std::string&)> read;
    };
    // A numeric id in the middle channel, and an array as the middle radio's name.
    const Case others[] = {
        {R"({"channels":[{"name":"A","id":"1"},{"name":"B","id":2},{"name":"C","id":"3"}]})",
         [](auto& json, auto& list, auto& error) {
             return OpenFMPlaylist::ParseStationList(json, "http://h", list, error);
         }},
        {R"({"radios":[{"r_name":"A","r_stream_url":"http://s/1"},{"r_name":["B"]},
            {"r_name":"C","r_stream_url":"http://s/3"}]})",
         [](auto& json, auto& list, auto& error) {
             return MyOnlineRadioPlaylist::ParseRadios(json, list, error);
         }},
    };
    for (const Case& c : others) {
        EXPECT_EQ(stations([&](Playlist& list, std::string& error) {
                      return c.read(c.json, list, error);
                  }),
                  (std::vector<std::string>{"A", "C"}))
            << c.json;
    }

    std::vector<RadioDePlaylist::StationInfo> infos;
    std::string error;
    // An id beyond 32 bits and a numeric stationType each cost only their own entry, so C ends up
    // second.
    ASSERT_TRUE(RadioDePlaylist::ParseStationsByCountry(R"({"categories":[{"matches":[
        {"stationType":"RADIO_STATION","name":{"value":"A"},"id":1},
        {"stationType":"RADIO_STATION","name":{"value":"B"},"id":99999999999},
        {"stationType":7,"name":{"value":"B"},"id":2},
        {"stationType":"RADIO_STATION","name":{"value":"C"},"id":3}]}]})",
                                                        infos, error));
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[1].name, "C");
    std::string uri;
    // The first VALID stream has a numeric streamUrl and is skipped; the second is taken.
    ASSERT_TRUE(RadioDePlaylist::ParseStation(
        R"({"streamUrls":[{"streamStatus":"VALID","streamUrl":5},
            {"streamStatus":"VALID","streamUrl":"http://second"}]})",
        false, uri, error));
    EXPECT_EQ(uri, "http://second");
    std::vector<std::string> names;
    // The null name is skipped.
    ASSERT_TRUE(RadioDePlaylist::ParseCountries(
        R"([{"systemEnglish":"Austria"},{"systemEnglish":null},{"systemEnglish":"Chad"}])", names,
        error));
    EXPECT_EQ(names, (std::vector<std::string>{"Austria", "Chad"}));
    std::vector<RadioBrowserPlaylist::Country> countries;
    // The 1e400 becomes null and costs only its country; the two that are left are sorted, so
    // Austria comes first.
    ASSERT_TRUE(RadioBrowserPlaylist::ParseCountries(
        R"([{"name":"Chad","iso_3166_1":"TD","stationcount":1},
            {"name":"Bad","iso_3166_1":"BD","stationcount":1e400},
            {"name":"Austria","iso_3166_1":"AT","stationcount":2}])",
        countries, error));
    ASSERT_EQ(countries.size(), 2u);
    EXPECT_EQ(countries[0].name, "Austria");
}

TEST(DirectoryText, RepairsWhatWouldCostTheWholeAnswer) {
    // Lone high and low surrogate escapes become U+FFFD in UTF-8 and the text around them is kept;
    // a proper pair becomes the one code point it forms; numbers beyond a double in either sign
    // become null; one too small becomes 0.0; and a 23-digit integer stays a number.
    auto parsed = directory::ParseJson(
        R"(["a\ud800b","\udc00","\ud83c\udfb5",1e400,-1e999,1e-400,12345678901234567890123])");
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)[0],
              "a\xef\xbf\xbd"
              "b");
    EXPECT_EQ((*parsed)[1], "\xef\xbf\xbd");
    EXPECT_EQ((*parsed)[2], "\xf0\x9f\x8e\xb5");  // a pair stays what it is
    EXPECT_TRUE((*parsed)[3].is_null());
    EXPECT_TRUE((*parsed)[4].is_null());
    EXPECT_EQ((*parsed)[5], 0.0);
    EXPECT_TRUE((*parsed)[6].is_number());
    // Escapes and digits inside texts are text.
    parsed = directory::ParseJson(R"(["\\ud800","1e400","\"\ud800"])");
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)[0], "\\ud800");
    EXPECT_EQ((*parsed)[1], "1e400");
    EXPECT_EQ((*parsed)[2], "\"\xef\xbf\xbd");
    // An address that contains U+FFFD is refused, so a repaired surrogate never becomes a station
    // address.
    EXPECT_FALSE(directory::StationAddress("http://a/\xef\xbf\xbd"));
}

TEST(DirectoryText, DeepJsonIsRefusedBeforeParsing) {
    // Exactly kMaxJsonDepth levels pass and one more fails; 10000 levels, or a million unclosed
    // braces, fail too.
    EXPECT_TRUE(directory::ParseJson(Nested(directory::kMaxJsonDepth)));
    EXPECT_FALSE(directory::ParseJson(Nested(directory::kMaxJsonDepth + 1)));
    EXPECT_FALSE(directory::ParseJson(Nested(10000)));
    EXPECT_FALSE(directory::ParseJson(std::string(1000000, '{')));
    // Brackets inside strings are text, escaped quotes included.
    EXPECT_TRUE(directory::ParseJson("{\"a\":\"" + std::string(500, '[') + "\\\"[[[\"}"));

    Playlist list;
    std::string error;
    // Unlike the faults in OneBadEntryIsSkippedAndTheRestKept, too deep a value inside one channel
    // fails the whole answer, because depth is refused before any channel is read.
    EXPECT_FALSE(OpenFMPlaylist::ParseStationList(
        R"({"channels":[{"name":"A","id":"1","deep":)" + Nested(10000) + "}]}", "http://s", list,
        error));
}

TEST(DirectoryText, NamesAndAddressesForTheListFile) {
    // The ends are trimmed and CR and LF inside become spaces, so "Radio\r\nOne" keeps two spaces.
    // Valid UTF-8 is decoded. A bad lead byte or an overlong form becomes a single U+FFFD, and the
    // byte after a bad lead is kept. Line-breaking characters outside ASCII also become spaces,
    // and a trailing one is trimmed. DEL and ESC alone leave nothing.
    struct NameCase {
        std::string utf8;
        std::wstring name;
    } names[] = {
        {"  Radio\r\nOne\t ", L"Radio  One"},
        {"Caf\xc3\xa9 \xf0\x9f\x8e\xb5", L"Caf\u00e9 \U0001F3B5"},
        {"Bad \xc3\x28 byte", L"Bad \uFFFD( byte"},
        {"Over\xc0\xaflong", L"Over\uFFFDlong"},
        {"Sep\xe2\x80\xa8"
         "arator\xc2\x85",
         L"Sep arator"},
        {"\x7f\x1b", L""},
    };
    for (const NameCase& c : names) EXPECT_EQ(directory::StationName(c.utf8), c.name) << c.utf8;
    // Longer names are cut to exactly kMaxNameChars characters.
    EXPECT_EQ(directory::StationName(std::string(5000, 'x')).size(), directory::kMaxNameChars);

    // A valid UTF-8 address is decoded to wide text.
    EXPECT_EQ(directory::StationAddress("http://a/\xc3\xa9"), std::wstring(L"http://a/\u00e9"));
    // Refused: empty text, a line break followed by a list directive, an invalid byte, an embedded
    // NUL (the 10-byte length keeps it inside the string), and an address longer than
    // kMaxAddressBytes.
    for (std::string bad : {std::string(""), std::string("http://a/\n#EXTINF:-1,x"),
                            std::string("http://a/\xff"), std::string("http://a/\x00", 10),
                            "http://a/" + std::string(directory::kMaxAddressBytes, 'a')})
        EXPECT_FALSE(directory::StationAddress(bad)) << bad;

    // Non-ASCII bytes, the space, the apostrophe, & and = are percent-encoded, so the value can
    // neither end its parameter nor add another.
    EXPECT_EQ(directory::QueryValue("Côte d'Ivoire&x=1"), "C%C3%B4te%20d%27Ivoire%26x%3D1");
    EXPECT_EQ(directory::BaseAddress("127.0.0.1:8123/"), "http://127.0.0.1:8123");
    EXPECT_EQ(directory::BaseAddress("https://h"), "https://h");
}

}  // namespace
