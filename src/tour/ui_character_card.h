// A character's card: its face, name, home town, play style (named and told in a line), level as
// stars and a line of its own; a card not yet collected shows the face darkened and how to win it.
// The album shows every character's card, collected or not, and opens one on a tap.
#pragma once

#include <string>
#include <vector>

#include "ai/character.h"
#include "ui/ui_widgets.h"

namespace ZQ::UI {

class UIProfileImage;

class UICharacterCard : public UIMenuPopup {
public:
    UICharacterCard();
    void Open(const Character& character, bool collected);

    const Character* Shown() const { return _shown; }
    Platform::UIText* Name() const { return _name; }
    Platform::UIText* Footer() const { return _footer; }

private:
    UIProfileImage* _face;
    Platform::UIText* _mystery;
    Platform::UIText* _name;
    Platform::UIText* _town;
    Platform::UIText* _style;
    Platform::UIText* _about;
    Platform::UIText* _quote;
    Platform::UIText* _footer;
    std::vector<Platform::UIImage*> _level;
    const Character* _shown = nullptr;
};

class UICardAlbum : public UIMenuPopup {
public:
    explicit UICardAlbum(UICharacterCard& card);
    // Lays out every card with the collected ones in colour.
    void Open();

private:
    UICharacterCard& _card;
    Platform::UIScrollView* _scroll;
    UIScrollList* _grid;
};

// The localisation keys of a style's name and its line.
std::string StyleNameKey(const std::string& style);
std::string StyleAboutKey(const std::string& style);

}  // namespace ZQ::UI
