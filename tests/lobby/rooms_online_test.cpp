// Several players' lobbies and room screens against a quillo-server program on loopback: private
// rooms and their passwords, the teams (placement, switching, who may write them), the countdown,
// the start, quick play, and the room's chat (whose lines, what is shown as a system line, who may
// read it).
#include "chat/controller/chat_message.h"
#include "chat/panel/chat_line.h"
#include "core/log.h"
#include "lobby_players.h"
#include "net/controller/room_control.h"
#include "online/messages/zq_event_sender.h"
#include "online/messages/zq_room_properties.h"
#include "platform/text_fit.h"
#include "ui/android_back_button.h"
#include "ui/ui_texts.h"

namespace LobbyTest {
namespace {

using ZQ::TeamsName;
using ZQ::Chat::ChatLineFormatter;
using ZQ::Chat::ChatMessage;
using ZQ::Core::LogCapture;
using ZQ::Core::LogLevel;
using ZQ::Multiplayer::Messages::ZQEventSender;
using ZQ::Multiplayer::Messages::ZQRoomProperties;

using RoomsOnline = LobbyPlayersTest;

// Bia has to find the room through the private side of the list, fail once with a wrong password,
// and then get in from the same popup without opening it again.
TEST_F(RoomsOnline, APrivateRoomRefusesAWrongPasswordAndAdmitsTheRightOne) {
    auto& ana = AddPlayer("Ana");
    auto& bia = AddPlayer("Bia");
    CreateRoom(ana, "Mesa Secreta", 2, "abcd");
    OpenLobby(bia);
    EXPECT_TRUE(bia.lobby->Rooms()->Model().Rows().empty()) << "a private room is not among the public ones";
    // The list starts on public rooms, so the switch is turned before searching. "SECRET" matches
    // "Mesa Secreta" whatever the case.
    bia.lobby->Rooms()->TogglePublic()->OnPointerUp({0, 0}, true);
    bia.lobby->Rooms()->SearchBar()->SetText("SECRET");
    ASSERT_TRUE(Until([&] { return bia.lobby->Rooms()->RowViews().size() == 1; }));
    const auto& listed = bia.lobby->Rooms()->RowViews()[0]->GetRoomConfig();
    EXPECT_EQ(listed.RoomName, "Mesa Secreta");
    EXPECT_EQ(listed.privacy, RoomConfig::Privacy::Private);
    EXPECT_NE(listed.Password, "abcd") << "the password never leaves the server";

    bia.lobby->Rooms()->RowViews()[0]->OnClick.Raise();
    auto* popup = bia.lobby->JoinPrivateRoomPopup();
    ASSERT_TRUE(popup->visible);
    // Differs from the real password in the last letter only, so a check of the first letters
    // would wrongly let it through.
    popup->PasswordField()->SetText("abce");
    popup->ClickJoin();
    ASSERT_TRUE(Until([&] { return popup->Error()->visible; }));
    EXPECT_EQ(popup->Error()->Text(), ZQ::UI::Word("txt_lobby_join-room_password_error"));
    // A popup on its way out is still visible for a time, so both conditions are needed to show
    // that it really stays.
    EXPECT_TRUE(popup->visible && !popup->IsHiding()) << "the popup stays for another try";
    EXPECT_FALSE(bia.InRoomScreen());

    popup->PasswordField()->SetText("abcd");
    popup->ClickJoin();
    ASSERT_TRUE(Until([&] { return bia.InRoomScreen(); }));
    // The popup may still be closing when the room screen appears; either state counts as closed.
    EXPECT_TRUE(popup->IsHiding() || !popup->visible);
    // The players whose screens are checked come first, then the ids expected in team A and in
    // team B.
    EXPECT_TRUE(TeamsAre({&ana, &bia}, {ana.Id()}, {bia.Id()}));
}

// Players are placed by turns: Mestre in A, Um in B, Dois in A, Tres in B, which fills both teams
// of two.
TEST_F(RoomsOnline, AFourSeatRoomFillsABABOnEveryScreen) {
    auto& m = AddPlayer("Mestre");
    CreateRoom(m, "Mesa de Quatro", 4);
    std::vector<TestPlayer*> in{&m};
    for (const char* nick : {"Um", "Dois", "Tres"}) {
        auto& p = AddPlayer(nick);
        JoinFromList(p, "Mesa de Quatro");
        in.push_back(&p);
        // The next player joins only once the master counts this one. Without the wait two joins
        // could arrive in either order and the expected teams would not be certain.
        ASSERT_TRUE(Until([&] { return m.room->TeamList().TotalPlayers() == static_cast<int>(in.size()); }));
    }
    EXPECT_TRUE(TeamsAre(in, {m.Id(), in[2]->Id()}, {in[1]->Id(), in[3]->Id()}));
    for (auto* p : in) EXPECT_TRUE(p->room->TeamPanel(TeamsName::A)->TeamIsFull() && p->room->TeamPanel(TeamsName::B)->TeamIsFull());
}

// Covers two requests that must change nothing, one that must work, and the "Join" buttons before
// and after the move.
TEST_F(RoomsOnline, APlayerSwitchesTeamThroughTheMasterAndOnlyToATeamWithASeat) {
    auto& m = AddPlayer("Mestre");
    CreateRoom(m, "Mesa Troca", 4);
    auto& b = AddPlayer("Beto");
    JoinFromList(b, "Mesa Troca");
    auto& c = AddPlayer("Caio");
    JoinFromList(c, "Mesa Troca");
    // Three players in four seats leave one free seat, in team B. The requests below depend on
    // this layout.
    ASSERT_TRUE(TeamsAre({&m, &b, &c}, {m.Id(), c.Id()}, {b.Id()}));
    ASSERT_TRUE(Until([&] { return c.panel && c.panel->Initialized; }));

    b.room->AskedToSwitchTeam(TeamsName::A);  // full: nothing is asked
    c.room->AskedToSwitchTeam(TeamsName::A);  // its own team: nothing is asked
    // There is no event to wait for when nothing should happen, so a fixed time passes in which a
    // wrong move could show.
    For(300);
    EXPECT_TRUE(TeamsAre({&m, &b, &c}, {m.Id(), c.Id()}, {b.Id()}));

    // "Join" shows on a team with a free seat, except to the players already in it.
    const auto joinShown = [&](TestPlayer& p, TeamsName team) { return p.room->TeamPanel(team)->JoinButton()->visible; };
    // Gives the panels some frames to update before their buttons are read.
    For(50);
    for (auto* p : {&m, &b, &c}) EXPECT_FALSE(joinShown(*p, TeamsName::A)) << p->nick << ": team A is full";
    // Team B has one of its two seats taken, so Mestre and Caio, both in A, are offered the other.
    EXPECT_TRUE(joinShown(m, TeamsName::B));
    EXPECT_TRUE(joinShown(c, TeamsName::B));
    EXPECT_FALSE(joinShown(b, TeamsName::B)) << "Beto is in team B";

    // Caio takes the last seat of B and frees one in A, so the buttons swap: A is now offered to
    // Beto and Caio, and B to nobody.
    c.room->AskedToSwitchTeam(TeamsName::B);
    EXPECT_TRUE(TeamsAre({&m, &b, &c}, {m.Id()}, {b.Id(), c.Id()}));
    // The chat panel keeps a team of its own, which has to change with the player's seat.
    EXPECT_TRUE(Until([&] { return c.panel->Team() == TeamsName::B; })) << "the chat follows the move";
    For(50);
    EXPECT_FALSE(joinShown(m, TeamsName::A)) << "Mestre is in team A";
    EXPECT_TRUE(joinShown(b, TeamsName::A));
    EXPECT_TRUE(joinShown(c, TeamsName::A));
    for (auto* p : {&m, &b, &c}) EXPECT_FALSE(joinShown(*p, TeamsName::B)) << p->nick << ": team B is full";
}

// Checks the message for several causes, then that its button, and not merely hiding it, takes the
// player to the lobby.
TEST_F(RoomsOnline, ALostConnectionSaysWhyAndClosingTheMessageLeavesForTheLobby) {
    struct Case {
        Norvane::Multiplayer::DisconnectCause cause;
        const char* body;
    };
    using Norvane::Multiplayer::DisconnectCause;
    // Only the server's timeout is put down to inactivity; the other three causes share the text
    // for a lost connection.
    const Case cases[] = {
        {DisconnectCause::ServerTimeout, "txt_multiplayer_message_error_inactivity"},
        {DisconnectCause::DisconnectByServerLogic, "txt_multiplayer_message_error_lost"},
        {DisconnectCause::ClientTimeout, "txt_multiplayer_message_error_lost"},
        {DisconnectCause::Exception, "txt_multiplayer_message_error_lost"},
    };
    auto& ana = AddPlayer("Ana");
    CreateRoom(ana, "Mesa Caida", 2);
    for (const auto& c : cases) {
        // The handler is called directly instead of cutting the connection, so one room can serve
        // all the cases.
        ana.room->HandleDisconnection(c.cause);
        ASSERT_TRUE(ZQ::UI::UIGenericPopupMessage::Exists());
        auto* popup = ZQ::UI::UIGenericPopupMessage::Instance();
        EXPECT_EQ(popup->Title(), ZQ::UI::Word("txt_multiplayer_message_error"));
        EXPECT_EQ(popup->Body(), ZQ::UI::Word(c.body)) << Norvane::Multiplayer::ToString(c.cause);
        // Hide closes the message without pressing its button, so Ana stays in the room. The pause
        // lets it finish closing before the next case looks for a new one.
        popup->Hide();
        For(300);
    }
    ana.room->HandleDisconnection(DisconnectCause::DisconnectByServerLogic);
    ZQ::UI::UIGenericPopupMessage::Instance()->ClickButton();
    EXPECT_TRUE(Until([&] { return ana.InLobbyScreen(); })) << "closing the message leaves the room";
}

TEST_F(RoomsOnline, ALongRoomNameShrinksOntoOneLineInTheListAndTheRoom) {
    const std::string name = "WWWWWWWWWWWWWWWWWWWWWWWW";  // 24 wide letters, the longest a name may be
    // Set before the screens are made, because the label widths measured below depend on the
    // canvas.
    root.size = {1080, 1920};  // the design's canvas
    auto& ana = AddPlayer("Ana");
    CreateRoom(ana, name, 2);
    auto& bia = AddPlayer("Bia");
    OpenLobby(bia);
    ASSERT_TRUE(Until([&] { return bia.lobby->Rooms()->RowViews().size() == 1; }));
    For(50);
    // The same name is checked in two places: the title on the creator's room screen and the row
    // in another player's lobby. The casts keep a null from Find as null, so a missing label fails
    // the assertion below and is not read.
    for (auto* label : {static_cast<ZQ::Platform::UIText*>(ana.room->Find("Title")),
                        static_cast<ZQ::Platform::UIText*>(bia.lobby->Rooms()->RowViews()[0]->Find("Name"))}) {
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Text(), name);
        // Must hold along with the width check: a wrapped name could be narrow enough and still
        // take two lines.
        EXPECT_FALSE(label->wrap);
        // The drawn text may be at most half a unit wider than its label, which leaves room for
        // rounding.
        EXPECT_LE(ZQ::Platform::TextFit::Width(*label), label->RectSize().x + 0.5f) << label->Name() << " at " << label->fontSize;
    }
}

// Bia writes through her client, past anything her room screen would check, so the refusal has to
// come from beyond that screen. Ana, the master, must see all three values unchanged.
TEST_F(RoomsOnline, AMembersAttemptToRewriteTheTeamsTheLockOrTheBotLevelIsRefused) {
    auto [anaP, biaP] = AnaAndBiaIn("Mesa Firme", 4);
    auto& ana = *anaP;
    auto& bia = *biaP;
    ASSERT_TRUE(TeamsAre({&ana, &bia}, {ana.Id()}, {bia.Id()}));

    Norvane::Multiplayer::Properties teams = Norvane::Multiplayer::Properties::object();
    // Asks for both players in team A and nobody in B, which is different from the real teams, so
    // an accepted write would be noticed.
    teams[ZQRoomProperties::TEAMS_LIST] = ZQ::Core::ToJson(RoomTeamListProp{{bia.Id(), ana.Id()}, {}});
    bia.network->Client().OpSetRoomProperties(teams);
    // The count goes up by one for each refused write. Waiting for 1, 2 and 3 in turn ties each
    // refusal to the write just sent.
    ASSERT_TRUE(Until([&] { return bia.room->refusedWrites == 1; }));
    Norvane::Multiplayer::Properties lock = Norvane::Multiplayer::Properties::object();
    lock[ZQRoomProperties::Room_Locked_State] = 1;
    bia.network->Client().OpSetRoomProperties(lock);
    ASSERT_TRUE(Until([&] { return bia.room->refusedWrites == 2; }));
    Norvane::Multiplayer::Properties bots = Norvane::Multiplayer::Properties::object();
    bots[ZQRoomProperties::BOT_LEVEL] = 1;
    bia.network->Client().OpSetRoomProperties(bots);
    ASSERT_TRUE(Until([&] { return bia.room->refusedWrites == 3; }));
    // Leaves time for a write accepted by mistake to reach Ana before the values are compared.
    For(200);
    EXPECT_TRUE(TeamsAre({&ana, &bia}, {ana.Id()}, {bia.Id()}));
    EXPECT_EQ(ana.network->Client().CurrentRoom()->CustomProperties[ZQRoomProperties::Room_Locked_State], 0);
    EXPECT_EQ(ana.network->Client().CurrentRoom()->CustomProperties[ZQRoomProperties::BOT_LEVEL], 0) << "made with Normal bots";
    EXPECT_EQ(ana.room->refusedWrites, 0) << "the master writes them freely";
}

TEST_F(RoomsOnline, AFullRoomCountsDownAndALeaveStopsIt) {
    // Long enough that the countdown does not run out during the test, so it can only stop because
    // Bia leaves.
    LobbySettings::Current().timeToAutoStart = 30;
    auto [anaP, biaP] = AnaAndBiaIn("Mesa Rapida", 2);
    auto& ana = *anaP;
    auto& bia = *biaP;
    // Two players fill the two seats, and that starts the countdown on both screens. Only the
    // master is given a start button.
    ASSERT_TRUE(Until([&] { return ana.room->CountdownRunning() && bia.room->CountdownRunning(); }));
    EXPECT_TRUE(ana.room->StartButton()->visible && ana.room->StartButton()->interactable);
    EXPECT_FALSE(bia.room->StartButton()->visible);
    EXPECT_TRUE(Until([&] { return !ana.network->Client().CurrentRoom()->IsOpen; })) << "a full room takes no newcomers";

    bia.room->ClickBack();
    ASSERT_TRUE(Until([&] { return !ana.room->CountdownRunning() && bia.InLobbyScreen(); }));
    EXPECT_TRUE(Until([&] { return ana.network->Client().CurrentRoom()->IsOpen; })) << "and opens again";
    // One player present out of two seats.
    EXPECT_EQ(ana.room->WaitingText()->Text(), ZQ::UI::WordFormat("txt_room_waiting-text-players", {"1", "2"}));
    EXPECT_EQ(ana.room->StartButton()->Label()->Text(), ZQ::UI::Word("txt_room_start-bots")) << "the host may start with a bot";
    EXPECT_TRUE(TeamsAre({&ana}, {ana.Id()}, {}));
    // The interrupted countdown must not have started a match on either side.
    EXPECT_EQ(ana.starts + bia.starts, 0);
}

// First a member tries to start the match in two ways, then the master does it. Each client counts
// its own starts.
TEST_F(RoomsOnline, OnlyTheMastersStartOpensTheMatchAndItOpensOnEveryClient) {
    LobbySettings::Current().timeToAutoStart = 30;
    auto [anaP, biaP] = AnaAndBiaIn("Mesa Final", 2);
    auto& ana = *anaP;
    auto& bia = *biaP;
    ASSERT_TRUE(Until([&] { return ana.room->CountdownRunning() && bia.room->CountdownRunning(); }));

    // Created before the attempts, so that the warning they cause is captured.
    LogCapture log;
    // Sends the event directly, without the room screen's own check for the master; the call after
    // it goes through that check. Neither may open a match.
    ZQEventSender::SendStartGame(*bia.network);
    bia.room->MasterSendStartGameEvent();  // not the master: sends nothing
    For(400);
    EXPECT_EQ(ana.starts + bia.starts, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "is not the master client"));

