// A small HTTP server on 127.0.0.1 for the WinHTTP tests, on a thread of its own. Each path
// has a canned answer; "/slow" reads the request and then sends nothing until the server
// stops. Connections are closed after each answer. Bounded: it stops accepting when stopped
// or after 200 connections.
#pragma once
#include <atomic>
#include <map>
#include <string>
#include <thread>

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    int Port() const { return port_; }
    std::string Url(const std::string& path) const;
    // The raw answer (status line, headers, blank line, body) to a path.
    void Answer(const std::string& path, const std::string& raw) { answers_[path] = raw; }
    // The request lines of the last request to a path, as received.
    std::string LastRequest(const std::string& path);

private:
    void Serve();
    void Handle(std::uintptr_t client);

    std::uintptr_t listener_ = ~std::uintptr_t(0);
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::map<std::string, std::string> answers_;
    std::map<std::string, std::string> requests_;
    std::atomic<int> served_{0};
    std::thread thread_;
};
