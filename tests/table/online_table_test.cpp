// The online table screen without a server: a match seated from the room's team lists the way the
// first game set-up seats it (the network controller is not connected, so nothing is sent and the
// dealer waits for a master that never speaks). What it shows is checked: every panel answers to
// its seat's id whichever seat is local, the decision timers on the right panels, the notice and
// the names when a bot takes a seat and gives it back, the signal menu only with a partner and a
// signal shown only when it comes from a partner's own seat, the connection popup moving from one
// message to the next, the local controls put away and back, and the online end screen.
#include "table/ui_game_multiplayer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>

#include "chat/controller/muted_players.h"
#include "chat/panel/ui_chat.h"
#include "chat/panel/ui_player_menu.h"
#include "engine/player.h"
#include "i18n/language_manager.h"
#include "net/controller/network_controller.h"
#include "online/match/dealer_multiplayer.h"
#include "online/match/game_controller_multiplayer.h"
#include "online/match/zq_game_network_controller.h"
#include "platform/ui_text.h"
#include "table/card_pictures.h"
#include "table/ui_end_game_multiplayer.h"
#include "table/ui_exit_confirmation_popup.h"
#include "table/ui_game_emoji.h"
#include "table/ui_game_player_card.h"
#include "table/ui_game_player_cards_panel.h"
#include "table/ui_player_signals.h"
#include "table/ui_player_timer.h"
#include "table_test_fixture.h"
#include "ui/ui_generic_popup_message.h"

namespace ZQ::Table {
namespace {

using Multiplayer::Messages::RoomTeamListProp;

// The nodes of a tree in the order they are drawn (a parent before its children, siblings by order).
void CollectDrawn(Platform::UINode& node, std::vector<Platform::UINode*>& out) {
    out.push_back(&node);
    std::vector<Platform::UINode*> children;
    for (const auto& c : node.Children()) children.push_back(c.get());
    std::stable_sort(children.begin(), children.end(), [](auto* a, auto* b) { return a->order < b->order; });
    for (Platform::UINode* child : children) CollectDrawn(*child, out);
}
std::vector<Platform::UINode*> DrawingOrder(Platform::UINode& root) {
    std::vector<Platform::UINode*> out;
    CollectDrawn(root, out);
    return out;
}

class OnlineTableTest : public Testing::TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        UI::UIGenericPopupMessage::SetParent(&root);
    }
    void TearDown() override {
        root.ClearChildren();
        match.reset();
        UI::UIGenericPopupMessage::SetParent(nullptr);
        TableTest::TearDown();
    }

    // The local player is the first of team B (seat 1), with a partner at four and six seats.
    UIGameMultiplayer& Seat(int seats) {
        GameSetup::RegisterSettings(seats, 1, DeckType::Clean, IronHandType::Visible, TableType::Classic, false);
        const std::string local = network.Client().UserId();
        lists = {};
        for (int i = 0; i < seats / 2; ++i) {
            lists.teamA.push_back("a" + std::to_string(i));
            lists.teamB.push_back(i == 0 ? local : "b" + std::to_string(i));
        }
        match = std::make_unique<Multiplayer::ZQGameNetworkController>(network);
        match->Initialize(seats, lists);
        table = root.Add<UIGameMultiplayer>(*match, Multiplayer::GameSettingsMultiplayer(20, false));
        table->screenSize = [] { return Platform::Vec2{1080, 1920}; };
        table->Setup();
        table->NetworkSetupGame(lists);
        return *table;
    }
    Multiplayer::GameControllerMultiplayer& Game() { return table->Logic().Game(); }
    std::string UserOf(int seat) const {
        const auto& team = seat % 2 ? lists.teamB : lists.teamA;
        return team.at(static_cast<std::size_t>(seat / 2));
    }
    Multiplayer::ZQ_PlayerSignalsResponse SignalFrom(int seat, const std::string& sender) const {
        Multiplayer::ZQ_PlayerSignalsResponse r;
        r.record = {seat, sender, SignalsMinigame(Signals::Three, SignalMinigameResult::Good)};
        r.sender.UserId = sender;
        return r;
    }

    Norvane::Multiplayer::NetworkController network;
    std::unique_ptr<Multiplayer::ZQGameNetworkController> match;
    RoomTeamListProp lists;
    UIGameMultiplayer* table = nullptr;
};

