// The lobby's popups and list widget, and the chat panel, without a server: what the create form
// refuses and in which order, what the filter and quick-play panels read, the private room's
// popup, a row's press reading the row's current record, and the panel's lines and marker.
#include <gtest/gtest.h>

#include "chat/controller/chat_message.h"
#include "chat/panel/ui_chat.h"
#include "chat/panel/ui_chat_host.h"
#include "core/json_record.h"
#include "core/routines.h"
#include "i18n/language_manager.h"
#include "lobby/lobby_rooms_widget.h"
#include "lobby/room_checks.h"
#include "lobby/ui_create_room_widget.h"
#include "lobby/ui_join_private_room_popup.h"
#include "lobby/ui_lobby.h"
#include "lobby/ui_lobby_filters_widget.h"
#include "platform/tween.h"
#include "table/table_chat_host.h"
#include "table/ui_game_info.h"
#include "ui/ui_texts.h"
#include "ui/ui_test_fixture.h"

namespace ZQ::Lobby {
namespace {

using Norvane::Multiplayer::RoomInfo;

// The shell's test set-up (clean clock, tweens, a root node), with the game's own text sheet.
class PopupsTest : public UI::Testing::UITest {
protected:
    // The language manager is process-wide, so the reset and "en" undo whatever an earlier test
    // chose; the count test, for one, ends in Spanish.
    void SetUp() override {
        UITest::SetUp();
        I18n::LanguageManager::Reset();
        I18n::LanguageManager::SetResourcesPath("strings");
        I18n::LanguageManager::SetLanguage("en");
        // The create form preselects its seats, sets and deck from these shared values. The checks
        // for 4, 3 and Dirty on a confirmed room hold only because they are fixed here before a
        // popup opens.
        GameSetup::TotalPlayers = 4, GameSetup::TotalGameSets = 3, GameSetup::SelectedDeck = DeckType::Dirty;
    }
    // A room record as the service would list it. MaxPlayers is fixed at 4, so players = 4 makes a
    // full room; the empty Password property makes it public, whatever locked says.
    static RoomInfo Room(const std::string& name, int players, bool locked) {
        RoomInfo r;
        r.Name = name;
        r.MaxPlayers = 4;
        r.PlayerCount = players;
        r.CustomProperties = {{"Set_Count", 3}, {"Deck_Type", 1}, {"Password", ""}, {"Is_Locked", locked ? 1 : 0}};
        return r;
    }
};

// Each count picks its own form, independently of the other. Zero takes the plural, and so does 11
// although it ends in 1.
TEST_F(PopupsTest, TheLobbysCountsTakeTheirSingularOrPlural) {
    struct Case {
        const char* language;
        int players, rooms;
        const char* text;
    };
    const Case cases[] = {
        {"en", 1, 1, "<color=yellow>1 player</color> online and <color=yellow>1 active room</color>"},
        {"en", 2, 0, "<color=yellow>2 players</color> online and <color=yellow>0 active rooms</color>"},
        {"pt", 1, 3, "<color=yellow>1 jogador</color> online e <color=yellow>3 salas ativas</color>"},
        {"pt", 0, 1, "<color=yellow>0 jogadores</color> online e <color=yellow>1 sala ativa</color>"},
        {"es", 11, 1, "<color=yellow>11 jugadores</color> en línea y <color=yellow>1 sala activa</color>"},
    };
    for (const auto& c : cases) {
        I18n::LanguageManager::SetLanguage(c.language);
        EXPECT_EQ(UILobby::StatisticsText(c.players, c.rooms), c.text) << c.language << " " << c.players << "/" << c.rooms;
    }
}

// Walks one form through its refusals in order, then a private and a public room. Each step builds
// on the text the previous one left in the fields.
TEST_F(PopupsTest, TheCreateFormChecksTheNameFirstThenThePasswordAndYieldsTheRoom) {
    auto* popup = root.Add<UICreateRoomWidget>();
    RoomMap listed;
    listed["Mesa Cheia"] = Room("Mesa Cheia", 4, false);
    // The written return type matters: without it the lambda would return a copy of the map
    // instead of a reference to the test's own.
    popup->Inputs().listedRooms = [&]() -> const RoomMap& { return listed; };
    std::vector<RoomConfig> confirmed;
    popup->onClickConfirm = [&](const RoomConfig& c) { confirmed.push_back(c); };
    const BotLevel offlineBots = GameSetup::SelectedBotLevel;
    // Expert is in force only while the form opens and is put back straight after. The confirmed
    // room can carry Expert only if Open took the level then, not at the confirm.
    GameSetup::SelectedBotLevel = BotLevel::Expert;
    popup->Open();
    GameSetup::SelectedBotLevel = offlineBots;
    auto& in = popup->Inputs();
    EXPECT_FALSE(in.roomNameError->visible);
    EXPECT_TRUE(in.showPasswordBlocker->visible) << "no password: the switch is covered";

    // Trimmed, the name has 4 characters and misses the minimum of 5; with its spaces it would
    // have 8 and pass. The password is too short as well, but the name is checked first and only
    // its error shows.
    in.roomName->SetText("  mesa  ");
    in.password->SetText("ab");
    popup->ClickConfirm();
    EXPECT_EQ(in.roomName->Text(), "mesa") << "the field shows the trimmed name";
    EXPECT_TRUE(in.roomNameError->visible);
    EXPECT_EQ(in.roomNameError->Text(), UI::WordFormat(RoomChecks::ROOM_NAME_SHORT, {"5"}));
    EXPECT_FALSE(in.passwordError->visible) << "one thing at a time";

    // Differs from the listed "Mesa Cheia" in case only, so the search for a taken name has to
    // ignore case.
    in.roomName->SetText("MESA CHEIA");
    popup->ClickConfirm();
    EXPECT_EQ(in.roomNameError->Text(), UI::Word(RoomChecks::ROOM_NAME_TAKEN));

    // The name now passes, and the "ab" typed earlier is still in the password field, so the
    // refusal moves on to the password and the name's error goes.
    in.roomName->SetText("Mesa Nova");
    popup->ClickConfirm();
    EXPECT_FALSE(in.roomNameError->visible);
    EXPECT_TRUE(in.passwordError->visible);
    EXPECT_EQ(in.passwordError->Text(), UI::WordFormat(RoomChecks::PASSWORD_SHORT, {"4"}));
    EXPECT_TRUE(confirmed.empty());
    EXPECT_FALSE(in.showPasswordBlocker->visible);

    // Four characters is exactly the minimum, so the limit itself is accepted.
    in.password->SetText("abcd");
    in.showPassword->IsOn(true);
    popup->ClickConfirm();
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed[0].RoomName, "Mesa Nova");
    // The test sets no privacy anywhere: a filled password makes the room private, and an empty
    // one, as in the second room below, makes it public.
    EXPECT_EQ(confirmed[0].privacy, RoomConfig::Privacy::Private);
    EXPECT_EQ(confirmed[0].Password, "abcd");
    EXPECT_TRUE(confirmed[0].ShowPasswordInsideRoom);
    EXPECT_EQ(confirmed[0].MaxPlayers, 4) << "the offline options come preselected";
    EXPECT_EQ(confirmed[0].SetCount, 3);
    EXPECT_EQ(confirmed[0].Deck, DeckType::Dirty);
    EXPECT_EQ(confirmed[0].Bots, BotLevel::Expert) << "the offline bot level comes preselected";
    EXPECT_TRUE(popup->IsHiding());

