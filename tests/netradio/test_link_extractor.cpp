// Content-type tests, redirect chains and page scans against scripted servers on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>

#include "LoopbackServer.h"
#include "host/Log.h"
#include "media/Utf8Text.h"
#include "netradio/LinkExtractor.h"
#include "netradio/URITest.h"

using loopback::Answer;
using loopback::Connection;
using loopback::Server;

namespace {

// Turns the narrow UTF-8 addresses from the loopback servers into the wide strings the extractor
// takes and returns.
std::wstring W(const std::string& text) { return DecodeUtf8Lenient(text); }

// Builds an answer with the given status and an empty body. It adds a Location header only for a
// non-empty target, which lets the tests script a redirect that names no target.
std::string Redirect(int status, const std::string& location) {
    return Answer(status, "", "", location.empty() ? "" : "Location: " + location + "\r\n");
}

// An audio stream that writes until the client goes; counts what it sent.
struct StreamServer {
    std::atomic<std::size_t> sent{0};
    // Writes 8192-byte chunks until a write fails, adding each chunk's size to `sent`, so the body
    // never ends while the client stays.
    Server server{[this](Connection& c) {
        c.ReadRequest();
        if (!c.Write("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n")) return;
        const std::string chunk(8192, 'a');
        while (c.Write(chunk)) sent += chunk.size();
    }};
};

class LogFile : public ::testing::Test {
protected:
    // Sends the log to a file in gtest's temporary directory, which Text reads back whole for the
    // checks.
    void SetUp() override {
        path = ::testing::TempDir() + "linkextractor.log";
        LoggerInitAt(path);
    }
    std::string Text() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string path;
};

}  // namespace

TEST(URITest, ReadsTheHeadersOfAStreamOnly) {
    StreamServer stream;
    // The body never ends, so the call can only return because it stops after the headers.
    const auto test = Generic::GetURIContentType(W(stream.server.Url("/live")), 3000, L"GET");
    EXPECT_EQ(test.result, Generic::kUriAnswered);
    EXPECT_EQ(test.contentType, L"audio/mpeg");
    // -1 because the stream sends no Content-Length header.
    EXPECT_EQ(test.contentLength, -1);
    EXPECT_TRUE(Generic::IsRadioStreamContentTypeValid(test.contentType));
}

TEST(URITest, OutcomeCodes) {
    Server server(loopback::Routes({{"/page", Answer(200, "text/html", "<html></html>")},
                                    {"/moved", Redirect(302, "/page")}}));
    Server silent([](Connection& c) {
        c.ReadRequest();
        c.Pause(5000);
    });
    struct Case {
        std::string uri;
        int code;
    };
    // A redirect is followed: /moved must report the content type of /page. A 404 counts as a
    // network failure whose message names the status. The silent server outlasts the 1000 ms
    // limit, so it counts as a timeout. ftp and file addresses are refused as not http, and text
    // that is not an address is another failure.
    const Case cases[] = {
        {server.Url("/page"), Generic::kUriAnswered},
        {server.Url("/moved"), Generic::kUriAnswered},
        {server.Url("/missing"), Generic::kUriNetworkFailure},
        {silent.Url("/"), Generic::kUriTimeout},
        {"ftp://127.0.0.1/x", Generic::kUriNotHttp},
        {"file:///etc/passwd", Generic::kUriNotHttp},
        {"no address", Generic::kUriOtherFailure},
    };
    const int before = server.Connections();
    for (const auto& test : cases) {
        const auto result = Generic::GetURIContentType(W(test.uri), 1000, L"GET");
        EXPECT_EQ(result.result, test.code) << test.uri;
        if (test.code == Generic::kUriNetworkFailure) {
            EXPECT_NE(result.errorMessage.find(L"404"), std::wstring::npos);
        }
        if (test.code == Generic::kUriAnswered) {
            EXPECT_EQ(result.contentType, L"text/html");
        }
    }
    EXPECT_EQ(server.Connections(), before + 3);  // none for the addresses that are not http
}

TEST(Redirects, FollowsChainsByTheRules) {
    Server other(loopback::Routes({{"/final", Answer(200, "audio/mpeg", "")},
                                   {"/back", Redirect(302, "/final")},
                                   {"/refuse", Answer(405, "text/plain", "")}}));
    Server first(loopback::Routes({
        {"/ok", Answer(200, "audio/mpeg", "")},
        {"/to-other", Redirect(301, other.Url("/final"))},
        {"/via-other", Redirect(302, other.Url("/back"))},  // "/final" then means first's host
        {"/final", Answer(200, "audio/mpeg", "")},
        {"/no-location", Redirect(302, "")},
        {"/refused", Redirect(307, other.Url("/refuse"))},
        {"/head-refused", Answer(405, "text/plain", "")},
        {"/no-content", Answer(204, "", "")},
        {"/multiple", Answer(300, "", "")},
        {"/permanent", Redirect(308, other.Url("/final"))},
        {"/then-204", Redirect(303, "/no-content")},
        {"/loop", Redirect(302, "/loop")},
        {"/to-file", Redirect(302, "file:///etc/passwd")},
    }));
    struct Case {
        std::string path;
        std::string expected;
    };
    // The result is the address the chain ends on. A Location relative to "/" on the second server
    // resolves against the first server's host. A redirect without Location, or a refused target,
    // ends on that address. A 204, 300 or 308 reached directly, and a redirect to a file, give an
    // empty result. A 204 reached through a 303 gives the 303's target. A loop leaves the result
    // untouched.
    const Case cases[] = {
        {"/ok", first.Url("/ok")},
        {"/to-other", other.Url("/final")},
        {"/via-other", first.Url("/final")},
        {"/no-location", first.Url("/no-location")},
        {"/refused", other.Url("/refuse")},
        {"/head-refused", first.Url("/head-refused")},
        {"/no-content", ""},
        {"/multiple", ""},
        {"/permanent", ""},
        {"/then-204", first.Url("/no-content")},
        {"/loop", "unchanged"},
        {"/to-file", ""},
    };
    LinkExtractor extractor;
    for (const auto& test : cases) {
        std::wstring result = L"unchanged";
        extractor.ExtractFromRedirects(W(first.Url(test.path)), result);
        EXPECT_EQ(result, W(test.expected)) << test.path;
    }
    // An empty address clears the result instead of leaving the old value.
    std::wstring result = L"x";
    extractor.ExtractFromRedirects(L"", result);
    EXPECT_EQ(result, L"");
}

