// The avatars a player may wear: the text resource "Avatar/AvatarSpriteList", one name per line.
// A name with a backslash ("xmas\truco_avatar_0003") belongs to a season and is offered only
// while that season runs. Pictures are "Avatar/Sprites/" + the name (the backslash read as a
// folder). An avatar name that comes from another player is worn only when the list has it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/global_remote_vars.h"

namespace ZQ::App {

class AvatarCatalog {
public:
    static constexpr const char* AVATAR_FILE_PATH = "Avatar/AvatarSpriteList";
    static constexpr const char* DEFAULT_AVATAR = "truco_avatar_0000";

    // Every line that is not empty, carriage returns removed; nothing (and the error
    // "Arquivo não encontrado na pasta Resources: " + path) when the resource is missing.
    static std::optional<std::vector<std::string>> GetAvatarList(std::string_view path = AVATAR_FILE_PATH);
    // The names offered in a season: those without a backslash, and those naming the season.
    static std::vector<std::string> Offered(SeasonalEventsType season);
    // The lower-case name of a season ("xmas"); empty for none.
    static std::string SeasonName(SeasonalEventsType season);

    static bool IsKnown(std::string_view avatar);
    // A received avatar name when the list has it, else the default avatar.
    static std::string AcceptRemote(std::string_view avatar);
    static std::string PicturePath(std::string_view avatar);

    // Forgets the list read (tests change the resources).
    static void Forget();
};

}  // namespace ZQ::App