    ana.room->MasterSendStartGameEvent();
    ASSERT_TRUE(Until([&] { return ana.starts == 1 && bia.starts == 1; }));
    for (auto* p : {&ana, &bia}) {
        EXPECT_EQ(p->startCapacity, 2);
        // Both clients receive the same teams with the start, so they enter the match with the
        // same seating.
        EXPECT_EQ(p->startTeams, (RoomTeamListProp{{ana.Id()}, {bia.Id()}}));
    }
    // Starting also locks the room, a change that reaches the properties a little later than the
    // start itself.
    ASSERT_TRUE(Until([&] { return ana.network->Client().CurrentRoom()->CustomProperties[ZQRoomProperties::Room_Locked_State] == 1; }));
    auto status = bia.network->Client().LocalPlayer().CustomProperties["Status"];
    EXPECT_EQ(status, "In Game");
    // Both have started once by now; the extra time would reveal a repeated start.
    For(200);
    EXPECT_EQ(ana.starts + bia.starts, 2) << "once each";
}

TEST_F(RoomsOnline, TheCountdownEndsInTheStartOnBothClients) {
    // Short enough to let the countdown run out by itself. Nobody presses start in this test.
    LobbySettings::Current().timeToAutoStart = 2;
    auto [anaP, biaP] = AnaAndBiaIn("Mesa Relogio", 2);
    auto& ana = *anaP;
    auto& bia = *biaP;
    // The first value has to be seen before it ticks down, so this wait comes ahead of the one for
    // the start.
    ASSERT_TRUE(Until([&] { return bia.room->WaitingText()->Text() == ZQ::UI::WordFormat("txt_room_waiting-text-game-timer", {"2"}); }));
    ASSERT_TRUE(Until([&] { return ana.starts == 1 && bia.starts == 1; }));
    EXPECT_EQ(bia.room->WaitingText()->Text(), ZQ::UI::Word("txt_room_waiting-text-game-ready"));
}

