// The resource path of a card's picture and of the card back.
#pragma once

#include <string>

#include "engine/card.h"
#include "engine/card_asset.h"

namespace ZQ::Table {

inline std::string CardPicture(const Card& card) { return CardAsset::PathOf(card.Name()); }
inline std::string CardBackPicture() { return CardAsset::PathOf(CardAsset::BACK_NAME); }
// The folder every card picture is in.
inline std::string CardFolder() { return CardAsset::CARDS_FOLDER; }

}  // namespace ZQ::Table
