/*
 * Tests WebUri's absolute form with its normalising, its checks of text as written, reference
 * resolution against a base, and Generic::IsRadioStreamContentTypeValid. Each test is a table of
 * inputs and expected results, and every failure message names its input.
 */
#include <gtest/gtest.h>

#include "netradio/URITest.h"
#include "netradio/WebUri.h"

TEST(WebUri, AbsoluteFormIsNormalisedAndEncoded) {
    struct Case {
        const char* text;
        const char* expected;  // null: no absolute URI
    };
    // Scheme and host are lowercased, an empty path becomes "/", dot segments are removed, and
    // surrounding spaces are trimmed. A space or a non-ASCII byte is percent-encoded and a lone %
    // becomes %25. The file and mms schemes pass, while a path, a host with no scheme or empty
    // text give nothing.
    const Case cases[] = {
        {"http://Example.COM", "http://example.com/"},
        {"HTTP://host:8000/a/../b/./c?x=1#f", "http://host:8000/b/c?x=1#f"},
        {"  http://host/stream  ", "http://host/stream"},
        {"http://host/radio z\xc3\xbcrich.mp3", "http://host/radio%20z%C3%BCrich.mp3"},
        {"http://host/100%", "http://host/100%25"},
        {"https://host?q=1", "https://host/?q=1"},
        {"file:///music/a.mp3", "file:///music/a.mp3"},
        {"mms://host/live", "mms://host/live"},
        {"/relative/path", nullptr},
        {"www.example.com/stream", nullptr},
        {"", nullptr},
    };
    for (const auto& test : cases) {
        const auto uri = WebUri::AbsoluteUri(test.text);
        if (test.expected) {
            ASSERT_TRUE(uri) << test.text;
            EXPECT_EQ(*uri, test.expected) << test.text;
        } else {
            EXPECT_FALSE(uri) << test.text << " gave " << uri.value_or("");
        }
    }
}

TEST(WebUri, WellFormedAsWritten) {
    struct Case {
        const char* text;
        bool absolute;
        bool relative;
    };
    // Text is judged as written, without encoding, so a space, a quote or a bad percent escape
    // fails both checks. Empty text is a valid relative reference, and any scheme, even
    // javascript, makes text absolute.
    const Case cases[] = {
        {"http://host/stream.mp3", true, false},
        {"ab://x", true, false},
        {"stream.mp3", false, true},
        {"/listen/radio.pls?id=3", false, true},
        {"//other.host/x", false, true},
        {"", false, true},
        {"http://host/a b", false, false},
        {"a b.mp3", false, false},
        {"http://host/\"quoted\"", false, false},
        {"http://host/%zz", false, false},
        {"javascript:void(0)", true, false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(WebUri::IsWellFormedAbsolute(test.text), test.absolute) << test.text;
        EXPECT_EQ(WebUri::IsWellFormedRelative(test.text), test.relative) << test.text;
    }
}

TEST(WebUri, ResolvesReferencesAgainstABase) {
    const std::string base = "http://radio.example/site/page.html?x=1";
    EXPECT_EQ(WebUri::Resolve(base, "stream.mp3").value_or(""),
              "http://radio.example/site/stream.mp3");
    // A relative path replaces the last segment, ".." climbs above /site, "//" keeps only the
    // scheme, and a bare query keeps the path but replaces the query.
    EXPECT_EQ(WebUri::Resolve(base, "/live").value_or(""), "http://radio.example/live");
    EXPECT_EQ(WebUri::Resolve(base, "../up/x").value_or(""), "http://radio.example/up/x");
    EXPECT_EQ(WebUri::Resolve(base, "//cdn.example/s").value_or(""), "http://cdn.example/s");
    EXPECT_EQ(WebUri::Resolve(base, "?y=2").value_or(""),
              "http://radio.example/site/page.html?y=2");
    EXPECT_FALSE(WebUri::Resolve("not absolute", "x"));
}

TEST(StreamContentType, OnlyAudioVideoAndPlainOgg) {
    // Matching is case-sensitive. Parameters may follow an audio type but not application/ogg, and
    // a type with no subtype fails.
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"audio/mpeg", true},
        {L"video/mp2t", true},
        {L"audio/aacp; charset=x", true},
        {L"application/ogg", true},
        {L"Audio/MPEG", false},
        {L"application/ogg; codecs=vorbis", false},
        {L"text/html", false},
        {L"audio", false},
        {L"", false},
    };
    for (const auto& [type, valid] : cases)
        EXPECT_EQ(Generic::IsRadioStreamContentTypeValid(type), valid) << type;
}