TEST(PageScan, FindsLinksThroughFramesInOrder) {
    Server server(loopback::Routes({
        {"/", Answer(200, "text/html",
                     "<html><iframe src=\"/player.html\"></iframe><frame src=\"/\">"
                     "<a href=\"/about.html\">about</a><abbr title=\"x\"><a class=x "
                     "href=\"http://cdn.example/two\">"
                     "\n<script>var s = 'http://cdn.example/single';</script></html>")},
        {"/player.html",
         Answer(
             200, "text/html",
             "<a href='ignored.html'>x</a>\n<audio src=\"HTTP://stream.example/live\"></audio>")},
    }));
    std::vector<std::wstring> links;
    LinkExtractor().Extract(W(server.Url("/")), links);
    // cdn.example/two matches both the "a" pass and the quoted-address pass but appears once. The
    // single-quoted href in the framed page is not taken.
    const std::vector<std::wstring> expected = {
        W(server.Url("/about.html")),   // "a" targets of the first page,
        L"http://cdn.example/two",      // "<abbr" counts as "<a" and takes the next href
        L"http://cdn.example/single",   // then its quoted absolute addresses
        L"HTTP://stream.example/live",  // then the framed page; the self-frame is not scanned again
    };
    EXPECT_EQ(links, expected);
}

TEST_F(LogFile, HostilePagesAreBoundedAndLogged) {
    struct Case {
        const char* name;
        Server::Handler handler;
        const char* logged;
    };
    const std::string manyLinks = [] {
        std::string page;
        for (int i = 0; i < 100000; ++i) page += "<a href=\"/s" + std::to_string(i) + "\">x</a>\n";
        return page;
    }();
    // The first page claims 50 MB and sends about 52 MB, so only its beginning is scanned. The
    // second holds 100000 links, more than the extractor collects. The third nests frames without
    // end, the fourth sends one "<" every 100 ms, and the fifth redirects to a file.
    const Case cases[] = {
        {"50 MB page",
         [](Connection& c) {
             c.ReadRequest();
             if (!c.Write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                          "50000000\r\n\r\n"
                          "<a href=\"http://early.example/s\">")) {
                 return;
             }
             const std::string filler(1 << 16, ' ');
             for (int i = 0; i < 800 && c.Write(filler); ++i) {
             }
         },
         "scanning its beginning"},
        {"100000 links", loopback::Routes({{"/", Answer(200, "text/html", manyLinks)}}),
         "links collected"},
        {"frames without end",
         [](Connection& c) {
             for (int n = 0;; ++n) {
                 const std::string head = c.ReadRequest();
                 if (head.empty()) return;
                 // Each answer frames a new, longer path: a request for "/" frames "/f0", and
                 // "/f0" then frames "/f1f0", so no page repeats.
                 const std::string next =
                     "/f" + std::to_string(n) + loopback::RequestPath(head).substr(1);
                 if (!c.Write(Answer(200, "text/html", "<iframe src=\"" + next + "\">"))) return;
             }
         },
         "pages"},
        {"drip-fed page",
         [](Connection& c) {
             c.ReadRequest();
             c.Write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n");
             while (c.Write("<")) c.Pause(100);
         },
         "Page not downloaded"},
        {"redirect to a file", loopback::Routes({{"/", Redirect(302, "file:///etc/passwd")}}),
         "Page not downloaded"},
    };
    for (const auto& test : cases) {
        Server server(test.handler);
        // A short page timeout ends the drip-fed page. Each case must stay under 12 s in total,
        // collect no more than maxLinks, and cause no more than maxPages connections.
        LinkExtractor::Limits limits;
        limits.pageTimeoutMs = 1500;
        limits.scanTimeMs = 10000;
        LinkExtractor extractor(limits);
        std::vector<std::wstring> links;
        const auto start = std::chrono::steady_clock::now();
        extractor.Extract(W(server.Url("/")), links);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(12)) << test.name;
        EXPECT_LE(links.size(), limits.maxLinks) << test.name;
        EXPECT_LE(server.Connections(), limits.maxPages) << test.name;
        EXPECT_NE(Text().find(test.logged), std::string::npos)
            << test.name << " did not log " << test.logged;
    }
}

TEST(PageScan, StopsWhenAborted) {
    std::atomic<bool> abort{false};
    Server server([&](Connection& c) {
        c.ReadRequest();
        c.Write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n");
        // Set once the headers are out, so the extractor sees the abort while the body is still
        // arriving.
        abort = true;
        while (c.Write("x")) c.Pause(20);
    });
    LinkExtractor::Limits limits;
    // The flag must outlive the extraction, which reads it through this pointer.
    limits.abort = &abort;
    std::vector<std::wstring> links;
    LinkExtractor(limits).Extract(W(server.Url("/")), links);  // returns instead of waiting 30 s
    EXPECT_TRUE(links.empty());
}
