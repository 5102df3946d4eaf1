// The partner signals as pictures: a face making the signal's gesture (a wink for the zap, raised
// eyebrows for the hearts, the mouth pulled aside for the spades, the tip of the tongue for the
// diamonds, the lower lip bitten for a three, pursed lips for a two, an open mouth for an ace, a
// smile or a frown for yes and no) with a badge naming it, and the idle glance of a seat's figure.
#pragma once

#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "tools/art/raster.h"

namespace ZQ::Art {

// The signals' picture names, as the game's signal triggers spell them, the idle glance last.
const std::vector<std::string>& SignalNames();
Canvas DrawSignal(const std::string& name, TTF_Font* badgeFont);

}  // namespace ZQ::Art
