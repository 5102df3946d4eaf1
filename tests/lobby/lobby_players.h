// Several players in one process, each with its own network and chat controllers, chat panel,
// lobby screen and room screen (the screens hang under a test root, without a window), against one
// quillo-server program. The pump services every controller and lets virtual time run a frame per
// pass, so the room's countdown and the connection policy's pauses pass quickly.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/player_profile.h"
#include "chat/controller/chat_controller.h"
#include "chat/panel/ui_chat.h"
#include "core/json_record.h"
#include "core/routines.h"
#include "i18n/language_manager.h"
#include "lobby/lobby_settings.h"
#include "lobby/ui_lobby.h"
#include "lobby/ui_room_screen.h"
#include "net/controller/network_controller.h"
#include "net/controller/network_settings.h"
#include "net/controller/server_control.h"
#include "online/messages/zq_player_properties.h"
#include "platform/tween.h"
#include "server_process.h"
#include "ui/ui_generic_popup_message.h"

namespace LobbyTest {

using namespace ZQ::Lobby;
using Norvane::Multiplayer::NetworkController;
using ZQ::Chat::ChatController;
using ZQ::Chat::UIChat;
using ZQ::Multiplayer::Messages::RoomTeamListProp;

struct TestPlayer {
    std::string nick;
    std::unique_ptr<NetworkController> network;
    std::unique_ptr<ChatController> chat;
    UIChat* panel = nullptr;
    UILobby* lobby = nullptr;
    UIRoomScreen* room = nullptr;
    RoomMatchHooks hooks;
    int starts = 0;
    int startCapacity = 0;
    RoomTeamListProp startTeams;
    int backToMenu = 0;

