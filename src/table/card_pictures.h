// The resource path of a card's picture and of the card back.
#pragma once

#include <string>

#include "engine/card.h"
#include "engine/card_asset.h"

namespace ZQ::Table {

inline std::string CardPicture(const Card& card) { return CardAsset::PathOf(card.Name()); }
inline std::string CardBackPicture() { return CardAsset::PathOf(CardAsset::BACK_NAME); }

}  // namespace ZQ::Table
