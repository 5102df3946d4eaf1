// The main menu: the game form, the offline match options, the side menu's switches and entries,
// the profile, the logo's taps, the back key, and the analytics of a whole visit.
#include "app/global_save.h"
#include "core/key_value_store.h"
#include "shell_test_fixture.h"
#include "ui/house_ads/house_promo.h"
#include "ui/info/ui_faq_popup.h"
#include "ui/info/ui_news_popup.h"
#include "ui/info/ui_notification_popup.h"
#include "ui/info/ui_rules_popup.h"
#include "ui/menu/links.h"
#include "ui/menu/ui_main_menu.h"
#include "ui/menu/ui_match_panel_setup.h"
#include "ui/menu/ui_menu_options.h"
#include "ui/menu/ui_quit_popup.h"
#include "ui/profile/ui_avatar_selection.h"
#include "ui/profile/ui_nickname_selection.h"
#include "ui/profile/ui_profile_popup.h"
#include "ui/ui_texts.h"

namespace QuilloTest {
namespace {

using ZQ::GameMode;
using ZQ::App::GlobalSave;
using ZQ::UI::UIMainMenu;

// Holds the menu on show and the addresses it asked to open. The hooks that tests set are static,
// so whatever a test puts there has to be taken out in TearDown.
class MainMenuTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Reports success without opening anything. It captures the fixture, so it must be gone
        // before the fixture is.
        ZQ::UI::Links::SetOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        // The back key's list is shared by the whole program; an entry left by an earlier test
        // would take the first press.
        ZQ::UI::AndroidBackButton::Instance()->OnClearAll();
    }
    void TearDown() override {
        ZQ::UI::Links::SetOpener(nullptr);
        // The tests' handlers capture local variables by reference. Those are dead by now, and a
        // later menu that called a handler would write to them.
        UIMainMenu::GoOnline = nullptr;
        ZQ::UI::UIMenuOptions::OpenTutorial = nullptr;
        UIMainMenu::OnDebugTaps().Clear();
        ShellTest::TearDown();
    }
    // Anything a test wants the menu to start with must be stored before this call. The root holds
    // the menu; the pointer kept here is for looking at it.
    UIMainMenu* Show() {
        menu = root.Add<UIMainMenu>();
        menu->SetActive(true);
        Advance(0.1f);
        return menu;
    }
    // Call after Show, as it uses the menu without a check. Time moves on even if the news did not
    // open, so what follows starts from the same moment either way.
    void CloseNews() {
        if (menu->NewsPopup()->visible) menu->NewsPopup()->Hide();
        Advance(0.3f);
    }

    // Null until Show has run.
    UIMainMenu* menu = nullptr;
    std::vector<std::string> opened;
};

TEST_F(MainMenuTest, TheStoredFormIsShownAndAChoiceIsStoredAtOnce) {
    GlobalSave::GAME_MODE(1);
    Show();
    EXPECT_EQ(ZQ::GameSetup::GameMode, GameMode::Mineiro);
    EXPECT_EQ(menu->MineiroPicture()->alpha, 1.0f);
    EXPECT_LT(menu->PaulistaPicture()->alpha, 1.0f);
    menu->PaulistaToggle()->OnClick.Raise();
    EXPECT_EQ(GlobalSave::GAME_MODE(), 0);
    EXPECT_EQ(menu->PaulistaPicture()->alpha, 1.0f);
    // The first event comes from showing the stored form, before anything was chosen.
    EXPECT_EQ(RecordedEvents(), (std::vector<std::string>{"Menu:DeckType:Mineiro", "Menu:DeckType:Paulista"}));
}