TEST_F(OnlineTableTest, EveryPanelAnswersToItsSeatWhicheverSeatIsLocal) {
    for (int seats : {2, 4, 6}) {
        UIGameMultiplayer& t = Seat(seats);
        ASSERT_EQ(t.Panels().size(), static_cast<std::size_t>(seats)) << seats;
        EXPECT_EQ(Game().LocalPlayerSeatId(), 1) << seats;
        // The local panel, made first, is the local seat's, and plays with the local seat's cards.
        UIGamePlayer* local = t.PanelOf(1);
        ASSERT_NE(local, nullptr);
        EXPECT_TRUE(local->IsHuman()) << seats;
        EXPECT_EQ(local, t.Panels().front()) << seats;
        for (UIGamePlayer* panel : t.Panels()) {
            ASSERT_NE(panel->GetPlayer(), nullptr);
            EXPECT_EQ(panel->GetPlayer()->SeatId(), panel->ID()) << seats;
            EXPECT_EQ(panel->GetPlayer()->PlayerUI(), panel) << seats;
        }
        root.ClearChildren();
    }
}

TEST_F(OnlineTableTest, DecisionTimersShowOnTheirSeatsPanelAndGo) {
    UIGameMultiplayer& t = Seat(4);
    t.ShowSeatTimer(2, 5, 20);
    t.ShowSeatTimer(1, 0, 20);
    UIPlayerTimer* remote = t.PanelOf(2)->PlayerTimer();
    UIPlayerTimer* local = t.PanelOf(1)->PlayerTimer();
    EXPECT_TRUE(remote->visible);
    EXPECT_TRUE(local->visible);
    EXPECT_FALSE(t.PanelOf(3)->PlayerTimer()->visible);
    EXPECT_FALSE(t.PanelOf(0)->PlayerTimer()->visible);
    Advance(5);
    // The restored timer goes on from the time already used: a quarter used, then half.
    EXPECT_NEAR(remote->Fill(), 0.5f, 0.02f);
    EXPECT_NEAR(local->Fill(), 0.75f, 0.02f);
    t.HideSeatTimer(2);
    EXPECT_FALSE(remote->visible);
    EXPECT_TRUE(local->visible);
    // The ring keeps to the game's clock, as the seat's countdown does.
    Core::Scheduler::Main().SetTimeScale(2);
    t.ShowSeatTimer(0, 0, 20);
    Advance(2.5f);
    EXPECT_NEAR(t.PanelOf(0)->PlayerTimer()->Fill(), 0.75f, 0.02f);
    Core::Scheduler::Main().SetTimeScale(1);
    // A timer that never runs out stays full.
    t.ShowSeatTimer(3, 0, -1);
    Advance(3);
    EXPECT_TRUE(t.PanelOf(3)->PlayerTimer()->visible);
    EXPECT_FLOAT_EQ(t.PanelOf(3)->PlayerTimer()->Fill(), 1.0f);
}

// The decision's timer runs whether or not the player sees the table: a chat left open (from the
// room, at the start of the match) closes when the player is asked to decide.
TEST_F(OnlineTableTest, AnOpenChatClosesWhenThePlayerIsAskedToDecide) {
    Chat::UIChat::SetParent(&root);
    UIGameMultiplayer& t = Seat(4);
    Chat::UIChat& chat = Chat::UIChat::Instance();
    chat.Open();
    Advance(0.5f);
    ASSERT_TRUE(chat.IsOpen());
    t.UIPlayerButton()->ShowTrucoAnswerButtons(true, 0);
    Advance(0.5f);
    EXPECT_FALSE(chat.IsOpen());
    chat.Open();
    Advance(0.5f);
    t.UIPlayerButton()->HideButtons(nullptr);
    Advance(0.5f);
    EXPECT_TRUE(chat.IsOpen()) << "opened again while nothing is asked, it stays";
    Chat::UIChat::SetParent(nullptr);
}