    in.password->SetText("");
    EXPECT_FALSE(in.showPassword->IsOn()) << "clearing the password turns the switch off";
    // Gives the hide begun by the confirm time to run before the form opens again. The name field
    // still held "Mesa Nova" at that confirm, so finding it empty shows the form starts afresh.
    Advance(0.5f);
    popup->Open();
    EXPECT_TRUE(in.roomName->Text().empty() && in.password->Text().empty());
    in.roomName->SetText("Sala Aberta");
    popup->ClickConfirm();
    ASSERT_EQ(confirmed.size(), 2u);
    EXPECT_EQ(confirmed[1].privacy, RoomConfig::Privacy::Public);
}

TEST_F(PopupsTest, TheFilterPanelShowsAndReadsTheFilters) {
    auto* popup = root.Add<UILobbyFiltersWidget>();
    std::vector<LobbyRoomFilters> got;
    popup->onConfirm = [&](const LobbyRoomFilters& f) { got.push_back(f); };
    // With no filters given nothing is narrowed down: the seat and set toggles all start on, and
    // both switches stand at index 2.
    popup->Open({});
    auto* panel = popup->Panel();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(panel->SeatToggle(i)->IsOn() && panel->SetToggle(i)->IsOn());
    EXPECT_EQ(panel->DeckSwitch()->CurrentOptionSelected(), 2);
    EXPECT_EQ(panel->StatusSwitch()->CurrentOptionSelected(), 2);
    panel->SeatToggle(2)->SetIsOn(false);
    panel->DeckSwitch()->SetOptionWithoutAnimation(0);
    panel->StatusSwitch()->SetOptionWithoutAnimation(1);
    popup->OnClickConfirm();
    ASSERT_EQ(got.size(), 1u);
    // Seat toggle 2 was switched off, which leaves 2 and 4; the sets were not touched and keep all
    // three values. Deck option 0 reads as {0} and status option 1 as {1}.
    EXPECT_EQ(got[0], (LobbyRoomFilters{std::vector<int>{2, 4}, std::vector<int>{1, 3, 5}, std::vector<int>{0}, std::vector<int>{1}}));

    Advance(0.5f);
    // Feeding the result back in must restore the same choices. The panel pointer from before is
    // still used, so reopening has to keep the same panel.
    popup->Open(got[0]);
    EXPECT_FALSE(panel->SeatToggle(2)->IsOn());
    EXPECT_EQ(panel->DeckSwitch()->CurrentOptionSelected(), 0);
    EXPECT_EQ(panel->StatusSwitch()->CurrentOptionSelected(), 1);
}

// Here the seat toggles exclude each other, unlike those of the filter panel, and there is no
// status choice at all: the switch is null and RoomStatus stays unset in the result.
TEST_F(PopupsTest, QuickPlayOffersOneChoiceOfEachAndStartsAtTwoAgainstTwoBestOfThreeDirty) {
    auto* popup = root.Add<UIQuickPlayFilterWidget>();
    std::vector<LobbyRoomFilters> got;
    popup->onConfirm = [&](const LobbyRoomFilters& f) { got.push_back(f); };
    popup->Open(popup->QuickPlayMatchFilters);
    auto* panel = popup->Panel();
    EXPECT_EQ(panel->StatusSwitch(), nullptr);
    panel->SeatToggle(0)->SetIsOn(true);
    EXPECT_FALSE(panel->SeatToggle(1)->IsOn()) << "one seat choice at a time";
    // Choosing seat 1 again undoes the detour through seat 0; that is why the confirmed filters
    // can equal the initial ones below.
    panel->SeatToggle(1)->SetIsOn(true);
    popup->OnClickConfirm();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], UIQuickPlayFilterWidget::InitialFilters());
    EXPECT_FALSE(got[0].RoomStatus);
}