TEST_F(MainMenuTest, TheMatchOptionsPreselectWhatWasStoredAndStoreTheNewChoice) {
    // Four players, five sets, and 1 for the table; the two zeros come back below as the clean
    // deck and the visible iron hand.
    GlobalSave::SaveMatchSettings(4, 5, 0, 0, 1);
    ZQ::GameSetup::SetBotLevel(ZQ::BotLevel::Expert, false);
    Show();
    CloseNews();
    menu->MatchSettings()->Open(0);
    auto* panel = menu->MatchSettings()->Panel();
    EXPECT_EQ(panel->SelectedTeam(), 4);
    EXPECT_EQ(panel->SelectedSetsCount(), 5);
    EXPECT_EQ(panel->SelectedDeck(), ZQ::DeckType::Clean);
    EXPECT_EQ(panel->SelectedIronHandMode(), ZQ::IronHandType::Visible);
    EXPECT_EQ(panel->SelectedTable(), ZQ::TableType::Alternative);
    EXPECT_EQ(panel->SelectedBotLevel(), ZQ::BotLevel::Expert);
    // Pills count from 0: the third team pill stands for six players and the second set pill for
    // three sets, as the values stored below show.
    panel->Teams()->Pill(2)->OnClick.Raise();
    panel->Sets()->Pill(1)->OnClick.Raise();
    panel->DeckSwitch()->ChangeOption(1);
    panel->BotLevelSwitch()->ChangeOption(1);  // Expert to Normal (the switch wraps round)
    EXPECT_EQ(panel->Rows(), 6);
    // The store is read after this call. The table was not touched, so its 1 must come through
    // unchanged.
    menu->MatchSettings()->OnClickPlay();
    EXPECT_EQ(ZQ::GameSetup::SelectedBotLevel, ZQ::BotLevel::Normal);
    EXPECT_EQ(GlobalSave::NUM_OF_PLAYERS(), 6);
    EXPECT_EQ(GlobalSave::NUM_OF_SETS(), 3);
    EXPECT_EQ(GlobalSave::DECK_TYPE(), 1);
    EXPECT_EQ(GlobalSave::TABLE_TYPE(), 1);
    EXPECT_EQ(loads, std::vector<ZQ_Scenes>{ZQ_Scenes::GAME_OFFLINE});
}

TEST_F(MainMenuTest, TenQuickTapsOnTheLogoRaiseTheDebugHook) {
    // Hides the fixture's list of the same name; here it counts how often the hook was raised.
    int opened = 0;
    UIMainMenu::OnDebugTaps().Add([&] { ++opened; });
    Show();
    // Nine taps half a second apart belong to one run, as each gap is under a second, but they are
    // one short of ten.
    for (int i = 0; i < 9; ++i) {
        menu->ClickLogo();
        Advance(0.5f);
    }
    EXPECT_EQ(opened, 0);
    Advance(1.1f);  // a pause longer than a second starts the count again
    // Had the nine taps before the pause still counted, the first of these would have been the
    // tenth.
    for (int i = 0; i < 9; ++i) {
        menu->ClickLogo();
        Advance(0.2f);
    }
    EXPECT_EQ(opened, 0);
    menu->ClickLogo();
    EXPECT_EQ(opened, 1);
}

TEST_F(MainMenuTest, TheBackKeyClosesTheNewestPanelThenAsksBeforeQuitting) {
    Show();
    CloseNews();
    menu->Options()->Open();
    Advance(0.6f);
    // Opened after the side menu, so it is the newest panel: the first press must close this alone
    // and leave the side menu open, and the second closes the side menu.
    menu->Options()->openFAQ();
    Advance(0.3f);
    Back();
    Advance(0.3f);
    EXPECT_FALSE(menu->FAQPopup()->visible);
    EXPECT_TRUE(menu->Options()->IsOpen());
    Back();
    Advance(0.6f);
    EXPECT_FALSE(menu->Options()->visible);
    EXPECT_FALSE(menu->QuitPopup()->visible);
    Back();
    Advance(0.3f);
    ASSERT_TRUE(menu->QuitPopup()->visible) << "with nothing open the back key asks before quitting";
    bool quit = false;
    // Stands in for quitting, so the test program goes on and can see whether it was asked to end.
    menu->QuitPopup()->onQuit = [&] { quit = true; };
    // Back on the question counts as a no: the popup closes and onQuit is not called. Only Confirm
    // calls it in this test.
    Back();
    Advance(0.3f);
    EXPECT_FALSE(menu->QuitPopup()->visible);
    EXPECT_FALSE(quit);
    Back();
    Advance(0.3f);
    menu->QuitPopup()->Confirm();
    EXPECT_TRUE(quit);
}

