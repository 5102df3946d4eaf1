/*
 * Builds the menu's widgets and popups once, hidden, in the constructor, then fills them with the
 * player's data each time the screen initializes. Clicks go through small handlers to the popups,
 * the scene loader or the online check, and the popups reach each other through callbacks wired
 * here. The chosen form is kept in GameSetup and in the saved settings, and the two cards only
 * mirror it. Profile listeners last from OnInitialize to OnDispose, while the language listener
 * lasts as long as the object. A promotion chosen while the menu is away waits in a static slot
 * for the next initialization.
 */
#include "ui/menu/ui_main_menu.h"

#include "app/global.h"
#include "app/global_save.h"
#include "app/quillo_truco_data.h"
#include "core/log.h"
#include "core/routines.h"
#include "i18n/language_manager.h"
#include "platform/app.h"
#include "ui/analytics_sink.h"
#include "ui/backble_object.h"
#include "ui/info/ui_faq_popup.h"
#include "ui/info/ui_news_popup.h"
#include "ui/info/ui_notification_popup.h"
#include "ui/info/ui_rules_popup.h"
#include "ui/menu/menu_music.h"
#include "ui/menu/online_entry.h"
#include "ui/menu/ui_match_panel_setup.h"
#include "ui/menu/ui_menu_options.h"
#include "ui/menu/ui_quit_popup.h"
#include "ui/profile/ui_avatar_selection.h"
#include "ui/profile/ui_nickname_selection.h"
#include "ui/profile/ui_profile_image.h"
#include "ui/profile/ui_profile_popup.h"
#include "ui/scene_loader.h"
#include "ui/splash/ui_seasonal_images_settings.h"
#include "ui/ui_fit_text.h"
#include "ui/ui_generic_popup_message.h"
#include "ui/ui_texts.h"
#include "ui/ui_widgets.h"

