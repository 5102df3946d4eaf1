// The avatars (plain and seasonal), the two table looks, the table frames and the logos of every
// season, and the logos of the two game forms.
#pragma once

#include <SDL_ttf.h>

#include <string>

#include "tools/art/raster.h"

namespace ZQ::Art {

// Seasons as the art folders name them: "" (none), "xmas", "halloween", "easter", "carnival";
// logos also take "mineiro" for the Mineiro form's colours.
Canvas DrawAvatar(int index, const std::string& season);
Canvas DrawTable(bool alternative);
Canvas DrawTableFrame(bool alternative, const std::string& season);
Canvas DrawLogo(const std::string& season, TTF_Font* big, TTF_Font* small, const std::string& subtitle);

}  // namespace ZQ::Art
