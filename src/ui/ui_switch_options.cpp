/*
 * Steps through a list of word keys with two arrow buttons and shows the chosen key's word. Both
 * arrows go through ChangeOption, which moves the index, sets the text, restarts the slide and
 * then tells the listeners. SetOptionWithoutAnimation sets the index directly, with neither slide
 * nor event.
 */
#include "ui/ui_switch_options.h"

#include "ui/ui_texts.h"

namespace ZQ::UI {

using namespace Platform;

UISwitchOptions::UISwitchOptions(std::string name, std::vector<std::string> optionKeys, int selected)
    : UINode(std::move(name)), _options(std::move(optionKeys)), _currOptionSelected(selected) {
    size = {640, 110};
    auto* bg = Add<UIImage>("Bg");
    bg->Stretch();
    bg->tint = Color::Rgb(0x000000, 90);
    bg->cornerRadius = 30;
    auto* left = Add<UIButton>("Prev", "<");
    left->SetAnchors({0, 0.5f}, {0, 0.5f});
    left->pivot = {0, 0.5f};
    left->size = {110, 110};
    left->cornerRadius = 30;
    left->Label()->fontSize = 56;
    left->OnClick.Add([this] { ChangeOption(-1); });
    auto* right = Add<UIButton>("Next", ">");
    right->SetAnchors({1, 0.5f}, {1, 0.5f});
    right->pivot = {1, 0.5f};
    right->size = {110, 110};
    right->cornerRadius = 30;
    right->Label()->fontSize = 56;
    right->OnClick.Add([this] { ChangeOption(1); });
    _textHolder = Add<UINode>("Holder");
    _textHolder->Stretch();
    _textHolder->clip = true;
    // Leaves 120 units on each side, 10 more than an arrow's width; the clip hides the label while
    // it slides in from beyond the left edge.
    _textHolder->size = {-240, 0};
    _text = _textHolder->Add<UIText>("Label");
    _text->Stretch();
    _text->fontSize = 44;
    _text->bold = true;
    SetOptionWithoutAnimation(selected);
}

void UISwitchOptions::ChangeOption(int delta) {
    if (_options.empty()) return;
    const int n = static_cast<int>(_options.size());
    _currOptionSelected += delta;
    // With three options, 2 plus 1 becomes 0 and 0 minus 1 becomes 2; a longer step past an end
    // also lands on the opposite end.
    if (_currOptionSelected >= n) _currOptionSelected = 0;
    if (_currOptionSelected < 0) _currOptionSelected = n - 1;
    SetText();
    // The old slide must stop first, or it would go on moving the label after the restart.
    _slide.Kill();
    const float width = _text->RectSize().x;
    _text->position = {-width, 0};
    _slide = _text->DoMove({0, 0}, SLIDE_TIME).SetEase(Ease::OutCubic);
    OnOptionChanged.Raise(_currOptionSelected);
}

void UISwitchOptions::SetOptionWithoutAnimation(int option) {
    _slide.Kill();
    _text->position = {0, 0};
    _currOptionSelected = option;
    SetText();
}

void UISwitchOptions::SetText() {
    // An index outside the list leaves the label's text as it was.
    if (_currOptionSelected >= 0 && _currOptionSelected < static_cast<int>(_options.size()))
        _text->SetText(Word(_options[_currOptionSelected]));
}

}  // namespace ZQ::UI
