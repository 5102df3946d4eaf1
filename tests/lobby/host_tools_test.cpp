// The room's host and its tools, against the quillo-server program, in rooms the server deals (the
// server's master carries the tools out) and rooms their master player deals (that player's screen
// does): each tool asked by the host and by someone else, on a player who left and on oneself; the
// start with bots; a removed player sent back to the lobby and refused at the door; rooms the
// create form and quick play make, and who deals them; the chat's lines about the tools; a mute
// held across rooms.
#include "chat/controller/muted_players.h"
#include "chat/panel/ui_player_menu.h"
#include "lobby/ui_lobby_filters_widget.h"
#include "lobby_players.h"
#include "net/controller/room_control.h"
#include "online/messages/zq_room_properties.h"
#include "online/messages/zq_room_requests.h"
#include "online/room/room_master.h"
#include "ui/ui_texts.h"

namespace LobbyTest {
namespace {

using ZQ::Multiplayer::RoomMaster;
using ZQ::Multiplayer::Messages::HostActionOf;
using ZQ::Multiplayer::Messages::ZQRoomHostActions;
using ZQ::Multiplayer::Messages::ZQRoomProperties;
using A = ZQRoomHostActions;

// The parameter says who deals: true for the server, false for the room's master player. Every
// test of this fixture runs once each way, so expectations that differ are written in terms of
// GetParam().
class HostTools : public LobbyPlayersTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        LobbyPlayersTest::SetUp();
        LobbySettings::Current().timeToAutoStart = 60;
        // The dealer is chosen before any player is added, since it takes effect when a room is
        // made.
        LobbySettings::Current().serverDealt = GetParam();
        // Mutes are kept for the whole process, so they are cleared before and after each test;
        // one left over would hide chat lines in the next.
        ZQ::Chat::MutedPlayers::Clear();
    }
    void TearDown() override {
        ZQ::Chat::MutedPlayers::Clear();
        LobbyPlayersTest::TearDown();
    }
    // Ana's room of four with Bia and Caio in it: A = Ana, Caio; B = Bia.
    void ThreeIn(const std::string& room) {
        // Players join one after the other because the order decides the teams: the first goes to
        // A, the second to B and the third to A again.
        ana = &AddPlayer("Ana");
        CreateRoom(*ana, room, 4);
        bia = &AddPlayer("Bia");
        JoinFromList(*bia, room);
        caio = &AddPlayer("Caio");
        JoinFromList(*caio, room);
        ASSERT_TRUE(TeamsAre({ana, bia, caio}, {ana->Id(), caio->Id()}, {bia->Id()}));
        // Who is host can reach the clients later than the teams, so the helper also waits until
        // Bia's screen names Ana.
        ASSERT_TRUE(Until([&] { return ana->room->IsHost() && !bia->room->IsHost() && bia->room->HostId() == ana->Id(); }));
    }
    // The value is returned as JSON text, so a string keeps its quotes ("\"server\"") while the
    // number 1 reads as "1". With no room or no such property the result is empty, which lets
    // callers compare without checking first.
    std::string RoomProp(TestPlayer& p, const char* key) {
        const auto* room = p.network->Client().CurrentRoom();
        if (!room) return "";
        auto it = room->CustomProperties.find(key);
        return it == room->CustomProperties.end() ? "" : it->dump();
    }
    // Only system lines with exactly this text count, so a player typing the same words would not
    // pass. A missing panel gives false, which makes the helper fit for polling.
    bool HasLine(TestPlayer& p, const std::string& text) {
        if (!p.panel) return false;
        for (const auto& line : p.panel->Lines())
            if (line.system && line.text == text) return true;
        return false;
    }
    TestPlayer* ana = nullptr;
    TestPlayer* bia = nullptr;
    TestPlayer* caio = nullptr;
};