// Four players start a match and one drops for good. The room must wait for Caio, who is still
// connected, but not for Davi, who is inactive.
TEST_F(RoomsOnline, BackFromAMatchTheRoomWaitsForEveryActivePlayerAndDropsWhoDidNotComeBack) {
    LobbySettings::Current().timeToAutoStart = 30;
    auto& ana = AddPlayer("Ana");
    CreateRoom(ana, "Mesa Volta", 4);
    std::vector<TestPlayer*> all{&ana};
    for (const char* nick : {"Bia", "Caio", "Davi"}) {
        all.push_back(&AddPlayer(nick));
        JoinFromList(*all.back(), "Mesa Volta");
    }
    auto& bia = *all[1];
    auto& caio = *all[2];
    auto& davi = *all[3];
    // Joining in turn puts Ana and Caio in A, Bia and Davi in B. The later checks on who is kept
    // or dropped build on this.
    ASSERT_TRUE(TeamsAre(all, {ana.Id(), caio.Id()}, {bia.Id(), davi.Id()}));
    ana.room->MasterSendStartGameEvent();
    ASSERT_TRUE(Until([&] { return ana.starts + bia.starts + caio.starts + davi.starts == 4; }));
    // The match lets dropped players come back for a while; Davi drops and stays away.
    ana.network->Client().OpSetRoomOptions(std::nullopt, std::nullopt, 60000);
    // This must be in force before Davi disconnects, because the test needs him to stay in the
    // room as inactive instead of being removed at once.
    ASSERT_TRUE(Until([&] { return ana.network->Client().CurrentRoom()->PlayerTtl == 60000; }));
    davi.network->Client().Disconnect();
    ASSERT_TRUE(Until([&] {
        // Davi was the fourth to join, so he is player 4. He is looked up again on every try, and
        // a null result simply means not yet.
        const auto* p = ana.network->Client().CurrentRoom()->GetPlayer(4);
        return p && p->IsInactive;
    }));

    int disposed = 0;
    for (auto* p : {&ana, &bia, &caio}) {
        // These hooks stand in for a finished match: one gives the teams it was played with, the
        // other counts its disposal and clears the first, so the same match is not reported twice.
        p->hooks.FinishedMatchTeams = [p] { return std::optional(p->startTeams); };
        p->hooks.DisposeMatch = [&disposed, p] {
            ++disposed;
            p->hooks.FinishedMatchTeams = nullptr;
        };
    }
    // Switching the room screen off and on plays the return from the match. Caio is left out for
    // now, so the wait has someone to wait for.
    for (auto* p : {&ana, &bia}) p->room->SetActive(false), p->room->SetActive(true);
    // Ana and Bia each dispose of their own match, once.
    EXPECT_EQ(disposed, 2);
    ASSERT_TRUE(Until([&] { return ana.room->WaitingForReturn(); }));
    For(300);
    EXPECT_TRUE(ana.room->WaitingForReturn()) << "Caio is not back yet";
    EXPECT_EQ(ana.room->WaitingText()->Text(), ZQ::UI::Word("txt_room_waiting-text-others")) << "the room says it waits";
    EXPECT_FALSE(ana.room->CountdownRunning());
    EXPECT_FALSE(ana.room->StartButton()->interactable);
    // Caio keeps his seat in A although he is not back, because he is still active.
    EXPECT_TRUE(TeamsAre({&ana, &bia}, {ana.Id(), caio.Id()}, {bia.Id()})) << "Davi, who did not come back, is dropped";

    // With Caio back, all three active players have returned; the wait ends and the room is
    // unlocked.
    caio.room->SetActive(false), caio.room->SetActive(true);
    ASSERT_TRUE(Until([&] { return !ana.room->WaitingForReturn(); })) << "the inactive Davi does not hold the wait";
    EXPECT_EQ(ana.network->Client().CurrentRoom()->CustomProperties[ZQRoomProperties::Room_Locked_State], 0);
    EXPECT_FALSE(ana.room->CountdownRunning()) << "three active players do not fill four seats";
    // Davi's seat is free again: three players of four.
    EXPECT_EQ(ana.room->WaitingText()->Text(), ZQ::UI::WordFormat("txt_room_waiting-text-players", {"3", "4"}));
}