TEST_F(OnlineTableTest, ABotTakesALeaversSeatWithANoticeAndGivesItBack) {
    UIGameMultiplayer& t = Seat(4);
    UIGamePlayer* panel = t.PanelOf(2);
    const std::string player = panel->Nickname();
    Game().ReplacePlayerWithAI(2, {"Robot Rita", "truco_avatar_0003"});
    EXPECT_TRUE(Game().IsBotSeat(2));
    EXPECT_EQ(panel->Nickname(), "Robot Rita");
    EXPECT_EQ(t.NoticeText(), player + " left: a bot plays in their place");
    // Said over the table: drawn after every seat's panel, hand and table card.
    const std::vector<Platform::UINode*> drawn = DrawingOrder(root);
    auto at = [&drawn](const Platform::UINode* n) { return std::find(drawn.begin(), drawn.end(), n) - drawn.begin(); };
    for (UIGamePlayer* p : t.Panels())
        for (const Platform::UINode* n : {static_cast<Platform::UINode*>(p->TableCard()), p->Panel(), static_cast<Platform::UINode*>(p->CardsController().CardsPlayerContainer())})
            EXPECT_GT(at(t.Notice()), at(n)) << "seat " << p->ID();
    Advance(UIGameMultiplayer::NOTICE_SECONDS + 0.5f);
    EXPECT_EQ(t.NoticeText(), "");

    Norvane::Multiplayer::Player back;
    back.UserId = UserOf(2);
    back.NickName = "Carla";
    Game().ReplaceAIWithPlayer(2, back);
    Advance(0.1f);
    EXPECT_FALSE(Game().IsBotSeat(2));
    EXPECT_EQ(panel->Nickname(), "Carla");
    EXPECT_EQ(t.NoticeText(), "Carla is back in the match");
    // The local seat is never handed to a bot's panel name on this client.
    EXPECT_EQ(t.PanelOf(1)->Nickname(), t.Panels().front()->Nickname());
    // A bot that draws the avatar someone at the table wears takes another.
    const std::string worn = t.PanelOf(1)->ProfileImage()->Picture();
    Game().ReplacePlayerWithAI(3, {"Robot Rui", worn.substr(worn.rfind('/') + 1)});
    EXPECT_NE(t.PanelOf(3)->ProfileImage()->Picture(), worn);
}

// The room as the server would hand it to this client: held by the server's own member, or dealt by
// its master player.
void EnterRoom(Norvane::Multiplayer::NetworkController& network, bool heldByServer) {
    network.Client().HandleServerMessage(R"({"op":"connected","userId":"me","token":"t","nickname":"Me","region":"sa"})");
    nlohmann::json room = {{"name", "mesa"}, {"maxPlayers", 4}, {"master", heldByServer ? 1 : 2},
                           {"players", {{{"actor", 2}, {"userId", "me"}, {"nickname", "Me"}}}}};
    if (heldByServer) room["host"] = {{"actor", 1}, {"userId", "server"}, {"nickname", "Quillo"}};
    network.Client().HandleServerMessage(nlohmann::json{{"op", "joinedRoom"}, {"actor", 2}, {"room", room}}.dump());
}

TEST_F(OnlineTableTest, ATableTheServerDealsSaysSoAndADealThatFailsItsCheckIsTold) {
    EnterRoom(network, false);
    EXPECT_EQ(Seat(4).DealtByLabel(), nullptr) << "a master player deals: nothing to say";
    root.ClearChildren();

    EnterRoom(network, true);
    UIGameMultiplayer& t = Seat(4);
    ASSERT_NE(t.DealtByLabel(), nullptr);
    EXPECT_EQ(t.DealtByLabel()->Text(), "Cards dealt by the server");
    t.Logic().Game().MultiplayerDealer()->onDealChecked.Raise(true, "");
    EXPECT_EQ(t.DealtByLabel()->Text(), "Cards dealt by the server");
    t.Logic().Game().MultiplayerDealer()->onDealChecked.Raise(false, "the deck's order differs");
    EXPECT_EQ(t.DealtByLabel()->Text(), "This deal does not match the deck the server committed to.");
    EXPECT_EQ(t.NoticeText(), "This deal does not match the deck the server committed to.");
}