TEST_P(HostTools, TheServerOrTheMasterPlayerDealsAsTheLobbyChose) {
    ThreeIn("Mesa Quem Da");
    const auto* room = ana->network->Client().CurrentRoom();
    EXPECT_EQ(room->HeldByServer(), GetParam());
    EXPECT_EQ(RoomProp(*ana, ZQRoomProperties::DEALT_BY), GetParam() ? "\"server\"" : "\"player\"");
    // Master() is null on the host's screen when the server deals, and set when Ana does.
    EXPECT_EQ(ana->room->Master() != nullptr, !GetParam()) << "a master player's screen runs the room's master";
    EXPECT_TRUE(ana->room->StartButton()->visible) << "the host's start";
    EXPECT_FALSE(bia->room->StartButton()->visible);
    // Three of the four seats are taken, so the label offers bots for the rest.
    EXPECT_EQ(ana->room->StartButton()->Label()->Text(), "Start with bots");
}

// Players are given by word because their ids exist only at run time; the loop turns the words
// into ids. The field other is used by swaps alone, and applied says whether the room should
// change.
struct ToolCase {
    const char* name;
    const char* asker;  // "host" or "guest"
    const char* action;
    const char* target;  // "bia", "caio", "self", "gone"
    const char* other;
    bool applied;
};

TEST_P(HostTools, EachToolIsTheHostsAloneAndOnlyOnAPlayerItMayBeDoneTo) {
    // The cases share one room and run in order, each starting from what the last one left. The
    // first two moves that apply put Ana in B and Bia in A beside Caio, so the swap then exchanges
    // two players of the same team and shows only as a new order in the list. No case hands the
    // role on with success, so Ana stays host throughout.
    const ToolCase cases[] = {
        {"the host moves itself", "host", A::MOVE, "self", "", true},
        {"a guest moves a player", "guest", A::MOVE, "caio", "", false},
        {"the host moves a player", "host", A::MOVE, "bia", "", true},
        {"the host swaps two players", "host", A::SWAP, "caio", "bia", true},
        {"a guest swaps two players", "guest", A::SWAP, "caio", "bia", false},
        {"the host swaps a player with itself", "host", A::SWAP, "caio", "caio", false},
        {"the host moves a player who left", "host", A::MOVE, "gone", "", false},
        {"the host hands the role to one who left", "host", A::HAND_ON, "gone", "", false},
        {"the host hands the role to itself", "host", A::HAND_ON, "self", "", false},
        {"a guest locks the room", "guest", A::LOCK, "", "", false},
        {"the host locks the room", "host", A::LOCK, "", "", true},
        {"a guest removes a player", "guest", A::REMOVE, "caio", "", false},
        {"the host removes itself", "host", A::REMOVE, "self", "", false},
        {"the host removes a player who left", "host", A::REMOVE, "gone", "", false},
        {"a guest takes the host role", "guest", A::HAND_ON, "bia", "", false},
    };
    ThreeIn("Mesa Ferramentas");
    // Davi came and went: he is no player of the room any more.
    auto& davi = AddPlayer("Davi");
    JoinFromList(davi, "Mesa Ferramentas");
    // The id is copied while Davi is still in the room, for use after he has gone.
    const std::string gone = davi.Id();
    davi.room->ClickBack();
    // The room's player count and the team list are separate, so both must be back at three before
    // the first snapshot is taken.
    ASSERT_TRUE(Until([&] { return ana->network->Client().CurrentRoom()->PlayerCount() == 3 && ana->room->TeamList().TotalPlayers() == 3; }));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The snapshots are taken anew for each case, since the cases that apply change the teams
        // and the lock.
        const auto teamsBefore = ana->room->TeamList();
        const std::string lockBefore = RoomProp(*ana, ZQRoomProperties::Room_Locked_State);
        TestPlayer& asker = std::string(c.asker) == "host" ? *ana : *bia;
        auto id = [&](const std::string& who) {
            if (who == "bia") return bia->Id();
            if (who == "caio") return caio->Id();
            // This is whoever asks, so "self" means Ana in the host's cases.
            if (who == "self") return asker.Id();
            if (who == "gone") return gone;
            return std::string();
        };
        // Asking succeeds even when the request is going to be refused: the asker's screen sends
        // it, and the refusal is seen only in the room staying as it was.
        ASSERT_TRUE(asker.room->AskHost(HostActionOf(c.action, id(c.target), id(c.other), true)));
        const std::string action = c.action;
        // The sign of success depends on the tool: the lock seen by both Ana and Bia, Caio's actor
        // number gone from the room, or a changed team list that both screens agree on. Handing on
        // falls under the last, so the host is checked separately below.
        auto done = [&] {
            if (action == A::LOCK)
                return RoomProp(*bia, ZQRoomProperties::Room_Locked_State) == "1" && RoomProp(*ana, ZQRoomProperties::Room_Locked_State) == "1";
            if (action == A::REMOVE) return !ana->network->Client().CurrentRoom()->GetPlayer(caio->network->Client().LocalPlayer().ActorNumber);
            return !(ana->room->TeamList() == teamsBefore) && bia->room->TeamList() == ana->room->TeamList();
        };
        if (c.applied) {
            EXPECT_TRUE(Until(done));
        } else {
            // A refusal sends nothing to wait for, so a fixed time passes and then the teams, the
            // lock and the host must all be unchanged.
            For(300);
            EXPECT_FALSE(done());
            EXPECT_EQ(ana->room->TeamList(), teamsBefore);
            EXPECT_EQ(RoomProp(*ana, ZQRoomProperties::Room_Locked_State), lockBefore);
            EXPECT_EQ(bia->room->HostId(), ana->Id());
        }
    }
    EXPECT_FALSE(ana->network->Client().CurrentRoom()->IsOpen) << "a locked room takes nobody new";
    EXPECT_EQ(ana->network->Client().CurrentRoom()->PlayerCount(), 3);
}

