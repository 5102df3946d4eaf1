// One page of the help side menu: a back button, a title, an optional row of card pictures and a
// description. Texts may carry {0}, {1}... filled each time the page is shown (the stakes of the
// form being played come from its rules record). The card pages derive from it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui_button.h"
#include "platform/ui_text.h"
#include "ui/backble_object.h"

namespace ZQ::Table {

class UIGameHelpPage : public Platform::UINode {
public:
    using Args = std::function<std::vector<std::string>()>;
    static constexpr const char* KEY_BACK = "txt_game_help_back";
    static constexpr float PICTURES_TOP = 230;

    // picturesHeight is the room left for pictures above the description (0 for a text page).
    UIGameHelpPage(std::string name, std::string titleKey, std::string bodyKey, float picturesHeight, Args args = {});

    // Runs each time the page opens: the texts again, and the pictures of the chosen deck.
    virtual void OnShow();

    Platform::UIButton* BackButton() const { return _back; }
    UI::BackbleObject* Backble() const { return _backble; }
    const std::string& Description() const { return _textDescription->Text(); }
    const std::string& Title() const { return _title->Text(); }

    // Card pictures ("Cards/Default/" + name) in centred rows, each row a list of card names.
    static Platform::UINode* AddCardRows(Platform::UINode* parent, const std::string& name,
                                         const std::vector<std::vector<std::string>>& rows, Platform::Vec2 cardSize,
                                         float spacing);

protected:
    Platform::UINode* Pictures() const { return _pictures; }

private:
    std::string _titleKey, _bodyKey;
    Args _args;
    Platform::UIButton* _back;
    Platform::UIText* _title;
    Platform::UIText* _textDescription;
    Platform::UINode* _pictures;
    UI::BackbleObject* _backble;
};

}  // namespace ZQ::Table
