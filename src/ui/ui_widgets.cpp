/*
 * Builds the menus' shared controls out of platform nodes, mostly by adding a child and then
 * setting its size, colours and label. Labels with a key go through Localize, and the longer ones
 * through FitText as well. The pill group keeps the selected index and pushes it down to its
 * pills, while the popup leads its close button, back key and optional backdrop tap into one
 * RequestClose. The scroll list passes its height up to its parent on each update.
 */
#include "ui/ui_widgets.h"

#include "platform/app.h"
#include "platform/render_context.h"
#include "ui/backble_object.h"
#include "ui/ui_fit_text.h"
#include "ui/ui_texts.h"

namespace ZQ::UI {

using namespace Platform;

UIRaisedButton::UIRaisedButton(std::string name, std::string label) : UIButton(std::move(name), std::move(label)) {}

void UIRaisedButton::Draw(RenderContext& ctx, const Transform& m, float alpha) {
    Rect r = LocalRect();
    // Pressed, the button sinks towards its shadow.
    const float drop = IsPressed() ? 4.0f : 10.0f;
    // Drawn before the button so that the button covers it, leaving a strip 10 units high showing
    // below, or 4 while pressed.
    ctx.Rounded(m, {r.x, r.y + drop, r.w, r.h}, cornerRadius, Color::Rgb(0x000000, 110), alpha);
    UIButton::Draw(ctx, m, alpha);
}

UIButton* AddRaisedButton(UINode* parent, const std::string& name, Color colour, Vec2 size, const std::string& labelKey) {
    auto* b = parent->Add<UIRaisedButton>(name, "");
    b->size = size;
    b->cornerRadius = size.y * 0.32f;
    b->normalColor = colour;
    b->pressedColor = Style::Darker(colour, 0.12f);
    // A height of 100 gives a font of 38; from about 142 upwards the cap of 54 holds.
    b->Label()->fontSize = std::min(54.0f, size.y * 0.38f);
    b->Label()->bold = true;
    b->Label()->upperCase = true;
    b->Label()->SetAnchors({0, 0}, {1, 1});
    b->Label()->size = {-40, -10};
    if (!labelKey.empty()) Localize(b->Label(), labelKey);
    FitText(b->Label(), 26);
    return b;
}

UIButton* AddRoundButton(UINode* parent, const std::string& name, const std::string& glyph, float diameter) {
    auto* b = parent->Add<UIButton>(name, glyph);
    b->size = {diameter, diameter};
    b->cornerRadius = diameter / 2;
    b->normalColor = Color::Rgb(0x3d5a4a);
    b->pressedColor = Color::Rgb(0x263b30);
    b->Label()->fontSize = diameter * 0.6f;
    b->Label()->bold = true;
    return b;
}

UIButton* AddMenuButton(UINode* parent, const std::string& name, float diameter) {
    auto* b = AddRoundButton(parent, name, "", diameter);
    for (int i = -1; i <= 1; ++i) {
        auto* bar = b->Add<UIImage>("Bar" + std::to_string(i + 1));
        bar->size = {diameter * 0.46f, diameter * 0.075f};
        // For a diameter of 100 the bars sit at -17, 0 and 17, each 7.5 high.
        bar->position = {0, i * diameter * 0.17f};
        bar->cornerRadius = diameter * 0.04f;
        bar->tint = Style::TEXT;
    }
    return b;
}

UIText* AddLabel(UINode* parent, const std::string& name, const std::string& key, float fontSize) {
    auto* t = parent->Add<UIText>(name);
    t->fontSize = fontSize;
    t->color = Style::TEXT;
    t->align = TextAlign::Left;
    if (!key.empty()) Localize(t, key);
    return t;
}

UIScrollList::UIScrollList(std::string name, Kind kind) : UILayout(std::move(name), kind) {
    SetAnchors({0, 0}, {1, 0});
    pivot = {0.5f, 0};
    size = {0, 0};
    fitHeight = true;
}

void UIScrollList::Update(float dt) {
    UILayout::Update(dt);
    // Copied after the base update, so a height refitted there reaches the parent in the same
    // call.
    if (Parent()) Parent()->size.y = size.y;
}

UIScrollList* AddScrollList(UIScrollView* view, const std::string& name, UILayout::Kind kind) {
    return view->Content()->Add<UIScrollList>(name, kind);
}

UIPillToggle::UIPillToggle(std::string name, std::string labelKey) : UIButton(std::move(name), "") {
    size = {240, 100};
    cornerRadius = 50;
    Label()->fontSize = 38;
    Label()->bold = true;
    Label()->SetAnchors({0, 0}, {1, 1});
    Label()->size = {-24, -8};
    Localize(Label(), labelKey);
    FitText(Label(), 24);
    // The flag is already false; the call is needed for the colours and the label.
    SetIsOn(false);
}

void UIPillToggle::SetIsOn(bool on) {
    _on = on;
    normalColor = on ? Style::GOLD : Color::Rgb(0x000000, 90);
    pressedColor = on ? Style::Darker(Style::GOLD, 0.1f) : Color::Rgb(0x000000, 140);
    Label()->color = on ? Style::TEXT_DARK : Style::TEXT;
}

UIPillGroup::UIPillGroup(std::string name, const std::vector<std::pair<std::string, std::string>>& namesAndKeys, float pillWidth)
    : UINode(std::move(name)) {
    const float gap = 20;
    const float total = pillWidth * float(namesAndKeys.size()) + gap * float(namesAndKeys.size() - 1);
    size = {total, 100};
    for (std::size_t i = 0; i < namesAndKeys.size(); ++i) {
        auto* pill = Add<UIPillToggle>(namesAndKeys[i].first, namesAndKeys[i].second);
        pill->size = {pillWidth, 100};
        pill->SetAnchors({0, 0.5f}, {0, 0.5f});
        pill->pivot = {0, 0.5f};
        // With three pills of 200 the last starts at 2 * 220 = 440 and ends at 640, the total
        // computed above.
        pill->position = {float(i) * (pillWidth + gap), 0};
        const int index = int(i);
        pill->OnClick.Add([this, index] {
            // Tapping the pill that is on neither turns it off nor reports it again.
            if (index == _selected) return;
            // Selected before the event is raised, so listeners that read Selected() see the new
            // index.
            Select(index);
            OnSelected.Raise(index);
        });
        _pills.push_back(pill);
    }
}

// An index outside the row, such as the initial -1, is stored too and leaves every pill off.
void UIPillGroup::Select(int index) {
    _selected = index;
    for (std::size_t i = 0; i < _pills.size(); ++i) _pills[i]->SetIsOn(int(i) == index);
}

UIMenuPopup::UIMenuPopup(std::string name, Vec2 panelSize, const std::string& titleKey, bool tapOutsideCloses)
    : UIPopup(std::move(name)) {
    Stretch();
    order = 500;
    auto* blocker = Style::AddBlocker(this);
    if (tapOutsideCloses) blocker->OnTap.Add([this] { RequestClose(); });
    _content = Style::AddPanel(this, "Panel", panelSize);
    _title = Style::AddTitle(_content, "Title", 48, 58);
    // Clear of the close button on the right, and centred.
    _title->size = {-300, 58 * 1.6f};
    _title->upperCase = true;
    if (!titleKey.empty()) Localize(_title, titleKey);
    FitText(_title, 34);
    _close = AddRoundButton(_content, "Close", "×", 96);
    _close->SetAnchors({1, 0}, {1, 0});
    // Anchor and pivot are both the top right corner, so the position is a plain inset of 28 from
    // the panel's corner.
    _close->pivot = {1, 0};
    _close->position = {-28, 28};
    _close->OnClick.Add([this] { RequestClose(); });
    auto* back = Add<BackbleObject>();
    back->OnReturn.Add([this] { RequestClose(); });
    // Starts hidden, and RequestClose does nothing until the popup is made visible.
    visible = false;
}

// The base destructors have not run yet, so the backdrop can still be found by name. With no
// current App there is no input to tell.
UIMenuPopup::~UIMenuPopup() {
    if (App* app = App::Current()) {
        app->Input().Forget(_close);
        app->Input().Forget(Find("Blocker"));
    }
}

void UIMenuPopup::RequestClose() {
    if (IsHiding() || !visible) return;
    // A replacement handler takes over completely: Hide is not called after it, so it must hide
    // the popup itself if the popup is to close.
    if (onCloseRequested) onCloseRequested();
    else Hide();
}

}  // namespace ZQ::UI