TEST_P(HostTools, TheHostHandsTheRoleOnAndTheNewHostsToolsWork) {
    ThreeIn("Mesa Passada");
    ASSERT_TRUE(ana->room->AskHost(HostActionOf(A::HAND_ON, bia->Id())));
    ASSERT_TRUE(Until([&] { return bia->room->IsHost() && !ana->room->IsHost() && caio->room->HostId() == bia->Id(); }));
    // Where a player deals, the master's role goes with the host's (the server says so just after).
    EXPECT_TRUE(Until([&] { return bia->room->IsMasterClient() == !GetParam() && (GetParam() || bia->room->Master()); }));
    // The same request is sent twice, first by the old host and then by the new one, so only the
    // role explains the different outcome.
    ASSERT_TRUE(ana->room->AskHost(HostActionOf(A::MOVE, caio->Id())));
    For(300);
    EXPECT_TRUE(TeamsAre({ana, bia, caio}, {ana->Id(), caio->Id()}, {bia->Id()})) << "the old host has no say";
    ASSERT_TRUE(bia->room->AskHost(HostActionOf(A::MOVE, caio->Id())));
    EXPECT_TRUE(TeamsAre({ana, bia, caio}, {ana->Id()}, {bia->Id(), caio->Id()}));
    ASSERT_TRUE(Until([&] { return HasLine(*caio, "Caio was moved to the other team."); }));
}

