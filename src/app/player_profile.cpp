/*
 * Stores each change before announcing it, so a listener that serializes the profile from its
 * callback sees the new value. Setting a nickname or avatar also turns the custom flag on, which
 * raises its own event. The JSON readers fill the fields directly and raise nothing.
 */
#include "app/player_profile.h"

#include "app/avatar_catalog.h"
#include "app/nickname_rules.h"
#include "core/json_record.h"

namespace ZQ::QuilloTruco::Data {

PlayerProfile::PlayerProfile(std::uint32_t userId, const std::string& nickName, const std::string& avatar) {
    SetUserSettings(userId, nickName, avatar);
}

void PlayerProfile::SetNickname(const std::string& name) {
    // Every way in (the nickname popup, the debug panel, a repair) saves the same clean form.
    _nickName = App::NicknameRules::Clean(name);
    SetCustomProfile(true);
    onChangeNicknameUpdate.Raise(_nickName);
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

// The flag is cleared last because SetNickname and SetAvatar each set it to true. One call
// therefore raises five events, and listeners see the flag as true before it settles.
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

// Writes the fields directly, since the setters would mark the peer's profile as custom.
std::optional<PlayerProfile> PlayerProfile::FromPeerJson(std::string_view text) {
    auto profile = FromJson(text);
    if (!profile) return std::nullopt;
    profile->_nickName = App::NicknameRules::Clean(profile->_nickName);
    profile->_avatar = App::AvatarCatalog::AcceptRemote(profile->_avatar);
    return profile;
}

ZQ_JSON_DEFINE_FIELDS(PlayerProfile, _userId, _nickName, _avatar, _customProfile)

}  // namespace ZQ::QuilloTruco::Data