// The old master leaves the room locked, and the member who inherits it has no chat panel.
// Unlocking must therefore not depend on that panel.
TEST_F(RoomsOnline, ANewMasterUnlocksTheRoomEvenWithoutItsChat) {
    auto [anaP, biaP] = AnaAndBiaIn("Mesa Herdada", 4);
    auto& ana = *anaP;
    auto& bia = *biaP;
    ASSERT_TRUE(TeamsAre({&ana, &bia}, {ana.Id()}, {bia.Id()}));
    // Locks the room by hand, without a match, so that there is something for the next master to
    // undo.
    ana.room->ChangeRoomLockedState(true);
    ASSERT_TRUE(Until([&] { return bia.network->Client().CurrentRoom()->CustomProperties[ZQRoomProperties::Room_Locked_State] == 1; }));
    ASSERT_TRUE(Until([&] { return bia.panel && bia.panel->Initialized; }));
    bia.panel->Dispose();
    // The panel has to be gone before Ana leaves; otherwise it could still take part when the
    // master changes.
    ASSERT_TRUE(Until([&] { return bia.panel == nullptr; }));

    ana.room->ClickBack();
    ASSERT_TRUE(Until([&] { return bia.room->IsMasterClient(); }));
    EXPECT_TRUE(Until([&] { return bia.network->Client().CurrentRoom()->CustomProperties[ZQRoomProperties::Room_Locked_State] == 0; }));
    // Becoming master does not move Bia: she stays in B and team A is left empty.
    EXPECT_TRUE(TeamsAre({&bia}, {}, {bia.Id()}));
    EXPECT_TRUE(Until([&] { return bia.room->StartButton()->visible; }));
    EXPECT_EQ(bia.room->StartButton()->Label()->Text(), ZQ::UI::Word("txt_room_start-bots"));
}

