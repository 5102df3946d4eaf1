/*
 * Edits the local profile through a few widgets: the constructor reads the avatar list and lays
 * out the page, Show copies the profile into the widgets, and saving writes them back. The file
 * name text links the avatar steps: ShowAvatar writes it and OnClickSaveChanges reads it, so that
 * text, not the slider, decides which avatar is stored. Slider values count from 1 and list
 * indexes from 0.
 */
#include "debug/ui_debug_profile.h"

#include <algorithm>
#include <cmath>

#include "app/quillo_truco_data.h"
#include "core/log.h"
#include "core/resources.h"
#include "debug/profile_rules.h"
#include "ui/ui_style.h"

namespace ZQ::QuilloTruco::DebugTool {

using namespace Platform;
namespace Style = UI::Style;

namespace {
// Used on the list's lines and on the name looked up, so a list with Windows line ends still
// matches.
std::string WithoutCarriageReturns(std::string line) {
    std::erase(line, '\r');
    return line;
}

UIText* AddLine(UINode* parent, const std::string& name, float y, float fontSize) {
    auto* t = parent->Add<UIText>(name);
    t->SetAnchors({0, 0}, {1, 0});
    t->pivot = {0.5f, 0};
    t->position = {0, y};
    t->size = {-60, fontSize * 1.5f};
    t->fontSize = fontSize;
    t->color = Style::TEXT;
    return t;
}
}  // namespace

UIDebug_Profile::UIDebug_Profile() : UINode("Profile") {
    Stretch();
    _avatars = GetAvatarList(AVATAR_LIST);
    Style::AddTitle(this, "Title", 30, 54)->SetText("PROFILE");
    _avatar = Add<UIImage>("Avatar");
    _avatar->SetAnchors({0.5f, 0}, {0.5f, 0});
    _avatar->pivot = {0.5f, 0};
    _avatar->position = {0, 130};
    _avatar->size = {256, 256};
    _avatarFileName = AddLine(this, "AvatarFileName", 400, 36);
    _slider = Add<UISlider>("Slider");
    _slider->SetAnchors({0.5f, 0}, {0.5f, 0});
    _slider->pivot = {0.5f, 0};
    _slider->position = {0, 480};
    _slider->size = {700, 70};
    _slider->minValue = 1;
    // At least 1, so an empty list leaves the range 1 to 1 instead of a maximum below the minimum.
    _slider->maxValue = static_cast<float>(std::max<std::size_t>(1, _avatars.size()));
    _slider->OnValueChanged.Add([this](float v) { OnSliderValueChange(v); });
    _nickname = Add<UIInputField>("Nickname", "Nickname", 40);
    _nickname->SetAnchors({0.5f, 0}, {0.5f, 0});
    _nickname->pivot = {0.5f, 0};
    _nickname->position = {0, 590};
    _nickname->size = {700, 100};
    _status = AddLine(this, "Status", 710, 32);
    _status->color = Style::TEXT_MUTED;
    _save = Style::AddButton(this, "Save", Style::ButtonRole::Confirm, {330, 110});
    _save->SetAnchors({0.5f, 0}, {0.5f, 0});
    _save->pivot = {0.5f, 0};
    _save->position = {180, 790};
    _save->Label()->SetText("SAVE");
    _save->OnClick.Add([this] { OnClickSaveChanges(); });
    _back = Style::AddButton(this, "Back", Style::ButtonRole::Neutral, {330, 110});
    _back->SetAnchors({0.5f, 0}, {0.5f, 0});
    _back->pivot = {0.5f, 0};
    _back->position = {-180, 790};
    _back->Label()->SetText("BACK");
    // A new tool starts on the first line of the list.
    OnSliderValueChange(1);
    visible = false;
}

std::vector<std::string> UIDebug_Profile::GetAvatarList(const std::string& path) {
    const auto text = Core::Resources::Exists(path) ? Core::Resources::LoadText(path) : std::nullopt;
    if (!text) {
        Core::Log::Error("Arquivo não encontrado na pasta Resources: " + path);
        return {};
    }
    std::vector<std::string> lines;
    // Start may equal the size, which gives one last, possibly empty, piece. "a\r\nb\n" has size
    // 5: the starts 0, 3 and 5 yield "a", "b" and an empty line that is dropped, then 6 ends the
    // loop.
    for (std::size_t start = 0; start <= text->size();) {
        // With no further newline find returns npos, which the minimum turns into the end of the
        // text.
        const std::size_t end = std::min(text->find('\n', start), text->size());
        // A blank line (the end of the file) names no avatar.
        if (std::string line = WithoutCarriageReturns(text->substr(start, end - start)); !line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

int UIDebug_Profile::GetAvatarImageIndex(const std::string& name) const {
    const std::string wanted = WithoutCarriageReturns(name);
    const auto it = std::find(_avatars.begin(), _avatars.end(), wanted);
    // An unknown name gives 0, the same as the first line. Show then puts the slider on 1 while
    // the picture and the file name still come from the profile.
    return it == _avatars.end() ? 0 : static_cast<int>(it - _avatars.begin());
}

std::optional<std::string> UIDebug_Profile::GetAvatarImageName(int lineIndex) const {
    // With an empty list every index lands here, including the constructor's first call, and the
    // avatar widgets are left as they were.
    if (lineIndex < 0 || lineIndex >= static_cast<int>(_avatars.size())) {
        Core::Log::Error("Índice de linha fora do intervalo!");
        return std::nullopt;
    }
    return _avatars[lineIndex];
}

void UIDebug_Profile::ShowAvatar(const std::string& name) {
    // An empty name clears the picture, where the prefix alone would name a folder.
    _avatar->SetPicture(name.empty() ? std::string() : "Avatar/Sprites/" + name);
    _avatarFileName->SetText(name);
}

void UIDebug_Profile::OnSliderValueChange(float value) {
    // The nearest whole number, halves to the even one.
    const int line = static_cast<int>(std::nearbyint(value));
    if (auto name = GetAvatarImageName(line - 1)) ShowAvatar(*name);
}

void UIDebug_Profile::Show() {
    const auto& profile = Data::QuilloTruco_Data::LocalPlayer();
    _nickname->SetText(profile.NickName());
    ShowAvatar(profile.Avatar());
    _slider->SetValue(static_cast<float>(GetAvatarImageIndex(profile.Avatar()) + 1), false);
    _status->SetText("");
    visible = true;
}

void UIDebug_Profile::Hide() {
    visible = false;
    _avatar->SetPicture({});
}

// The profile rules hold here too: what the profile stores is shown to every other player.
void UIDebug_Profile::OnClickSaveChanges() {
    auto& profile = Data::QuilloTruco_Data::LocalPlayer();
    // The nickname and the avatar are judged separately, so one can be stored while the other is
    // refused; the status then names just the refused one.
    std::vector<std::string> refused;
    if (auto nickname = CleanNickname(_nickname->Text())) {
        profile.SetNickname(*nickname);
        // Shows the cleaned form, which may differ from what was typed.
        _nickname->SetText(*nickname);
    } else {
        refused.push_back("nickname (3 to 20 characters)");
    }
    const std::string avatar = _avatarFileName->Text();
    // A name missing from the list is not reported when it is the one the profile already holds,
    // since nothing was changed.
    if (IsListedAvatar(_avatars, avatar)) profile.SetAvatar(avatar);
    else if (avatar != profile.Avatar()) refused.push_back("avatar (not in the list)");
    _status->SetText(refused.empty() ? "Saved" : "Not saved: " + (refused.size() == 2 ? refused[0] + ", " + refused[1] : refused[0]));
}

}  // namespace ZQ::QuilloTruco::DebugTool
