/*
 * Runs the row of buttons and the prompt through which the local player moves or answers. One Show
 * method for each situation picks the buttons, labels and actions, after StopAnimations has
 * finished a hide still under way, and ends in ShowGroups, which lays the row out and raises
 * OnShown. Taps go to _currPlayer, and do nothing while it is null. Answers that accept or decline
 * hide the row themselves, while calling truco, raising and folding a move leave that to whoever
 * calls HideButtons. A hide's callback runs once, when the fade ends or when a new Show cuts it
 * short.
 */
#include "table/ui_game_player_button.h"

#include <algorithm>

#include "core/log.h"
#include "engine/feedback.h"
#include "engine/player.h"
#include "table/table_layout.h"
#include "table/table_texts.h"

namespace ZQ::Table {

using namespace Platform;

namespace {
constexpr float FADE_TIME = 0.3f, PROMPT_SIZE = 42, PROMPT_MIN_SIZE = 30;
}

UIGamePlayerButton::UIGamePlayerButton(std::string name) : UINode(std::move(name)) {
    SetAnchors({0, 0}, {0, 0});
    size = {Layout::DESIGN_WIDTH, Layout::BUTTON.y};
    position = {Layout::DESIGN_WIDTH / 2, Layout::BUTTON_ROW_Y};
    order = 30;
    _prompt = Add<UIText>("Prompt");
    _prompt->size = {Layout::PROMPT_WIDTH, 64};
    // The prompt is a child of the row, so its place on the screen is turned into an offset from
    // the row.
    _prompt->position = {0, Layout::PROMPT_Y - Layout::BUTTON_ROW_Y};
    _prompt->fontSize = PROMPT_SIZE;
    _prompt->wrap = false;
    _prompt->bold = true;
    _prompt->color = Color::Rgb(0xfff8e1);
    _prompt->visible = false;
    _trucoContainer = Add<UINode>("TrucoGroup");
    _trucoContainer->Stretch();
    _skipContainer = Add<UINode>("SkipGroup");
    _skipContainer->Stretch();
    _btnTruco = MakeButton(_trucoContainer, "Truco", Color::Rgb(0xe65100));
    _btnTrucoNum = MakeButton(_trucoContainer, "TrucoNum", Color::Rgb(0xc62828));
    _btnAccept = MakeButton(_trucoContainer, "Accept", Color::Rgb(0x2e7d32));
    _btnRaise = MakeButton(_trucoContainer, "Raise", Color::Rgb(0xc62828));
    _btnSkip = MakeButton(_skipContainer, "Skip", Color::Rgb(0x546e7a));
    _btnTruco->Label()->SetText(Txt("txt_game_button_truco"));
    _btnAccept->Label()->SetText(Txt("txt_game_button_accept"));
    // Both truco buttons make the same call and differ only in label. Accept and Skip get no
    // action here, because their meaning changes with the question and each Show method sets it.
    SetAction(_btnTruco, &UIGamePlayerButton::OnClickTruco);
    SetAction(_btnTrucoNum, &UIGamePlayerButton::OnClickTruco);
    SetAction(_btnRaise, &UIGamePlayerButton::OnClickRaise);
    HideAll();
}

// Both points are in the same coordinates: a row at y 1700 with a prompt at 1600 gives the prompt
// an offset of -100. The buttons need no new layout, as they are placed from the row's centre.
void UIGamePlayerButton::PlaceRow(Vec2 row, Vec2 prompt, float width) {
    size = {width, Layout::BUTTON.y};
    position = row;
    _prompt->position = prompt - row;
}

UIButton* UIGamePlayerButton::MakeButton(UINode* group, const std::string& name, Color color) {
    auto* b = group->Add<UIButton>(name, "");
    b->size = Layout::BUTTON;
    b->tapSound = false;  // the call or the answer makes its own sound
    b->cornerRadius = 34;
    b->normalColor = color;
    b->pressedColor = Layout::Darker(color, 0.2f);
    b->Label()->fontSize = 40;
    b->Label()->bold = true;
    b->Label()->wrap = false;
    return b;
}

// Clears the old handler first. Accept and Skip are reused for different questions, and without
// this one tap would also send the answer to an earlier one.
void UIGamePlayerButton::SetAction(UIButton* button, void (UIGamePlayerButton::*action)()) {
    button->OnClick.Clear();
    button->OnClick.Add([this, action] { (this->*action)(); });
}

void UIGamePlayerButton::SetPrompt(const std::string& text) {
    // One line across the row: a longer prompt is set a little smaller (a bold glyph is about 0.58
    // of the size wide).
    std::size_t glyphs = 0;
    // Counts characters and not bytes, by skipping UTF-8 continuation bytes, so accented text is
    // not taken for longer than it is.
    for (unsigned char ch : text) glyphs += (ch & 0xC0) != 0x80 ? 1 : 0;
    // An empty prompt keeps the normal size, which avoids a division by zero.
    const float fit = glyphs ? Layout::PROMPT_WIDTH / (0.58f * static_cast<float>(glyphs)) : PROMPT_SIZE;
    // A fit of 60 is cut to 42, one of 36 is used as it is, and one of 25 is raised to 30.
    _prompt->fontSize = std::clamp(fit, PROMPT_MIN_SIZE, PROMPT_SIZE);
    _prompt->SetText(text);
}

// The number of raises the list allows, one fewer than its values: 1, 3, 6, 9, 12 would give 4.
// The size is made an int before the subtraction, since an empty list would wrap round as
// unsigned; it gives 0.
int UIGamePlayerButton::TrucoStates() const {
    if (!trucoPoints) return 0;
    return std::max(0, static_cast<int>(trucoPoints().size()) - 1);
}

// Step j asks for the value at j + 1. With 1, 3, 6, 9, 12, step 0 has its own text, step 1 asks
// for 6 and step 3 for 12. A step past the end would read 0, so callers compare it with
// TrucoStates first.
std::string UIGamePlayerButton::TrucoStateLabel(int j) const {
    if (j <= 0) return Txt("txt_game_button_truco");
    int value = 0;
    if (trucoPoints && j + 1 < static_cast<int>(trucoPoints().size())) value = trucoPoints()[j + 1];
    return TxtFormat("txt_game_button_ask", {std::to_string(value)});
}

// The shown buttons, in the row's order, centred on the screen.
void UIGamePlayerButton::Relayout() {
    // A button counts only if its group is visible too, so a hidden group leaves no gap. With a
    // spacing of S, two buttons stand at -S/2 and S/2, and three at -S, 0 and S.
    std::vector<UIButton*> shown;
    for (UIButton* b : {_btnTruco, _btnTrucoNum, _btnAccept, _btnRaise, _btnSkip})
        if (b->visible && b->Parent()->visible) shown.push_back(b);
    const float start = -(static_cast<float>(shown.size()) - 1) * Layout::BUTTON_SPACING / 2;
    for (std::size_t i = 0; i < shown.size(); ++i) shown[i]->position = {start + i * Layout::BUTTON_SPACING, 0};
}

// The last step of each Show method. The visible flags of the buttons and groups must be set
// before it, because Relayout reads them.
void UIGamePlayerButton::ShowGroups() {
    for (UINode* g : {_trucoContainer, _skipContainer}) {
        // Ends any fade left on the group and restores full strength, or the buttons could come up
        // partly transparent.
        g->Animations().KillAll();
        g->alpha = 1;
    }
    _prompt->visible = true;
    _prompt->alpha = 1;
    Relayout();
    OnShown.Raise();
}

// Has to run before a Show method sets its own state, because HideAll would hide the groups again
// and the callback may itself change the row.
void UIGamePlayerButton::StopAnimations() {
    if (!_hiding) return;
    _buttonAnimation.StopAll();
    _hiding = false;
    HideAll();
    // The hide that was cut short still owes its caller the end of the animation.
    auto done = std::move(callbackEndAnimation);
    // Cleared before the call, so a callback that starts another hide can store its own without
    // losing it.
    callbackEndAnimation = nullptr;
    if (done) done();
}

// With the values 1, 3, 6, 9, 12, step 0 shows the plain truco button, steps 1 to 3 the one with a
// number, and step 4 neither, as 12 is the top.
void UIGamePlayerButton::ShowAtPlayerMove(Player* p, bool canAskTruco, int trucoStateIndex) {
    StopAnimations();
    _currPlayer = p;
    _shown = ShownButtons::Move;
    _btnTruco->visible = trucoStateIndex == 0;
    _btnTrucoNum->visible = trucoStateIndex != 0 && trucoStateIndex < TrucoStates();
    if (_btnTrucoNum->visible) _btnTrucoNum->Label()->SetText(TrucoStateLabel(trucoStateIndex));
    _btnAccept->visible = false;
    _btnRaise->visible = false;
    // Hides the whole group when truco may not be called, whatever the flags of its buttons say.
    _trucoContainer->visible = canAskTruco;
    _skipContainer->visible = true;
    _btnSkip->visible = true;
    _btnSkip->Label()->SetText(Txt("txt_game_button_fold"));
    SetAction(_btnSkip, &UIGamePlayerButton::OnClickSkip);
    // An unset canHideCards counts as no, so the prompt then leaves out the hint about holding a
    // card.
    SetPrompt(Txt(canHideCards && canHideCards() ? "txt_game_prompt_your-turn-hold" : "txt_game_prompt_your-turn"));
    ShowGroups();
}

// The step is the one before the challenge. With 1, 3, 6, 9, 12 and step 0, the prompt asks about
// 3 and the raise button offers 6.
void UIGamePlayerButton::ShowAtTrucoChallenge(Player* p, bool canRaise, int trucoStateIndex) {
    Core::Log::Infof("ShowAtTrucoChallenge to player {}", p ? p->SeatId() : -1);
    StopAnimations();
    _currPlayer = p;
    _shown = ShownButtons::TrucoAnswer;
    _btnTruco->visible = false;
    _btnTrucoNum->visible = false;
    _btnAccept->visible = true;
    _btnAccept->Label()->SetText(Txt("txt_game_button_accept"));
    SetAction(_btnAccept, &UIGamePlayerButton::OnClickAcceptTruco);
    _btnSkip->visible = true;
    _btnSkip->Label()->SetText(Txt("txt_game_button_decline"));
    SetAction(_btnSkip, &UIGamePlayerButton::OnClickDeclineTruco);
    _btnRaise->visible = canRaise;
    // The bound keeps the label inside the list; one step further TrucoStateLabel would offer 0.
    if (canRaise && trucoStateIndex + 1 < TrucoStates()) _btnRaise->Label()->SetText(TrucoStateLabel(trucoStateIndex + 1));
    _trucoContainer->visible = true;
    _skipContainer->visible = true;
    // Stays a question mark when the list is unset or has no value for this step.
    std::string asked = "?";
    if (trucoPoints && trucoStateIndex + 1 < static_cast<int>(trucoPoints().size())) asked = std::to_string(trucoPoints()[trucoStateIndex + 1]);
    SetPrompt(TxtFormat("txt_game_prompt_truco", {asked}));
    ShowGroups();
}

// Reuses Accept and Skip with new labels and actions; there is nothing to raise here. The points
// setting changes just the wording of the prompt.
void UIGamePlayerButton::ShowAtHandOf11(Player* p) {
    Core::Log::Infof("ShowAtHandOf11 to player {}", p ? p->SeatId() : -1);
    StopAnimations();
    _currPlayer = p;
    _shown = ShownButtons::HandOf11Answer;
    _btnTruco->visible = false;
    _btnTrucoNum->visible = false;
    _btnRaise->visible = false;
    _btnAccept->visible = true;
    _btnAccept->Label()->SetText(Txt("txt_game_button_play-hand"));
    SetAction(_btnAccept, &UIGamePlayerButton::OnClickAcceptHandOf11);
    _btnSkip->visible = true;
    _btnSkip->Label()->SetText(Txt("txt_game_button_fold"));
    SetAction(_btnSkip, &UIGamePlayerButton::OnClickDeclineHandOf11);
    _trucoContainer->visible = true;
    _skipContainer->visible = true;
    SetPrompt(Txt(handOfElevenPoints == 10 ? "txt_game_prompt_hand-of-10" : "txt_game_prompt_hand-of-11"));
    ShowGroups();
}

void UIGamePlayerButton::ShowFaceDownPrompt(bool anyFaceDown) {
    // The prompts of the two answers ask a question that must stay readable, so only the prompt of
    // a move is replaced.
    if (Shown() != ShownButtons::Move) return;
    if (anyFaceDown) SetPrompt(Txt("txt_game_prompt_face-down"));
    else SetPrompt(Txt(canHideCards && canHideCards() ? "txt_game_prompt_your-turn-hold" : "txt_game_prompt_your-turn"));
}

void UIGamePlayerButton::HideAllWithAnimation(std::function<void()> callback) {
    // With no player there is nothing to wait for, so the callback runs at once. This is also the
    // case during a running hide, which goes on and keeps its own callback.
    if (!_currPlayer) {
        if (callback) callback();
        return;
    }
    callbackEndAnimation = std::move(callback);
    // Cleared before the fade starts, so a tap on a fading button does nothing and an answer
    // cannot be sent twice.
    _currPlayer = nullptr;
    _shown = ShownButtons::None;
    _hiding = true;
    _buttonAnimation.StopAll();
    _buttonAnimation.Start(HideRoutine({_trucoContainer, _skipContainer}));
}

// Keeps _currPlayer, unlike HideAllWithAnimation, and stores no callback.
void UIGamePlayerButton::Hide(const std::vector<UINode*>& groups) {
    if (!_currPlayer) return;
    _hiding = true;
    _buttonAnimation.StopAll();
    _buttonAnimation.Start(HideRoutine(groups));
}

// Takes the list by value because the routine goes on after its caller has returned; a reference
// could outlive the list.
Core::Routine UIGamePlayerButton::HideRoutine(std::vector<UINode*> groups) {
    for (UINode* g : groups)
        if (g->visible) g->DoFade(0, FADE_TIME).SetEase(Ease::InQuad);
    _prompt->DoFade(0, FADE_TIME);
    co_await Core::WaitSeconds{HIDE_TIME};
    HideAll();
    // Set before the callback runs: if that shows the row again, StopAnimations returns at once
    // and does not stop the routine it is being called from.
    _hiding = false;
    auto done = std::move(callbackEndAnimation);
    callbackEndAnimation = nullptr;
    if (done) done();
}

// Sets the alpha back to 1 so that the next show does not start from a faded group. It leaves
// _currPlayer and _shown alone.
void UIGamePlayerButton::HideAll() {
    for (UINode* g : {_trucoContainer, _skipContainer}) {
        g->Animations().KillAll();
        g->visible = false;
        g->alpha = 1;
    }
    _prompt->visible = false;
}

void UIGamePlayerButton::OnClickTruco() {
    if (!_currPlayer) return;
    _currPlayer->AskTruco();
}

void UIGamePlayerButton::OnClickRaise() {
    if (!_currPlayer) return;
    _currPlayer->TrucoChallengeResponse(TrucoResponse::Raise);
}

void UIGamePlayerButton::OnClickSkip() {
    if (!_currPlayer) return;
    Feedback::PlaySound("truco_button");
    _currPlayer->SkipTurn();
}

// The player gets the answer before the row hides. If handling the answer has already hidden the
// row, _currPlayer is null and the second hide has no effect. The other three answers work the
// same way.
void UIGamePlayerButton::OnClickAcceptTruco() {
    if (!_currPlayer) return;
    Player* p = _currPlayer;
    p->TrucoChallengeResponse(TrucoResponse::Accept);
    Feedback::PlaySound("truco_button");
    HideAllWithAnimation(nullptr);
}

void UIGamePlayerButton::OnClickDeclineTruco() {
    if (!_currPlayer) return;
    Player* p = _currPlayer;
    p->TrucoChallengeResponse(TrucoResponse::Decline);
    Feedback::PlaySound("truco_button");
    HideAllWithAnimation(nullptr);
}

void UIGamePlayerButton::OnClickAcceptHandOf11() {
    if (!_currPlayer) return;
    Player* p = _currPlayer;
    p->HandOf11ChallengeResponse(HandOfElevenResponse::Accept);
    Feedback::PlaySound("truco_button");
    HideAllWithAnimation(nullptr);
}

void UIGamePlayerButton::OnClickDeclineHandOf11() {
    if (!_currPlayer) return;
    Player* p = _currPlayer;
    p->HandOf11ChallengeResponse(HandOfElevenResponse::Decline);
    Feedback::PlaySound("truco_button");
    HideAllWithAnimation(nullptr);
}

// The seat's logic asks for the row through this and the next two methods, which look the local
// player up at each call. With localPlayer unset the row still shows, but its taps do nothing.
void UIGamePlayerButton::ShowMoveButtons(bool canAskTruco, int trucoPointIndex) {
    ShowAtPlayerMove(localPlayer ? localPlayer() : nullptr, canAskTruco, trucoPointIndex);
}

void UIGamePlayerButton::ShowTrucoAnswerButtons(bool canRaise, int trucoPointIndex) {
    ShowAtTrucoChallenge(localPlayer ? localPlayer() : nullptr, canRaise, trucoPointIndex);
}

void UIGamePlayerButton::ShowHandOf11Buttons() { ShowAtHandOf11(localPlayer ? localPlayer() : nullptr); }

void UIGamePlayerButton::HideButtons(std::function<void()> onHidden) { HideAllWithAnimation(std::move(onHidden)); }

}  // namespace ZQ::Table
