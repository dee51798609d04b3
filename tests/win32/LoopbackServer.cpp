/*
 * The constructor binds a listener to an ephemeral loopback port and starts Serve on a thread.
 * Serve accepts connections and hands each one to Handle on a worker thread. Handle reads the
 * request head, records it by path and sends the canned answer. The destructor sets stopping_ and
 * closes the listener, so the blocked accept fails and Serve ends, joining its workers.
 */
#include "LoopbackServer.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <mutex>
#include <vector>

namespace {
std::mutex requestsMutex;
}

LoopbackServer::LoopbackServer() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener, 16);
    int length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    listener_ = listener;
    thread_ = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
    stopping_ = true;
    closesocket(static_cast<SOCKET>(listener_));
    thread_.join();
    WSACleanup();
}

std::string LoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string LoopbackServer::LastRequest(const std::string& path) {
    std::lock_guard lock(requestsMutex);
    return requests_[path];
}

void LoopbackServer::Serve() {
    std::vector<std::thread> workers;
    // Accepting stops after 200 connections. Workers are joined only when the loop ends, so a
    // "/slow" handler holds the destructor until stopping_ makes it return, within about 20 ms.
    while (!stopping_ && served_ < 200) {
        SOCKET client = accept(static_cast<SOCKET>(listener_), nullptr, nullptr);
        if (client == INVALID_SOCKET) break;
        ++served_;
        workers.emplace_back([this, client] { Handle(client); });
    }
    for (auto& worker : workers) worker.join();
}

void LoopbackServer::Handle(std::uintptr_t handle) {
    SOCKET client = static_cast<SOCKET>(handle);
    // A 5000 ms SO_RCVTIMEO bounds each recv, so a client that never finishes its head frees the
    // worker after five seconds.
    DWORD timeout = 5000;
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
               sizeof timeout);
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        int got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    // For "GET /a HTTP/1.1", start is 4 and the path is "/a".
    std::size_t start = request.find(' ') + 1;
    std::string path = request.substr(start, request.find(' ', start) - start);
    {
        std::lock_guard lock(requestsMutex);
        requests_[path] = request;
    }
    if (path == "/slow") {
        for (int i = 0; i < 500 && !stopping_; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } else {
        auto found = answers_.find(path);
        std::string answer =
            found != answers_.end()
                ? found->second
                : "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        send(client, answer.data(), static_cast<int>(answer.size()), 0);
        // Ends the sending side before closing, so the client sees the answer end.
        shutdown(client, SD_SEND);
    }
    closesocket(client);
}
