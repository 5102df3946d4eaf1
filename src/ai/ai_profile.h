// A bot profile: the avatar names and nicknames a bot seat may wear, with a Christmas avatar list
// that stands index for index beside the plain one. Two profiles exist, "Avatar/ai-profile-0" and
// "Avatar/ai-profile-1"; records are read once and kept.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/json_fwd.h"

namespace ZQ {

class AIProfile {
public:
    static constexpr const char* PATH_FORMAT = "Avatar/ai-profile-{}";

    // The profile record for 0 or 1; nothing (and a logged error) when it is missing or empty.
    static const AIProfile* Load(int profile);
    // Whether the Christmas season is on; the app connects its remote configuration here.
    static void SetXmasSource(std::function<bool()> isXmas);
    static bool IsXmas();

    // The avatar image for an index, seasonal when the season asks for it.
    const std::string& GetSeasonalBotImage(int index) const;
    // A uniformly drawn avatar name ("xmas/" + the seasonal image in the Christmas season).
    std::string GetSpt() const;
    // A uniformly drawn nickname.
    std::string GetName() const;

    const std::vector<std::string>& Sprites() const { return _sprites; }
    const std::vector<std::string>& SpritesXmas() const { return _spritesXmas; }
    const std::vector<std::string>& Names() const { return _names; }

    ZQ_JSON_FRIEND_RECORD(AIProfile)

private:
    std::vector<std::string> _sprites;
    std::vector<std::string> _spritesXmas;
    std::vector<std::string> _names;
};

}  // namespace ZQ
