/*
 * Builds one step's panel in the constructor and leaves it hidden; whoever owns the screen
 * connects the buttons and makes it visible. A message with a {0} shows its raw pattern until
 * FormatMessage fills it in.
 */
#include "tutorial/ui_tutorial_screen.h"

#include <fmt/format.h>

#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Tutorial {

using namespace Platform;
namespace Style = UI::Style;

UITutorialScreen::UITutorialScreen(int index, const StepText& text, GameMode form, bool hasContinue, float panelY)
    : UINode(fmt::format("Step{:02}", index + 1)), _index(index), _messageKey(text.Message(form)) {
    Stretch();
    auto* content = Style::AddPanel(this, "Panel", PANEL_SIZE);
    // The panel itself is the content's parent; anchored to the top centre, it takes panelY as a
    // distance down from the screen's top edge.
    content->Parent()->SetAnchors({0.5f, 0}, {0.5f, 0});
    content->Parent()->position = {0, panelY};
    _title = Style::AddTitle(content, "Title", 30, 54);
    UI::Localize(_title, text.Title(form));
    _message = content->Add<UIText>("Message");
    _message->SetAnchors({0, 0}, {1, 0});
    _message->pivot = {0.5f, 0};
    _message->position = {0, 122};
    // The anchors stretch across the content, so the width is a difference: content 960 wide
    // leaves 870 for the text.
    _message->size = {-90, 240};
    _message->fontSize = 38;
    _message->lineSpacing = 1.08f;
    _message->vAlign = TextVAlign::Top;
    _message->color = Style::TEXT;
    // A message completed at show time keeps its pattern out of the language follower.
    if (UI::Word(_messageKey).find("{0}") == std::string::npos) UI::Localize(_message, _messageKey);
    else _message->SetText(UI::Word(_messageKey));

    const Vec2 button{400, 104};
    _skip = Style::AddButton(content, "Skip", Style::ButtonRole::Neutral, button);
    _skip->SetAnchors({0.5f, 1}, {0.5f, 1});
    _skip->pivot = {0.5f, 1};
    // Two buttons 400 wide, centred at -220 and 220, leave a gap of 40 between them; a lone skip
    // button sits in the middle.
    _skip->position = {hasContinue ? -220.0f : 0.0f, -36};
    _skip->Label()->fontSize = 34;
    UI::Localize(_skip->Label(), KEY_SKIP);
    if (hasContinue) {
        _continue = Style::AddButton(content, "Continue", Style::ButtonRole::Confirm, button);
        _continue->SetAnchors({0.5f, 1}, {0.5f, 1});
        _continue->pivot = {0.5f, 1};
        _continue->position = {220, -36};
        UI::Localize(_continue->Label(), KEY_CONTINUE);
    }
    visible = false;
}

// Starts again from the key's pattern, not from the text shown, so it can be called repeatedly
// with new values.
void UITutorialScreen::FormatMessage(const std::vector<std::string>& args) { _message->SetText(UI::WordFormat(_messageKey, args)); }

}  // namespace ZQ::Tutorial
