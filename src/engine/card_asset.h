// The picture record of one card face: the card's name and its image. The image is an opaque handle
// that the client's renderer fills in; headless builds leave it empty.
#pragma once

#include <memory>
#include <string>

namespace ZQ {

class CardAsset {
public:
    using Sprite = std::shared_ptr<void>;

    static constexpr const char* CARDS_FOLDER = "Cards/Default/";
    static constexpr const char* BACK_NAME = "back";

    const std::string& Name() const { return _name; }
    const Sprite& CardSprite() const { return _cardSprite; }
    void SetCardSprite(Sprite sprite) { _cardSprite = std::move(sprite); }
    void SetCard(std::string cardName, Sprite sprite) {
        _name = std::move(cardName);
        _cardSprite = std::move(sprite);
    }
    // The resource path of a card's picture: "Cards/Default/H7".
    static std::string PathOf(const std::string& cardName) { return std::string(CARDS_FOLDER) + cardName; }

private:
    std::string _name;
    Sprite _cardSprite;
};

}  // namespace ZQ
