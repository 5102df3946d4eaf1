#include "tutorial/ui_tutorial_arrow.h"

#include <cmath>

#include "platform/ui_image.h"
#include "ui/ui_style.h"

namespace ZQ::Tutorial {

using namespace Platform;

namespace {
// The arrow's bars in the inner part's units (centre at 0, 0, the tip at the bottom).
struct Bar {
    Vec2 centre, size;
    float rotation;
};
constexpr Bar BARS[] = {{{0, -18}, {34, 118}, 0}, {{-30, 42}, {34, 92}, -45}, {{30, 42}, {34, 92}, 45}};
constexpr float OUTLINE = 8;
}  // namespace

UITutorialArrow::UITutorialArrow() : UINode("Arrow") {
    size = SIZE;
    pivot = {0.5f, 1};  // placed by its tip
    _inner = Add<UINode>("Inner");
    _inner->Stretch();
    auto* outline = _inner->Add<UINode>("Outline");
    auto* fill = _inner->Add<UINode>("Fill");
    for (UINode* layer : {outline, fill}) layer->Stretch();
    for (const Bar& b : BARS) AddBar(outline, b.centre, {b.size.x + OUTLINE, b.size.y + OUTLINE}, b.rotation, Color::Rgb(0x3e2a00, 230));
    for (const Bar& b : BARS) AddBar(fill, b.centre, b.size, b.rotation, UI::Style::GOLD);
    _restPosition = _inner->position;
    visible = false;
}

void UITutorialArrow::AddBar(UINode* parent, Vec2 centre, Vec2 barSize, float degrees, Color colour) {
    auto* bar = parent->Add<UIImage>("Bar");
    bar->position = centre;
    bar->size = barSize;
    bar->rotation = degrees;
    bar->tint = colour;
    bar->cornerRadius = barSize.x * 0.5f;
}

void UITutorialArrow::Show() {
    _time = 0;
    _inner->position = _restPosition;
    visible = true;
}

void UITutorialArrow::Hide() {
    visible = false;
    _inner->position = _restPosition;
}

void UITutorialArrow::Update(float dt) {
    _time += dt;
    // Up is towards the top of the screen: negative y on the canvas.
    _inner->position = _restPosition + Vec2{0, -moveDelta * std::sin(4 * _time)};
}

}  // namespace ZQ::Tutorial
