// The main menu, hub of the game: the game form (Paulista or Mineiro, stored at once), the
// player's avatar and nickname (opening the profile), the offline match with its options, online
// play (the version check, then whatever GoOnline does), the tutorial, the rules, and the side
// options menu. Ten quick taps on the logo raise OnDebugTaps. The back key closes the newest
// open panel and, with none open, asks before quitting. Rebuilt every time it is shown.
#pragma once

#include <functional>
#include <optional>

#include "core/event.h"
#include "engine/game_setup.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "ui/house_ads/house_promo.h"
#include "ui/menu/logo_tap_counter.h"
#include "ui/singleton.h"
#include "ui/ui_screen_base.h"

namespace ZQ::UI {

class UIMatchSettingsPopup;
class UIMenuOptions;
class UIProfilePopup;
class UINicknameSelection;
class UIAvatarSelection;
class UINewsPopup;
class UINotificationPopup;
class UIFAQPopup;
class UIRulesPopup;
class UIQuitPopup;
class UIProfileImage;

class UIMainMenu : public UIScreenBase, public Singleton<UIMainMenu> {
public:
    UIMainMenu();
    ~UIMainMenu() override;

    void OnInitialize() override;
    void OnDispose() override;
    void Update(float dt) override;

    void ToggleValueChanged();
    void SelectForm(GameMode mode);
    void OnChangePlayerNickname(const std::string& text);
    void OnClickedPlay();
    bool CheckForServerLatestVersion() const;
    void OnClickOnline();
    void OnClickTutorial();
    void ClickLogo();
    void AskToQuit();
    void OpenRules(GameMode mode);

    // What the online button does once the version check passed: the go-online flow (connection,
    // lobby). Until that flow is connected, a message says online play is coming.
    static inline std::function<void()> GoOnline;
    // What the tour button does (the tour's map of the chosen form); without it there is no button.
    static inline std::function<void()> OpenTour;
    // Ten quick taps on the logo (the debug panel attaches here, once, at start-up).
    static Core::Event<>& OnDebugTaps();
    // A promotion the player chose: handled now when the menu is up, else the next time it shows;
    // one chosen while online play is up (in the lobby or a room) is dropped, since acting on it
    // on the way back, long after, would surprise the player.
    static void QueuePromo(HousePromo promo);
    void HandlePromo(HousePromo promo);

    Platform::UIButton* PaulistaToggle() const { return _paulista; }
    Platform::UIButton* MineiroToggle() const { return _mineiro; }
    Platform::UIImage* PaulistaPicture() const { return _imgPaulista; }
    Platform::UIImage* MineiroPicture() const { return _imgMineiro; }
    Platform::UIText* Nickname() const { return _playerNickname; }
    UIProfileImage* Avatar() const { return _playerAvatar; }
    Platform::UIImage* Logo() const { return _logo; }
    Platform::UIImage* Frame() const { return _frame; }
    UIMatchSettingsPopup* MatchSettings() const { return _UIMatchSettingsPopup; }
    UIMenuOptions* Options() const { return _options; }
    UIProfilePopup* ProfilePopup() const { return _profilePopup; }
    UINicknameSelection* NicknamePopup() const { return _nicknamePopup; }
    UIAvatarSelection* AvatarPopup() const { return _avatarPopup; }
    UINewsPopup* NewsPopup() const { return _newsPopup; }
    UINotificationPopup* NotificationPopup() const { return _notificationPopup; }
    UIFAQPopup* FAQPopup() const { return _faqPopup; }
    UIRulesPopup* RulesPopup(GameMode mode) const { return mode == GameMode::Mineiro ? _rulesMineiro : _rulesPaulista; }
    UIQuitPopup* QuitPopup() const { return _quitPopup; }
    LogoTapCounter& LogoTaps() { return _logoTaps; }

private:
    void BuildTopBar();
    void BuildForms();
    void BuildActions();
    void BuildTourEntry();
    void BuildPopups();
    Platform::UIButton* AddFormCard(const std::string& name, const std::string& picture, float x, Platform::UIImage** image);
    void ShowForm(GameMode mode);
    void Unsubscribe();

    Platform::UIImage* _frame;
    Platform::UIImage* _logo;
    Platform::UIButton* _paulista;
    Platform::UIButton* _mineiro;
    Platform::UIImage* _imgPaulista;
    Platform::UIImage* _imgMineiro;
    UIProfileImage* _playerAvatar;
    Platform::UIText* _playerNickname;
    Platform::UIText* _version;
    UIMatchSettingsPopup* _UIMatchSettingsPopup;
    UIMenuOptions* _options;
    UIProfilePopup* _profilePopup;
    UINicknameSelection* _nicknamePopup;
    UIAvatarSelection* _avatarPopup;
    UINewsPopup* _newsPopup;
    UINotificationPopup* _notificationPopup;
    UIFAQPopup* _faqPopup;
    UIRulesPopup* _rulesPaulista;
    UIRulesPopup* _rulesMineiro;
    UIQuitPopup* _quitPopup;
    LogoTapCounter _logoTaps;
    Core::SubscriptionId _nicknameListener = 0, _avatarListener = 0, _languageListener = 0;
    static inline std::optional<HousePromo> _pendingPromo;
};

}  // namespace ZQ::UI
