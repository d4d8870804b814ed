// A forward proxy on loopback that opens CONNECT tunnels, as a user's HTTPS
// proxy does: one tunnel at a time, always to 127.0.0.1 and the port asked
// for (inside the sandbox every test host name is 127.0.0.1).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace signin_test {

// Accepts one loopback connection at a time, reads its CONNECT request and copies bytes both ways
// until either end closes or the proxy is destroyed. The constructor starts a thread that runs
// serve(), which hands each client to tunnel(), while the test thread may read the counters. port_
// is set before that thread starts and not changed again, tunnels_ is atomic, and heads_ is
// guarded by mutex_. A client that connects during an open tunnel waits in the listen queue.
class ConnectProxy {
 public:
  ConnectProxy() {
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zeroed address asks for port 0, so the kernel picks a free one and getsockname writes it
    // back into address. If a step fails, port_ stays 0 and no thread starts.
    if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listen_, 4) != 0 ||
        getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::jthread([this](std::stop_token stop) { serve(stop); });
  }
  ~ConnectProxy() {
    // The thread is joined before listen_ is closed, because it still polls that descriptor and a
    // closed number could be reused under it.
    if (thread_.joinable()) {
      thread_.request_stop();
      thread_.join();
    }
    if (listen_ >= 0) close(listen_);
  }
  ConnectProxy(const ConnectProxy&) = delete;
  ConnectProxy& operator=(const ConnectProxy&) = delete;

  // 0 when the proxy could not start.
  [[nodiscard]] int port() const { return port_; }
  [[nodiscard]] int tunnels() const { return tunnels_.load(); }
  // Everything the proxy itself was sent before each tunnel opened.
  [[nodiscard]] std::string heads() const {
    std::lock_guard lock(mutex_);
    return heads_;
  }

 private:
  static bool send_all(int fd, std::string_view data) {
    while (!data.empty()) {
      // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
      // closed peer into an error instead of a SIGPIPE that would end the test process.
      ssize_t sent = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      data.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
  }

  void serve(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      pollfd ready{.fd = listen_, .events = POLLIN, .revents = 0};
      // The 100 ms limit brings the loop back to its stop check even when nobody connects.
      if (poll(&ready, 1, 100) <= 0) continue;
      int client = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      tunnel(client, stop);
      close(client);
    }
  }

  void tunnel(int client, const std::stop_token& stop) {
    std::string head;
    char buffer[16384];
    // The head may arrive in pieces, so it is collected up to the blank line. A client that closes
    // earlier leaves no trace in heads_.
    while (head.find("\r\n\r\n") == std::string::npos) {
      ssize_t got = recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) return;
      head.append(buffer, static_cast<size_t>(got));
    }
    {
      // Stored before the request is examined, so heads() also shows requests that are then turned
      // down.
      std::lock_guard lock(mutex_);
      heads_ += head;
    }
    // "CONNECT host:port HTTP/1.1"
    size_t colon = head.find(':');
    // In "CONNECT a.example:443 HTTP/1.1" the colon is at 17 and the next blank at 21, which
    // leaves the three characters 443. Without a colon this search starts at npos and finds
    // nothing either.
    size_t blank = head.find(' ', colon);
    if (!head.starts_with("CONNECT ") || colon == std::string::npos || blank == std::string::npos) {
      return;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    target.sin_port =
        htons(static_cast<uint16_t>(std::stoi(head.substr(colon + 1, blank - colon - 1))));
    int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (server < 0) return;
    if (connect(server, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
      (void)send_all(client, "HTTP/1.1 502 Bad Gateway\r\n\r\n");
      close(server);
      return;
    }
    // Counted before the 200 goes out, so a client that has its answer is already included in
    // tunnels().
    ++tunnels_;
    if (send_all(client, "HTTP/1.1 200 Connection established\r\n\r\n")) {
      pollfd ends[2] = {{.fd = client, .events = POLLIN, .revents = 0},
                        {.fd = server, .events = POLLIN, .revents = 0}};
      bool open = true;
      while (open && !stop.stop_requested()) {
        if (poll(ends, 2, 100) <= 0) continue;
        for (int i = 0; i < 2 && open; ++i) {
          // A hang-up or an error also sets revents; the recv below then returns 0 or less and
          // ends the tunnel.
          if (ends[i].revents == 0) continue;
          ssize_t got = recv(ends[i].fd, buffer, sizeof buffer, 0);
          open = got > 0 &&
                 send_all(ends[1 - i].fd, std::string_view(buffer, static_cast<size_t>(got)));
        }
      }
    }
    close(server);
  }

  int listen_ = -1;
  int port_ = 0;
  std::atomic<int> tunnels_{0};
  mutable std::mutex mutex_;
  std::string heads_;
  std::jthread thread_;
};

}  // namespace signin_test
