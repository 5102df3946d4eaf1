#include "tutorial/ui_game_tutorial.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/log.h"
#include "engine/dealer.h"
#include "engine/player.h"
#include "platform/app.h"
#include "table/ui_game_help_popup.h"
#include "table/ui_game_info.h"
#include "table/ui_game_player_card.h"
#include "tutorial/game_controller_tutorial.h"
#include "tutorial/ui_end_game_tutorial.h"
#include "ui/analytics_sink.h"
#include "ui/ui_popup.h"

namespace ZQ::Tutorial {

using namespace Platform;
using Table::UIGamePlayer;
using Table::UIGamePlayerCard;

UIGameTutorial::UIGameTutorial(GameControllerTutorial& controller) : UIGame(controller), _tutorialController(controller) {
    BuildOverlay();
    _helpBtn = dynamic_cast<UIButton*>(Find("HelpButton"));
    auto end = std::make_unique<UIEndGameTutorial>();
    // Leaving from the results gives the player's match options back before the menu is built.
    end->BeforeLeaving = [&controller] { controller.RestoreMatchOptions(); };
    ReplaceEndScreen(std::move(end));
    // The tutorial is the lesson: the table's first-visit hint stays away.
    if (auto* hint = dynamic_cast<UI::UIPopup*>(Find("GameHint"))) hint->visible = false;
}

UIGameTutorial::~UIGameTutorial() {
    _tutorialRoutines.StopAll();
    StopListening();
    StopFollowingFlips();
}

// Once, when the screen first shows: a later showing must not hide a step under way.
void UIGameTutorial::OnInitialize() {
    if (!_overlayReady) {
        _overlayReady = true;
        const Vec2 screen = screenSize ? screenSize() : Vec2{Table::Layout::DESIGN_WIDTH, Table::Layout::DESIGN_HEIGHT};
        _screenMultiplier = screen.y / Table::Layout::DESIGN_HEIGHT;
        ShowOverlay(false);
        HideAllScreens();
    }
    UIGame::OnInitialize();
}

void UIGameTutorial::LogEvent() {
    UI::AnalyticsSink::Send(fmt::format("Match:GameSettings:{}:Tutorial:{}", ToString(GameSetup::GameMode), GameSetup::OptionsName()));
}

void UIGameTutorial::Dispose() {
    // The match is going away: nothing the steps left behind may run into it.
    StopTimedSteps();
    StopListening();
    StopFollowingFlips();
    ClearHighlightedObjects();
    HideAllScreens();
    ShowOverlay(false);
    _callback = nullptr;
    ForgetStep();
    UIGame::Dispose();
}

void UIGameTutorial::Update(float dt) {
    UIGame::Update(dt);
    DropRetiredCopies();
    UpdateArrow();
}

// ---- shared steps

void UIGameTutorial::KeepContinuation(Continuation callback) {
    // A step that keeps a new continuation first lets the old one go, so nothing stays held.
    while (_callback) {
        Core::Log::Warning("A tutorial step was still holding the game; it goes on first");
        auto old = std::move(_callback);
        _callback = nullptr;
        old();
    }
    _callback = std::move(callback);
}

void UIGameTutorial::ForgetStep() {
    _humanPlayer = nullptr;
    _stepCardSelected = nullptr;
}

void UIGameTutorial::Finish() {
    StopTimedSteps();
    HideAllScreens();
    ClearHighlightedObjects();
    ShowOverlay(false);
    auto next = std::move(_callback);
    _callback = nullptr;
    ForgetStep();
    if (next) next();
}

UIGamePlayer* UIGameTutorial::HumanPanel() const {
    Player* p = _humanPlayer ? _humanPlayer : _tutorialController.LocalPlayer();
    return p ? PanelOf(p->SeatId()) : nullptr;
}

UIGamePlayerCard* UIGameTutorial::SelectFirstCard() {
    _stepCardSelected = nullptr;
    UIGamePlayer* panel = HumanPanel();
    Player* p = _humanPlayer ? _humanPlayer : _tutorialController.LocalPlayer();
    if (panel && p && p->HasCardsLeft()) _stepCardSelected = panel->CardsController().GetCard(p->Hand().GetCard(0));
    if (!_stepCardSelected) Core::Log::Warning("The tutorial found no card in the player's hand");
    return _stepCardSelected;
}

// The hand's own tap action plays a card; without it a tap plays nothing.
void UIGameTutorial::SetHandTapPlays(bool plays) {
    UIGamePlayer* panel = HumanPanel();
    if (!panel) return;
    if (plays) panel->UnlockHand();
    else if (auto* hand = panel->CardsController().CardsPlayerContainer()) hand->CallbackClickCard.Clear();
}

void UIGameTutorial::PrepareHand(Player& p) {
    if (UIGamePlayer* panel = PanelOf(p.SeatId())) panel->UnlockHand();
    Dealer* dealer = _tutorialController.GetDealer();
    const bool canAsk = dealer && dealer->CanAskTruco(p);
    const int index = dealer && dealer->CurrentTurn() ? dealer->CurrentTurn()->TrucoPointIndex() : 0;
    UIPlayerButton()->ShowMoveButtons(canAsk, index);
}

void UIGameTutorial::AnimatePlayerHand(Player& p, int screenIndex, std::function<void()> then) {
    _timedSteps.push_back(_tutorialRoutines.Start(AnimatePlayerHandRoutine(&p, screenIndex, std::move(then))));
}

// The dimming comes at once, so no tap reaches the table before the step is on screen.
Core::Routine UIGameTutorial::AnimatePlayerHandRoutine(Player* p, int screenIndex, std::function<void()> then) {
    ShowOverlay(true);
    PrepareHand(*p);
    co_await Core::WaitSeconds{0.4f};
    ShowOverlay(true);
    ShowScreen(screenIndex);
    if (then) then();
}

void UIGameTutorial::DelayTutorial(float delay, std::function<void()> then) { _timedSteps.push_back(_tutorialRoutines.Delay(delay, std::move(then))); }

bool UIGameTutorial::HasPendingTimedSteps() const {
    return std::any_of(_timedSteps.begin(), _timedSteps.end(), [this](Core::RoutineId id) { return _tutorialRoutines.IsRunning(id); });
}

void UIGameTutorial::StopTimedSteps() {
    _tutorialRoutines.StopAll();
    _timedSteps.clear();
}

void UIGameTutorial::LeadTo(UIButton* control, void (UIGameTutorial::*step)()) {
    AddHighlightedObject(control, true);
    ListenTo(control, step);
    PointAt(control);
}

// A raised button has done its own action; the overlay steps aside until the game calls again.
void UIGameTutorial::StepAside() {
    StopListening();
    HideAllScreens();
    ClearHighlightedObjects();
    ShowOverlay(false);
}

void UIGameTutorial::RaiseStakeDisplay() {
    if (UIText* stake = GetUIGameInfo()->TurnValue()) AddHighlightedObject(stake->Parent() ? stake->Parent() : stake, false);
}

// ---- first deal, round 1: the first move, held

void UIGameTutorial::DisplayPlayerHand(Player& p, Continuation callback) {
    if (Core::Log::IsDebugBuild()) Core::Log::Info("Display player Hand");
    _humanPlayer = &p;
    if (UIGamePlayer* panel = PanelOf(p.SeatId()))
        for (int i = 0; i < p.Hand().Size(); ++i) AddHighlightedObject(panel->CardsController().GetCard(p.Hand().GetCard(i)), false);
    AnimatePlayerHand(p, 0, nullptr);
    KeepContinuation(std::move(callback));
}

void UIGameTutorial::ClickContinueStep1() {
    HideAllScreens();
    ClearHighlightedObjects();
    Table::UIGameInfo* info = GetUIGameInfo();
    info->TeamAScore().text("");
    info->TeamBScore().text("");
    AddHighlightedObject(info, false);
    info->TeamAScore().text("0");
    info->TeamBScore().text("0");
    ShowScreen(1);
}

void UIGameTutorial::ClickContinueStep2() {
    HideAllScreens();
    ClearHighlightedObjects();
    LeadTo(_helpBtn, &UIGameTutorial::ClickContinueStep3);
    ShowScreen(2);
}

// The help button's own action has opened the help menu.
void UIGameTutorial::ClickContinueStep3() {
    HideAllScreens();
    ClearHighlightedObjects();
    StopListening();
    DelayTutorial(1.0f, [this] {
        if (Table::UIGameHelpPopup* help = HelpPopup()) AddHighlightedObject(help->SideMenu(), false);
        ShowScreen(3);
    });
}

void UIGameTutorial::ClickContinueStep4() {
    HideAllScreens();
    ClearHighlightedObjects();
    if (Table::UIGameHelpPopup* help = HelpPopup()) help->HideMenu();
    AddHighlightedObject(Deck(), false);
    if (CardVira()->Shown()) AddHighlightedObject(CardVira(), false);
    ShowScreen(4);
}

void UIGameTutorial::ClickContinueStep5() {
    HideAllScreens();
    ClearHighlightedObjects();
    if (UIGamePlayerCard* card = SelectFirstCard()) {
        card->_onClick = [this] { ClickContinueStep6(); };
        PointAt(card);
        AddHighlightedObject(card, true);
    }
    ShowScreen(5);
}

// The tap on the card, which the hand then plays once the move has started.
void UIGameTutorial::ClickContinueStep6() { Finish(); }

// ---- first deal, round 2: the card goes face down, held

void UIGameTutorial::ShowStep7NewRound(Player& p, Continuation callback) {
    HideAllScreens();
    ClearHighlightedObjects();
    KeepContinuation(std::move(callback));
    _humanPlayer = &p;
    AnimatePlayerHand(p, 6, [this] { PointAt(_stepCardSelected); });
    if (UIGamePlayerCard* card = SelectFirstCard()) {
        SetHandTapPlays(false);
        FollowFlips(&UIGameTutorial::FlipCardStep7);
        card->_onClick = [this] { ClickContinueStep7(); };
        AddHighlightedObject(card, true);
    }
}

void UIGameTutorial::FlipCardStep7() { SetHandTapPlays(_stepCardSelected && _stepCardSelected->IsHided()); }

void UIGameTutorial::ClickContinueStep7() {
    StopFollowingFlips();
    Finish();
}

// ---- first deal, round 3: truco (the move has started)

void UIGameTutorial::ShowStep8NewRound(Player& p) {
    HideAllScreens();
    ClearHighlightedObjects();
    _humanPlayer = &p;
    AnimatePlayerHand(p, 7, [this] { RaiseStakeDisplay(); });
}

void UIGameTutorial::ClickContinueStep8() {
    HideAllScreens();
    ClearHighlightedObjects();
    LeadTo(UIPlayerButton()->BtnTruco(), &UIGameTutorial::ClickContinueStep9);
    ShowScreen(8);
}

// The truco button's own action has asked truco.
void UIGameTutorial::ClickContinueStep9() { StepAside(); }

// ---- first deal, truco accepted: the last card goes face up, held

void UIGameTutorial::ShowStep10AcceptTruco(Continuation callback) {
    HideAllScreens();
    ClearHighlightedObjects();
    KeepContinuation(std::move(callback));
    _timedSteps.push_back(_tutorialRoutines.Start(AcceptTrucoRoutine()));
}

Core::Routine UIGameTutorial::AcceptTrucoRoutine() {
    co_await Core::WaitSeconds{1.0f};
    for (UIGamePlayer* panel : Panels()) panel->HideBubble();
    Player* p = _humanPlayer ? _humanPlayer : _tutorialController.LocalPlayer();
    if (!p) co_return;
    Dealer* dealer = _tutorialController.GetDealer();
    const int stake = dealer && dealer->CurrentTurn() ? dealer->CurrentTurn()->TurnPoints() : 0;
    StepScreen(9)->FormatMessage({std::to_string(stake)});
    ShowOverlay(true);
    PrepareHand(*p);
    co_await Core::WaitSeconds{0.4f};
    ShowOverlay(true);
    ShowScreen(9);
    RaiseStakeDisplay();
}

void UIGameTutorial::ClickContinueStep10() {
    HideAllScreens();
    ClearHighlightedObjects();
    if (UIGamePlayerCard* card = SelectFirstCard()) {
        SetHandTapPlays(!card->IsHided());
        FollowFlips(&UIGameTutorial::FlipCardStep10);
        card->_onClick = [this] { ClickContinueStep11(); };
        PointAt(card);
        AddHighlightedObject(card, true);
    }
    ShowScreen(10);
}

void UIGameTutorial::FlipCardStep10() { SetHandTapPlays(_stepCardSelected && !_stepCardSelected->IsHided()); }

void UIGameTutorial::ClickContinueStep11() {
    StopFollowingFlips();
    Finish();
}

// ---- second deal: the bot's truco, the strongest card, the raise

void UIGameTutorial::TrucoChallengeTurn2(Player& p) {
    HideAllScreens();
    ClearHighlightedObjects();
    _humanPlayer = &p;
    ShowOverlay(true);  // the answer buttons wait under the dimming until the step shows
    DelayTutorial(0.4f, [this] {
        UIButton* accept = UIPlayerButton()->BtnAccept();
        if (!accept->IsShownInTree()) return ShowOverlay(false);
        LeadTo(accept, &UIGameTutorial::ClickContinueStep12);
        ShowOverlay(true);
        ShowScreen(11);
    });
}

// The accept button's own action has accepted.
void UIGameTutorial::ClickContinueStep12() { StepAside(); }

void UIGameTutorial::ShowStep13(Player& p, Continuation callback) {
    HideAllScreens();
    ClearHighlightedObjects();
    KeepContinuation(std::move(callback));
    _humanPlayer = &p;
    AnimatePlayerHand(p, 12, [this] { PointAt(_stepCardSelected); });
    if (UIGamePlayerCard* card = SelectFirstCard()) {
        card->_onClick = [this] { ClickContinueStep13(); };
        AddHighlightedObject(card, true);
    }
}

void UIGameTutorial::ClickContinueStep13() { Finish(); }

void UIGameTutorial::ShowStep14(Player& p) {
    HideAllScreens();
    ClearHighlightedObjects();
    _humanPlayer = &p;
    ShowOverlay(true);  // the move waits under the dimming until the step shows
    DelayTutorial(0.4f, [this] {
        Table::UIGamePlayerButton* buttons = UIPlayerButton();
        if (!buttons->BtnNum()->IsShownInTree()) return ShowOverlay(false);
        Dealer* dealer = _tutorialController.GetDealer();
        const int index = dealer && dealer->CurrentTurn() ? dealer->CurrentTurn()->TrucoPointIndex() : 0;
        const auto& points = dealer && dealer->CurrentTurn() ? dealer->CurrentTurn()->TrucoPoints() : std::vector<int>{};
        StepScreen(13)->FormatMessage({index + 1 < static_cast<int>(points.size()) ? std::to_string(points[index + 1]) : std::string("?")});
        LeadTo(buttons->BtnNum(), &UIGameTutorial::ClickContinueStep14);
        ShowOverlay(true);
        ShowScreen(13);
    });
}

// The raise button's own action has asked for the next stake.
void UIGameTutorial::ClickContinueStep14() { StepAside(); }

void UIGameTutorial::ShowStep15(Continuation callback) {
    HideAllScreens();
    ClearHighlightedObjects();
    KeepContinuation(std::move(callback));
    ShowOverlay(true);
    ShowScreen(14);
}

void UIGameTutorial::ClickContinueStep15() { Finish(); }

// ---- skipping

void UIGameTutorial::ClickSkipTutorial() {
    _skippedTutorial = true;
    // Nothing a step started may come back: its delayed screens, its listeners on the controls.
    StopTimedSteps();
    StopListening();
    HideAllScreens();
    ClearHighlightedObjects();
    if (_stepCardSelected) {
        StopFollowingFlips();
        _stepCardSelected->_onClick = nullptr;
    }
    ShowOverlay(false);
    auto next = std::move(_callback);
    _callback = nullptr;
    ForgetStep();
    if (next) next();
}

}  // namespace ZQ::Tutorial