TEST_P(HostTools, TwoFriendsStartTwoAgainstTwoBotsAndOnlyTheHostMay) {
    ana = &AddPlayer("Ana");
    CreateRoom(*ana, "Mesa Robos", 4);
    bia = &AddPlayer("Bia");
    JoinFromList(*bia, "Mesa Robos");
    ASSERT_TRUE(TeamsAre({ana, bia}, {ana->Id()}, {bia->Id()}));
    // The request goes straight to AskHost() because a guest's start button is hidden.
    bia->room->AskHost(HostActionOf(A::START));
    For(400);
    EXPECT_EQ(ana->starts + bia->starts, 0) << "a guest's start is no start";

    ana->room->ClickStart();
    ASSERT_TRUE(Until([&] { return ana->starts == 1 && bia->starts == 1; }));
    for (auto* p : {ana, bia}) {
        EXPECT_EQ(p->startCapacity, 4);
        ASSERT_EQ(p->startTeams.TotalPlayers(), 4) << "every seat named";
        // Each team has two seats, the person first and the bot behind, so front() must be the
        // player and back() a bot's seat.
        EXPECT_EQ(p->startTeams.teamA.front(), ana->Id());
        EXPECT_EQ(p->startTeams.teamB.front(), bia->Id());
        EXPECT_TRUE(RoomMaster::IsBotSeat(p->startTeams.teamA.back()) && RoomMaster::IsBotSeat(p->startTeams.teamB.back()));
    }
}

TEST_P(HostTools, ARemovedPlayerIsToldAndKeptOutThroughAReconnect) {
    ThreeIn("Mesa Fechada");
    ASSERT_TRUE(Until([&] { return caio->panel && caio->panel->Initialized; }));
    // The way a host does it: the player's line, its menu, the tool.
    ana->room->OpenPlayerMenu(caio->Id());
    // ButtonLabelled() gives null when the menu has no such button, so the result is checked
    // before it is clicked.
    auto* remove = ana->room->PlayerMenu()->ButtonLabelled("Remove from the room");
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(bia->room->PlayerMenu()->ButtonLabelled("Remove from the room"), nullptr);
    remove->OnClick.Raise();
    ASSERT_TRUE(Until([&] { return caio->InLobbyScreen(); })) << "the removed player is back in the lobby";
    EXPECT_TRUE(TeamsAre({ana, bia}, {ana->Id()}, {bia->Id()}));
    EXPECT_TRUE(Until([&] { return HasLine(*bia, "Caio was removed from the room by the host."); }));

    // Back by its name: refused, and told why.
    ASSERT_TRUE(Until([&] { return caio->lobby->JoinedLobby(); }));
    // The room is asked for by name, without the list, so it is the removal that keeps Caio out
    // and not a missing row.
    RoomConfig again;
    again.RoomName = "Mesa Fechada";
    again.privacy = RoomConfig::Privacy::Public;
    caio->lobby->JoinRoom(again);
    // The popup is a single shared object that may still hold an older text, so it must be visible
    // as well as carry the right message.
    EXPECT_TRUE(Until([&] { return ZQ::UI::UIGenericPopupMessage::Instance()->visible &&
                                   ZQ::UI::UIGenericPopupMessage::Instance()->Body() == ZQ::UI::Word("txt_lobby_join-room_error-removed"); }));
    EXPECT_TRUE(caio->InLobbyScreen());
    EXPECT_EQ(ana->network->Client().CurrentRoom()->PlayerCount(), 2);
}

