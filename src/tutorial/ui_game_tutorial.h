// The table screen of the tutorial: the offline table with an overlay over it that dims the table,
// shows one of fifteen explanation screens at a time, raises the one control the player must use
// next above the dimming and points at it with a bobbing arrow. The tutorial game opens the steps
// at fixed moments; the player moves on by tapping a screen's continue control or the raised
// control itself. Where a step holds the game back (the start of the human's move, an accepted
// truco taking effect) the screen keeps the continuation and calls it when the step is done, when
// the player skips, or before it keeps another one: the game is never left held.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "core/routines.h"
#include "table/ui_game.h"
#include "tutorial/tutorial_steps.h"
#include "tutorial/ui_raised_control.h"
#include "tutorial/ui_tutorial_arrow.h"
#include "tutorial/ui_tutorial_screen.h"

namespace ZQ {
class GameControllerTutorial;
}

namespace ZQ::Table {
class UIGameHelpPopup;
class UIGamePlayerCard;
}  // namespace ZQ::Table

namespace ZQ::Tutorial {

class UIGameTutorial : public Table::UIGame, public ITutorialSteps {
public:
    static constexpr int STEP_SCREENS = 15;
    // Above the table's help menu (the tutorial talks about it), below its settings, exit and end
    // screens, which the player may still open with the back key.
    static constexpr int OVERLAY_ORDER = 325;

    explicit UIGameTutorial(GameControllerTutorial& controller);
    ~UIGameTutorial() override;

    // The table screen's steps it replaces.
    void OnInitialize() override;
    void LogEvent() override;
    void Dispose() override;
    void Update(float dt) override;

    // The steps the tutorial game opens.
    void DisplayPlayerHand(Player& p, Continuation callback) override;
    void ShowStep7NewRound(Player& p, Continuation callback) override;
    void ShowStep8NewRound(Player& p) override;
    void ShowStep10AcceptTruco(Continuation callback) override;
    void TrucoChallengeTurn2(Player& p) override;
    void ShowStep13(Player& p, Continuation callback) override;
    void ShowStep14(Player& p) override;
    void ShowStep15(Continuation callback) override;
    bool SkippedTutorial() const override { return _skippedTutorial; }

    // Bound to the screens' continue controls and the raised controls.
    void ClickContinueStep1();
    void ClickContinueStep2();
    void ClickContinueStep3();
    void ClickContinueStep4();
    void ClickContinueStep5();
    void ClickContinueStep6();
    void ClickContinueStep7();
    void ClickContinueStep8();
    void ClickContinueStep9();
    void ClickContinueStep10();
    void ClickContinueStep11();
    void ClickContinueStep12();
    void ClickContinueStep13();
    void ClickContinueStep14();
    void ClickContinueStep15();
    void ClickSkipTutorial();
    void FlipCardStep7();
    void FlipCardStep10();

    // Shared steps.
    void HideAllScreens();
    void AddHighlightedObject(Platform::UINode* control, bool clickable);
    void ClearHighlightedObjects();
    // Makes the human's hand playable with the move buttons, waits 0.4 s, shows the overlay with
    // the screen, then `then`.
    void AnimatePlayerHand(Player& p, int screenIndex, std::function<void()> then);
    void DelayTutorial(float delay, std::function<void()> then);

    // What the overlay shows (tests and the automation read these).
    Platform::UINode* TutorialObject() const { return _tutorialObj; }
    UITutorialScreen* StepScreen(int index) const { return _stepsScreens.at(index); }
    // The screen shown, or -1.
    int ShownScreen() const;
    UITutorialArrow* TutorialArrow() const { return _tutorialArrow; }
    Platform::UINode* ArrowTarget() const { return _arrowTarget; }
    const std::vector<UIRaisedControl*>& HighlightedObjects() const { return _highlightedObjects; }
    bool HasPendingContinuation() const { return static_cast<bool>(_callback); }
    Table::UIGamePlayerCard* StepCardSelected() const { return _stepCardSelected; }
    float ScreenMultiplier() const { return _screenMultiplier; }
    // Timed steps still to come (the help button's delayed screen, the 0.4 s waits).
    bool HasPendingTimedSteps() const;
    // Listeners the steps put on the table's controls and still hold.
    int AttachedListeners() const;

    // Distance of the arrow's tip above its target, and its bobbing, for a 1920-high screen.
    float _tutorialArrowDelta = 30;
    float _tutorialArrowMoveDelta = 18;

private:
    struct ControlListener {
        Platform::UIButton* control = nullptr;
        Core::SubscriptionId id = 0;
    };

    void BuildOverlay();
    void ShowOverlay(bool shown);
    void ShowScreen(int index);
    void PointAt(Platform::UINode* target);
    void UpdateArrow();
    struct ArrowPlacement {
        Platform::Vec2 tip;
        float rotation;  // 0 points down; clockwise on the screen
        float scale;
    };
    std::vector<Platform::Rect> ArrowObstacles() const;
    float ArrowCover(ArrowPlacement& at, const std::vector<Platform::Rect>& obstacles);
    // Keeps the continuation; one still pending runs first.
    void KeepContinuation(Continuation callback);
    void StopTimedSteps();
    void DropRetiredCopies();
    void Finish();
    void ForgetStep();
    // The first card of the human's hand and its card view.
    Table::UIGamePlayerCard* SelectFirstCard();
    void FollowFlips(void (UIGameTutorial::*onFlip)());
    void StopFollowingFlips();
    void ListenTo(Platform::UIButton* control, void (UIGameTutorial::*step)());
    // Raises the button, points at it and runs the step when it is tapped.
    void LeadTo(Platform::UIButton* control, void (UIGameTutorial::*step)());
    void StepAside();
    void StopListening();
    Table::UIGamePlayer* HumanPanel() const;
    void PrepareHand(Player& p);
    void SetHandTapPlays(bool plays);
    void RaiseStakeDisplay();
    Table::UIGameHelpPopup* HelpPopup();
    Core::Routine AnimatePlayerHandRoutine(Player* p, int screenIndex, std::function<void()> then);
    Core::Routine AcceptTrucoRoutine();

    GameControllerTutorial& _tutorialController;
    Platform::UINode* _tutorialObj = nullptr;
    std::array<UITutorialScreen*, STEP_SCREENS> _stepsScreens{};
    Platform::UIButton* _helpBtn = nullptr;
    UITutorialArrow* _tutorialArrow = nullptr;
    Continuation _callback;
    std::vector<UIRaisedControl*> _highlightedObjects;
    std::vector<UIRaisedControl*> _retiredRaised;
    Player* _humanPlayer = nullptr;
    Table::UIGamePlayerCard* _stepCardSelected = nullptr;
    float _screenMultiplier = 1;
    Platform::Vec2 _arrowStartPos;
    bool _skippedTutorial = false;
    bool _overlayReady = false;

    Platform::UINode* _raisedLayer = nullptr;
    Platform::UINode* _arrowTarget = nullptr;
    Core::SubscriptionId _flipListener = 0;
    ControlListener _controlListener;
    Core::Routines _tutorialRoutines;
    std::vector<Core::RoutineId> _timedSteps;
};

}  // namespace ZQ::Tutorial
