// The tour's pictures: the map of each form's state (land, rivers, hills and woods on parchment;
// the towns and the road are laid over it by the game) and the star of a town's stars row.
#pragma once

#include <string>

#include "tools/art/raster.h"

namespace ZQ::Art {

constexpr int MAP_W = 1000;
constexpr int MAP_H = 1150;

// "paulista" or "mineiro".
Canvas DrawTourMap(const std::string& form);
Canvas DrawStar(bool earned);

}  // namespace ZQ::Art
