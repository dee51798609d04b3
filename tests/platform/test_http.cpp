/*
 * Runs HttpPerform and HttpClient against local servers from LoopbackServer. Each Server is given
 * either a handler for its connections or a route table from loopback::Routes, and reports its
 * port, its URLs and the count of connections it has seen. Tests compare the result's outcome,
 * status, headers, body and byte counts with what the server sent. They also check that redirects,
 * time-outs, size caps, the abort flag and bad addresses each end in their own named outcome. The
 * connection counts show reuse by HttpClient, requests that were never made, and the bound on
 * redirects.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "LoopbackServer.h"
#include "platform/http.h"

using loopback::Answer;
using loopback::Connection;
using loopback::Server;
using platform::HttpOutcome;
using platform::HttpRequest;

namespace {

// Every request gets a 5 second time-out; the other fields keep the defaults of HttpRequest.
HttpRequest Get(const std::string& url) {
    HttpRequest request;
    request.url = url;
    request.timeoutMs = 5000;
    return request;
}

// Headers of an audio stream, then audio bytes for as long as the client reads.
void EndlessStream(Connection& connection) {
    if (connection.ReadRequest().empty()) return;
    if (!connection.Write("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nicy-name: Test\r\n\r\n"))
        return;
    // 16 << 10 is 16384 bytes per chunk.
    const std::string chunk(16 << 10, '\x55');
    while (connection.Write(chunk)) {
    }
}

}  // namespace

TEST(Http, GetReadsStatusHeadersAndBody) {
    Server server(
        loopback::Routes({{"/page", Answer(200, "text/html; charset=utf-8", "<p>hello</p>")},
                          {"/gone", Answer(410, "text/plain", "gone")}}));
    const auto page = platform::HttpPerform(Get(server.Url("/page")));
    EXPECT_EQ(page.outcome, HttpOutcome::Ok);
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    // 12 is the length of "<p>hello</p>".
    EXPECT_EQ(page.contentLength, 12);
    EXPECT_EQ(page.body, "<p>hello</p>");
    EXPECT_EQ(page.effectiveUrl, server.Url("/page"));

    // An error status is an answer like any other.
    const auto gone = platform::HttpPerform(Get(server.Url("/gone")));
    EXPECT_EQ(gone.outcome, HttpOutcome::Ok);
    EXPECT_EQ(gone.status, 410);
}

TEST(Http, SendsTheUserAgentItIsGiven) {
    std::string head;
    Server server([&](Connection& c) {
        head = c.ReadRequest();
        c.Write(Answer(200, "text/plain", "ok"));
    });
    HttpRequest request = Get(server.Url("/"));
    request.userAgent = "Wavory test";
    EXPECT_EQ(platform::HttpPerform(request).body, "ok");
    EXPECT_NE(head.find("User-Agent: Wavory test\r\n"), std::string::npos) << head;
}

TEST(Http, ClientReusesItsConnection) {
    Server server(loopback::Routes(
        {{"/a", Answer(200, "text/plain", "a")}, {"/b", Answer(200, "text/plain", "b")}}));
    platform::HttpClient client;
    // All three requests go over one connection. The HEAD answer reports the Content-Length 1 of
    // body "a" but carries no body.
    EXPECT_EQ(client.Perform(Get(server.Url("/a"))).body, "a");
    EXPECT_EQ(client.Perform(Get(server.Url("/b"))).body, "b");
    HttpRequest head = Get(server.Url("/a"));
    head.method = "HEAD";
    const auto headAnswer = client.Perform(head);
    EXPECT_EQ(headAnswer.outcome, HttpOutcome::Ok);
    EXPECT_EQ(headAnswer.contentLength, 1);
    EXPECT_TRUE(headAnswer.body.empty());
    EXPECT_EQ(server.Connections(), 1);
}

TEST(Http, HeadersOnlyNeverReadsAStreamBody) {
    Server server(EndlessStream);
    HttpRequest request = Get(server.Url("/stream"));
    request.readBody = false;
    const auto answer = platform::HttpPerform(request);
    // The header block is 17 + 26 + 16 + 2 = 61 bytes, which lies between the bounds below, while
    // a single chunk of the stream is 16384 bytes. contentLength is -1 because no Content-Length
    // header was sent.
    EXPECT_EQ(answer.outcome, HttpOutcome::Ok);  // not a time-out: closed after the headers
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.contentType, "audio/mpeg");
    EXPECT_EQ(answer.contentLength, -1);
    EXPECT_TRUE(answer.body.empty());
    EXPECT_GT(answer.bytesReceived, 40);   // the headers …
    EXPECT_LT(answer.bytesReceived, 200);  // … and not a byte of the stream
}

TEST(Http, FollowsRedirectsOrReportsThem) {
    Server target(loopback::Routes({{"/final", Answer(200, "audio/aac", "")}}));
    Server server(loopback::Routes(
        {{"/moved", Answer(302, "", "", "Location: " + target.Url("/final") + "\r\n")},
         {"/relative", Answer(301, "", "", "Location: /moved\r\n")},
         {"/deep/folder/hop", Answer(307, "", "", "Location: ../../moved\r\n")}}));

    // /relative goes to /moved on the same server, and /deep/folder/hop with ../../moved resolves
    // against /deep/folder/ to /moved too. /moved then sends both to the target's /final.
    for (const char* path : {"/relative", "/deep/folder/hop"}) {
        const auto followed = platform::HttpPerform(Get(server.Url(path)));
        EXPECT_EQ(followed.outcome, HttpOutcome::Ok) << path << ": " << followed.error;
        EXPECT_EQ(followed.status, 200) << path;
        EXPECT_EQ(followed.contentType, "audio/aac") << path;
        EXPECT_TRUE(followed.location.empty()) << path;  // the last answer's headers only
        EXPECT_EQ(followed.effectiveUrl, target.Url("/final")) << path;
    }

    HttpRequest manual = Get(server.Url("/moved"));
    // Without following, the 302 itself is the answer, and its Location is reported.
    manual.followRedirects = false;
    const auto reported = platform::HttpPerform(manual);
    EXPECT_EQ(reported.outcome, HttpOutcome::Ok);
    EXPECT_EQ(reported.status, 302);
    EXPECT_EQ(reported.location, target.Url("/final"));
}

TEST(Http, RefusesAddressesThatAreNotHttp) {
    // The scheme check covers other schemes, text that does not parse as an address, an empty
    // string and a relative path. Each must give BadUrl together with a message.
    for (const char* url :
         {"ftp://127.0.0.1/x", "file:///etc/passwd", "not an address", "", "/relative/path"}) {
        const auto answer = platform::HttpPerform(Get(url));
        EXPECT_EQ(answer.outcome, HttpOutcome::BadUrl) << url;
        EXPECT_FALSE(answer.error.empty()) << url;
    }
}

TEST(Http, HostileServersAreBounded) {
    struct Case {
        const char* name;
        Server::Handler handler;
        HttpOutcome expected;
        // A second outcome that also passes. Ok stands for "none", since no case here may end Ok.
        HttpOutcome alsoSound = HttpOutcome::Ok;  // Ok: none
    };
    const Case cases[] = {
        {"drip-fed headers",
         [](Connection& c) {
             c.ReadRequest();
             // The header block is 25 + 1000 bytes, sent one byte every 50 ms, which takes about
             // 51 s, far past the 1.5 s time-out.
             for (char byte : std::string("HTTP/1.1 200 OK\r\nX-Slow: ") + std::string(1000, 'x')) {
                 if (!c.Write(std::string(1, byte))) return;
                 c.Pause(50);
             }
         },
         HttpOutcome::Timeout},
        {"silent server",
         [](Connection& c) {
             c.ReadRequest();
             while (!c.Stopping()) c.Pause(20);
         },
         HttpOutcome::Timeout},
        {"endless body", EndlessStream, HttpOutcome::TooLarge},
        {"redirect loop",
         [](Connection& c) {
             // Answers every request on the same connection with another redirect, so only the
             // client's redirect limit ends the loop.
             while (!c.ReadRequest().empty())
                 if (!c.Write(Answer(302, "", "", "Location: /again\r\n"))) return;
         },
         HttpOutcome::NetworkError},
        {"redirect to a file",
         [](Connection& c) {
             c.ReadRequest();
             // A redirect to a non-HTTP scheme must not be followed.
             c.Write(Answer(302, "", "", "Location: file:///etc/passwd\r\n"));
         },
         HttpOutcome::NetworkError},
        {"endless headers",
         [](Connection& c) {
             c.ReadRequest();
             if (!c.Write("HTTP/1.1 200 OK\r\n")) return;
             // Sends header lines of about 1000 bytes each, never ending the header block.
             while (c.Write("X-Filler: " + std::string(1000, 'y') + "\r\n")) {
             }
         },
         // Refused at the client's cap on headers; without such a cap, at the time-out.
         HttpOutcome::NetworkError, HttpOutcome::Timeout},
    };
    for (const auto& test : cases) {
        Server server(test.handler);
        HttpRequest request = Get(server.Url("/"));
        // 1.5 s bounds the slow cases, and 1 << 20 = 1048576 bytes bounds the endless body. A
        // TooLarge answer keeps exactly that many body bytes.
        request.timeoutMs = 1500;
        request.maxBodyBytes = 1 << 20;
        const auto answer = platform::HttpPerform(request);
        if (answer.outcome != test.alsoSound) {
            EXPECT_EQ(answer.outcome, test.expected) << test.name << ": " << answer.error;
        }
        EXPECT_FALSE(answer.error.empty()) << test.name;
        if (test.expected == HttpOutcome::TooLarge) {
            EXPECT_EQ(answer.body.size(), request.maxBodyBytes);
        }
        // No case may open more than one connection plus one per allowed redirect.
        EXPECT_LE(server.Connections(), 1 + request.maxRedirects) << test.name;
    }
}

TEST(Http, AbortFlagEndsATransferFromAnotherThread) {
    std::atomic<bool> started{false};
    Server server([&](Connection& c) {
        c.ReadRequest();
        // The server announces a 100000000-byte body, then sends one byte every 20 ms. With a 60 s
        // time-out, only the abort flag can end the transfer quickly.
        c.Write("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n");
        // Set once the headers are out, so the flag is raised during the body, not before the
        // request.
        started = true;
        while (c.Write("z")) c.Pause(20);
    });
    std::atomic<bool> abort{false};
    HttpRequest request = Get(server.Url("/"));
    request.timeoutMs = 60000;
    request.abort = &abort;
    std::thread raiser([&] {
        while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        abort = true;
    });
    const auto answer = platform::HttpPerform(request);
    raiser.join();
    EXPECT_EQ(answer.outcome, HttpOutcome::Aborted);

    // A flag already raised makes no request at all.
    const auto before = server.Connections();
    // abort is still true, so the second call returns Aborted without connecting, and the
    // connection count does not change.
    EXPECT_EQ(platform::HttpPerform(request).outcome, HttpOutcome::Aborted);
    EXPECT_EQ(server.Connections(), before);
}

TEST(Http, NetworkFailuresAreNamed) {
    // TLS spoken to a server that answers in plain HTTP.
    Server plain([](Connection& c) {
        c.ReadRequest(200);  // a TLS greeting has no end of headers
        c.Write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
    });
    HttpRequest tls = Get("https://127.0.0.1:" + std::to_string(plain.Port()) + "/");
    // The client's TLS handshake gets a plain HTTP answer back, which must be named TlsFailure.
    EXPECT_EQ(platform::HttpPerform(tls).outcome, HttpOutcome::TlsFailure);

    // A port that nobody listens on any more.
    int closedPort = 0;
    {
        // The server is destroyed at the end of this block, so its port has no listener when the
        // request below is made.
        Server gone(loopback::Routes({}));
        closedPort = gone.Port();
    }
    const auto refused =
        platform::HttpPerform(Get("http://127.0.0.1:" + std::to_string(closedPort) + "/"));
    EXPECT_EQ(refused.outcome, HttpOutcome::NetworkError);
    EXPECT_FALSE(refused.error.empty());
}