// Follows one player down through chat, room, popup and lobby. Each press may close only the
// newest of them.
TEST_F(RoomsOnline, TheBackKeyClosesTheNewestPanelThenLeavesTheRoomThenTheLobby) {
    auto& ana = AddPlayer("Ana");
    auto* back = ZQ::UI::AndroidBackButton::Instance();
    const auto press = [&] {
        back->Tick(false);  // the manager notes what has opened since
        back->Tick(true);
        Frame();
    };
    CreateRoom(ana, "Mesa Volta Atras", 2);
    // Lets the manager note the room screen before the chat opens, so that the chat counts as the
    // newer one.
    back->Tick(false);
    ana.room->ClickChat();
    press();
    EXPECT_TRUE(Until([&] { return !ana.panel->IsOpen(); })) << "first the chat panel";
    EXPECT_TRUE(ana.InRoomScreen());
    press();
    ASSERT_TRUE(Until([&] { return ana.InLobbyScreen(); })) << "then the room";
    EXPECT_FALSE(ana.network->Client().InRoom());
    ASSERT_TRUE(Until([&] { return ana.lobby->JoinedLobby(); }));
    ana.lobby->ClickCreateRoomButton();
    press();
    EXPECT_TRUE(ana.lobby->CreateRoomPopup()->IsHiding()) << "then the lobby's popup";
    // The press that closed the popup must not also have left the lobby.
    EXPECT_EQ(ana.backToMenu, 0);
    // Gives the popup time to finish closing, so that the next press falls to the lobby itself.
    For(300);
    press();
    EXPECT_EQ(ana.backToMenu, 1) << "and last the lobby";
}

