// HTTP through WinHTTP against a server on 127.0.0.1: answers, redirects and their limits,
// the body cap, time-outs and the abort flag.
#include <gtest/gtest.h>

#include <thread>

#include "LoopbackServer.h"
#include "platform/http.h"

using platform::HttpOutcome;
using platform::HttpRequest;

namespace {

// Builds a complete HTTP/1.1 response: status line, the caller's headers (each already ending in
// CRLF), a Content-Length counted from the body, and Connection: close so each exchange ends with
// its connection. For example, the body "gone" gives Content-Length: 4.
std::string Answer(const std::string& status, const std::string& headers, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\n" + headers +
           "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

// The fixture gives each test a fresh LoopbackServer with canned answers registered by path before
// the test body runs.
class Http : public ::testing::Test {
protected:
    void SetUp() override {
        server.Answer(
            "/ok", Answer("200 OK", "Content-Type: audio/x-mpegurl\r\n", "http://radio/stream\n"));
        server.Answer("/missing", Answer("404 Not Found", "", "gone"));
        server.Answer("/hop", Answer("302 Found", "Location: /ok\r\n", ""));
        // The Location is relative; resolved against /relative/hop it lands on /ok, which the
        // redirect test checks through effectiveUrl.
        server.Answer("/relative/hop", Answer("301 Moved", "Location: ../ok\r\n", ""));
        // The answer points back at itself, so following it never ends on its own; the test
        // expects maxRedirects to stop it.
        server.Answer("/loop", Answer("302 Found", "Location: /loop\r\n", ""));
        // A redirect to a non-HTTP scheme, which the test expects to be refused as NetworkError
        // instead of followed.
        server.Answer("/ftp", Answer("302 Found", "Location: ftp://127.0.0.1/x\r\n", ""));
        // 100000 bytes, far over the 1000-byte cap set in the body-cap test, so any truncation is
        // visible.
        server.Answer("/big", Answer("200 OK", "", std::string(100000, 'b')));
    }
    // Every request built here carries a 5000 ms time-out, so a stuck exchange fails the test
    // instead of hanging it; the time-out tests lower or raise it.
    HttpRequest Get(const std::string& path) {
        HttpRequest request;
        request.url = server.Url(path);
        request.timeoutMs = 5000;
        return request;
    }
    LoopbackServer server;
};

}  // namespace

TEST_F(Http, AnswersWithStatusHeadersAndBody) {
    HttpRequest request = Get("/ok");
    request.userAgent = "Wavory test";
    auto response = platform::HttpPerform(request);
    ASSERT_EQ(response.outcome, HttpOutcome::Ok) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.contentType, "audio/x-mpegurl");
    EXPECT_EQ(response.contentLength, 20);
    EXPECT_EQ(response.body, "http://radio/stream\n");
    EXPECT_EQ(response.effectiveUrl, server.Url("/ok"));
    EXPECT_NE(server.LastRequest("/ok").find("User-Agent: Wavory test"), std::string::npos);

    // A 404 still has outcome Ok: the outcome reports the transport, and the HTTP result is
    // carried in status.
    auto missing = platform::HttpPerform(Get("/missing"));
    EXPECT_EQ(missing.outcome, HttpOutcome::Ok);
    EXPECT_EQ(missing.status, 404);

    // The HEAD request's headers announce 100000 bytes, yet the response body is expected to be
    // empty.
    HttpRequest head = Get("/big");
    head.method = "HEAD";
    auto headers = platform::HttpPerform(head);
    EXPECT_EQ(headers.outcome, HttpOutcome::Ok);
    EXPECT_TRUE(headers.body.empty());
}

TEST_F(Http, RedirectsAreFollowedCountedAndKeptToHttp) {
    // One client serves every request below, so redirects are checked on a reused client as well
    // as through HttpPerform.
    platform::HttpClient client;
    for (const char* path : {"/hop", "/relative/hop"}) {
        auto response = client.Perform(Get(path));
        ASSERT_EQ(response.outcome, HttpOutcome::Ok) << path << ": " << response.error;
        EXPECT_EQ(response.status, 200) << path;
        EXPECT_EQ(response.effectiveUrl, server.Url("/ok")) << path;
    }
    HttpRequest notFollowed = Get("/hop");
    notFollowed.followRedirects = false;
    auto first = client.Perform(notFollowed);
    EXPECT_EQ(first.status, 302);
    EXPECT_EQ(first.location, "/ok");

    HttpRequest loop = Get("/loop");
    loop.maxRedirects = 3;
    // With maxRedirects set to 3, the self-redirect at /loop is expected to give up as
    // NetworkError.
    EXPECT_EQ(client.Perform(loop).outcome, HttpOutcome::NetworkError);
    EXPECT_EQ(client.Perform(Get("/ftp")).outcome, HttpOutcome::NetworkError);
}

TEST_F(Http, RefusedAddressesAndTheBodyCap) {
    // Non-HTTP schemes, a URL with no scheme and the empty string are each expected to come back
    // as BadUrl; none of them reaches the server.
    for (const char* url : {"ftp://127.0.0.1/x", "file:///C:/x", "127.0.0.1/ok", ""}) {
        HttpRequest request;
        request.url = url;
        EXPECT_EQ(platform::HttpPerform(request).outcome, HttpOutcome::BadUrl) << url;
    }
    HttpRequest capped = Get("/big");
    capped.maxBodyBytes = 1000;
    auto response = platform::HttpPerform(capped);
    EXPECT_EQ(response.outcome, HttpOutcome::TooLarge);
    // On overflow the body keeps exactly the first maxBodyBytes bytes rather than being emptied.
    EXPECT_EQ(response.body, std::string(1000, 'b'));
}

TEST_F(Http, ASilentServerTimesOutAndAnAbortEndsTheWait) {
    // No answer is registered for /slow in SetUp; the test relies on the server staying silent
    // there.
    HttpRequest slow = Get("/slow");
    slow.timeoutMs = 500;
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::HttpPerform(slow).outcome, HttpOutcome::Timeout);
    // The 4-second bound shows that the 500 ms time-out ended the wait, not the fixture's 5000 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));

    std::atomic<bool> abort{false};
    HttpRequest aborted = Get("/slow");
    // 8000 ms is far beyond the 200 ms before the flag is raised, so an Aborted outcome can only
    // come from the flag.
    aborted.timeoutMs = 8000;
    aborted.abort = &abort;
    std::thread raiser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        abort = true;
    });
    EXPECT_EQ(platform::HttpPerform(aborted).outcome, HttpOutcome::Aborted);
    // Joined after the call so the thread never outlives the atomic it writes.
    raiser.join();
}
