// Network controllers against a real quillo-server on a free loopback port: a fixture that points
// the network settings at it, and a bounded pump that runs every controller's per-frame step until
// a condition holds.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "chat/controller/chat_controller.h"
#include "net/controller/lobby_control.h"
#include "net/controller/matchmaking_control.h"
#include "net/controller/network_controller.h"
#include "net/controller/network_settings.h"
#include "net/controller/room_control.h"
#include "net/controller/server_control.h"
#include "net/realtime_harness.h"

namespace OnlineTest {

using namespace Norvane::Multiplayer;
using ZQ::Chat::ChatController;

// Property tables compared by content: the service may hand members back in another order.
inline bool SameTable(const Properties& a, const Properties& b) {
    return nlohmann::json::parse(a.dump()) == nlohmann::json::parse(b.dump());
}

struct Frame {
    std::vector<NetworkController*> networks;
    std::vector<ChatController*> chats;

    // Runs the frames until done holds; false when it did not within the bound.
    bool Until(const std::function<bool()>& done, int maxMs = 5000) const {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (std::chrono::steady_clock::now() < until) {
            for (auto* n : networks) n->Update();
            for (auto* c : chats) c->Update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // For checks that something does not happen.
    void For(int ms) const { Until([] { return false; }, ms); }
};

class OnlineFixture : public ::testing::Test {
protected:
    // Every test starts from the compiled-in settings, pointed at its own server.
    OnlineFixture() {
        auto& s = NetworkSettings::Current();
        s = NetworkSettings{};
        s.serverHost = "127.0.0.1";
        s.serverPort = server.Port();
    }
    // Connects through the controller's ServerControl; true when the result was true.
    bool Connect(NetworkController& n, const Frame& frame, const std::string& nickname = "") {
        if (!nickname.empty()) n.Client().SetNickName(nickname);
        int results = 0;
        bool ok = false;
        n.ServerControl().Connect([&](bool r) { ++results, ok = r; });
        return frame.Until([&] { return results > 0; }) && results == 1 && ok;
    }
    bool JoinLobby(NetworkController& n, const Frame& frame, const std::string& lobby) {
        int results = 0;
        n.LobbyControl().JoinLobby(lobby, [&](bool ok) { results += ok ? 1 : 100; }, nullptr);
        return frame.Until([&] { return results > 0; }) && results == 1;
    }
    // Runs one single-shot operation to its result; counts how often the callback ran.
    struct Result {
        int calls = 0;
        bool ok = false;
        std::function<void(bool)> Callback() {
            return [this](bool r) { ++calls, ok = r; };
        }
    };

    QuilloTest::ServerThread server;
};

}  // namespace OnlineTest