TEST_F(OnlineTableTest, AnotherPlayersPanelOpensMuteAndReportAndAMutedPartnersSignalsGo) {
    Chat::MutedPlayers::Clear();
    network.Client().HandleServerMessage(R"({"op":"connected","userId":"me","token":"t","nickname":"Me","region":"sa"})");
    nlohmann::json players = nlohmann::json::array();
    for (const char* id : {"me", "a0", "a1", "b1"}) players.push_back({{"actor", players.size() + 1}, {"userId", id}, {"nickname", id}});
    const nlohmann::json room = {{"name", "mesa"}, {"maxPlayers", 4}, {"master", 1}, {"players", players}};
    network.Client().HandleServerMessage(nlohmann::json{{"op", "joinedRoom"}, {"actor", 1}, {"room", room}}.dump());
    UIGameMultiplayer& t = Seat(4);
    EXPECT_EQ(t.PanelOf(1)->Panel()->Find("Actions"), nullptr) << "nothing to do about oneself";
    auto* actions = static_cast<Platform::UIButton*>(t.PanelOf(3)->Panel()->Find("Actions"));
    ASSERT_NE(actions, nullptr);
    actions->OnClick.Raise();
    ASSERT_TRUE(t.PlayerMenu()->visible);
    EXPECT_NE(t.PlayerMenu()->ButtonLabelled("Report: cheating"), nullptr);
    EXPECT_EQ(t.PlayerMenu()->ButtonLabelled("Remove from the room"), nullptr) << "no host's tools at the table";
    t.PlayerMenu()->ButtonLabelled("Mute")->OnClick.Raise();
    EXPECT_TRUE(Chat::MutedPlayers::IsMuted(UserOf(3)));

    auto trigger = [&](int seat) { return t.PanelOf(seat)->PanelWidgets().Signal()->LastTrigger(); };
    const std::string none = trigger(3);
    Game().ListenToSignalReceivedResponse(SignalFrom(3, UserOf(3)));
    EXPECT_EQ(trigger(3), none) << "a muted partner's signal is not shown";
    Chat::MutedPlayers::Unmute(UserOf(3));
    Game().ListenToSignalReceivedResponse(SignalFrom(3, UserOf(3)));
    EXPECT_NE(trigger(3), none);
}

TEST_F(OnlineTableTest, TheSignalMenuNeedsAPartnerAndOnlyAPartnersSignalShows) {
    EXPECT_FALSE(Seat(2).SignalsButton()->visible);
    root.ClearChildren();
    UIGameMultiplayer& t = Seat(4);
    ASSERT_TRUE(t.SignalsButton()->visible);
    t.SignalsButton()->OnClick.Raise();
    auto* emoji = dynamic_cast<UIGameEmoji*>(t.Find("Popups/Emoji"));
    ASSERT_NE(emoji, nullptr);
    EXPECT_TRUE(emoji->visible && emoji->MenuOpen());

    auto trigger = [&](int seat) { return t.PanelOf(seat)->PanelWidgets().Signal()->LastTrigger(); };
    const std::string none = trigger(3);
    struct Case {
        int seat;
        std::string sender;
        bool shows;
    };
    // The partner (seat 3) from its own seat; an opponent; the partner's seat claimed by someone else.
    for (const Case& c : {Case{2, UserOf(2), false}, Case{3, UserOf(0), false}, Case{3, UserOf(3), true}}) {
        Game().ListenToSignalReceivedResponse(SignalFrom(c.seat, c.sender));
        EXPECT_EQ(trigger(c.seat) != none, c.shows) << "seat " << c.seat << " from " << c.sender;
    }
}

TEST_F(OnlineTableTest, TheConnectionPopupMovesToTheUpdateAndClosesOnce) {
    UIGameMultiplayer& t = Seat(2);
    int closed = 0;
    t.ShowConnectionPopup("txt_game_connection_issue-title", "txt_game_connection_issue-message", [&] { ++closed; });
    t.ShowConnectionPopup("txt_game_connection_issue-title", "txt_game_connection_issue-updating-match", [&] { closed += 10; });
    EXPECT_TRUE(t.ConnectionPopupShown());
    UI::UIGenericPopupMessage* popup = UI::UIGenericPopupMessage::Instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Body(), "Reconnecting and bringing the match up to date...");
    popup->ClickButton();
    Advance(0.5f);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(t.ConnectionPopupShown());
    // Hidden by the match (the update is done), the close action does not run.
    t.ShowConnectionPopup("txt_game_connection_issue-title", "txt_game_connection_issue-updating-match", [&] { ++closed; });
    t.HideConnectionPopup();
    Advance(0.5f);
    EXPECT_EQ(closed, 1);
}