TEST_F(MainMenuTest, OnlineGoesThroughTheVersionCheckToTheGoOnlineStep) {
    int online = 0;
    UIMainMenu::GoOnline = [&] { ++online; };
    Show();
    menu->OnClickOnline();
    EXPECT_EQ(online, 1);
    // Without this step the same click must end in a message, not in a call through an empty
    // function.
    UIMainMenu::GoOnline = nullptr;
    menu->OnClickOnline();
    ASSERT_TRUE(ZQ::UI::UIGenericPopupMessage::Exists());
    EXPECT_EQ(ZQ::UI::UIGenericPopupMessage::Instance()->Body(), "Online play is coming soon. Meanwhile, practise against the bots!");
}

TEST_F(MainMenuTest, EveryTutorialEntryOpensItsFormThroughTheOneTutorialOpening) {
    std::vector<GameMode> opened;
    ZQ::UI::UIMenuOptions::OpenTutorial = [&](GameMode form) { opened.push_back(form); };
    Show();
    CloseNews();
    // Makes Mineiro the form on show, which the start screen's entry must pass on. The side menu's
    // entries ignore it, hence Paulista second in the list.
    menu->MineiroToggle()->OnClick.Raise();
    // The start screen's entry opens the form it shows; the side menu's, their own.
    static_cast<ZQ::Platform::UIButton*>(menu->Find("Tutorial"))->OnClick.Raise();
    menu->Options()->ClickTutorialPaulista();
    menu->Options()->ClickTutorialMineiro();
    EXPECT_EQ(opened, (std::vector<GameMode>{GameMode::Mineiro, GameMode::Paulista, GameMode::Mineiro}));
    EXPECT_FALSE(ZQ::UI::UIGenericPopupMessage::Exists());
    // With no tutorial in the program the entries say so, and open nothing.
    ZQ::UI::UIMenuOptions::OpenTutorial = nullptr;
    menu->Options()->ClickTutorialPaulista();
    // Still the three from before the hook was taken away.
    EXPECT_EQ(opened.size(), 3u);
    ASSERT_TRUE(ZQ::UI::UIGenericPopupMessage::Exists());
    EXPECT_EQ(ZQ::UI::UIGenericPopupMessage::Instance()->Body(), ZQ::UI::Word("txt_menu_tutorial_coming-soon"));
}

