// The card faces and the back, drawn as real playing cards: corner indices at two corners, pips
// laid out as on printed decks (the lower half turned), court cards with a double-headed figure.
#pragma once

#include <SDL_ttf.h>

#include <string>

#include "tools/art/raster.h"

namespace ZQ::Art {

constexpr int CARD_W = 400;
constexpr int CARD_H = 560;

struct CardFonts {
    TTF_Font* index;   // corner values
    TTF_Font* title;   // the back's lettering
};

Canvas DrawCardFace(char suit, const std::string& value, const CardFonts& fonts);
Canvas DrawCardBack(const CardFonts& fonts);

}  // namespace ZQ::Art
