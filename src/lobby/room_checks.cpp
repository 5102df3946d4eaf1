/*
 * Checks names and passwords before they are sent and builds quick-play room names. The two
 * validators return the first rule broken, so the order of their tests decides which message the
 * player sees.
 */
#include "lobby/room_checks.h"

#include <cstdio>

#include "app/nickname_rules.h"
#include "chat/panel/player_text.h"

namespace ZQ::Lobby {

using Chat::PlayerText;

CheckResult RoomChecks::ValidateRoomName(std::string& name, const RoomMap& listedRooms) {
    name = PlayerText::Trim(PlayerText::CollapseSpaces(PlayerText::RemoveControlCharacters(name)));
    const std::size_t length = PlayerText::Utf8Length(name);
    // Tested before the minimum, or an empty name would be reported as too short.
    if (name.empty()) return {ROOM_NAME_EMPTY, ""};
    if (length < ROOM_NAME_MIN_CHARS) return {ROOM_NAME_SHORT, std::to_string(ROOM_NAME_MIN_CHARS)};
    // Characters and bytes are limited separately: 20 characters of four bytes each pass the 24
    // but make 80 bytes, over the server's 64.
    if (length > ROOM_NAME_MAX_CHARS || name.size() > SERVER_NAME_BYTES) return {ROOM_NAME_LONG, std::to_string(ROOM_NAME_MAX_CHARS)};
    if (PlayerText::StripMarkup(name) != name) return {ROOM_NAME_MARKUP, ""};
    const std::string lowered = LobbyRoomsModel::Lower(name);
    for (const auto& [listed, room] : listedRooms)
        if (LobbyRoomsModel::Lower(listed) == lowered) return {ROOM_NAME_TAKEN, ""};
    return {};
}

CheckResult RoomChecks::ValidatePassword(const std::string& password) {
    if (password.empty()) return {};
    const std::size_t length = PlayerText::Utf8Length(password);
    if (length < PASSWORD_MIN_CHARS) return {PASSWORD_SHORT, std::to_string(PASSWORD_MIN_CHARS)};
    if (length > PASSWORD_MAX_CHARS || password.size() > SERVER_NAME_BYTES) return {PASSWORD_LONG, std::to_string(PASSWORD_MAX_CHARS)};
    // A password is refused rather than cleaned, so what is sent is never different from what was
    // typed.
    if (PlayerText::RemoveControlCharacters(password) != password || PlayerText::StripMarkup(password) != password)
        return {PASSWORD_MARKUP, ""};
    return {};
}

std::optional<std::string> RoomChecks::CleanNickname(const std::string& nickname) {
    // The game's one nickname rule; its character cap keeps it far under the server's byte limit.
    if (!App::NicknameRules::IsAcceptable(nickname)) return std::nullopt;
    return App::NicknameRules::Clean(nickname);
}

std::string RoomChecks::QuickPlayRoomName(const std::string& nickname, const std::tm& t, const std::string& suffix) {
    char stamp[16];
    // 07:05:09 gives "-070509"; the remainders hold each field to two digits.
    std::snprintf(stamp, sizeof stamp, "-%02d%02d%02d", t.tm_hour % 100, t.tm_min % 100, t.tm_sec % 100);
    std::string tail = stamp;
    if (!suffix.empty()) tail += "-" + suffix;
    std::string name = PlayerText::Clean(nickname);
    if (name.empty()) name = "Player";
    // The nickname gives way, not the tail: a 7-byte tail leaves it 57 bytes. The comparison keeps
    // the unsigned subtraction from wrapping.
    const std::size_t room = SERVER_NAME_BYTES > tail.size() ? SERVER_NAME_BYTES - tail.size() : 0;
    return PlayerText::Truncate(name, 0, room) + tail;
}

}  // namespace ZQ::Lobby