TEST_F(PopupsTest, APrivateRoomsPopupAsksForSomethingAndHandsItOn) {
    auto* popup = root.Add<UIJoinPrivateRoomPopup>();
    RoomConfig room;
    room.RoomName = "<b>Secreta</b>";
    room.privacy = RoomConfig::Privacy::Private;
    std::vector<std::string> typed;
    popup->Show(room, [&](const std::string& p) { typed.push_back(p); });
    // Pressed with the field still empty: the popup shows its error and the callback is not
    // called.
    popup->ClickJoin();
    EXPECT_TRUE(popup->Error()->visible);
    EXPECT_EQ(popup->Error()->Text(), UI::Word("txt_lobby_join-room_password_empty"));
    EXPECT_TRUE(typed.empty());
    popup->PasswordField()->SetText("abcd");
    popup->ClickJoin();
    EXPECT_EQ(typed, std::vector<std::string>{"abcd"});
    // The caller reports a refused password this way; the popup swaps the error text and empties
    // the field for another try.
    popup->ShowWrongPassword();
    EXPECT_EQ(popup->Error()->Text(), UI::Word("txt_lobby_join-room_password_error"));
    EXPECT_TRUE(popup->PasswordField()->Text().empty());
}

TEST_F(PopupsTest, ARowsPressHandsOnTheRoomAsItIsNow) {
    auto* list = root.Add<LobbyRoomsWidget>(3);
    std::vector<RoomConfig> pressed;
    list->onClickRoom = [&](const RoomConfig& c) { pressed.push_back(c); };
    RoomMap rooms;
    rooms["sala um"] = Room("sala um", 1, false);
    list->HandleUpdateRoomsList(rooms);
    ASSERT_EQ(list->RowViews().size(), 1u);
    auto* row = list->RowViews()[0];
    // The record changes after the row was made: from 1 player and unlocked to 4 and locked. The
    // press below must hand on the new values, though the row object is the same.
    rooms["sala um"] = Room("sala um", 4, true);
    list->HandleUpdateRoomsList(rooms);
    ASSERT_EQ(list->RowViews()[0], row) << "the same row, updated in place";
    row->OnClick.Raise();
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_TRUE(pressed[0].isLocked);
    EXPECT_EQ(pressed[0].Players, 4);
    EXPECT_FALSE(list->Placeholder()->visible);
    rooms.clear();
    list->HandleUpdateRoomsList(rooms);
    EXPECT_TRUE(list->RowViews().empty());
    EXPECT_TRUE(list->Placeholder()->visible);
}

