// The checks a name or password passes before it is sent: room names for the create-room form,
// passwords, the player's nickname when going online and the name of a room made by quick play.
// Names are cleaned first (control characters and surrounding blanks go; tags are refused, never
// sent), then measured against the form's rules and the server's limit of 64 bytes.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "app/nickname_rules.h"
#include "lobby/lobby_rooms_model.h"

namespace ZQ::Lobby {

// The outcome of a check: nothing wrong, or the text key of the error and its format argument.
struct CheckResult {
    std::string errorKey;
    std::string argument;
    bool Ok() const { return errorKey.empty(); }
    bool operator==(const CheckResult&) const = default;
};

class RoomChecks {
public:
    static constexpr std::size_t SERVER_NAME_BYTES = 64;
    static constexpr std::size_t ROOM_NAME_MIN_CHARS = 5;
    static constexpr std::size_t ROOM_NAME_MAX_CHARS = 24;
    static constexpr std::size_t PASSWORD_MIN_CHARS = 4;
    static constexpr std::size_t PASSWORD_MAX_CHARS = 32;
    static constexpr std::size_t NICKNAME_MIN_CHARS = App::NicknameRules::MIN_CHARS;

    static constexpr const char* ROOM_NAME_EMPTY = "txt_lobby_create-room_room-name_error-1";
    static constexpr const char* ROOM_NAME_SHORT = "txt_lobby_create-room_room-name_error-2";
    static constexpr const char* ROOM_NAME_TAKEN = "txt_lobby_create-room_room-name_error-3";
    static constexpr const char* ROOM_NAME_LONG = "txt_lobby_create-room_room-name_error-4";
    static constexpr const char* ROOM_NAME_MARKUP = "txt_lobby_create-room_room-name_error-5";
    static constexpr const char* PASSWORD_SHORT = "txt_lobby_create-room_room-password_error";
    static constexpr const char* PASSWORD_LONG = "txt_lobby_create-room_room-password_error-2";
    static constexpr const char* PASSWORD_MARKUP = "txt_lobby_create-room_room-password_error-3";

    // Cleans the name in place (the field shows what will be sent), then checks it: empty, too
    // short, too long, with tags, or the name of a listed room with letter case ignored.
    static CheckResult ValidateRoomName(std::string& name, const RoomMap& listedRooms);
    // Empty (a public room) or 4 to 32 characters without control characters or tags.
    static CheckResult ValidatePassword(const std::string& password);

    // The nickname to go online with: cleaned and capped; nothing when too little is left.
    static std::optional<std::string> CleanNickname(const std::string& nickname);

    // nickname + "-" + the time as HHMMSS (+ "-" + suffix when given), within the server's limit.
    static std::string QuickPlayRoomName(const std::string& nickname, const std::tm& localTime, const std::string& suffix = "");
};

}  // namespace ZQ::Lobby
