// A WebSocket client on a bare socket with a small receive buffer, for peers that stop reading:
// it speaks just enough of the protocol (the upgrade, masked text frames out, plain frames in) to
// connect and join a room, and then the test simply stops calling Read.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

namespace QuilloTest {

class StalledPeer {
public:
    explicit StalledPeer(uint16_t port, int receiveBuffer = 4096, const std::string& path = "/realtime") : _path(path) {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ::setsockopt(_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        timeval tv{3, 0};
        ::setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        _ok = ::connect(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && Upgrade();
    }
    ~StalledPeer() { ::close(_fd); }
    StalledPeer(const StalledPeer&) = delete;
    StalledPeer& operator=(const StalledPeer&) = delete;

    bool Ok() const { return _ok; }

    // A text frame, or with `binary` a binary one.
    void Send(const std::string& text, bool binary = false) { SendFrame(binary ? 0x82 : 0x81, text); }
    // A WebSocket ping (payload at most 125 bytes).
    void Ping(const std::string& payload) { SendFrame(0x89, payload); }

    void SendFrame(unsigned char opcode, const std::string& text) {
        std::string frame;
        frame.push_back(static_cast<char>(opcode));
        if (text.size() < 126) {
            frame.push_back(static_cast<char>(0x80 | text.size()));
        } else if (text.size() <= 0xFFFF) {
            frame.push_back(static_cast<char>(0x80 | 126));
            frame.push_back(static_cast<char>(text.size() >> 8));
            frame.push_back(static_cast<char>(text.size() & 0xFF));
        } else {
            frame.push_back(static_cast<char>(0x80 | 127));
            for (int i = 7; i >= 0; --i) frame.push_back(static_cast<char>((static_cast<uint64_t>(text.size()) >> (8 * i)) & 0xFF));
        }
        const unsigned char mask[4] = {1, 2, 3, 4};
        frame.append(reinterpret_cast<const char*>(mask), 4);
        for (std::size_t i = 0; i < text.size(); ++i) frame.push_back(static_cast<char>(text[i] ^ mask[i % 4]));
        ::send(_fd, frame.data(), frame.size(), MSG_NOSIGNAL);
    }

    // The close code of the server's close frame, read past everything before it (0: none came).
    int CloseCode() {
        std::string payload;
        while (ReadFrame(payload)) {
        }
        return _closeCode;
    }

    // Reads text frames until one with this "op"; returns it, or null on time-out or close.
    nlohmann::json ReadOp(const std::string& op) {
        for (;;) {
            std::string payload;
            if (!ReadFrame(payload)) return nullptr;
            auto j = nlohmann::json::parse(payload, nullptr, false);
            if (j.is_object() && j.value("op", "") == op) return j;
        }
    }

private:
    bool Upgrade() {
        std::string request =
            "GET " + _path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
        ::send(_fd, request.data(), request.size(), MSG_NOSIGNAL);
        std::string head;
        char c;
        while (head.find("\r\n\r\n") == std::string::npos && ::recv(_fd, &c, 1, 0) == 1) head.push_back(c);
        return head.find(" 101 ") != std::string::npos;
    }
    bool ReadExact(char* out, std::size_t n) {
        for (std::size_t got = 0; got < n;) {
            ssize_t r = ::recv(_fd, out + got, n - got, 0);
            if (r <= 0) return false;
            got += static_cast<std::size_t>(r);
        }
        return true;
    }
    bool ReadFrame(std::string& payload) {
        unsigned char head[2];
        if (!ReadExact(reinterpret_cast<char*>(head), 2)) return false;
        uint64_t length = head[1] & 0x7F;
        if (length >= 126) {
            unsigned char ext[8];
            std::size_t n = length == 126 ? 2 : 8;
            if (!ReadExact(reinterpret_cast<char*>(ext), n)) return false;
            length = 0;
            for (std::size_t i = 0; i < n; ++i) length = (length << 8) | ext[i];
        }
        payload.resize(length);
        if (length > 0 && !ReadExact(payload.data(), length)) return false;
        if ((head[0] & 0x0F) != 0x8) return true;
        // A close frame ends the reading.
        if (payload.size() >= 2) _closeCode = (static_cast<unsigned char>(payload[0]) << 8) | static_cast<unsigned char>(payload[1]);
        return false;
    }

    std::string _path;
    int _fd = -1;
    int _closeCode = 0;
    bool _ok = false;
};

}  // namespace QuilloTest