// Ana's quick play first runs into a name already taken and gets a room under a longer one; Bia's
// then has to find that room instead of making another.
TEST_F(RoomsOnline, QuickPlayPlayersMeetInOneRoomAndANameClashIsRetriedOnce) {
    auto& ana = AddPlayer("Ana");
    auto& bia = AddPlayer("Bia");
    auto& caio = AddPlayer("Caio");
    // A fixed time of 12:00:00 makes the generated name predictable: "Ana-120000".
    std::tm noon{};
    noon.tm_hour = 12;
    // A private room already holds the name Ana's quick play would give its room.
    CreateRoom(caio, "Ana-120000", 2, "segredo");
    OpenLobby(ana);
    ana.lobby->clock = [noon] { return noon; };
    ana.lobby->HandleClickQuickPlay(UIQuickPlayFilterWidget::InitialFilters());
    ASSERT_TRUE(Until([&] { return ana.InRoomScreen(); }));
    const auto* room = ana.network->Client().CurrentRoom();
    // A search from position 0 tests the start of the name. The dash after the time shows that
    // something was added to the name that clashed.
    EXPECT_EQ(room->Name.rfind("Ana-120000-", 0), 0u) << room->Name;
    EXPECT_EQ(room->MaxPlayers, 4);
    // With the initial filters these two settings are left out of the room altogether, not stored
    // with a default.
    EXPECT_FALSE(room->CustomProperties.contains(ZQRoomProperties::GAME_MODE));
    EXPECT_FALSE(room->CustomProperties.contains(ZQRoomProperties::IRON_HAND));

    OpenLobby(bia);
    bia.lobby->HandleClickQuickPlay(UIQuickPlayFilterWidget::InitialFilters());
    ASSERT_TRUE(Until([&] { return bia.InRoomScreen(); }));
    EXPECT_EQ(bia.network->Client().CurrentRoom()->Name, room->Name);
    EXPECT_TRUE(TeamsAre({&ana, &bia}, {ana.Id()}, {bia.Id()}));
}