TEST_F(MainMenuTest, AChosenPromotionWaitsForTheMenuUnlessItWasChosenWhileOnline) {
    std::vector<GameMode> opened;
    ZQ::UI::UIMenuOptions::OpenTutorial = [&](GameMode form) { opened.push_back(form); };
    Show();
    CloseNews();
    // On the menu: at once.
    UIMainMenu::QueuePromo(ZQ::UI::HousePromo::Tutorial);
    EXPECT_EQ(opened.size(), 1u);
    // Elsewhere (a table): the next time the menu shows.
    menu->SetActive(false);
    // The call is static, so it works with the menu hidden; the choice is kept until the next
    // SetActive(true).
    UIMainMenu::QueuePromo(ZQ::UI::HousePromo::Tutorial);
    EXPECT_EQ(opened.size(), 1u);
    menu->SetActive(true);
    EXPECT_EQ(opened.size(), 2u);
    // In the lobby or a room: never.
    menu->SetActive(false);
    // The controller's existence is what counts as being online, so the choice below is made while
    // online.
    ZQ::App::Global::CreateNetworkController();
    UIMainMenu::QueuePromo(ZQ::UI::HousePromo::Tutorial);
    menu->SetActive(true);
    EXPECT_EQ(ZQ::App::Global::networkController(), nullptr) << "the menu let online play go";
    EXPECT_EQ(opened.size(), 2u);
    // Hiding and showing once more tells a dropped choice from a delayed one: a delayed one would
    // open now and make three.
    menu->SetActive(false);
    menu->SetActive(true);
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(MainMenuTest, TheSideMenuShowsAndStoresTheSettings) {
    // A volume of 0 is how sound is switched off, so the sound switch must show off while the
    // music switch shows on.
    ZQ::App::Global::SFX_VOLUME(0);
    // Written under its key without going through the menu, so the switch must take its state from
    // the store.
    ZQ::Core::KeyValueStore::Main().SetInt(GlobalSave::KEY_NOTIFICATION, 1);
    Show();
    auto* options = menu->Options();
    options->Open();
    EXPECT_TRUE(options->MusicToggle()->IsOn());
    EXPECT_FALSE(options->SoundToggle()->IsOn());
    EXPECT_TRUE(options->NotificationToggle()->IsOn());
    options->NotificationToggle()->UpdateToggle(false);
    // Closing and opening again makes the switch show its state anew.
    options->Hide();
    Advance(0.6f);
    options->Open();
    EXPECT_FALSE(options->NotificationToggle()->IsOn()) << "the switch shows the value it last stored";
    // The argument is a step from the present language, not an index, so the result hangs on the
    // order of the languages and on the one in force.
    options->LanguageSwitch()->ChangeOption(2);  // Español
    EXPECT_EQ(GlobalSave::LANGUAGE(), "es");
    EXPECT_EQ(ZQ::I18n::LanguageManager::CurrentLanguage(), "es");
    EXPECT_EQ(options->LanguageSwitch()->Text()->Text(), "Español");
    // rfind with position 0 can match at the very start alone, so this asks whether the greeting
    // begins with these words.
    EXPECT_EQ(menu->Nickname()->Text().rfind("¡Hola, ", 0), 0u) << "the greeting follows the language at once";
}

TEST_F(MainMenuTest, ADraggedSideMenuClosesPastAShareOfItsWidth) {
    Show();
    auto* options = menu->Options();
    // One share on each side of the limit. The 0.15 in the check below merely tells the two apart.
    for (float share : {0.1f, 0.2f}) {
        options->Open();
        Advance(0.6f);
        options->BeginDragSideMenu(500);
        options->DragSideMenu(500 - share * ZQ::UI::UIMenuOptions::PANEL_WIDTH);
        options->EndDragSideMenu();
        Advance(0.6f);
        EXPECT_EQ(options->visible, share < 0.15f) << share;
        if (options->visible) {
            // A menu that stays must slide all the way back, not rest where it was let go.
            EXPECT_EQ(options->SideMenu()->position.x, 0.0f);
        }
    }
}

// Puts the three addresses in force as remote settings; an empty string stands for no address.
void PublishLinks(const std::string& store, const std::string& apps, const std::string& mail) {
    ZQ::App::GlobalRemoteVars::ApplyRemoteSettings({ZQ::App::GlobalRemoteVars::ConfigOrigin::Remote, "production",
                                                    ZQ::Core::Json{{"store-url", store}, {"developer-apps-url", apps}, {"support-mail", mail}}});
}

// The links are the remote configuration's: one without an address is not offered, and those
// left stay one under the other.
TEST_F(MainMenuTest, OnlyLinksWithAnAddressAreOffered) {
    struct Case {
        const char* store;
        const char* apps;
        const char* mail;
    };
    const Case cases[] = {{"", "", ""}, {"https://store.example.org/q", "", ""}, {"", "https://apps.example.org", "help@example.org"},
                          {"https://store.example.org/q", "https://apps.example.org", "help@example.org"}};
    Show();
    CloseNews();
    auto* options = menu->Options();
    for (const auto& c : cases) {
        // Published before the menu opens, and again in each round, so every opening must show the
        // links then in force.
        PublishLinks(c.store, c.apps, c.mail);
        options->Open();
        const std::string where = std::string(c.store) + "|" + c.apps + "|" + c.mail;
        // The first character of an empty C string is its terminator, so this is true exactly when
        // there is an address.
        EXPECT_EQ(options->RateEntry()->visible, *c.store != 0) << where;
        EXPECT_EQ(options->MoreAppsEntry()->visible, *c.apps != 0) << where;
        if (*c.apps && !*c.store) {
            EXPECT_EQ(options->MoreAppsEntry()->position.y, options->RateEntry()->position.y) << "no gap";
        }
        options->openFAQ();
        EXPECT_EQ(menu->FAQPopup()->ContactButton()->visible, *c.mail != 0) << where;
        // Called even when the contact button is hidden. The two rows without a mail address must
        // open nothing, and the other two add one address each, which makes the two expected
        // below.
        menu->FAQPopup()->SendEmail();
        menu->FAQPopup()->Hide();
        options->Hide();
        Advance(0.6f);
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"mailto:help@example.org?subject=%5BQuillo%20Truco%5D%20Frequently%20asked%20questions",
                                                "mailto:help@example.org?subject=%5BQuillo%20Truco%5D%20Frequently%20asked%20questions"}))
        << "no mail to nobody";
}