TEST_P(HostTools, AMutedPlayersLinesGoInEveryRoomForTheSession) {
    ThreeIn("Mesa Muda");
    // Every panel must be ready first, since say() and shows() use it without checking for null.
    ASSERT_TRUE(Until([&] {
        return ana->panel && ana->panel->Initialized && bia->panel && bia->panel->Initialized && caio->panel && caio->panel->Initialized;
    }));
    auto say = [&](TestPlayer& p, const std::string& text) {
        p.panel->Input()->SetText(text);
        p.panel->ClickSendMessage();
    };
    // Unlike HasLine(), this looks for the text anywhere in a line and accepts lines from players.
    auto shows = [&](TestPlayer& p, const std::string& text) {
        for (const auto& line : p.panel->Lines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    };
    say(*bia, "primeira");
    ASSERT_TRUE(Until([&] { return shows(*ana, "primeira"); }));
    ana->room->OpenPlayerMenu(bia->Id());
    ana->room->PlayerMenu()->ButtonLabelled("Mute")->OnClick.Raise();
    // There is no wait here: lines already shown must disappear as part of the click.
    EXPECT_FALSE(shows(*ana, "primeira")) << "what the muted player said goes too";
    say(*bia, "segunda");
    say(*caio, "terceira");
    // Bia's line was sent before Caio's, so once "terceira" has arrived, "segunda" has had its
    // chance to show.
    ASSERT_TRUE(Until([&] { return shows(*ana, "terceira"); }));
    EXPECT_FALSE(shows(*ana, "segunda"));
    // (Every player of this test lives in one process, which is one session: the mute is everyone's.)

    // Another room, the same session: still muted.
    for (auto* p : {ana, bia}) {
        p->room->ClickBack();
        // Both players must have rejoined the lobby before a new room is made and looked up in the
        // list.
        ASSERT_TRUE(Until([&] { return p->InLobbyScreen() && p->lobby->JoinedLobby(); }));
    }
    CreateRoom(*ana, "Mesa Outra", 2);
    JoinFromList(*bia, "Mesa Outra");
    ASSERT_TRUE(Until([&] { return ana->panel && ana->panel->Initialized && bia->panel && bia->panel->Initialized; }));
    say(*bia, "quarta");
    say(*ana, "quinta");
    ASSERT_TRUE(Until([&] { return shows(*ana, "quinta"); }));
    // "quinta" is Ana's own line and may show before Bia's reaches her, so some more time is given
    // before "quarta" is called absent.
    For(300);
    EXPECT_FALSE(shows(*ana, "quarta"));
    ana->room->OpenPlayerMenu(bia->Id());
    // The new room's menu offers to undo the mute, so the menu knows of it too and not only the
    // chat.
    EXPECT_NE(ana->room->PlayerMenu()->ButtonLabelled("Unmute"), nullptr);
}

// The last argument turns the parameter into the test's suffix, Server or Player, in place of a
// bare index.
INSTANTIATE_TEST_SUITE_P(DealtBy, HostTools, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? std::string("Server") : std::string("Player"); });

class QuickPlayDealer : public LobbyPlayersTest {};

TEST_F(QuickPlayDealer, QuickPlayJoinsOnlyARoomDealtTheWayItWouldMakeOne) {
    auto& ana = AddPlayer("Ana");
    auto& bia = AddPlayer("Bia");
    auto& caio = AddPlayer("Caio");
    // The setting is shared by all the players here, so it is set again before each one opens the
    // lobby. All three use the same filters, which leaves the dealer as the only difference
    // between their searches.
    LobbySettings::Current().serverDealt = true;
    OpenLobby(ana);
    ana.lobby->HandleClickQuickPlay(UIQuickPlayFilterWidget::InitialFilters());
    ASSERT_TRUE(Until([&] { return ana.InRoomScreen(); }));
    const std::string served = ana.network->Client().CurrentRoom()->Name;
    EXPECT_TRUE(ana.network->Client().CurrentRoom()->HeldByServer());

    LobbySettings::Current().serverDealt = false;
    OpenLobby(bia);
    bia.lobby->HandleClickQuickPlay(UIQuickPlayFilterWidget::InitialFilters());
    ASSERT_TRUE(Until([&] { return bia.InRoomScreen(); }));
    EXPECT_NE(bia.network->Client().CurrentRoom()->Name, served) << "a room of another dealer is no match";
    EXPECT_FALSE(bia.network->Client().CurrentRoom()->HeldByServer());

    LobbySettings::Current().serverDealt = true;
    OpenLobby(caio);
    caio.lobby->HandleClickQuickPlay(UIQuickPlayFilterWidget::InitialFilters());
    ASSERT_TRUE(Until([&] { return caio.InRoomScreen(); }));
    // Two rooms are open by now, and Caio must land in Ana's, the one dealt the way his setting
    // asks, and not in Bia's.
    EXPECT_EQ(caio.network->Client().CurrentRoom()->Name, served);
}

}  // namespace
}  // namespace LobbyTest