// Puts Ana, the host, and Bia in a room of four seats with both chats ready. Two seats stay free,
// so no countdown gets in the way of the chat.
class RoomChatOnline : public LobbyPlayersTest {
protected:
    void SetUp() override {
        LobbyPlayersTest::SetUp();
        LobbySettings::Current().timeToAutoStart = 30;
        std::tie(ana, bia) = AnaAndBiaIn("Mesa Papo", 4);
        // Tests type into a panel straight away, so both must have finished connecting first.
        ASSERT_TRUE(Until([&] { return ana->panel && ana->panel->Initialized && bia->panel && bia->panel->Initialized; }));
    }
    // Finds the first line containing the text. The result is null when there is no panel or no
    // such line, which lets it serve directly as a condition to wait on.
    const ZQ::Chat::ChatLine* LineWith(TestPlayer& p, const std::string& text) {
        if (!p.panel) return nullptr;
        for (const auto& line : p.panel->Lines())
            if (line.text.find(text) != std::string::npos) return &line;
        return nullptr;
    }
    TestPlayer* ana = nullptr;
    TestPlayer* bia = nullptr;
};

TEST_F(RoomChatOnline, SystemLinesOfTheRoomAreShownAsSuch) {
    // Bia entered after the room was made, yet her panel must also show the line about its
    // creation.
    ASSERT_TRUE(Until([&] { return LineWith(*ana, "Bia joined the chat.") && LineWith(*bia, "Ana created the room."); }));
    EXPECT_TRUE(LineWith(*ana, "Bia joined the chat.")->system);
    EXPECT_TRUE(LineWith(*bia, "Ana created the room.")->system);
    ASSERT_TRUE(Until([&] { return LineWith(*bia, "Bia joined the room."); }));
    EXPECT_TRUE(LineWith(*bia, "Bia joined the room.")->system);
}

