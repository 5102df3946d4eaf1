// The overlay of the tutorial table: building it, the screens, the raised controls, the arrow, and
// the listeners the steps put on the table's own controls.
#include <algorithm>
#include <functional>
#include <optional>

#include "core/log.h"
#include "platform/ui_image.h"
#include "table/table_layout.h"
#include "table/ui_game_help_popup.h"
#include "table/ui_game_player_card.h"
#include "tutorial/game_controller_tutorial.h"
#include "tutorial/ui_game_tutorial.h"
#include "ui/ui_style.h"

namespace ZQ::Tutorial {

using namespace Platform;

namespace {
// Where each screen's panel stands on the board (its centre), clear of what it talks about and of
// the cards on the table: over the score and the bot's seat while the hand or a button is the
// subject, over the deck while the stake is, low while the deck and the vira are, at the bottom
// while the help menu is open.
constexpr float TOP = 262, MIDDLE = 600, CENTRE = 1000, LOW = 1330, BOTTOM = 1640;
constexpr std::array<float, UIGameTutorial::STEP_SCREENS> PANEL_Y{TOP, MIDDLE, TOP, BOTTOM, LOW, TOP, TOP, CENTRE,
                                                                  TOP, CENTRE, TOP, CENTRE, TOP, TOP, CENTRE};
using Step = void (UIGameTutorial::*)();
// The screens that wait for the player to read them, with the step their continue control runs.
const std::array<Step, UIGameTutorial::STEP_SCREENS> CONTINUES{
    &UIGameTutorial::ClickContinueStep1, &UIGameTutorial::ClickContinueStep2, nullptr, &UIGameTutorial::ClickContinueStep4,
    &UIGameTutorial::ClickContinueStep5, nullptr, nullptr, &UIGameTutorial::ClickContinueStep8, nullptr,
    &UIGameTutorial::ClickContinueStep10, nullptr, nullptr, nullptr, nullptr, &UIGameTutorial::ClickContinueStep15};
}  // namespace

void UIGameTutorial::BuildOverlay() {
    _tutorialObj = Add<UINode>("Tutorial");
    _tutorialObj->Stretch();
    _tutorialObj->order = OVERLAY_ORDER;
    auto* dim = UI::Style::AddBlocker(_tutorialObj);
    dim->tint = Color::Rgb(0x000000, 150);
    _raisedLayer = _tutorialObj->Add<UINode>("Raised");
    _raisedLayer->Stretch();
    _tutorialArrow = _tutorialObj->Add<UITutorialArrow>();
    auto* screens = _tutorialObj->Add<UINode>("Screens");
    screens->Stretch();
    for (int i = 0; i < STEP_SCREENS; ++i) {
        const Step next = CONTINUES[i];
        auto* screen = screens->Add<UITutorialScreen>(i, StepTexts()[i], _tutorialController.TutorialForm(), next != nullptr, PANEL_Y[i]);
        screen->Skip()->OnClick.Add([this] { ClickSkipTutorial(); });
        if (next) screen->Continue()->OnClick.Add([this, next] { (this->*next)(); });
        _stepsScreens[i] = screen;
    }
    _arrowStartPos = _tutorialArrow->Inner()->position;
    _tutorialObj->visible = false;
}

void UIGameTutorial::ShowOverlay(bool shown) { _tutorialObj->visible = shown; }

void UIGameTutorial::ShowScreen(int index) {
    for (UITutorialScreen* s : _stepsScreens) s->visible = s->Index() == index;
}

int UIGameTutorial::ShownScreen() const {
    if (!_tutorialObj->visible) return -1;
    for (UITutorialScreen* s : _stepsScreens)
        if (s->visible) return s->Index();
    return -1;
}

void UIGameTutorial::HideAllScreens() {
    for (UITutorialScreen* s : _stepsScreens) s->visible = false;
    _tutorialArrow->Hide();
    _arrowTarget = nullptr;
}

void UIGameTutorial::AddHighlightedObject(UINode* control, bool clickable) {
    if (!control) {
        Core::Log::Warning("The tutorial has no control to raise for this step");
        return;
    }
    auto* raised = _raisedLayer->Add<UIRaisedControl>(control, clickable);
    raised->Sync();
    _highlightedObjects.push_back(raised);
}

// A step often ends inside the tap on a raised control; the copies go on the next frame, never
// under the press that is running.
void UIGameTutorial::ClearHighlightedObjects() {
    for (UIRaisedControl* r : _highlightedObjects) {
        r->visible = false;
        _retiredRaised.push_back(r);
    }
    _highlightedObjects.clear();
}

void UIGameTutorial::DropRetiredCopies() {
    for (UIRaisedControl* r : _retiredRaised) _raisedLayer->RemoveChild(r);
    _retiredRaised.clear();
}

void UIGameTutorial::PointAt(UINode* target) {
    _arrowTarget = target;
    if (!target) return;
    _tutorialArrow->moveDelta = _tutorialArrowMoveDelta * _screenMultiplier;
    _tutorialArrow->Show();
    UpdateArrow();
}

namespace {

float Overlap(const Rect& a, const Rect& b) {
    const Rect i = a.Intersect(b);
    return i.w * i.h;
}

bool Contains(const Platform::UINode* outer, const Platform::UINode* inner) {
    for (const UINode* n = inner; n; n = n->Parent())
        if (n == outer) return true;
    return false;
}

}  // namespace

// What the arrow must keep clear of: the text box shown, and every button, card and line of text of
// the table shown beside its target (not the overlay's own copies, which stand where their
// originals do).
std::vector<Rect> UIGameTutorial::ArrowObstacles() const {
    std::vector<Rect> out;
    for (UITutorialScreen* s : _stepsScreens)
        if (s->visible)
            if (UINode* panel = s->Find("Panel")) out.push_back(panel->WorldBounds());
    const Rect canvas = WorldBounds();
    std::function<void(const UINode&)> walk = [&](const UINode& node) {
        if (!node.visible || &node == _tutorialObj) return;
        const auto* text = dynamic_cast<const UIText*>(&node);
        const auto* card = dynamic_cast<const Table::UIGamePlayerCard*>(&node);
        const bool control = dynamic_cast<const UIButton*>(&node) || (card && card->HoldsCard()) || (text && !text->Text().empty());
        if (control && !Contains(&node, _arrowTarget) && !Contains(_arrowTarget, &node)) {
            const Rect r = node.WorldBounds();
            // A catch-all tap area (a blocker) is not something the eye reads.
            if (r.w * r.h < 0.5f * canvas.w * canvas.h) out.push_back(r);
        }
        for (const auto& child : node.Children()) walk(*child);
    };
    walk(*this);
    return out;
}

// Places the arrow at `at` and gives how much of what it must keep clear it covers (off the screen
// included), with the room it bobs in along its length.
float UIGameTutorial::ArrowCover(ArrowPlacement& at, const std::vector<Rect>& obstacles) {
    const Rect canvas = WorldBounds();
    const Rect t = _arrowTarget->WorldBounds();
    _tutorialArrow->rotation = at.rotation;
    _tutorialArrow->scale = {at.scale, at.scale};
    PlaceAtCanvasPoint(*_tutorialArrow, at.tip);
    Rect body = _tutorialArrow->WorldBounds();
    // Slid across its length to stay on the screen, as far as it still points at the target (a
    // control in a corner).
    const bool upright = at.rotation == 0 || at.rotation == 180;
    const float low = upright ? body.x - canvas.x : body.y - canvas.y;
    const float high = upright ? canvas.x + canvas.w - (body.x + body.w) : canvas.y + canvas.h - (body.y + body.h);
    const float reach = (upright ? t.w : t.h) / 2;
    if (const float slide = std::clamp(low < 0 ? -low : high < 0 ? high : 0.0f, -reach, reach); slide != 0) {
        (upright ? at.tip.x : at.tip.y) += slide;
        PlaceAtCanvasPoint(*_tutorialArrow, at.tip);
        body = _tutorialArrow->WorldBounds();
    }
    const float bob = _tutorialArrow->moveDelta * at.scale;
    body = upright ? Rect{body.x, body.y - bob, body.w, body.h + 2 * bob} : Rect{body.x - bob, body.y, body.w + 2 * bob, body.h};
    float cover = body.w * body.h - Overlap(body, canvas);
    for (const Rect& r : obstacles) cover += Overlap(body, r);
    return cover;
}

// The arrow points at its target from above, else from the left, the right or below, at its full
// size and then, where that finds no room, a little smaller: the first place where it stays on
// the screen and clear of the text box and the other controls; when there is none, the place
// where it covers least. The tip keeps the arrow distance from the target's edge, which may move
// (the hand rises).
void UIGameTutorial::UpdateArrow() {
    if (!_arrowTarget || !_tutorialArrow->visible) return;
    const Rect t = _arrowTarget->WorldBounds();
    const float gap = _tutorialArrowDelta * _screenMultiplier;
    const std::vector<Rect> obstacles = ArrowObstacles();
    std::optional<ArrowPlacement> best;
    float bestCover = 0;
    for (float scale : {1.0f, 0.75f}) {
        const ArrowPlacement sides[] = {{{t.x + t.w / 2, t.y - gap}, 0, scale},
                                        {{t.x - gap, t.y + t.h / 2}, -90, scale},
                                        {{t.x + t.w + gap, t.y + t.h / 2}, 90, scale},
                                        {{t.x + t.w / 2, t.y + t.h + gap}, 180, scale}};
        for (ArrowPlacement at : sides) {
            const float cover = ArrowCover(at, obstacles);
            if (!best || cover < bestCover - 0.5f) best = at, bestCover = cover;
            if (cover <= 0.5f) break;
        }
        if (bestCover <= 0.5f) break;
    }
    ArrowCover(*best, obstacles);
}

void UIGameTutorial::ListenTo(UIButton* control, void (UIGameTutorial::*step)()) {
    StopListening();
    if (!control) return;
    _controlListener = {control, control->OnClick.Add([this, step] { (this->*step)(); })};
}

void UIGameTutorial::StopListening() {
    if (_controlListener.control) _controlListener.control->OnClick.Remove(_controlListener.id);
    _controlListener = {};
}

void UIGameTutorial::FollowFlips(void (UIGameTutorial::*onFlip)()) {
    StopFollowingFlips();
    if (_stepCardSelected) _flipListener = _stepCardSelected->CallbackFlipCard.Add([this, onFlip] { (this->*onFlip)(); });
}

void UIGameTutorial::StopFollowingFlips() {
    if (_stepCardSelected && _flipListener) _stepCardSelected->CallbackFlipCard.Remove(_flipListener);
    _flipListener = 0;
}

int UIGameTutorial::AttachedListeners() const {
    int n = _controlListener.control ? 1 : 0;
    if (_flipListener) ++n;
    if (_stepCardSelected && _stepCardSelected->_onClick) ++n;
    return n;
}

Table::UIGameHelpPopup* UIGameTutorial::HelpPopup() { return dynamic_cast<Table::UIGameHelpPopup*>(Find("GameHelp")); }

}  // namespace ZQ::Tutorial