// The switch keeps its name; the statistics count the rooms of the kind the list shows, and follow
// the switch and every delivery.
TEST_F(PopupsTest, TheSwitchKeepsItsLabelAndTheRoomCountIsTheLists) {
    auto* list = root.Add<LobbyRoomsWidget>(3);
    RoomMap rooms;
    for (const char* name : {"um", "dois", "tres"}) rooms[name] = Room(name, 1, false);
    RoomInfo secret = Room("secreta", 1, false);
    // A non-empty Password property is what moves a room to the private kind, so of the four rooms
    // the public list counts three.
    secret.CustomProperties["Password"] = "*";
    rooms["secreta"] = secret;
    list->HandleUpdateRoomsList(rooms);
    // The widget is given a function, not a finished text, so it can rebuild the line with its own
    // count whenever the list changes. The 5 players stay fixed.
    list->ShowLobbyStatistics([](int listed) { return UILobby::StatisticsText(5, listed); });
    auto* label = static_cast<Platform::UIText*>(list->Find("PublicLabel"));
    ASSERT_NE(label, nullptr);
    const std::string name = label->Text();
    EXPECT_EQ(name, I18n::LanguageManager::GetWord("txt_lobby_public-rooms"));
    EXPECT_EQ(list->StatisticsText()->Text(), UILobby::StatisticsText(5, 3));
    list->TogglePublic()->OnPointerUp({0, 0}, true);  // the rooms with a password
    ASSERT_FALSE(list->TogglePublic()->IsOn());
    EXPECT_EQ(list->RowViews().size(), 1u);
    EXPECT_EQ(list->StatisticsText()->Text(), UILobby::StatisticsText(5, 1));
    EXPECT_EQ(label->Text(), name);
    // The last private room goes while the private kind is showing: the count falls to 0 and the
    // placeholder appears, although three public rooms are still in the map.
    rooms.erase("secreta");
    list->HandleUpdateRoomsList(rooms);
    EXPECT_EQ(list->StatisticsText()->Text(), UILobby::StatisticsText(5, 0));
    EXPECT_TRUE(list->Placeholder()->visible);
}

// Drives the panel with no network or chat controller behind it: both links return null, and the
// tests hand messages straight to HandleMessageReceived. The roster knows only "ana", and notices
// counts the panel's notifications.
class ChatPanelTest : public PopupsTest {
protected:
    void SetUp() override {
        PopupsTest::SetUp();
        Chat::OnlineLink link{[] { return nullptr; }, [] { return nullptr; }, {}, {}};
        chat = root.Add<Chat::UIChat>(link);
        chat->SetRoster([](const std::string& id) -> std::optional<Chat::ChatSender> {
            if (id == "ana") return Chat::ChatSender{"Ana", true, false};
            return std::nullopt;
        });
        chat->onDispatchNewMessageNotification = [this] { ++notices; };
    }
    // The JSON body the panel parses on arrival. With notify false, as for system lines, a message
    // is added to the conversation without a notice.
    static std::string Msg(const std::string& text, bool notify = true) {
        return Core::ToJson(Chat::ChatMessage{"Ana", text, TeamsName::A, notify});
    }
    Chat::UIChat* chat = nullptr;
    int notices = 0;
};

