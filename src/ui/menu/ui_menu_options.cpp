/*
 * Draws the side menu, a panel that slides in from the left over a dimming background, and applies
 * its settings as they are switched. Open rereads the stored settings into the controls and starts
 * the slide; Hide slides the panel out and only then makes the node invisible. The panel's x
 * position is the shared state: 0 is open, minus PANEL_WIDTH is shut, and the slide, the finger
 * drag and the background's darkness all work from it. Entries that lead to other popups call
 * functions set by the owner, while links go out through Links.
 */
#include "ui/menu/ui_menu_options.h"

#include <algorithm>

#include "app/global.h"
#include "app/global_save.h"
#include "audio/vibrator.h"
#include "core/key_value_store.h"
#include "i18n/language_choice.h"
#include "i18n/language_manager.h"
#include "platform/app.h"
#include "ui/analytics_sink.h"
#include "ui/backble_object.h"
#include "ui/info/ui_notification_popup.h"
#include "ui/menu/links.h"
#include "ui/splash/ui_splash_screen.h"
#include "ui/ui_fit_text.h"
#include "ui/ui_generic_popup_message.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"
#include "ui/ui_widgets.h"

namespace ZQ::UI {

using namespace Platform;
namespace App = ZQ::App;  // not Platform::App, the window, which the line above also brings in
using App::GlobalSave;

namespace {
// Tops of the rows, from the panel's top. Four switches and the language row start at 270, 374,
// 478, 582 and 686; the last is 92 high and ends at 778, above the first entry at 810. Entries are
// 86 high, so a step of 98 leaves 12 between them.
constexpr float SWITCH_TOP = 270, SWITCH_STEP = 104, ENTRY_TOP = 810, ENTRY_STEP = 98;

// Builds a colon-separated event name, for example "Settings:Setup:BGM:True" when the music is
// switched on.
void Report(const char* setting, bool on) {
    AnalyticsSink::Send(std::string("Settings:Setup:") + setting + ":" + (on ? "True" : "False"));
}

// Finds the switch position of the stored language. Position 0 is the system's language and is
// also the answer for any stored value not found at positions 1 to 3.
int LanguageOption() {
    const std::string stored = GlobalSave::LANGUAGE();
    for (int i = 1; i < 4; ++i)
        if (stored == UIMenuOptions::LANGUAGES[i]) return i;
    return 0;
}
}  // namespace

UIMenuOptions::UIMenuOptions() : UINode("SideMenu") {
    Stretch();
    order = 400;
    _backgroundFade = Style::AddBlocker(this);
    _backgroundFade->tint = Color::Rgb(0x000000);
    static_cast<Style::UIBlocker*>(_backgroundFade)->OnTap.Add([this] { Hide(); });
    _sideMenu = Add<UIImage>("Panel");
    _sideMenu->SetAnchors({0, 0}, {0, 1});
    // With the pivot on the left edge, position.x is where that edge stands, which lets sliding,
    // dragging and fading treat 0 as open and -PANEL_WIDTH as just out of view.
    _sideMenu->pivot = {0, 0.5f};
    _sideMenu->size = {PANEL_WIDTH, 0};
    _sideMenu->tint = Style::PANEL;
    // The panel takes the touches on it, so that tapping between its rows does not reach the
    // blocker behind, whose tap closes the menu.
    _sideMenu->raycastTarget = true;
    auto* edge = _sideMenu->Add<UIImage>("Edge");
    edge->SetAnchors({1, 0}, {1, 1});
    edge->pivot = {1, 0.5f};
    edge->size = {6, 0};
    edge->tint = Style::PANEL_BORDER;

    auto* logo = _sideMenu->Add<UIImage>("Logo", "Logos/logo_normal");
    logo->SetAnchors({0.5f, 0}, {0.5f, 0});
    logo->pivot = {0.5f, 0};
    logo->position = {0, 40};
    logo->size = {340, 170};
    auto* close = AddRoundButton(_sideMenu, "Close", "×", 90);
    close->SetAnchors({1, 0}, {1, 0});
    close->pivot = {1, 0};
    close->position = {-30, 30};
    close->OnClick.Add([this] { Hide(); });
    auto* header = Style::AddTitle(_sideMenu, "Title", 200, 44);
    header->upperCase = true;
    Localize(header, "txt_option_title");

    _musicToggleUI = AddSwitchRow("Music", "txt_option_music", SWITCH_TOP);
    _soundToggleUI = AddSwitchRow("Sound", "txt_option_sound", SWITCH_TOP + SWITCH_STEP);
    _vibrationToggleUI = AddSwitchRow("Vibration", "txt_option_vibration", SWITCH_TOP + 2 * SWITCH_STEP);
    _notificationToggleUI = AddSwitchRow("Notifications", "txt_option_notifications", SWITCH_TOP + 3 * SWITCH_STEP);
    _musicToggleUI->OnValueChange.Add([this](bool on) { ToggleMusic(on); });
    _soundToggleUI->OnValueChange.Add([this](bool on) { ToggleSound(on); });
    _vibrationToggleUI->OnValueChange.Add([this](bool on) { ToggleVibration(on); });
    _notificationToggleUI->OnValueChange.Add([this](bool on) { ToggleNotification(on); });

    auto* languageRow = _sideMenu->Add<UIImage>("Language");
    languageRow->SetAnchors({0, 0}, {1, 0});
    languageRow->pivot = {0.5f, 0};
    languageRow->position = {0, SWITCH_TOP + 4 * SWITCH_STEP};
    languageRow->size = {-60, 92};
    languageRow->tint = Style::PANEL_INSET;
    languageRow->cornerRadius = 24;
    auto* languageLabel = AddLabel(languageRow, "Label", "txt_option_language", 38);
    languageLabel->SetAnchors({0, 0}, {0, 1});
    languageLabel->pivot = {0, 0.5f};
    languageLabel->position = {28, 0};
    languageLabel->size = {250, -10};
    FitText(languageLabel, 26);
    // The order of these words must match LANGUAGES, since the option's index is used directly to
    // look up the value to store.
    _language = languageRow->Add<UISwitchOptions>(
        "Switch", std::vector<std::string>{"txt_option_language_system", "txt_option_language_pt", "txt_option_language_es",
                                           "txt_option_language_en"});
    _language->SetAnchors({1, 0.5f}, {1, 0.5f});
    _language->pivot = {1, 0.5f};
    _language->position = {-14, 0};
    _language->size = {480, 84};
    FitText(_language->Text(), 24);
    _language->OnOptionChanged.Add([this](int option) { ChangeLanguage(option); });
    // The option shown is a translated word, so it is set again when the language changes. The id
    // is kept because the handler captures this object and the destructor has to remove it.
    _languageListener = I18n::LanguageManager::RegisterLangChangeEvent([this] { _language->SetText(); });

    AddEntry("TutorialPaulista", "txt_option_tutorial_paulista", ENTRY_TOP)->OnClick.Add([this] { ClickTutorialPaulista(); });
    AddEntry("TutorialMineiro", "txt_option_tutorial_mineiro", ENTRY_TOP + ENTRY_STEP)->OnClick.Add([this] { ClickTutorialMineiro(); });
    AddEntry("News", "txt_option_news", ENTRY_TOP + 2 * ENTRY_STEP)->OnClick.Add([this] {
        // The owner sets these functions after construction; until then the entry can be tapped
        // without effect. The notice, FAQ and rules entries follow the same rule.
        if (openNews) openNews();
    });
    auto* notice = AddEntry("Notice", "txt_option_notice", ENTRY_TOP + 3 * ENTRY_STEP);
    notice->OnClick.Add([this] {
        if (openNotification) openNotification();
    });
    auto* marker = notice->Add<UIImage>("New");
    marker->SetAnchors({1, 0.5f}, {1, 0.5f});
    marker->pivot = {1, 0.5f};
    marker->position = {-90, 0};
    marker->size = {30, 30};
    marker->cornerRadius = 15;
    marker->tint = Color::Rgb(0xe53935);
    // Kept so that Open can show or hide the red dot according to whether a notification is
    // unread.
    newNotification = marker;
    AddEntry("FAQ", "txt_option_faq", ENTRY_TOP + 4 * ENTRY_STEP)->OnClick.Add([this] {
        if (openFAQ) openFAQ();
    });
    AddEntry("RulesPaulista", "txt_option_rules_paulista", ENTRY_TOP + 5 * ENTRY_STEP)->OnClick.Add([this] {
        if (openRules) openRules(GameMode::Paulista);
    });
    AddEntry("RulesMineiro", "txt_option_rules_mineiro", ENTRY_TOP + 6 * ENTRY_STEP)->OnClick.Add([this] {
        if (openRules) openRules(GameMode::Mineiro);
    });
    // The two link entries come last because ShowLinks hides and moves them on each opening;
    // nothing below them has to shift.
    _rate = AddEntry("Rate", "txt_option_rate", ENTRY_TOP + 7 * ENTRY_STEP);
    _rate->OnClick.Add([this] { ClickRate(); });
    _moreApps = AddEntry("MoreApps", "txt_option_more-apps", ENTRY_TOP + 8 * ENTRY_STEP);
    _moreApps->OnClick.Add([this] { OpenMoreApps(); });

    _gameVersionText = _sideMenu->Add<UIText>("Version", App::Global::GameVersion());
    _gameVersionText->SetAnchors({0, 1}, {1, 1});
    _gameVersionText->pivot = {0.5f, 1};
    _gameVersionText->position = {0, -34};
    _gameVersionText->size = {-60, 50};
    _gameVersionText->fontSize = 30;
    _gameVersionText->color = Style::TEXT_MUTED;

    auto* back = Add<BackbleObject>();
    back->OnReturn.Add([this] { Hide(); });
    visible = false;
}

UIMenuOptions::~UIMenuOptions() { I18n::LanguageManager::UnregisterLangChangeEvent(_languageListener); }

// Adds one labelled row with its top at y and returns only the toggle, for the caller to attach a
// handler. The toggle's initial "off" is a placeholder until Open loads the real setting.
UIToggleAnimated* UIMenuOptions::AddSwitchRow(const std::string& name, const std::string& key, float y) {
    auto* row = _sideMenu->Add<UIImage>(name);
    row->SetAnchors({0, 0}, {1, 0});
    row->pivot = {0.5f, 0};
    row->position = {0, y};
    row->size = {-60, 92};
    row->tint = Style::PANEL_INSET;
    row->cornerRadius = 24;
    auto* label = AddLabel(row, "Label", key, 38);
    label->SetAnchors({0, 0}, {1, 1});
    label->pivot = {0, 0.5f};
    label->position = {28, 0};
    label->size = {-220, -10};
    FitText(label, 26);
    auto* toggle = row->Add<UIToggleAnimated>("Toggle", false);
    toggle->SetAnchors({1, 0.5f}, {1, 0.5f});
    toggle->pivot = {1, 0.5f};
    toggle->position = {-28, 0};
    return toggle;
}

// Adds a full-width button with a left-aligned label and an arrow at its right, and returns it so
// the caller can chain the click handler. The label shrinks down to size 26 when a translation is
// long.
UIButton* UIMenuOptions::AddEntry(const std::string& name, const std::string& key, float y) {
    auto* b = _sideMenu->Add<UIButton>(name, "");
    b->SetAnchors({0, 0}, {1, 0});
    b->pivot = {0.5f, 0};
    b->position = {0, y};
    b->size = {-60, 86};
    b->cornerRadius = 24;
    b->normalColor = Color::Rgb(0x1e4d35);
    b->pressedColor = Color::Rgb(0x143524);
    b->Label()->align = TextAlign::Left;
    b->Label()->fontSize = 38;
    b->Label()->SetAnchors({0, 0}, {1, 1});
    b->Label()->position = {-20, 0};
    b->Label()->size = {-100, -10};
    Localize(b->Label(), key);
    FitText(b->Label(), 26);
    auto* chevron = b->Add<UIText>("Chevron", "›");
    chevron->SetAnchors({1, 0.5f}, {1, 0.5f});
    chevron->pivot = {1, 0.5f};
    chevron->position = {-26, -4};
    chevron->size = {50, 70};
    chevron->fontSize = 56;
    chevron->color = Style::GOLD;
    return b;
}

// Places the panel out of view and loads every control before the node becomes visible, so the
// first frame shows neither old settings nor a panel already in place.
void UIMenuOptions::Open() {
    _sideMenu->position = {-PANEL_WIDTH, 0};
    _rectStartPosition = -PANEL_WIDTH;
    // Any volume other than 0 shows as on, while the switch itself writes only 1 or 0: a stored
    // 0.5 appears as on, and switching off and on again leaves 1.
    _musicToggleUI->IsOn(App::Global::BGM_VOLUME() != 0);
    _soundToggleUI->IsOn(App::Global::SFX_VOLUME() != 0);
    _vibrationToggleUI->IsOn(App::Global::VIBRATE());
    // With nothing stored the default is 0, so notifications show as off until the player turns
    // them on.
    _notificationToggleUI->IsOn(Core::KeyValueStore::Main().GetInt(GlobalSave::KEY_NOTIFICATION, 0) != 0);
    newNotification->visible = UINotificationPopup::HasUnread();
    _language->SetOptionWithoutAnimation(LanguageOption());
    ShowLinks();
    _closing = false;
    visible = true;
    // With the panel at its start position this gives an alpha of 0, so the background begins
    // clear and darkens with the slide.
    UpdateFade();
    Show();
}

// Only the links that have an address (the remote configuration's, read as the menu opens), one
// under the other.
void UIMenuOptions::ShowLinks() {
    // Starts at 810 + 7 * 98 = 1496. With both addresses the second entry stands at 1594; without
    // a store address it moves up to 1496, because a hidden entry does not advance y.
    float y = ENTRY_TOP + 7 * ENTRY_STEP;
    for (auto [entry, url] : {std::pair{_rate, App::Global::GetStoreURL()}, std::pair{_moreApps, App::Global::GetDeveloperAppsURL()}}) {
        entry->visible = !url.empty();
        if (!entry->visible) continue;
        entry->position.y = y;
        y += ENTRY_STEP;
    }
}

// Moves the panel to x = `to` and recomputes the fade on each step. At the end the tween handle is
// cleared before `done` runs, so code called from there finds no slide in progress; `done` may be
// null.
void UIMenuOptions::Slide(float to, std::function<void()> done) {
    _sideMenuTween = _sideMenu->DoMove({to, 0}, _sideMenuTweenTime).SetEase(Ease::OutCubic).OnUpdate([this] { UpdateFade(); });
    _sideMenuTween.OnComplete([this, done] {
        _sideMenuTween = {};
        UpdateFade();
        if (done) done();
    });
}

void UIMenuOptions::Show() {
    // A slide already running is left to finish instead of being started again.
    if (_sideMenuTween.IsActive()) return;
    Slide(0, nullptr);
}

void UIMenuOptions::Hide() {
    // Close button, background tap, back key and drag can all ask for this; once closing has
    // begun, further requests are ignored until the slide ends.
    if (_closing) return;
    // A slide in under way gives way to the closing one.
    _sideMenuTween.Kill();
    _closing = true;
    // The node stays visible during the slide so the player sees the panel leave, and is hidden
    // only on completion.
    Slide(-PANEL_WIDTH, [this] {
        visible = false;
        _closing = false;
    });
}

void UIMenuOptions::UpdateFade() {
    // The start position is the divisor below and is set by Open, so a call while it is still 0
    // must stop here.
    if (_rectStartPosition == 0) return;
    // Goes from 0 with the panel out of view to 0.5 when fully open; halfway, x / start is 0.5 and
    // the alpha is 0.25.
    _backgroundFade->alpha = 0.5f * (1 - _sideMenu->position.x / _rectStartPosition);
}

// Remembers where the finger and the panel were. Each later position is computed from this pair,
// not added up frame by frame, so no error builds up during a drag.
void UIMenuOptions::BeginDragSideMenu(float pointerX) {
    _dragging = true;
    _clickStartPos = pointerX;
    _initialRectTransformPosition = _sideMenu->position.x;
}

void UIMenuOptions::DragSideMenu(float pointerX) {
    if (!_dragging) return;
    _sideMenuTween.Kill();
    // The panel follows the finger but stays between shut and open. From x = 0, moving the pointer
    // from 500 to 380 gives -120, while moving it to 620 is held at 0.
    const float x = std::clamp(_initialRectTransformPosition + (pointerX - _clickStartPos), -PANEL_WIDTH, 0.0f);
    _sideMenu->position = {x, 0};
    UpdateFade();
}

void UIMenuOptions::EndDragSideMenu() {
    if (!_dragging) return;
    _dragging = false;
    // Past CLOSE_SHARE of its width the panel closes; short of that it slides back. A plain tap
    // leaves x at 0 and starts no slide.
    if (_sideMenu->position.x < -CLOSE_SHARE * PANEL_WIDTH) Hide();
    else if (_sideMenu->position.x != 0) Slide(0, nullptr);
}

void UIMenuOptions::Update(float) {
    Platform::App* app = Platform::App::Current();
    if (!app || !IsOpen()) return;
    auto& input = app->Input();
    const Vec2 p = input.PointerPosition();
    // The sum is the panel's right edge, so a press on the dimmed area beyond it never begins a
    // drag. The press frame only records the start; movement follows from the next frame on.
    if (input.PointerDownThisFrame() && p.x <= _sideMenu->position.x + PANEL_WIDTH) BeginDragSideMenu(p.x);
    else if (input.PointerHeld() && _dragging) DragSideMenu(p.x);
    // Checked separately from the branches above, so a release in the same frame as the press
    // still ends the drag.
    if (input.PointerUpThisFrame()) EndDragSideMenu();
}

void UIMenuOptions::ToggleMusic(bool on) {
    App::Global::BGM_VOLUME(on ? 1.0f : 0.0f);
    Report("BGM", on);
}

void UIMenuOptions::ToggleSound(bool on) {
    App::Global::SFX_VOLUME(on ? 1.0f : 0.0f);
    Report("SFX", on);
}

void UIMenuOptions::ToggleVibration(bool on) {
    App::Global::VIBRATE(on);
    // Felt once as it turns on, so the player knows what it does.
    if (on) Audio::Vibrator::VibrateShort();
    Report("Vibrate", on);
}

void UIMenuOptions::ToggleNotification(bool on) {
    // Stored as 1 or 0 under the key that Open reads back.
    Core::KeyValueStore::Main().SetInt(GlobalSave::KEY_NOTIFICATION, on ? 1 : 0);
    Report("Notifications", on);
}

void UIMenuOptions::ChangeLanguage(int option) {
    // Only 0 to 3 are positions of the switch; anything else would read outside its four
    // languages.
    if (option < 0 || option >= 4) return;
    // Stored before GetDeviceLanguage is asked which language to apply, so that the new choice is
    // already in place at that call.
    GlobalSave::LANGUAGE(LANGUAGES[option]);
    I18n::LanguageManager::SetLanguage(UISplashScreen::GetDeviceLanguage());
}

// Shared by both tutorial entries here and by the main menu's button and promotion. With
// OpenTutorial set it takes over completely; otherwise a message appears, if the popup exists.
void UIMenuOptions::StartTutorial(GameMode mode) {
    if (OpenTutorial) return OpenTutorial(mode);
    if (UIGenericPopupMessage* popup = UIGenericPopupMessage::Instance())
        popup->Show(Word("txt_menu_tutorial_title"), Word("txt_menu_tutorial_coming-soon"), std::function<void()>());
}

void UIMenuOptions::ClickTutorialMineiro() { StartTutorial(GameMode::Mineiro); }
void UIMenuOptions::ClickTutorialPaulista() { StartTutorial(GameMode::Paulista); }

void UIMenuOptions::ClickRate() {
    // Reported before the link is opened, so the tap counts whether or not the device manages to
    // open the page.
    LogAnalyticsMoreBtn("Rate");
    OpenCustomURL(App::Global::GetStoreURL());
}

void UIMenuOptions::OpenMoreApps() { OpenCustomURL(App::Global::GetDeveloperAppsURL()); }

void UIMenuOptions::OpenCustomURL(const std::string& url) { Links::Open(url); }

void UIMenuOptions::LogAnalyticsMoreBtn(const std::string& key) { AnalyticsSink::Send("Settings:More:" + key); }

}  // namespace ZQ::UI