TEST_F(OnlineTableTest, ARebuiltTableShowsTheViraAndEachHandAsTheRoomHasThem) {
    UIGameMultiplayer& t = Seat(2);
    auto held = [&](int seat) {
        int n = 0;
        for (UIGamePlayerCard* slot : t.PanelOf(seat)->CardsController().CardsPlayerContainer()->Cards()) n += slot->HoldsCard() ? 1 : 0;
        return n;
    };
    t.ShowVira(Card("4", u'D'));
    t.ShowSeatHand(1, {Card("A", u'S'), Card("3", u'H')}, true);
    t.ShowSeatHand(0, {Card("K", u'C'), Card("7", u'D'), Card("Q", u'S')}, false);
    EXPECT_TRUE(t.CardVira()->Shown());
    EXPECT_EQ(held(1), 2);
    EXPECT_EQ(held(0), 3);
    // The local hand face up, the other's as backs.
    UIGamePlayerCard* three = t.PanelOf(1)->CardsController().GetCard(Card("3", u'H'));
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->CardImage()->Picture(), CardPicture(Card("3", u'H')));
    EXPECT_EQ(t.PanelOf(0)->CardsController().GetSlot(0)->CardImage()->Picture(), CardBackPicture());
    // Rebuilt again (another update): nothing of the last one stays.
    t.ResetTableForUpdate();
    EXPECT_FALSE(t.CardVira()->Shown());
    EXPECT_EQ(held(1), 0);
    EXPECT_EQ(held(0), 0);
    EXPECT_EQ(t.CardDistributor()->CardsInFlight(), 0);
}

TEST_F(OnlineTableTest, AwayTheLocalHandIsPutAwayAndComesBack) {
    UIGameMultiplayer& t = Seat(2);
    UIGamePlayerCardsPanel* hand = t.PanelOf(1)->CardsController().CardsPlayerContainer();
    t.SetLocalControlsActive(false);
    EXPECT_FALSE(t.LocalControlsActive());
    EXPECT_LT(hand->alpha, 1.0f);
    EXPECT_FALSE(t.PanelOf(1)->CardsController().IsActive());
    t.SetLocalControlsActive(true);
    EXPECT_FLOAT_EQ(hand->alpha, 1.0f);
}

// Leaving an online match does not end it: the exit question says a bot plays on, in every language.
TEST_F(OnlineTableTest, TheExitQuestionSaysABotTakesTheSeat) {
    UIGameMultiplayer& t = Seat(2);
    for (const char* language : {"pt", "es", "en"}) {
        I18n::LanguageManager::SetLanguage(language);
        const std::string online = I18n::LanguageManager::GetWord(UIExitConfirmationPopup::KEY_MESSAGE_ONLINE);
        EXPECT_EQ(online.find('['), std::string::npos) << language;
        EXPECT_NE(online, I18n::LanguageManager::GetWord(UIExitConfirmationPopup::KEY_MESSAGE)) << language;
        EXPECT_EQ(t.ExitPopup()->Message()->Text(), online) << language;
    }
    I18n::LanguageManager::SetLanguage("en");
}

TEST_F(OnlineTableTest, TheEndScreenShowsTheLocalTeamAndPlaysAgainOnlyWithEveryoneThere) {
    UIGameMultiplayer& t = Seat(4);
    UIEndGameMultiplayer* end = t.OnlineEndScreen();
    ASSERT_EQ(end, t.EndScreen());
    t.ShowEndScreen(TeamsName::B, true);
    ASSERT_TRUE(end->visible);
    ASSERT_EQ(end->PlayersList().size(), 2u);  // seats 1 and 3
    // Not in a room: playing again is not possible; leaving is.
    Advance(0.1f);
    EXPECT_FALSE(end->PlayAgainButton()->interactable);
    EXPECT_TRUE(end->ExitButton()->interactable);
    bool left = false;
    Game().onLeftMatch = [&](bool toLobby) { left = !toLobby; };
    end->ExitButton()->OnClick.Raise();
    EXPECT_TRUE(left);
    EXPECT_FALSE(end->ExitButton()->interactable);
}

}  // namespace
}  // namespace ZQ::Table
