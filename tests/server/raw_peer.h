// A bare WebSocket peer for feeding the server exactly the bytes a test wants, good or bad, and
// reading back what it answers.
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/websocket_link.h"

namespace QuilloTest {

struct RawPeer {
    RawPeer(uint16_t port, const std::string& path = "/realtime") { link.Open("127.0.0.1", port, path, 1 << 20); }

    void Send(const std::string& text) { link.Send(text); }
    void SendJson(const nlohmann::json& j) { link.Send(j.dump()); }

    void Poll() {
        for (auto& in : link.Poll()) {
            using Kind = Norvane::Multiplayer::WebSocketLink::Incoming::Kind;
            if (in.kind == Kind::Opened) opened = true;
            else if (in.kind == Kind::Closed) {
                closed = true;
                closeCode = in.closeCode;
            }
            else {
                largestFrame = std::max(largestFrame, in.text.size());
                auto j = nlohmann::json::parse(in.text, nullptr, false);
                if (j.is_object()) received.push_back(j);
                else ++unreadable;
            }
        }
    }
    // Polls until a received message satisfies `match` (or the bound runs out).
    template <typename Pred>
    const nlohmann::json* WaitFor(Pred match, int maxMs = 3000) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        std::size_t seen = 0;
        while (std::chrono::steady_clock::now() < until) {
            Poll();
            for (; seen < received.size(); ++seen)
                if (match(received[seen])) return &received[seen];
            if (closed) return nullptr;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return nullptr;
    }
    const nlohmann::json* WaitOp(const std::string& op, int maxMs = 3000) {
        return WaitFor([&](const nlohmann::json& j) { return j.value("op", "") == op; }, maxMs);
    }
    bool WaitClosed(int maxMs = 3000) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (!closed && std::chrono::steady_clock::now() < until) {
            Poll();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return closed;
    }
    bool WaitOpened() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!opened && !closed && std::chrono::steady_clock::now() < until) {
            Poll();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return opened;
    }
    std::string ByeReason() const {
        for (const auto& j : received)
            if (j.value("op", "") == "bye") return j.value("reason", "");
        return "";
    }
    // Connects as a fresh realtime user; returns the connected message (or null).
    const nlohmann::json* Connect() {
        if (!WaitOpened()) return nullptr;
        SendJson(nlohmann::json{{"op", "connect"}, {"appId", "quillo-truco"}, {"appVersion", "1.7"}, {"region", "sa"}});
        return WaitOp("connected");
    }
    // Connects to the chat as a realtime user (id and token from its connected message).
    const nlohmann::json* ConnectChat(const nlohmann::json& realtimeConnected) {
        if (!WaitOpened()) return nullptr;
        SendJson(nlohmann::json{{"op", "connect"}, {"appId", "quillo-truco-chat"}, {"appVersion", "1.1"},
                                {"userId", realtimeConnected["userId"]}, {"token", realtimeConnected["token"]}});
        return WaitOp("connected");
    }
    // Whether the connection still answers: a ping gets its pong.
    bool Answers() {
        Send(R"({"op":"ping"})");
        return WaitOp("pong") != nullptr;
    }

    Norvane::Multiplayer::WebSocketLink link;
    std::vector<nlohmann::json> received;
    bool opened = false, closed = false;
    int closeCode = 0;
    int unreadable = 0;  // frames that were not a JSON object
    std::size_t largestFrame = 0;
};

}  // namespace QuilloTest
