// Test harness: a real quillo-server on a free loopback port in a background thread, clients that
// record every callback, and a bounded pump that services clients until a condition holds.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/realtime_client.h"
#include "server/quillo_server.h"
#include "server/server_log.h"

namespace QuilloTest {

using namespace Norvane::Multiplayer;

// The server's own log lines go straight to the test's error output: a test that captures the
// game's log on its thread must not share that capture with the server's threads.
inline void ServerLineToStderr(ZQ::Core::LogLevel level, const std::string& text) {
    const char* tag = level == ZQ::Core::LogLevel::Error ? "error" : level == ZQ::Core::LogLevel::Warning ? "warning" : "info";
    std::fprintf(stderr, "server %s %s\n", tag, text.c_str());
}

class ServerThread {
public:
    // `configure` is given the server before it starts (a factory of room hosts, say).
    explicit ServerThread(ZQ::Server::ServerSettings settings = Defaults(),
                          const std::function<void(ZQ::Server::QuilloServer&)>& configure = nullptr) {
        if (Running()++ == 0) ZQ::Server::ServerLog::SetSink(&ServerLineToStderr);
        settings.address = "127.0.0.1";
        settings.port = 0;
        settings.analyticsFile = ::testing::TempDir() + "quillo-test-analytics-" + std::to_string(::getpid()) + ".jsonl";
        _server = std::make_unique<ZQ::Server::QuilloServer>(settings);
        if (configure) configure(*_server);
        std::string error;
        if (!_server->Start(error)) throw std::runtime_error(error);
        _thread = std::thread([this] { _server->Run(); });
    }
    ~ServerThread() {
        _server->Stop();
        _thread.join();
        _server.reset();
        if (--Running() == 0) ZQ::Server::ServerLog::SetSink(nullptr);
    }
    static ZQ::Server::ServerSettings Defaults() {
        ZQ::Server::ServerSettings s;
        s.threads = 3;  // connections and rooms on several shards, whatever the machine
        s.lobbyUpdateIntervalMs = 10;
        s.statisticsIntervalMs = 200;
        s.tickIntervalMs = 5;
        s.database = "";  // no accounts unless a test asks for them
        return s;
    }
    uint16_t Port() const { return _server->Port(); }
    ZQ::Server::QuilloServer& Server() { return *_server; }

private:
    static std::atomic<int>& Running() {
        static std::atomic<int> running{0};
        return running;
    }
    std::unique_ptr<ZQ::Server::QuilloServer> _server;
    std::thread _thread;
};

// Every callback, in order, as a short text; plus the last values received.
struct Recorder : RealtimeListener {
    std::vector<std::string> log;
    std::vector<RoomInfo> lastRoomList;
    std::vector<EventData> events;
    std::vector<Properties> roomPropChanges;
    std::vector<std::pair<int, Properties>> playerPropChanges;
    std::vector<int> masters, entered, left;
    DisconnectCause cause = DisconnectCause::None;
    int statistics = 0;

    void OnConnected() override { log.push_back("connected"); }
    void OnConnectedToMaster() override { log.push_back("master"); }
    void OnDisconnected(DisconnectCause c) override { cause = c; log.push_back(std::string("disconnected:") + ToString(c)); }
    void OnServerError(const std::string& code, const std::string&, const std::string& op) override { log.push_back("error:" + op + ":" + code); }
    void OnJoinedLobby() override { log.push_back("joinedLobby"); }
    void OnLeftLobby() override { log.push_back("leftLobby"); }
    void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override { lastRoomList = rooms; log.push_back("roomList"); }
    void OnLobbyStatisticsUpdate(const std::vector<TypedLobbyInfo>&) override { ++statistics; }
    void OnCreatedRoom() override { log.push_back("created"); }
    void OnJoinedRoom() override { log.push_back("joined"); }
    void OnCreateRoomFailed(const std::string& code, const std::string&) override { log.push_back("createFailed:" + code); }
    void OnJoinRoomFailed(const std::string& code, const std::string&) override { log.push_back("joinFailed:" + code); }
    void OnJoinRandomFailed(const std::string& code, const std::string&) override { log.push_back("randomFailed:" + code); }
    void OnLeftRoom() override { log.push_back("leftRoom"); }
    void OnRemovedFromRoom() override { log.push_back("removed"); }
    void OnPlayerEnteredRoom(const Player& p) override { entered.push_back(p.ActorNumber); }
    void OnPlayerLeftRoom(const Player& p) override { left.push_back(p.IsInactive ? -p.ActorNumber : p.ActorNumber); }
    void OnMasterClientSwitched(const Player& p) override { masters.push_back(p.ActorNumber); }
    void OnRoomPropertiesUpdate(const Properties& changed) override { roomPropChanges.push_back(changed); }
    void OnPlayerPropertiesUpdate(const Player& p, const Properties& changed) override { playerPropChanges.emplace_back(p.ActorNumber, changed); }
    void OnEvent(const EventData& e) override { events.push_back(e); }

    bool Has(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }
    int Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
};

struct TestClient {
    explicit TestClient(uint16_t port, const std::string& nickname = "") {
        ClientSettings s;
        s.port = port;
        client = std::make_unique<RealtimeClient>(s);
        client->AddCallbackTarget(&rec);
        if (!nickname.empty()) client->SetNickName(nickname);
    }
    RealtimeClient& operator*() { return *client; }
    RealtimeClient* operator->() { return client.get(); }
    std::unique_ptr<RealtimeClient> client;
    Recorder rec;
};

// Services the clients until `done` holds; gives up after a generous bound so a broken server
// fails the test instead of hanging it. Returns whether `done` held.
inline bool PumpUntil(std::vector<TestClient*> clients, const std::function<bool()>& done, int maxMs = 5000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (std::chrono::steady_clock::now() < until) {
        for (auto* c : clients) c->client->Service();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Services the clients for a while, for checks that something does NOT arrive.
inline void PumpFor(std::vector<TestClient*> clients, int ms) {
    PumpUntil(clients, [] { return false; }, ms);
}

inline bool Connect(TestClient& c, const std::string& region = "sa") {
    if (!c->ConnectToRegionMaster(region)) return false;
    return PumpUntil({&c}, [&] { return c->IsConnectedAndReady() || c->State() == ClientState::Disconnected; }) &&
           c->IsConnectedAndReady();
}

inline RoomOptions Options(int maxPlayers, Properties props = Properties::object(), std::vector<std::string> lobby = {}) {
    RoomOptions o;
    o.MaxPlayers = maxPlayers;
    o.CustomRoomProperties = std::move(props);
    o.CustomRoomPropertiesForLobby = std::move(lobby);
    return o;
}

}  // namespace QuilloTest