    const std::string& Id() const { return network->Client().LocalPlayer().UserId; }
    bool InRoomScreen() const { return room->Initialized(); }
    bool InLobbyScreen() const { return lobby->Initialized(); }
};

class LobbyPlayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZQ::Core::Scheduler::Main().Reset();
        ZQ::Platform::TweenManager::Main().Reset();
        ZQ::I18n::LanguageManager::Reset();
        ZQ::I18n::LanguageManager::SetResourcesPath("strings");
        ZQ::I18n::LanguageManager::SetLanguage("en");
        ZQ::UI::UIGenericPopupMessage::SetParent(&root);
        auto& net = Norvane::Multiplayer::NetworkSettings::Current();
        net = Norvane::Multiplayer::NetworkSettings{};
        net.serverPort = server.Port();
        LobbySettings::Current() = LobbySettings{};
        LobbySettings::Current().timeToAutoStart = 3;
        // The rooms of these tests are dealt by their master player unless a test says otherwise.
        LobbySettings::Current().serverDealt = false;
    }
    void TearDown() override {
        root.ClearChildren();
        players.clear();
        ZQ::UI::UIGenericPopupMessage::SetParent(nullptr);
        ZQ::Core::Scheduler::Main().Reset();
        ZQ::Platform::TweenManager::Main().Reset();
        LobbySettings::Current() = LobbySettings{};
        ZQ::I18n::LanguageManager::Reset();
    }

    // A player with its own controllers and screens, connected with its nickname and profile.
    TestPlayer& AddPlayer(const std::string& nick, bool connect = true) {
        auto p = std::make_unique<TestPlayer>();
        TestPlayer* raw = p.get();
        raw->nick = nick;
        raw->network = std::make_unique<NetworkController>();
        raw->chat = std::make_unique<ChatController>();
        raw->chat->tokenSource = [raw](const std::string&) { return raw->network->Client().AuthValues().Token; };
        ZQ::Chat::OnlineLink link;
        link.network = [raw] { return raw->network.get(); };
        link.chat = [raw] { return raw->chat.get(); };
        link.panel = [this, raw, link]() mutable {
            if (!raw->panel) {
                raw->panel = root.Add<UIChat>(link);
                raw->panel->onDisposed = [raw](UIChat* gone) {
                    if (raw->panel == gone) raw->panel = nullptr;
                };
            }
            return raw->panel;
        };
        link.existingPanel = [raw] { return raw->panel; };
        raw->lobby = root.Add<UILobby>(link);
        raw->room = root.Add<UIRoomScreen>(link);
        raw->hooks.StartMatch = [raw](int capacity, const RoomTeamListProp& teams) {
            ++raw->starts;
            raw->startCapacity = capacity;
            raw->startTeams = teams;
        };
        raw->lobby->hooks = &raw->hooks;
        raw->room->hooks = &raw->hooks;
        raw->lobby->onBackToMenu = [raw] { ++raw->backToMenu; };
        raw->lobby->onGoToRoom = [raw] {
            raw->lobby->SetActive(false);
            raw->room->SetActive(true);
        };
        raw->room->onBackToLobby = [raw] {
            raw->room->SetActive(false);
            raw->lobby->SetActive(true);
        };
        players.push_back(std::move(p));
        if (connect) {
            ZQ::QuilloTruco::Data::PlayerProfile profile(0, nick, "truco_avatar_0003");
            raw->network->Client().SetNickName(nick);
            raw->network->SetPlayerCustomProperties(ZQ::Multiplayer::Messages::ZQPlayerProperties::PLAYER_PROFILE, profile.ToJson());
            int results = 0;
            raw->network->ServerControl().Connect([&results](bool ok) { results += ok ? 1 : 100; });
            EXPECT_TRUE(Until([&] { return results > 0; })) << nick << " could not connect";
            EXPECT_EQ(results, 1);
        }
        return *raw;
    }

    // Opens the player's lobby screen and waits until it is in the lobby with its list.
    void OpenLobby(TestPlayer& p) {
        p.lobby->SetActive(true);
        ASSERT_TRUE(Until([&] { return p.lobby->JoinedLobby(); })) << p.nick << " did not join the lobby";
    }

    // Every controller's frame, a frame of virtual time, the tree's frame; until done holds.
    bool Until(const std::function<bool()>& done, int maxMs = 8000) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (std::chrono::steady_clock::now() < until) {
            Frame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // For checks that something does not happen.
    void For(int ms) {
        Until([] { return false; }, ms);
    }
    void Frame() {
        const float dt = 1.0f / 60.0f;
        for (auto& p : players) {
            p->network->Update();
            p->chat->Update();
        }
        ZQ::Core::Scheduler::Main().Tick(dt);
        ZQ::Platform::TweenManager::Main().Tick(dt);
        root.UpdateTree(dt);
    }

    // The master's new room with these options, entered through the lobby's create path.
    void CreateRoom(TestPlayer& master, const std::string& name, int seats, const std::string& password = "") {
        OpenLobby(master);
        RoomConfig config;
        config.RoomName = name;
        config.MaxPlayers = seats;
        config.SetCount = 3;
        config.Deck = ZQ::DeckType::Dirty;
        config.Password = password;
        config.privacy = password.empty() ? RoomConfig::Privacy::Public : RoomConfig::Privacy::Private;
        master.lobby->CreateRoom(config);
        ASSERT_TRUE(Until([&] { return master.InRoomScreen() && master.room->TeamList().TotalPlayers() == 1; }))
            << master.nick << " did not get into its new room";
    }

    // The player finds the public room in its lobby's list and presses its row.
    void JoinFromList(TestPlayer& p, const std::string& roomName) {
        OpenLobby(p);
        const RoomBaseConfig* row = nullptr;
        ASSERT_TRUE(Until([&] {
            row = nullptr;
            for (auto* r : p.lobby->Rooms()->RowViews())
                if (r->GetRoomConfig().RoomName == roomName) row = r;
            return row != nullptr;
        })) << p.nick << " does not see " << roomName;
        const_cast<RoomBaseConfig*>(row)->OnClick.Raise();
        ASSERT_TRUE(Until([&] { return p.InRoomScreen(); })) << p.nick << " did not get into " << roomName;
    }

    // Ana's new room with Bia in it (the room of two is full then).
    std::pair<TestPlayer*, TestPlayer*> AnaAndBiaIn(const std::string& roomName, int seats) {
        auto& ana = AddPlayer("Ana");
        CreateRoom(ana, roomName, seats);
        auto& bia = AddPlayer("Bia");
        JoinFromList(bia, roomName);
        return {&ana, &bia};
    }

    // Every player's room screen shows these teams.
    bool TeamsAre(const std::vector<TestPlayer*>& who, const std::vector<std::string>& a, const std::vector<std::string>& b) {
        return Until([&] {
            for (auto* p : who) {
                const auto& list = p->room->TeamList();
                if (list.teamA != a || list.teamB != b) return false;
                if (p->room->TeamPanel(ZQ::TeamsName::A)->PlayerIds() != a) return false;
                if (p->room->TeamPanel(ZQ::TeamsName::B)->PlayerIds() != b) return false;
            }
            return true;
        });
    }

    ServerProcess server;
    ZQ::Platform::UINode root{"Root"};
    std::vector<std::unique_ptr<TestPlayer>> players;
};

}  // namespace LobbyTest
