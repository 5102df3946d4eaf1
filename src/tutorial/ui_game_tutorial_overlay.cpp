// The overlay of the tutorial table: building it, the screens, the raised controls, the arrow, and
// the listeners the steps put on the table's own controls.
#include <algorithm>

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

// The tip stays above the top of its target, which may move (the hand rises).
void UIGameTutorial::UpdateArrow() {
    if (!_arrowTarget || !_tutorialArrow->visible) return;
    const Rect bounds = _arrowTarget->WorldBounds();
    // Up on the screen is towards smaller y on the canvas.
    PlaceAtCanvasPoint(*_tutorialArrow, {bounds.x + bounds.w / 2, bounds.y - _tutorialArrowDelta * _screenMultiplier});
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
