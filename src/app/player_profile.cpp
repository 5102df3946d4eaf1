#include "app/player_profile.h"

namespace ZQ::QuilloTruco::Data {

PlayerProfile::PlayerProfile(std::uint32_t userId, const std::string& nickName, const std::string& avatar) {
    SetUserSettings(userId, nickName, avatar);
}

void PlayerProfile::SetNickname(const std::string& name) {
    _nickName = name;
    SetCustomProfile(true);
    onChangeNicknameUpdate.Raise(name);
}

void PlayerProfile::SetAvatar(const std::string& name) {
    _avatar = name;
    SetCustomProfile(true);
    onChangeAvatarUpdate.Raise(name);
}

void PlayerProfile::SetCustomProfile(bool flag) {
    _customProfile = flag;
    onSetCustomProfile.Raise(flag ? "True" : "False");
}

void PlayerProfile::SetUserSettings(std::uint32_t userId, const std::string& nickName, const std::string& avatar) {
    _userId = userId;
    SetNickname(nickName);
    SetAvatar(avatar);
    SetCustomProfile(false);
}

std::string PlayerProfile::ToJson() const { return Core::ToJson(*this); }

std::optional<PlayerProfile> PlayerProfile::FromJson(std::string_view text) {
    return Core::FromJson<PlayerProfile>(text, "Player profile");
}

}  // namespace ZQ::QuilloTruco::Data
