// The profile popup: the player's avatar and nickname, buttons to change either (they open the
// nickname popup and the avatar picker), and, for a profile the player has made their own, a
// reset back to a default name and avatar, and the account key's export and import. It follows
// the profile while shown.
#pragma once

#include <functional>
#include <string>

#include "core/event.h"
#include "platform/ui_button.h"
#include "platform/ui_text.h"
#include "ui/profile/ui_profile_image.h"
#include "ui/profile/ui_rating_plot.h"
#include "ui/ui_widgets.h"

namespace ZQ::UI {

class UIProfilePopup : public UIMenuPopup {
public:
    UIProfilePopup();
    ~UIProfilePopup() override;

    void Show() override;
    void OnCompleteHide() override;
    std::string GetPlayerName() const;
    void OnChangePlayerNickname(const std::string& text);
    void CheckLeaveButton(const std::string& text);
    void OnLogout();
    // The account key to the player's file, or from one (the home folder's on a desktop, a download
    // and a picked file in a browser), with a message either way.
    void OnExportKey();
    void OnImportKey();
    // The account's rating, matches played and won and the rating's plot, for the chosen form.
    void ShowAccountStats();
    Platform::UIText* AccountStatsText() const { return _stats; }
    UIRatingPlot* RatingPlot() const { return _plot; }

    std::function<void()> openNickname;
    std::function<void()> openAvatar;

    UIProfileImage* Avatar() const { return _playerAvatar; }
    Platform::UIText* PlayerName() const { return _playerName; }
    Platform::UIButton* ResetButton() const { return _leaveTemporary; }

private:
    void Unsubscribe();

    Platform::UIText* _playerName;
    Platform::UIButton* _leaveTemporary;
    UIProfileImage* _playerAvatar;
    Platform::UIText* _stats;
    UIRatingPlot* _plot;
    Core::SubscriptionId _nicknameListener = 0, _avatarListener = 0, _customListener = 0;
};

}  // namespace ZQ::UI
