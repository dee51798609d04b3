// The scripted loopback server of directory_server.py, for the station directory tests and
// benchmarks: routes set up front, the server's own port, and the requests it saw.
#pragma once
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/http.h"
#include "platform/process.h"

namespace directorytest {

struct FakeReply {
    // The constructor is not explicit, so a plain string converts into a 200 JSON reply with that
    // body wherever a FakeReply is expected.
    FakeReply(std::string body = {}, int status = 200, std::string type = "application/json",
              std::map<std::string, std::string> headers = {}, std::string behaviour = {})
        : body(std::move(body)),
          status(status),
          type(std::move(type)),
          headers(std::move(headers)),
          behaviour(std::move(behaviour)) {}

    std::string body;
    int status;
    std::string type;
    std::map<std::string, std::string> headers;
    std::string behaviour;  // "", "drip", "endless", "hangup" or "slow"
};

// One request as the server reports it through /_requests, read from four-element arrays in the
// order method, path, user agent, client port.
struct SeenRequest {
    std::string method;
    std::string path;
    std::string userAgent;
    int clientPort = 0;
};

// Standard padded base64, used so that any body bytes fit in a JSON string. Each full group of
// three bytes gives four digits, and a remaining one or two bytes give two or three digits padded
// with '=' to four. For "ab", v is 0x616200, and the digits at shifts 18, 12 and 6 plus one '='
// give "YWI=".
inline std::string Base64(const std::string& bytes) {
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // i + 2 < size guarantees three bytes for each full group, and the leftover one or two bytes
    // are handled after the loop.
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 |
                     (unsigned char)bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) out += kDigits[(v >> shift) & 63];
    }
    if (i < bytes.size()) {
        unsigned v = (unsigned char)bytes[i] << 16;
        if (i + 1 < bytes.size()) v |= (unsigned char)bytes[i + 1] << 8;
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

class FakeDirectoryServer {
public:
    using Routes = std::map<std::string, FakeReply>;

    // Writes the routes as JSON to a randomly named file in the temp folder and starts
    // directory_server.py. It sends the file's path as one line on the script's input and waits up
    // to 10000 ms for a "PORT n" line. Any failed step leaves port_ at 0, which Started() reports.
    explicit FakeDirectoryServer(const Routes& routes) {
        config_ = std::filesystem::temp_directory_path() /
                  ("wavory_directory_" + std::to_string(std::random_device()()) + ".json");
        nlohmann::json config;
        config["routes"] = nlohmann::json::object();
        for (const auto& [target, reply] : routes) {
            config["routes"][target] = {{"status", reply.status},
                                        {"type", reply.type},
                                        {"body64", Base64(reply.body)},
                                        {"headers", reply.headers},
                                        {"behaviour", reply.behaviour}};
        }
        std::ofstream(config_) << config.dump();
        child_ = platform::ChildProcess::Spawn(
            std::string(WAVORY_SOURCE_DIR) + "/tests/netradio/directories/directory_server.py",
            false);
        if (!child_) return;
        std::string line = config_.string() + "\n";
        if (child_->Write(line, 5000) != platform::IoResult::Done) return;
        std::optional<std::string> answer = ReadLine(10000);
        // rfind with position 0 only matches at the start, so this is a prefix test for "PORT ".
        if (answer && answer->rfind("PORT ", 0) == 0) port_ = std::stoi(answer->substr(5));
    }
    // The child's input is closed, and the child is killed if it has not exited within 5000. The
    // config file is removed through an error_code overload so the destructor cannot throw.
    ~FakeDirectoryServer() {
        if (child_) {
            child_->CloseInput();
            if (!child_->WaitForExit(5000)) child_->Kill();
        }
        std::error_code ignored;
        std::filesystem::remove(config_, ignored);
    }

    bool Started() const { return port_ > 0; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Url(const std::string& path) const { return Base() + path; }

    // Asks the server itself, over its /_requests route, for the requests it has seen. Parsing
    // with exceptions off yields a discarded value on bad JSON, and anything that is not an array
    // gives an empty list.
    std::vector<SeenRequest> Requests() const {
        platform::HttpRequest request;
        request.url = Url("/_requests");
        platform::HttpResponse response = platform::HttpPerform(request);
        std::vector<SeenRequest> seen;
        nlohmann::json list = nlohmann::json::parse(response.body, nullptr, false);
        if (!list.is_array()) return seen;
        for (const auto& r : list)
            seen.push_back({r[0].get<std::string>(), r[1].get<std::string>(),
                            r[2].get<std::string>(), r[3].get<int>()});
        return seen;
    }

private:
    // Reads the child's output one byte at a time and returns the line without its newline. Each
    // read waits up to 1000 ms, and a timeout just retries until the overall deadline. Any other
    // read result, or the deadline itself, gives nullopt and discards the partial line.
    std::optional<std::string> ReadLine(int timeoutMs) {
        std::string line;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            char c;
            std::size_t got = 0;
            platform::IoResult result =
                child_->Read(platform::ChildProcess::Channel::Output, &c, 1, got, 1000);
            if (result == platform::IoResult::TimedOut) continue;
            if (result != platform::IoResult::Done) return std::nullopt;
            if (c == '\n') return line;
            line += c;
        }
        return std::nullopt;
    }

    std::filesystem::path config_;
    std::unique_ptr<platform::ChildProcess> child_;
    int port_ = 0;
};

// An address on 127.0.0.1 where nothing listens.
inline std::string ClosedPortUrl(const std::string& path) { return "http://127.0.0.1:9" + path; }

}  // namespace directorytest
