/*
 * Shows one seat's answers and spoken lines in four bubbles made once and then only shown, hidden
 * and resized. Asking, thinking and folding clear everything and open a bubble through a timed
 * routine; raising, accepting and declining change the icon on the response bubble, and
 * HideResponse closes whichever bubble is active. Opening and closing share one routine set, icon
 * changes and lines have their own. The opening and closing flags, with the active bubble, tell
 * each step what it interrupts.
 */
#include "table/ui_game_player_response.h"

#include <algorithm>
#include <cmath>

#include "table/table_texts.h"

namespace ZQ::Table {

using namespace Platform;

namespace {
constexpr Vec2 BALLON{200, 90};
constexpr float HIDE_TIME = 0.3f, TEXT_SIZE = 34, MIN_TEXT_SIZE = 26, PADDING = 44, GLYPH = 0.6f, LINE_TEXT_SIZE = 28;

// The bubble sits over the panel's corner that faces the table (above the local seat's panel),
// clear of the table cards and the hands.
Vec2 Offset(GamePlayerWidgetsPosition side) {
    switch (side) {
        case GamePlayerWidgetsPosition::Bottom: return {0, -180};
        case GamePlayerWidgetsPosition::Top: return {225, -75};  // the deck is on the other side
        case GamePlayerWidgetsPosition::Left: return {15, -95};
        case GamePlayerWidgetsPosition::Right: return {-30, -95};
    }
    return {};
}
}  // namespace

// Wide enough for its words ("Não quero!", "¡No quiero!") up to the widest its place allows, then
// set smaller (a bold glyph is about 0.6 of the size wide).
void UIGamePlayerResponse::FitWidth(UIImage* ballon, const std::string& text) const {
    // Counts characters, not bytes: UTF-8 continuation bytes have the top bits 10 and are skipped,
    // so the "ã" of "Não quero!" counts once.
    std::size_t glyphs = 0;
    for (unsigned char ch : text) glyphs += (ch & 0xC0) != 0x80 ? 1 : 0;
    // At least one glyph keeps the division below defined for the empty text the response and line
    // bubbles are made with.
    const float n = static_cast<float>(std::max<std::size_t>(glyphs, 1));
    // With a widest of 300, 10 glyphs would allow 42.7 and are held at 34, giving a bubble 248
    // wide; 14 glyphs get about 30.5 and fill the 300.
    const float fontSize = std::clamp((_maxWidth - PADDING) / (GLYPH * n), MIN_TEXT_SIZE, TEXT_SIZE);
    // The inner min keeps the lower bound from passing the upper one, which std::clamp does not
    // allow.
    ballon->size.x = std::clamp(GLYPH * fontSize * n + PADDING, std::min(BALLON.x, _maxWidth), _maxWidth);
    if (auto* label = dynamic_cast<UIText*>(ballon->Find("Icon"))) label->fontSize = fontSize;
}

void UIGamePlayerResponse::Place(Vec2 offset, float maxWidth) {
    position = offset;
    // FitLine clamps from BALLON.x up to this width, so it must not be smaller. The line bubble is
    // not refitted here; it takes the new width when SayLine next sizes it.
    _maxWidth = std::max(maxWidth, BALLON.x);
    for (UIImage* b : {_askTrucoBallon, _responseBallon, _responseSkip})
        if (auto* label = dynamic_cast<UIText*>(b->Find("Icon"))) FitWidth(b, label->Text());
}

// The widest width is set before the body runs because MakeBallon already fits each bubble by it.
UIGamePlayerResponse::UIGamePlayerResponse(std::string name, GamePlayerWidgetsPosition side) : UINode(std::move(name)), _maxWidth(Layout::BUBBLE_MAX_WIDTH) {
    size = BALLON;
    position = Offset(side);
    order = 20;
    _askTrucoBallon = MakeBallon("AskTruco", Txt("txt_game_bubble_truco"), Color::Rgb(0xffd54f));
    _responseBallon = MakeBallon("Response", "", Color::Rgb(0xffffff));
    _responseSkip = MakeBallon("Skip", Txt("txt_game_bubble_fold"), Color::Rgb(0xef9a9a));
    _lineBallon = MakeBallon("Line", "", Color::Rgb(0xfff8e1));
    if (auto* label = dynamic_cast<UIText*>(_lineBallon->Find("Icon"))) {
        label->bold = false;
        label->wrap = true;
    }
}

// A line takes the bubble's width and as many rows as its words need.
void UIGamePlayerResponse::FitLine(const std::string& text) {
    std::size_t glyphs = 0;
    for (unsigned char ch : text) glyphs += (ch & 0xC0) != 0x80 ? 1 : 0;
    // With a widest of 300 a row holds 15 glyphs, counted as 12.75 below; 30 glyphs then take 3
    // rows and a height of 141. More than 4 rows are not given room.
    const float perRow = std::max(1.0f, std::floor((_maxWidth - PADDING) / (GLYPH * LINE_TEXT_SIZE)));
    // Words do not break, so a row holds a little less than it could.
    const float rows = std::clamp(std::ceil(static_cast<float>(glyphs) / (perRow * 0.85f)), 1.0f, 4.0f);
    _lineBallon->size = {rows > 1 ? _maxWidth : std::clamp(GLYPH * LINE_TEXT_SIZE * static_cast<float>(glyphs) + PADDING, BALLON.x, _maxWidth),
                         std::max(BALLON.y, rows * LINE_TEXT_SIZE * 1.25f + 36)};
    if (auto* label = dynamic_cast<UIText*>(_lineBallon->Find("Icon"))) label->fontSize = LINE_TEXT_SIZE;
}

UIImage* UIGamePlayerResponse::MakeBallon(const std::string& name, const std::string& text, Color color) {
    // The bubble node is its dark outline; the fill and the icon sit on it.
    auto* b = Add<UIImage>(name);
    b->size = BALLON;
    b->tint = Color::Rgb(0x3e2723);
    b->cornerRadius = 44;
    auto* fill = b->Add<UIImage>("Fill");
    fill->Stretch(5);
    fill->tint = color;
    fill->cornerRadius = 40;
    auto* label = b->Add<UIText>("Icon", text);
    label->Stretch(8);
    label->fontSize = TEXT_SIZE;
    label->bold = true;
    label->color = Color::Rgb(0x3e2723);
    label->wrap = false;
    b->visible = false;
    FitWidth(b, text);
    return b;
}

std::string UIGamePlayerResponse::IconText(int icon) const {
    switch (icon) {
        case THINKING: return Txt("txt_game_bubble_thinking");
        case ACCEPTED: return Txt("txt_game_bubble_accept");
        case DECLINED: return Txt("txt_game_bubble_decline");
        default: break;
    }
    // Raise icon j asks for the stake two places above the one the turn stood at.
    const int ladder = icon - RAISE_FIRST + 2;
    // The 0 stays in the text when no ladder is set or the position lies past its end.
    int value = 0;
    if (trucoPoints) {
        const auto& points = trucoPoints();
        if (ladder >= 0 && ladder < static_cast<int>(points.size())) value = points[ladder];
    }
    return TxtFormat("txt_game_bubble_raise", {std::to_string(value)});
}

void UIGamePlayerResponse::SetIcon(int icon) {
    _iconShown = icon;
    const std::string text = IconText(icon);
    if (auto* t = dynamic_cast<UIText*>(_responseBallon->Find("Icon"))) t->SetText(text);
    FitWidth(_responseBallon, text);
}

// A stopped routine never reaches the lines that reset its flags, so they are reset here. Running
// scale and fade animations are not touched; HideAll ends those itself.
void UIGamePlayerResponse::StopPieces() {
    _openRoutine.StopAll();
    _iconRoutine.StopAll();
    _opening = false;
    _closing = false;
}

// Scale and alpha are put back because a killed animation leaves them halfway. A pending close is
// dropped too, so its CallbackHideBallon is not raised.
void UIGamePlayerResponse::HideAll() {
    StopPieces();
    HideLine();
    for (UIImage* b : {_askTrucoBallon, _responseBallon, _responseSkip}) {
        b->Animations().KillAll();
        b->visible = false;
        b->scale = {1, 1};
        b->alpha = 1;
    }
    _activeBallon = nullptr;
}

// The callers run HideAll first, so no earlier opening or closing is still at work on the same
// routine set.
void UIGamePlayerResponse::Open(UINode* ballon) {
    HideLine();
    _openRoutine.Start(OpenRoutine(ballon));
}

// A line that meets a visible answer bubble is dropped, not queued. One that meets an earlier line
// replaces it and gets its full time.
void UIGamePlayerResponse::SayLine(const std::string& text) {
    if (text.empty() || (_activeBallon && _activeBallon->visible)) return;
    if (auto* label = dynamic_cast<UIText*>(_lineBallon->Find("Icon"))) label->SetText(text);
    FitLine(text);
    HideLine();
    _lineRoutine.Start(LineRoutine());
}

Core::Routine UIGamePlayerResponse::LineRoutine() {
    _lineBallon->visible = true;
    _lineBallon->alpha = 1;
    _lineBallon->scale = {0.2f, 0.2f};
    _lineBallon->DoScale({1, 1}, 0.25f).SetEase(Ease::OutBack);
    co_await Core::WaitSeconds{LINE_TIME};
    _lineBallon->DoFade(0, HIDE_TIME);
    co_await Core::WaitSeconds{HIDE_TIME};
    _lineBallon->visible = false;
    _lineBallon->alpha = 1;
}

void UIGamePlayerResponse::HideLine() {
    _lineRoutine.StopAll();
    _lineBallon->Animations().KillAll();
    _lineBallon->visible = false;
    _lineBallon->scale = {1, 1};
    _lineBallon->alpha = 1;
}

// The growth takes 0.25 seconds but the bubble counts as opening for all of OPEN_TIME. Listeners
// of CallbackShowBallon still see Opening() as true, and if the routine is stopped before then
// they are not called.
Core::Routine UIGamePlayerResponse::OpenRoutine(UINode* ballon) {
    _opening = true;
    _activeBallon = ballon;
    ballon->visible = true;
    ballon->alpha = 1;
    ballon->scale = {0.2f, 0.2f};
    ballon->DoScale({1, 1}, 0.25f).SetEase(Ease::OutBack);
    co_await Core::WaitSeconds{OPEN_TIME};
    CallbackShowBallon.Raise();
    _opening = false;
}

void UIGamePlayerResponse::ChangeIcon() { _iconRoutine.Start(ChangeIconRoutine()); }

// An icon change also counts as opening, so a close asked for during the pulse waits for it.
Core::Routine UIGamePlayerResponse::ChangeIconRoutine() {
    _opening = true;
    if (UINode* b = _activeBallon) {
        b->scale = {1.25f, 1.25f};
        b->DoScale({1, 1}, 0.3f).SetEase(Ease::OutBack);
    }
    co_await Core::WaitSeconds{OPEN_TIME};
    _opening = false;
}

// A settled bubble is gone about 1.6 seconds after HideResponse: the delay of 1.0, then 0.6 in
// which the 0.3 second fade ends. One still opening takes a frame and half a second more.
Core::Routine UIGamePlayerResponse::CloseRoutine(UINode* ballon, float delay) {
    _closing = true;
    if (_opening) {
        co_await Core::WaitFrame{};
        co_await Core::WaitSeconds{0.5f};
        _opening = false;
    }
    co_await Core::WaitSeconds{delay};
    ballon->DoScale({0.2f, 0.2f}, HIDE_TIME).SetEase(Ease::InQuad);
    ballon->DoFade(0, HIDE_TIME);
    co_await Core::WaitSeconds{OPEN_TIME};
    ballon->visible = false;
    ballon->scale = {1, 1};
    ballon->alpha = 1;
    _closing = false;
    // The active bubble is cleared only if it is still this one, and before the callback, so
    // listeners find none active.
    if (_activeBallon == ballon) _activeBallon = nullptr;
    CallbackHideBallon.Raise();
}

void UIGamePlayerResponse::OnAskTruco() {
    HideAll();
    if (CurrentIndex() == 0) {
        Open(_askTrucoBallon);
        return;
    }
    // Past the first stake the asker is raising, so the response bubble opens and its thinking
    // icon is replaced at once by the stake.
    OnThinking();
    OnRaisedTruco(0);
}

void UIGamePlayerResponse::OnThinking() {
    HideAll();
    SetIcon(THINKING);
    Open(_responseBallon);
}

void UIGamePlayerResponse::OnRaisedTruco(int addIndex) {
    // At turn index 1 with addIndex 0, k is 0, the icon is RAISE_FIRST and IconText reads ladder
    // position 2: 6 on a ladder of 1, 3, 6, 9, 12. Outside the three raise icons, as at index 0,
    // the thinking icon is shown.
    const int k = addIndex + CurrentIndex() - 1;
    SetIcon(k >= 0 && k < 3 ? RAISE_FIRST + k : THINKING);
    if (!_activeBallon) ShowResponseBallon();
    ChangeIcon();
}

void UIGamePlayerResponse::OnAccepted() {
    SetIcon(ACCEPTED);
    ShowResponseBallon();
    ChangeIcon();
}

void UIGamePlayerResponse::OnDeclined() {
    SetIcon(DECLINED);
    ShowResponseBallon();
    ChangeIcon();
}

void UIGamePlayerResponse::OnSkipTurn() {
    HideAll();
    Open(_responseSkip);
}

void UIGamePlayerResponse::ShowResponseBallon() {
    if (_closing) {  // a new answer replaces a bubble that was about to close
        _openRoutine.StopAll();
        _closing = false;
    }
    for (UIImage* b : {_askTrucoBallon, _responseSkip}) b->visible = false;
    HideLine();
    // A half-done growth or fade would go on changing the bubble, so it is ended before full size
    // is set. An opening routine is left running and still raises CallbackShowBallon.
    _responseBallon->Animations().KillAll();
    _responseBallon->visible = true;
    _responseBallon->alpha = 1;
    _responseBallon->scale = {1, 1};
    _activeBallon = _responseBallon;
}

void UIGamePlayerResponse::HideResponse() {
    // With no active bubble nothing is started, so CallbackHideBallon is not raised either. A
    // second call during a close starts its wait over.
    if (!_activeBallon) return;
    const bool wasOpening = _opening;
    UINode* ballon = _activeBallon;
    _openRoutine.StopAll();
    _iconRoutine.StopAll();
    _opening = wasOpening;  // the close still waits for an opening that was cut short
    _openRoutine.Start(CloseRoutine(ballon, CLOSE_DELAY));
}

}  // namespace ZQ::Table
