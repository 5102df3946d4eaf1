// The side options menu of the main menu: it slides in from the left over a dimmed screen (a tap
// on the dimmed part, the back key or a drag to the left closes it). It holds the music, sound,
// vibration and notification switches, the language, the tutorials, the news, the notice, the
// FAQ, the rules of each form, rating the game, the maker's other apps and the version.
#pragma once

#include <functional>
#include <string>

#include "core/event.h"
#include "engine/game_setup.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "ui/ui_switch_options.h"
#include "ui/ui_toggle_animated.h"

namespace ZQ::UI {

class UIMenuOptions : public Platform::UINode {
public:
    static constexpr float PANEL_WIDTH = 860;
    static constexpr float CLOSE_SHARE = 0.15f;

    // Opens the tutorial of a form; the program connects it to the tutorial's own opening, which
    // sits above the menus. Empty: the entries say the tutorials are coming.
    static inline std::function<void(GameMode)> OpenTutorial;
    // Language choices, in the switch's order; "" follows the system.
    static constexpr const char* LANGUAGES[] = {"", "pt", "es", "en"};

    UIMenuOptions();
    ~UIMenuOptions() override;

    // Reads the settings into the switches and slides in.
    void Open();
    void Show();
    void Hide();
    bool IsOpen() const { return visible && !_closing; }
    void UpdateFade();
    void BeginDragSideMenu(float pointerX);
    void DragSideMenu(float pointerX);
    void EndDragSideMenu();

    void ToggleMusic(bool on);
    void ToggleSound(bool on);
    void ToggleVibration(bool on);
    void ToggleNotification(bool on);
    void ChangeLanguage(int option);
    // Starts the tutorial of a form, or says it is coming while the tutorials are not in.
    void StartTutorial(GameMode mode);
    void ClickTutorialMineiro();
    void ClickTutorialPaulista();
    void ClickRate();
    void OpenMoreApps();
    static void OpenCustomURL(const std::string& url);
    static void LogAnalyticsMoreBtn(const std::string& key);

    // What the entries open (the main menu connects them).
    std::function<void()> openNews;
    std::function<void()> openNotification;
    std::function<void()> openFAQ;
    std::function<void(GameMode)> openRules;

    Platform::UIImage* SideMenu() const { return _sideMenu; }
    UIToggleAnimated* MusicToggle() const { return _musicToggleUI; }
    UIToggleAnimated* SoundToggle() const { return _soundToggleUI; }
    UIToggleAnimated* VibrationToggle() const { return _vibrationToggleUI; }
    UIToggleAnimated* NotificationToggle() const { return _notificationToggleUI; }
    UISwitchOptions* LanguageSwitch() const { return _language; }
    Platform::UINode* NewNotification() const { return newNotification; }
    Platform::UIButton* RateEntry() const { return _rate; }
    Platform::UIButton* MoreAppsEntry() const { return _moreApps; }

    void Update(float dt) override;

private:
    UIToggleAnimated* AddSwitchRow(const std::string& name, const std::string& key, float y);
    Platform::UIButton* AddEntry(const std::string& name, const std::string& key, float y);
    void Slide(float to, std::function<void()> done);
    void ShowLinks();

    Platform::UIImage* _backgroundFade;
    Platform::UIImage* _sideMenu;
    UIToggleAnimated* _musicToggleUI;
    UIToggleAnimated* _soundToggleUI;
    UIToggleAnimated* _vibrationToggleUI;
    UIToggleAnimated* _notificationToggleUI;
    UISwitchOptions* _language;
    Platform::UINode* newNotification;
    Platform::UIText* _gameVersionText;
    Platform::UIButton* _rate;
    Platform::UIButton* _moreApps;
    Platform::Tween _sideMenuTween;
    float _sideMenuTweenTime = 0.5f;
    float _rectStartPosition = 0;
    float _clickStartPos = 0;
    float _initialRectTransformPosition = 0;
    bool _dragging = false;
    bool _closing = false;
    Core::SubscriptionId _languageListener = 0;
};

}  // namespace ZQ::UI