// A whole visit to the menu, and the design events it leaves in the local file, in order.
TEST_F(MainMenuTest, AScriptedVisitRecordsItsDesignEvents) {
    // The later steps lean on these: the mail needs an address to be opened at all, and the rating
    // opens the store address.
    PublishLinks("https://store.example.org/quillo", "https://apps.example.org", "help@example.org");
    Show();
    CloseNews();
    menu->MineiroToggle()->OnClick.Raise();
    // Find goes by name and the cast is unchecked, so the node of this name has to be a button.
    static_cast<ZQ::Platform::UIButton*>(menu->Find("PlayOffline"))->OnClick.Raise();
    menu->MatchSettings()->Hide();
    Advance(0.3f);
    auto* options = menu->Options();
    options->Open();
    options->MusicToggle()->UpdateToggle(false);
    options->SoundToggle()->UpdateToggle(false);
    options->VibrationToggle()->UpdateToggle(false);
    options->NotificationToggle()->UpdateToggle(true);
    options->openNews();
    menu->NewsPopup()->Hide();
    options->openNotification();
    menu->NotificationPopup()->Hide();
    options->openFAQ();
    menu->FAQPopup()->SendEmail();
    menu->FAQPopup()->Hide();
    options->openRules(GameMode::Paulista);
    options->openRules(GameMode::Mineiro);
    options->ClickRate();
    // No tutorial hook is set in this test, and the expected list has no event for this click.
    options->ClickTutorialMineiro();
    Advance(0.3f);
    menu->NicknamePopup()->Show();
    menu->NicknamePopup()->InputField()->SetText("Zeca");
    // The new name is checked after the popup has closed, both in the player's data and in the
    // greeting.
    menu->NicknamePopup()->ClickClose();
    menu->AvatarPopup()->Show();
    Advance(0.1f);
    // The fourth avatar, as they count from 0; at() throws if there are fewer.
    menu->AvatarPopup()->SelectToggleAndUpdateScroll(menu->AvatarPopup()->Toggles().at(3));
    menu->AvatarPopup()->ClickClose();
    // With no GoOnline step set this leaves no event either, so the avatar's stays the last.
    menu->OnClickOnline();
    // Compared whole and in order, so an extra or misplaced event fails just as a missing one
    // does. The first entry comes from showing the menu, the second from the toggle.
    const std::vector<std::string> expected = {
        "Menu:DeckType:Paulista",
        "Menu:DeckType:Mineiro",
        "Menu:Play:Offline",
        "Settings:Setup:BGM:False",
        "Settings:Setup:SFX:False",
        "Settings:Setup:Vibrate:False",
        "Settings:Setup:Notifications:True",
        "Settings:News",
        "Settings:Notifications",
        "Settings:FAQ",
        "Settings:FAQ:ClickEmail",
        "Settings:Rules:Paulista",
        "Settings:Rules:Mineiro",
        "Settings:More:Rate",
        "Menu:Profile:ChangeName",
        "Menu:Profile:ChangeAvatar",
    };
    EXPECT_EQ(RecordedEvents(), expected);
    // One mail and one store page, in the order of the calls.
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "mailto:help@example.org?subject=%5BQuillo%20Truco%5D%20Frequently%20asked%20questions");
    EXPECT_EQ(opened[1], "https://store.example.org/quillo");
    EXPECT_EQ(ZQ::QuilloTruco::Data::QuilloTruco_Data::LocalPlayer().NickName(), "Zeca");
    EXPECT_EQ(menu->Nickname()->Text(), "Hi, Zeca!");
}

}  // namespace
}  // namespace QuilloTest