TEST_F(ChatPanelTest, LinesArriveWithANoticeOnlyWhileClosedAndNeverForSystemLines) {
    chat->HandleMessageReceived("ana", Msg("oi"));
    EXPECT_EQ(notices, 1);
    chat->HandleMessageReceived("ana", Msg(Chat::ChatLineFormatter::SystemText("Ana created the room."), false));
    EXPECT_EQ(notices, 1);
    chat->Open();
    // This message does ask for a notice, so only the open panel keeps the count at 1. All three
    // messages are still kept as lines.
    chat->HandleMessageReceived("ana", Msg("de novo"));
    EXPECT_EQ(notices, 1);
    ASSERT_EQ(chat->Lines().size(), 3u);
    EXPECT_TRUE(chat->Lines()[1].system);
    EXPECT_EQ(chat->Lines()[1].text, "Ana created the room.");
}

TEST_F(ChatPanelTest, TheConversationKeepsItsLatestLines) {
    // Numbering starts at 0, so the last of MAX_LINES + 10 messages is number MAX_LINES + 9, and
    // it must be the one at the back.
    for (std::size_t i = 0; i < Chat::UIChat::MAX_LINES + 10; ++i) chat->HandleMessageReceived("ana", Msg("linha " + std::to_string(i)));
    ASSERT_EQ(chat->Lines().size(), Chat::UIChat::MAX_LINES);
    EXPECT_NE(chat->Lines().back().text.find("linha " + std::to_string(Chat::UIChat::MAX_LINES + 9)), std::string::npos);
}

TEST_F(ChatPanelTest, ATableHostShowsTheMarkerAndLetsGoWhenItGoes) {
    bool unread = false;
    auto* host = root.Add<Chat::UIChatHost>([&](bool u) { unread = u; }, [this] { return chat; });
    chat->HandleMessageReceived("ana", Msg("na mesa"));
    EXPECT_TRUE(unread);
    host->OpenChat();
    EXPECT_FALSE(unread);
    EXPECT_TRUE(chat->IsOpen());
    root.RemoveChild(host);
    // The fixture's SetUp had put its counter in this callback. Finding it empty shows that the
    // host clears it on leaving and does not restore what was there.
    EXPECT_FALSE(chat->onDispatchNewMessageNotification);
}

TEST_F(ChatPanelTest, InitialisingWithoutAChannelNameOrUserIsRefused) {
    // The capture has to exist before the call, or the error line would be missed.
    Core::LogCapture log;
    chat->SetupAndInit("", "Ana", "ana", nullptr);
    EXPECT_TRUE(log.Contains(Core::LogLevel::Error, "You are trying to init a Chat that was not setted up"));
    EXPECT_FALSE(chat->Initialized);
}

}  // namespace
}  // namespace ZQ::Lobby

namespace ZQ::Lobby {
namespace {

// The online table's score panel hosting the game's chat panel.
TEST_F(PopupsTest, TheTablesScorePanelHostsTheChatWithItsMarker) {
    // The shared panel needs a parent before Instance is first used. It is taken away again at the
    // end, because the root belongs to this test while the parent setting is class-wide.
    Chat::UIChat::SetParent(&root);
    auto* info = root.Add<Table::UIGameInfo>();
    Table::HostChatPanel(*info);
    EXPECT_TRUE(info->ChatButton()->visible);
    auto& chat = Chat::UIChat::Instance();
    chat.SetRoster([](const std::string&) { return Chat::ChatSender{"Ana", false, false}; });
    chat.HandleMessageReceived("ana", Core::ToJson(Chat::ChatMessage{"Ana", "truco!", TeamsName::A, true}));
    EXPECT_TRUE(info->ChatUnread());
    // Raising the button's own event runs the handler that HostChatPanel connected, so the marker
    // clearing and the chat opening are checked along the player's path.
    info->ChatButton()->OnClick.Raise();
    EXPECT_FALSE(info->ChatUnread());
    EXPECT_TRUE(chat.IsOpen());
    root.RemoveChild(info);
    EXPECT_FALSE(chat.onDispatchNewMessageNotification) << "the notice does not outlive the table";
    Chat::UIChat::SetParent(nullptr);
}

}  // namespace
}  // namespace ZQ::Lobby
