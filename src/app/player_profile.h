// A player's identity as the game shows it: user id, nickname, avatar and whether the player chose
// them. Its JSON form has exactly the members _userId, _nickName, _avatar and _customProfile, in
// that order; the same text is saved locally and published to the other players of a room, who
// read it back with FromJson. Every change is announced to the listener lists, which is how the
// local profile gets saved whenever it changes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/event.h"
#include "core/json_fwd.h"

namespace ZQ::QuilloTruco::Data {

class PlayerProfile {
public:
    PlayerProfile() = default;
    PlayerProfile(std::uint32_t userId, const std::string& nickName, const std::string& avatar);

    void SetNickname(const std::string& name);
    void SetAvatar(const std::string& name);
    void SetCustomProfile(bool flag);
    void SetUserSettings(std::uint32_t userId, const std::string& nickName, const std::string& avatar);
    void SetUserId(std::uint32_t id) { _userId = id; }

    std::uint32_t UserId() const { return _userId; }
    const std::string& NickName() const { return _nickName; }
    const std::string& Avatar() const { return _avatar; }
    bool IsCustomProfile() const { return _customProfile; }

    std::string ToJson() const;
    // A profile from its JSON text; nothing (and a logged error) when the text is not one.
    static std::optional<PlayerProfile> FromJson(std::string_view text);
    // Another player's published profile, made safe to show: its nickname cleaned as our own
    // are, and its avatar kept only when it is one of the game's (else the default avatar).
    static std::optional<PlayerProfile> FromPeerJson(std::string_view text);

    Core::Event<const std::string&> onChangeNicknameUpdate;
    Core::Event<const std::string&> onChangeAvatarUpdate;
    Core::Event<const std::string&> onSetCustomProfile;

private:
    std::uint32_t _userId = 0;
    std::string _nickName;
    std::string _avatar;
    bool _customProfile = false;

    ZQ_JSON_FRIEND_RECORD(PlayerProfile)
};

}  // namespace ZQ::QuilloTruco::Data