namespace ZQ::UI {

using namespace Platform;
namespace App = ZQ::App;  // not Platform::App, the window, which the line above also brings in
using QuilloTruco::Data::QuilloTruco_Data;

namespace {
// Subtracting this turns a distance from the design's top into an offset from the window's middle:
// the logo's 190 becomes 190 - 960 = -770, which is 770 units above the middle.
constexpr float DESIGN_MIDDLE = 960;  // half the design's height: positions are measured from the top
}  // namespace

// The event is created on first use and belongs to no menu object, so a handler can attach before
// a menu exists and stays attached when the menu is rebuilt. Attaching again for each menu would
// make it run several times per ten taps.
Core::Event<>& UIMainMenu::OnDebugTaps() {
    static Core::Event<> taps;
    return taps;
}

UIMainMenu::UIMainMenu() : UIScreenBase("MainMenu", UIScreen::MAIN_MENU) {
    RegisterInstance(this);
    Stretch();
    auto* felt = Add<UIImage>("Table", "Table/table_classic");
    felt->Stretch();
    _frame = Add<UIImage>("Frame");
    _frame->Stretch();
    auto* logo = Add<UIButton>("Logo", "");
    // The logo, the forms and the buttons keep the design's 1920 units between them and stand in
    // the middle of a taller window (a phone narrower than 9:16).
    logo->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    logo->pivot = {0.5f, 0};
    logo->position = {0, 190 - DESIGN_MIDDLE};
    logo->size = {800, 400};
    logo->normalColor = Color::Rgb(0xffffff);
    logo->pressedColor = Color::Rgb(0xdddddd);
    logo->OnClick.Add([this] { ClickLogo(); });
    _logo = logo;
    BuildTopBar();
    BuildForms();
    BuildActions();
    BuildTourEntry();
    _version = Add<UIText>("Version");
    _version->SetAnchors({0, 1}, {1, 1});
    _version->pivot = {0.5f, 1};
    _version->position = {0, -40};
    _version->size = {-80, 50};
    _version->fontSize = 30;
    _version->color = Style::TEXT_MUTED;
    BuildPopups();
    _logoTaps.OnTenTaps.Add([] { OnDebugTaps().Raise(); });
    // A language chosen in the side menu shows at once in the greeting too.
    _languageListener = I18n::LanguageManager::RegisterLangChangeEvent([this] {
        // The greeting is formatted text with the name inside, so it has to be composed again for
        // the new language. Before initialization there is nothing to refresh, as OnInitialize
        // sets the greeting itself.
        if (Initialized()) OnChangePlayerNickname(QuilloTruco_Data::LocalPlayer().NickName());
    });
    // The menu itself is the bottom of the back-key stack: with nothing open, back asks to quit.
    auto* back = Add<BackbleObject>();
    back->persistent = true;
    back->OnReturn.Add([this] { AskToQuit(); });
    visible = false;
}

// The listeners capture this object, so none may stay registered after it is gone. Unsubscribe
// also covers a menu destroyed without OnDispose, and does nothing if that already ran.
UIMainMenu::~UIMainMenu() {
    I18n::LanguageManager::UnregisterLangChangeEvent(_languageListener);
    Unsubscribe();
}

void UIMainMenu::BuildTopBar() {
    auto* menu = AddMenuButton(this, "MenuButton", 120);
    menu->SetAnchors({0, 0}, {0, 0});
    menu->pivot = {0, 0};
    menu->position = {36, 40};
    // _options does not exist yet at this point. The handler reads the member at the click, by
    // which time BuildPopups has filled it, and the other popup handlers rely on the same order.
    menu->OnClick.Add([this] { _options->Open(); });
    auto* profile = Add<UIButton>("Profile", "");
    profile->SetAnchors({1, 0}, {1, 0});
    profile->pivot = {1, 0};
    profile->position = {-36, 36};
    profile->size = {700, 128};
    profile->cornerRadius = 64;
    profile->normalColor = Color::Rgb(0x000000, 110);
    profile->pressedColor = Color::Rgb(0x000000, 170);
    profile->OnClick.Add([this] { _profilePopup->Show(); });
    auto* ring = profile->Add<UIImage>("Ring");
    ring->SetAnchors({0, 0.5f}, {0, 0.5f});
    ring->pivot = {0, 0.5f};
    ring->position = {10, 0};
    ring->size = {108, 108};
    ring->cornerRadius = 54;
    ring->tint = Style::GOLD;
    _playerAvatar = ring->Add<UIProfileImage>("Avatar");
    _playerAvatar->Stretch(5);
    // The ring is 108 wide and the avatar is inset by 5 on each side, leaving 98; a radius of 49
    // is half of that and makes the picture round.
    _playerAvatar->cornerRadius = 49;
    _playerNickname = profile->Add<UIText>("Nickname");
    _playerNickname->Stretch();
    _playerNickname->position = {60, 0};
    // The text is 700 - 160 = 540 wide and moved right by 60 to clear the ring, which ends 10 +
    // 108 = 118 from the button's left edge.
    _playerNickname->size = {-160, -20};
    _playerNickname->fontSize = 40;
    _playerNickname->bold = true;
    // The name is the player's own text, so markup typed into it must show as plain characters.
    _playerNickname->rich = false;
    _playerNickname->align = TextAlign::Left;
    FitText(_playerNickname, 26);
}

// Returns the card and hands its picture back through `image`, which must not be null, because
// ShowForm later changes both.
UIButton* UIMainMenu::AddFormCard(const std::string& name, const std::string& picture, float x, UIImage** image) {
    auto* card = Add<UIButton>(name, "");
    card->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    card->pivot = {0.5f, 0};
    card->position = {x, 650 - DESIGN_MIDDLE};
    card->size = {470, 250};
    card->cornerRadius = 44;
    card->Label()->visible = false;
    *image = card->Add<UIImage>("Picture", picture);
    (*image)->Stretch(16);
    return card;
}

void UIMainMenu::BuildForms() {
    // Cards 470 wide centred at -250 and 250 cover -485 to -15 and 15 to 485, leaving a gap of 30
    // between them.
    _paulista = AddFormCard("Paulista", "Logos/logo_paulista", -250, &_imgPaulista);
    _mineiro = AddFormCard("Mineiro", "Logos/logo_mineiro", 250, &_imgMineiro);
    _paulista->OnClick.Add([this] { SelectForm(GameMode::Paulista); });
    _mineiro->OnClick.Add([this] { SelectForm(GameMode::Mineiro); });
}

void UIMainMenu::BuildActions() {
    // Takes y from the design's top, so 980 lands 980 - 960 = 20 below the middle, and returns the
    // button so that its click handler can be chained on.
    auto place = [](UIButton* b, float x, float y) {
        b->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        b->pivot = {0.5f, 0};
        b->position = {x, y - DESIGN_MIDDLE};
        return b;
    };
    place(AddRaisedButton(this, "PlayOffline", Color::Rgb(0xe65100), {820, 180}, "txt_menu_play-offline"), 0, 980)
        ->OnClick.Add([this] { _UIMatchSettingsPopup->Open(0); });
    place(AddRaisedButton(this, "PlayOnline", Color::Rgb(0x1565c0), {820, 160}, "txt_menu_play-online"), 0, 1210)
        ->OnClick.Add([this] { OnClickOnline(); });
    // Two buttons 400 wide at -210 and 210 span -410 to 410, the same 820 as the wide buttons
    // above, with 20 between them.
    place(AddRaisedButton(this, "Tutorial", Color::Rgb(0x2e7d32), {400, 140}, "txt_menu_tutorial"), -210, 1420)
        ->OnClick.Add([this] { OnClickTutorial(); });
    place(AddRaisedButton(this, "Rules", Color::Rgb(0x2e7d32), {400, 140}, "txt_menu_rules"), 210, 1420)
        ->OnClick.Add([this] { OpenRules(GameSetup::GameMode); });
}

void UIMainMenu::BuildTourEntry() {
    // Decided once, while the menu is being constructed: OpenTour must be set before that for the
    // button to appear, and must stay set while the button can be clicked.
    if (!OpenTour) return;
    auto* tour = AddRaisedButton(this, "Tour", Color::Rgb(0x6a1b9a), {820, 140}, "txt_menu_tour");
    tour->SetAnchors({0.5f, 0}, {0.5f, 0});
    tour->pivot = {0.5f, 0};
    tour->position = {0, 1600};
    tour->OnClick.Add([] { OpenTour(); });
}

void UIMainMenu::BuildPopups() {
    _UIMatchSettingsPopup = Add<UIMatchSettingsPopup>();
    _options = Add<UIMenuOptions>();
    _profilePopup = Add<UIProfilePopup>();
    _nicknamePopup = Add<UINicknameSelection>();
    _avatarPopup = Add<UIAvatarSelection>();
    _newsPopup = Add<UINewsPopup>();
    _notificationPopup = Add<UINotificationPopup>();
    _faqPopup = Add<UIFAQPopup>();
    _rulesPaulista = Add<UIRulesPopup>(GameMode::Paulista);
    _rulesMineiro = Add<UIRulesPopup>(GameMode::Mineiro);
    _quitPopup = Add<UIQuitPopup>();
    // Opened from another popup, these stand over it.
    _nicknamePopup->order = 520;
    _avatarPopup->order = 520;
    // The popups don't hold pointers to one another; they call these functions, and the menu,
    // which owns them all, decides what opens.
    _profilePopup->openNickname = [this] { _nicknamePopup->Show(); };
    _profilePopup->openAvatar = [this] { _avatarPopup->Show(); };
    _options->openNews = [this] { _newsPopup->Open(); };
    _options->openNotification = [this] { _notificationPopup->Show(); };
    _options->openFAQ = [this] { _faqPopup->Show(); };
    _options->openRules = [this](GameMode mode) { OpenRules(mode); };
    // The highest order given here, so the quit question stands over the side menu (400) and the
    // nickname and avatar popups (520).
    _quitPopup->order = 600;
}

void UIMainMenu::OnInitialize() {
    UIScreenBase::OnInitialize();
    // Online play always starts again from a fresh connection once the player is back here.
    App::Global::DeleteNetworkController();
    App::Global::DeleteChatController();
    MenuMusic::Start();
    ShowForm(App::GlobalSave::GAME_MODE() == 1 ? GameMode::Mineiro : GameMode::Paulista);
    ToggleValueChanged();
    // Drops listeners left from an earlier initialization, so that one without a dispose in
    // between does not register them twice.
    Unsubscribe();
    auto& profile = QuilloTruco_Data::LocalPlayer();
    _avatarListener = profile.onChangeAvatarUpdate.Add([this](const std::string& avatar) { _playerAvatar->UpdateAvatar(avatar); });
    // The listener hears only later changes, so the current avatar is set by hand; the nickname
    // below needs the same.
    _playerAvatar->UpdateAvatar(profile.Avatar());
    _nicknameListener = profile.onChangeNicknameUpdate.Add([this](const std::string& name) { OnChangePlayerNickname(name); });
    OnChangePlayerNickname(profile.NickName());
    _UIMatchSettingsPopup->CallbackClickPlay = [this] { OnClickedPlay(); };
    const auto& looks = UISeasonalImagesSettings::Current();
    _logo->SetPicture(looks.GetSeasonalLogo());
    _frame->SetPicture(looks.GetTableFrame(TableType::Classic));
    _version->SetText(App::Global::GameVersion());
    if (_newsPopup->ShouldOpen()) _newsPopup->ForceOpen();
    // The slot is emptied before the promotion is handled, so it runs once. It comes last because
    // OtherForm flips GameSetup's form, which ToggleValueChanged has just loaded from the saved
    // one, and because the options popup needs its play callback.
    if (auto promo = std::exchange(_pendingPromo, std::nullopt)) HandlePromo(*promo);
}

void UIMainMenu::OnDispose() {
    UIScreenBase::OnDispose();
    Unsubscribe();
}

// Removes the two profile listeners and sets their ids to 0, which means "not registered", so
// repeated calls are harmless. The language listener is left alone, as it belongs to the object's
// whole life.
void UIMainMenu::Unsubscribe() {
    if (_avatarListener == 0 && _nicknameListener == 0) return;
    auto& profile = QuilloTruco_Data::LocalPlayer();
    profile.onChangeAvatarUpdate.Remove(_avatarListener);
    profile.onChangeNicknameUpdate.Remove(_nicknameListener);
    _avatarListener = _nicknameListener = 0;
}

// Uses the same real-time clock as ClickLogo, since the expiry set by a tap is compared here. A
// tap at 12.0 expires at 13.0, so a frame at 13.02 clears the count.
void UIMainMenu::Update(float) { _logoTaps.Update(Core::Scheduler::Main().RealTime()); }

// Only paints the cards: gold and opaque for the chosen form, dark and faded for the other. The
// form itself is changed by the callers.
void UIMainMenu::ShowForm(GameMode mode) {
    const bool mineiro = mode == GameMode::Mineiro;
    auto look = [](UIButton* card, UIImage* picture, bool on) {
        card->normalColor = on ? Style::GOLD : Color::Rgb(0x000000, 90);
        card->pressedColor = on ? Style::Darker(Style::GOLD, 0.1f) : Color::Rgb(0x000000, 150);
        picture->alpha = on ? 1.0f : 0.45f;
    };
    look(_paulista, _imgPaulista, !mineiro);
    look(_mineiro, _imgMineiro, mineiro);
}

void UIMainMenu::SelectForm(GameMode mode) {
    // Tapping the chosen card again changes nothing and reports nothing, but only when the running
    // form and the saved one both match; if either differs, the choice is applied in full.
    if (mode == GameSetup::GameMode && App::GlobalSave::GAME_MODE() == int(mode)) return;
    ShowForm(mode);
    GameSetup::SetGameMode(mode);
    AnalyticsSink::Send(std::string("Menu:DeckType:") + ToString(mode));
}

// Works in the opposite direction to SelectForm: the saved value decides, with 1 meaning Mineiro
// and any other number Paulista, and GameSetup and the cards follow it.
void UIMainMenu::ToggleValueChanged() {
    const GameMode mode = App::GlobalSave::GAME_MODE() == 1 ? GameMode::Mineiro : GameMode::Paulista;
    GameSetup::SetGameMode(mode);
    ShowForm(mode);
    AnalyticsSink::Send(std::string("Menu:DeckType:") + ToString(mode));
}

void UIMainMenu::OnChangePlayerNickname(const std::string& text) {
    _playerNickname->SetText(WordFormat("txt_menu_profile_name", {text}));
}

void UIMainMenu::OnClickedPlay() {
    // The match scene shows its table screen once it is active.
    SceneLoader::Load(ZQ_Scenes::GAME_OFFLINE, [] { MenuMusic::Stop(); });
}

bool UIMainMenu::CheckForServerLatestVersion() const { return OnlineEntry::CheckForServerLatestVersion(); }

void UIMainMenu::OnClickOnline() {
    // GoOnline is read at each click, so it can be connected after the menu was built. The
    // fallback is wrapped as a std::function to give both branches the same type.
    OnlineEntry::CheckVersionThen(GoOnline ? GoOnline : std::function<void()>(&OnlineEntry::ShowComingSoon));
}

void UIMainMenu::OnClickTutorial() { _options->StartTutorial(GameSetup::GameMode); }

void UIMainMenu::ClickLogo() { _logoTaps.ClickLogo(Core::Scheduler::Main().RealTime()); }

void UIMainMenu::OpenRules(GameMode mode) { RulesPopup(mode)->Show(); }

void UIMainMenu::AskToQuit() {
    // A message over everything answers the back key first (or cannot be closed by it).
    if (UIGenericPopupMessage::Exists() && UIGenericPopupMessage::Instance()->visible) return;
    // A quit popup that is already fading out counts as closed, so pressing back during the fade
    // brings it up again; one fully open is left as it is.
    if (!_quitPopup->visible || _quitPopup->IsHiding()) _quitPopup->Show();
}

// Takes one of three ways: handled at once, dropped while a network controller exists, or stored.
// There is a single slot, so a second stored promotion replaces the first.
void UIMainMenu::QueuePromo(HousePromo promo) {
    UIMainMenu* menu = Exists() ? Instance() : nullptr;
    if (menu && menu->visible && menu->Initialized()) return menu->HandlePromo(promo);
    if (App::Global::networkController()) {
        Core::Log::Infof("The promotion {} chosen while online is not kept", ToString(promo));
        return;
    }
    _pendingPromo = promo;
}

void UIMainMenu::HandlePromo(HousePromo promo) {
    switch (promo) {
        case HousePromo::OtherForm:
            // Switches to whichever form is not selected, Paulista to Mineiro or back, before the
            // match options open, so the match is set up for the promoted form.
            SelectForm(GameSetup::GameMode == GameMode::Paulista ? GameMode::Mineiro : GameMode::Paulista);
            _UIMatchSettingsPopup->Open(0);
            break;
        case HousePromo::Tutorial: OnClickTutorial(); break;
        case HousePromo::Online: OnClickOnline(); break;
    }
}

}  // namespace ZQ::UI