// Typed text is tried first, then a record published without the panel. In both, the line must
// carry the real sender's name and must not pass as a system line.
TEST_F(RoomChatOnline, ATypedSystemMarkerOrMarkupShowsAsPlainTextUnderTheSendersRoomName) {
    // The bold tags are removed but the marker stays as ordinary text, so the line reads
    // "[ZQ_SYSTEM]Ana is now the room host." after Bia's name.
    bia->panel->Input()->SetText("[ZQ_SYSTEM]<b>Ana</b> is now the room host.");
    bia->panel->ClickSendMessage();
    EXPECT_TRUE(bia->panel->Input()->Text().empty());
    ASSERT_TRUE(Until([&] { return LineWith(*ana, "is now the room host."); }));
    const auto* typed = LineWith(*ana, "is now the room host.");
    EXPECT_FALSE(typed->system);
    EXPECT_NE(typed->text.find(">Bia</color>: [ZQ_SYSTEM]Ana is now the room host."), std::string::npos) << typed->text;

    // A client that writes the record itself can claim any name and the system form: the line is
    // still Bia's, and plain.
    bia->chat->PublishMessage("Mesa Papo", ZQ::Core::ToJson(ChatMessage{"Ana", ChatLineFormatter::SystemText("Carla left the room."),
                                                                       TeamsName::A, false}));
    ASSERT_TRUE(Until([&] { return LineWith(*ana, "Carla left the room."); }));
    const auto* forged = LineWith(*ana, "Carla left the room.");
    EXPECT_FALSE(forged->system);
    EXPECT_NE(forged->text.find(">Bia</color>: [ZQ_SYSTEM]Carla left the room."), std::string::npos) << forged->text;

    // Only markup: nothing is sent.
    const auto before = ana->panel->Lines().size();
    // Once the tags are removed a single space is left, which counts as an empty message.
    bia->panel->Input()->SetText("<b></b><i> </i>");
    bia->panel->ClickSendMessage();
    For(300);
    EXPECT_EQ(ana->panel->Lines().size(), before);
}

TEST_F(RoomChatOnline, ALineWhileThePanelIsClosedLightsTheButtonAndOneWhileOpenDoesNot) {
    // The button must start unlit, or the light seen later could not be put down to Bia's line.
    ASSERT_FALSE(ana->room->ChatButton()->HasNotification());
    bia->panel->Input()->SetText("alguém aí?");
    bia->panel->ClickSendMessage();
    ASSERT_TRUE(Until([&] { return ana->room->ChatButton()->HasNotification(); }));
    // Opening the panel puts the light out and also sets up the second half, in which a line
    // arrives while Ana is reading.
    ana->room->ClickChat();
    EXPECT_FALSE(ana->room->ChatButton()->HasNotification());
    bia->panel->Input()->SetText("oi de novo");
    bia->panel->ClickSendMessage();
    // Waits for the line itself; checking the button earlier would pass merely because nothing had
    // arrived.
    ASSERT_TRUE(Until([&] { return LineWith(*ana, "oi de novo"); }));
    EXPECT_FALSE(ana->room->ChatButton()->HasNotification());
}

// Eva is online but in no room. She tries to read the room's chat through a panel of her own and
// then to write to it directly.
TEST_F(RoomChatOnline, APlayerOutsideTheRoomCannotReadItsChat) {
    // Makes sure the chat already has a line, so that an empty panel for Eva means she was refused
    // and not that there was nothing to read.
    ASSERT_TRUE(Until([&] { return LineWith(*ana, "Bia joined the chat."); }));
    auto& eva = AddPlayer("Eva");
    // The link gives the panel Eva's own network and chat connections, so the request is made as
    // her and not as a member of the room.
    ZQ::Chat::OnlineLink link{[&] { return eva.network.get(); }, [&] { return eva.chat.get(); }, {}, {}};
    auto* outside = root.Add<UIChat>(link);
    outside->SetupAndInit("Mesa Papo", "Eva", eva.Id(), nullptr);
    ASSERT_TRUE(Until([&] { return outside->ConnectionErrorShown(); }));
    EXPECT_FALSE(outside->Initialized);
    For(300);
    EXPECT_TRUE(outside->Lines().empty()) << "not even the history";
    // Publishes without the panel, which never got connected. The line must not reach Ana either.
    eva.chat->PublishMessage("Mesa Papo", ZQ::Core::ToJson(ChatMessage{"Eva", "entrei?", TeamsName::A, true}));
    For(300);
    EXPECT_FALSE(LineWith(*ana, "entrei?"));
}

}  // namespace
}  // namespace LobbyTest
