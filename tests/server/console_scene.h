// A server with the operator console on and a little life in it, made by real clients: Ana and
// Bia at a private Paulista table ("mesa"), Caio alone at a Mineiro one ("sala-mineira") that
// keeps inactive players, Ana saying something on the table's chat. The secrets it holds (the
// operator token, the table's password, the players' tokens, what was said) are kept at hand so
// a test can look for them in everything the console serves.
#pragma once

#include <string>
#include <vector>

#include "chat/chat_client.h"
#include "net/realtime_harness.h"

namespace QuilloTest {

struct ChatHeard : Norvane::Chat::ChatListener {
    bool connected = false, subscribed = false;
    int messages = 0;
    void OnConnected() override { connected = true; }
    void OnSubscribed(const std::vector<std::string>&, const std::vector<bool>& results) override { subscribed = results[0]; }
    void OnGetMessages(const std::string&, const std::vector<std::string>&, const std::vector<std::string>& m) override {
        messages += static_cast<int>(m.size());
    }
};

class ConsoleScene : public ::testing::Test {
protected:
    static constexpr const char* TOKEN = "operator-7f3a9c2e5b1d8046";
    static constexpr const char* PASSWORD = "senha-da-mesa-314";
    static constexpr const char* CHAT_TEXT = "truco! sem medo 271828";

    static ZQ::Server::ServerSettings WithToken() {
        auto s = ServerThread::Defaults();
        s.consoleToken = TOKEN;
        return s;
    }

    ServerThread server{WithToken()};
    TestClient ana{server.Port(), "Ana"}, bia{server.Port(), "Bia"}, caio{server.Port(), "Caio"};
    std::vector<TestClient*> all{&ana, &bia, &caio};
    ChatHeard heard;
    std::unique_ptr<Norvane::Chat::ChatClient> chat;

    bool Pump(const std::function<bool()>& done, int maxMs = 5000) {
        return PumpUntil(all, [&] {
            if (chat) chat->Service();
            return done();
        }, maxMs);
    }

    void SetUp() override {
        for (auto* t : all) ASSERT_TRUE(Connect(*t));
        ASSERT_TRUE(ana->OpJoinLobby("Paulista"));
        ASSERT_TRUE(caio->OpJoinLobby("Mineiro"));
        ASSERT_TRUE(Pump([&] { return ana->InLobby() && caio->InLobby(); }));
        RoomOptions mesa = Options(4, {{"Game_Mode", "Paulista"}, {"Password", PASSWORD}, {"Is_Locked", 0}}, {"Password", "Is_Locked"});
        ASSERT_TRUE(ana->OpCreateRoom("mesa", mesa));
        RoomOptions mineira = Options(2, {{"Game_Mode", "Mineiro"}, {"Is_Locked", 1}});
        mineira.PlayerTtl = 60000;
        ASSERT_TRUE(caio->OpCreateRoom("sala-mineira", mineira));
        ASSERT_TRUE(Pump([&] { return ana->InRoom() && caio->InRoom(); }));
        ASSERT_TRUE(bia->OpJoinRoom("mesa", PASSWORD));
        ASSERT_TRUE(Pump([&] { return bia->InRoom() && ana->CurrentRoom()->PlayerCount() == 2; }));

        Norvane::Chat::ChatSettings cs;
        cs.port = server.Port();
        chat = std::make_unique<Norvane::Chat::ChatClient>(heard, cs);
        ASSERT_TRUE(chat->Connect("quillo-truco-chat", "1.1", {ana->UserId(), ana->AuthValues().Token}));
        ASSERT_TRUE(Pump([&] { return heard.connected; }));
        ASSERT_TRUE(chat->Subscribe({"mesa"}, -1));
        ASSERT_TRUE(Pump([&] { return heard.subscribed; }));
        ASSERT_TRUE(chat->PublishMessage("mesa", CHAT_TEXT));
        ASSERT_TRUE(Pump([&] { return heard.messages == 1; }));
    }

    // Every secret the console must never serve.
    std::vector<std::string> Secrets() const {
        std::vector<std::string> s = {TOKEN, PASSWORD, CHAT_TEXT};
        for (const auto* t : all) s.push_back(t->client->AuthValues().Token);
        return s;
    }
};

}  // namespace QuilloTest
