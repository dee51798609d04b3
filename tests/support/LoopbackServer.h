// A scripted HTTP server on 127.0.0.1 for network tests. Each connection runs the test's
// handler on a thread of its own; the handler reads requests and writes whatever bytes the
// test needs, so well-behaved and hostile servers are written the same way. Destroying the
// server closes every connection and joins every thread, so handlers that loop must stop
// when Write fails or Stopping() is true. The same server runs on Linux and on Windows.
#pragma once
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace loopback {

// The few socket calls whose names differ between the two systems.
#ifdef _WIN32
using Socket = SOCKET;
constexpr Socket kNoSocket = INVALID_SOCKET;
constexpr int kNoSignal = 0;
constexpr int kShutBoth = SD_BOTH;
inline int PollSockets(pollfd* entries, unsigned count, int ms) {
    return WSAPoll(entries, count, ms);
}
inline void CloseSocket(Socket socket) { closesocket(socket); }
inline void StartSockets() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}
#else
using Socket = int;
constexpr Socket kNoSocket = -1;
constexpr int kNoSignal = MSG_NOSIGNAL;
constexpr int kShutBoth = SHUT_RDWR;
inline int PollSockets(pollfd* entries, unsigned count, int ms) { return poll(entries, count, ms); }
inline void CloseSocket(Socket socket) { close(socket); }
inline void StartSockets() {}
#endif

class Connection {
public:
    Connection(Socket fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}

    // The next request's head (request line and headers), or empty when the peer closed or
    // nothing arrived within `timeoutMs`.
    std::string ReadRequest(int timeoutMs = 5000) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            const std::size_t end = pending_.find("\r\n\r\n");
            if (end != std::string::npos) {
                std::string head = pending_.substr(0, end + 4);
                pending_.erase(0, end + 4);
                return head;
            }
            if (pending_.size() > (64u << 10) || stopping_) return {};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return {};
            pollfd poller{fd_, POLLIN, 0};
            if (PollSockets(&poller, 1, static_cast<int>(std::min<long long>(left.count(), 100))) <=
                0)
                continue;
            char buffer[4096];
            const auto got = recv(fd_, buffer, sizeof buffer, 0);
            if (got <= 0) return {};
            pending_.append(buffer, static_cast<std::size_t>(got));
        }
    }

    // Writes in pieces that fit the socket's buffer, so a client that stops reading holds the
    // handler only until the server stops (a blocked send does not end by itself everywhere).
    bool Write(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            if (stopping_) return false;
            pollfd poller{fd_, POLLOUT, 0};
            if (PollSockets(&poller, 1, 50) <= 0) continue;
            const std::size_t piece = std::min<std::size_t>(bytes.size() - sent, 4096);
            const auto wrote = send(fd_, bytes.data() + sent, static_cast<int>(piece), kNoSignal);
            if (wrote <= 0) return false;
            sent += static_cast<std::size_t>(wrote);
            written_ += static_cast<std::size_t>(wrote);
        }
        return true;
    }

    // Waits up to `ms`, or less when the server stops.
    void Pause(int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!stopping_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    bool Stopping() const { return stopping_; }
    std::size_t Written() const { return written_; }

private:
    Socket fd_;
    const std::atomic<bool>& stopping_;
    std::string pending_;
    std::size_t written_ = 0;
};

// The path of a request head's request line ("GET /path HTTP/1.1" → "/path").
inline std::string RequestPath(const std::string& head) {
    const std::size_t first = head.find(' ');
    if (first == std::string::npos) return {};
    const std::size_t second = head.find(' ', first + 1);
    return head.substr(first + 1,
                       second == std::string::npos ? std::string::npos : second - first - 1);
}

inline std::string RequestMethod(const std::string& head) { return head.substr(0, head.find(' ')); }

// A whole answer with a body and a Content-Length.
inline std::string Answer(int status, const std::string& contentType, const std::string& body,
                          const std::string& extraHeaders = "") {
    std::string text = "HTTP/1.1 " + std::to_string(status) + " X\r\n";
    if (!contentType.empty()) text += "Content-Type: " + contentType + "\r\n";
    text +=
        "Content-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
    return text;
}

class Server {
public:
    using Handler = std::function<void(Connection&)>;

    explicit Server(Handler handler) : handler_(std::move(handler)) {
        StartSockets();
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 64);
        socklen_t length = static_cast<socklen_t>(sizeof address);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }

    ~Server() {
        stopping_ = true;
        acceptor_.join();
        CloseSocket(listener_);
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> hold(lock_);
            for (Socket fd : open_)
                if (fd != kNoSocket) shutdown(fd, kShutBoth);
            workers.swap(workers_);
        }
        for (auto& worker : workers) worker.join();
    }

    int Port() const { return port_; }
    std::string Url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int Connections() const { return connections_; }
    std::size_t BytesWritten() const { return bytesWritten_; }

private:
    void AcceptLoop() {
        while (!stopping_) {
            pollfd poller{listener_, POLLIN, 0};
            if (PollSockets(&poller, 1, 50) <= 0) continue;
            const Socket fd = accept(listener_, nullptr, nullptr);
            if (fd == kNoSocket) continue;
            ++connections_;
            std::lock_guard<std::mutex> hold(lock_);
            open_.push_back(fd);
            workers_.emplace_back([this, fd] { Serve(fd); });
        }
    }

    void Serve(Socket fd) {
        Connection connection(fd, stopping_);
        handler_(connection);
        bytesWritten_ += connection.Written();
        shutdown(fd, kShutBoth);
        std::lock_guard<std::mutex> hold(lock_);
        for (auto& open : open_) {
            if (open == fd) {
                open = kNoSocket;
                break;
            }
        }
        CloseSocket(fd);
    }

    Handler handler_;
    Socket listener_ = kNoSocket;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::atomic<std::size_t> bytesWritten_{0};
    std::thread acceptor_;
    std::mutex lock_;
    std::vector<Socket> open_;
    std::vector<std::thread> workers_;
};

// A server that answers requests by path from a table, keeping each connection open for
// further requests. Unknown paths get 404.
inline Server::Handler Routes(std::map<std::string, std::string> answers) {
    return [answers = std::move(answers)](Connection& connection) {
        while (true) {
            const std::string head = connection.ReadRequest();
            if (head.empty()) return;
            const auto found = answers.find(RequestPath(head));
            const std::string answer =
                found != answers.end() ? found->second : Answer(404, "text/plain", "missing");
            if (RequestMethod(head) == "HEAD") {
                if (!connection.Write(answer.substr(0, answer.find("\r\n\r\n") + 4))) return;
            } else if (!connection.Write(answer)) {
                return;
            }
        }
    };
}

}  // namespace loopback
