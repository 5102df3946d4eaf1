/*
 * Builds the popup's controls once, in the constructor, and ties them to the local player's
 * profile from Show until hiding completes. Show adds three listeners and also reads the current
 * values, so the avatar, the name and the reset button are right at once and then follow changes.
 * The edit buttons call callbacks given from outside, while the key buttons go through the key
 * store and answer in the shared message popup. The account figures have no listener: they are
 * loaded when ShowAccountStats runs, as it does on each Show.
 */
#include "ui/profile/ui_profile_popup.h"

#include <algorithm>
#include <cctype>

#include "app/account_key_store.h"
#include "app/account_stats.h"
#include "app/quillo_truco_data.h"
#include "engine/game_setup.h"
#include "ui/ui_fit_text.h"
#include "ui/ui_generic_popup_message.h"
#include "ui/ui_texts.h"

namespace ZQ::UI {

using namespace Platform;
using QuilloTruco::Data::QuilloTruco_Data;

UIProfilePopup::UIProfilePopup() : UIMenuPopup("ProfilePopup", {900, 1660}, "txt_profile_title") {
    auto* frame = Content()->Add<UIImage>("AvatarFrame");
    frame->SetAnchors({0.5f, 0}, {0.5f, 0});
    frame->pivot = {0.5f, 0};
    frame->position = {0, 170};
    frame->size = {380, 380};
    frame->cornerRadius = 190;
    frame->tint = Style::GOLD;
    _playerAvatar = frame->Add<UIProfileImage>("Avatar");
    _playerAvatar->Stretch(10);
    _playerName = Content()->Add<UIText>("Name");
    _playerName->SetAnchors({0, 0}, {1, 0});
    _playerName->pivot = {0.5f, 0};
    _playerName->position = {0, 580};
    _playerName->size = {-100, 90};
    _playerName->fontSize = 60;
    _playerName->bold = true;
    // Markup in a nickname is not interpreted but shown as typed.
    _playerName->rich = false;
    FitText(_playerName, 34);

    auto addAction = [this](const std::string& name, const std::string& key, float y, Color colour) {
        auto* b = AddRaisedButton(Content(), name, colour, {620, 120}, key);
        b->SetAnchors({0.5f, 0}, {0.5f, 0});
        b->pivot = {0.5f, 0};
        b->position = {0, y};
        return b;
    };
    // The callback is tested at the tap, not here, so it can be connected after construction;
    // until then the button does nothing.
    addAction("EditName", "txt_profile_edit-name", 720, Color::Rgb(0x1565c0))->OnClick.Add([this] {
        if (openNickname) openNickname();
    });
    addAction("ChangeAvatar", "txt_profile_change-avatar", 870, Color::Rgb(0x1565c0))->OnClick.Add([this] {
        if (openAvatar) openAvatar();
    });
    // Kept in a member, unlike the two buttons above, because its visibility changes with the
    // profile.
    _leaveTemporary = addAction("Reset", "txt_profile_reset", 1020, Color::Rgb(0x8d3b2f));
    _leaveTemporary->OnClick.Add([this] { OnLogout(); });
    // The account's key: to a file the player keeps, and from one made on another machine.
    auto addKeyAction = [this](const std::string& name, const std::string& key, float x) {
        auto* b = AddRaisedButton(Content(), name, Color::Rgb(0x37474f), {300, 100}, key);
        b->SetAnchors({0.5f, 0}, {0.5f, 0});
        b->pivot = {0.5f, 0};
        b->position = {x, 1170};
        return b;
    };
    // Centred at -160 and 160 and 300 wide, the two span -310 to -10 and 10 to 310: together as
    // wide as the 620 buttons above, with a gap of 20.
    addKeyAction("ExportKey", "txt_profile_export-key", -160)->OnClick.Add([this] { OnExportKey(); });
    addKeyAction("ImportKey", "txt_profile_import-key", 160)->OnClick.Add([this] { OnImportKey(); });
    // The online account's figures for the chosen form, as the lobby last heard them.
    _stats = Content()->Add<UIText>("AccountStats");
    _stats->SetAnchors({0, 0}, {1, 0});
    _stats->pivot = {0.5f, 0};
    _stats->position = {0, 1300};
    _stats->size = {-100, 60};
    _stats->fontSize = 34;
    _stats->rich = false;
    _stats->color = Style::TEXT_MUTED;
    _plot = Content()->Add<UIRatingPlot>();
    _plot->SetAnchors({0.5f, 0}, {0.5f, 0});
    _plot->pivot = {0.5f, 0};
    _plot->position = {0, 1375};
    // SetRatings computes the bars from this size, so it has to be set before the first Show; a
    // later change of size needs another SetRatings.
    _plot->size = {700, 200};
}

void UIProfilePopup::ShowAccountStats() {
    const std::string form = ToString(GameSetup::GameMode);
    auto all = App::AccountStats::Load();
    auto it = all.find(form);
    // A form with no record and one with no matches played are treated alike. The plot is emptied
    // as well as hidden, so no bars of a form shown earlier remain.
    if (it == all.end() || it->second.played == 0) {
        _stats->SetText(Word("txt_account_profile_none"));
        _plot->SetRatings({});
        _plot->visible = false;
        return;
    }
    const App::FormStats& s = it->second;
    // Adding 0.5 before the cast rounds a positive rating to the nearest whole number: 1512.6
    // becomes 1513.1 and then 1513, where the cast alone would give 1512.
    _stats->SetText(WordFormat("txt_account_profile_stats", {form, std::to_string(static_cast<long>(s.rating + 0.5)), std::to_string(s.played),
                                                             std::to_string(s.won)}));
    _plot->visible = true;
    _plot->SetRatings(s.history);
}

void UIProfilePopup::OnExportKey() {
    // The export runs even when there is no message popup to report it. Failure is tested first,
    // so a file name is shown only after a successful export.
    const auto out = App::AccountKeyStore::ExportForPlayer();
    if (auto* popup = UIGenericPopupMessage::Instance())
        popup->Show(Word("txt_profile_key_title"),
                    !out.ok         ? Word("txt_profile_key_failed")
                    : out.download ? WordFormat("txt_profile_key_downloaded", {out.file})
                                   : WordFormat("txt_profile_key_exported", {out.file}),
                    std::function<void()>());
}

// Told by the key store, at once or once the browser's picker hands over a file: only the shared
// message popup is reached then, never this popup, which may have gone meanwhile.
void UIProfilePopup::OnImportKey() {
    App::AccountKeyStore::ImportForPlayer([](const App::AccountKeyStore::PlayerFile& out) {
        if (auto* popup = UIGenericPopupMessage::Instance())
            popup->Show(Word("txt_profile_key_title"),
                        out.ok ? Word("txt_profile_key_imported") : WordFormat("txt_profile_key_import_failed", {out.file}),
                        std::function<void()>());
    });
}

// Covers a popup destroyed while still shown, when OnCompleteHide has not run: the listeners
// capture this and would be left dangling.
UIProfilePopup::~UIProfilePopup() { Unsubscribe(); }

void UIProfilePopup::Show() {
    UIMenuPopup::Show();
    // A second Show without a completed hide would otherwise overwrite the ids, leaving the
    // earlier listeners impossible to remove. The base Show comes first because UpdateAvatar
    // ignores calls while the image is not shown in the tree.
    Unsubscribe();
    auto& profile = QuilloTruco_Data::LocalPlayer();
    _avatarListener = profile.onChangeAvatarUpdate.Add([this](const std::string& avatar) { _playerAvatar->UpdateAvatar(avatar); });
    _playerAvatar->UpdateAvatar(profile.Avatar());
    _nicknameListener = profile.onChangeNicknameUpdate.Add([this](const std::string& text) { OnChangePlayerNickname(text); });
    OnChangePlayerNickname(profile.NickName());
    _customListener = profile.onSetCustomProfile.Add([this](const std::string& text) { CheckLeaveButton(text); });
    _leaveTemporary->visible = profile.IsCustomProfile();
    ShowAccountStats();
}

void UIProfilePopup::OnCompleteHide() {
    UIMenuPopup::OnCompleteHide();
    Unsubscribe();
}

void UIProfilePopup::Unsubscribe() {
    // The profile outlives every screen; nothing of this popup may stay subscribed to it.
    if (_avatarListener == 0 && _nicknameListener == 0 && _customListener == 0) return;
    auto& profile = QuilloTruco_Data::LocalPlayer();
    profile.onChangeAvatarUpdate.Remove(_avatarListener);
    profile.onChangeNicknameUpdate.Remove(_nicknameListener);
    profile.onSetCustomProfile.Remove(_customListener);
    // Zero marks "not subscribed", so a repeated call, such as the destructor's after a completed
    // hide, returns early.
    _avatarListener = _nicknameListener = _customListener = 0;
}

std::string UIProfilePopup::GetPlayerName() const { return QuilloTruco_Data::LocalPlayer().NickName(); }

void UIProfilePopup::OnChangePlayerNickname(const std::string& text) { _playerName->SetText(text); }

// The event carries the flag as text, compared without regard to case: "True" and "true" show the
// button, anything else, including an empty text, hides it.
void UIProfilePopup::CheckLeaveButton(const std::string& text) {
    std::string lower = text;
    // Taking the character as unsigned char matters: std::tolower is undefined for negative values
    // other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    _leaveTemporary->visible = lower == "true";
}

// Nothing is redrawn here; the popup changes only through the profile events it listens to.
void UIProfilePopup::OnLogout() { QuilloTruco_Data::ResetPlayerProfile(); }

}  // namespace ZQ::UI
