// The four suit shapes, drawn as unions of circles and polygons centred on (cx, cy) with the given
// height, so pips, corner indices and court emblems all share one drawing.
#pragma once

#include "tools/art/raster.h"

namespace ZQ::Art {

Inside SuitShape(char suit, float cx, float cy, float size);
bool IsRed(char suit);
Rgba SuitColour(char suit);

}  // namespace ZQ::Art
