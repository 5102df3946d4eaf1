// Plain HTTP/1.1 over a loopback socket, for tests that talk to a real server (or browser)
// exactly as a client on the wire would.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

namespace QuilloTest {

// One exchange; returns the whole response text (empty when nothing listens).
inline std::string Exchange(uint16_t port, const std::string& request) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return "";
    }
    timeval tv{3, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::send(fd, request.data(), request.size(), 0);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return out;
}

struct HttpAnswer {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string raw;
};

// A GET with `Connection: close`; `extraHeaders` are whole lines ending in "\r\n".
inline HttpAnswer Get(uint16_t port, const std::string& target, const std::string& extraHeaders = "") {
    HttpAnswer a;
    a.raw = Exchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extraHeaders + "\r\n");
    auto end = a.raw.find("\r\n\r\n");
    if (a.raw.size() < 12 || end == std::string::npos) return a;
    a.status = std::stoi(a.raw.substr(9, 3));
    for (std::size_t at = a.raw.find("\r\n") + 2; at < end;) {
        auto next = a.raw.find("\r\n", at);
        std::string line = a.raw.substr(at, next - at);
        if (auto colon = line.find(':'); colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            a.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
        }
        at = next + 2;
    }
    a.body = a.raw.substr(end + 4);
    return a;
}

inline std::string Bearer(const std::string& token) { return "Authorization: Bearer " + token + "\r\n"; }

}  // namespace QuilloTest
