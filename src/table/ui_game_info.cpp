/*
 * Builds the score panel once, in the constructor, and afterwards only recolours, relabels, moves,
 * shows or hides the nodes made there. A match enters through NewGame, which resets the scores and
 * runs NewTurn, which in turn puts back the first stake and clears the round marks. During play
 * the Update methods write results straight into the boxes and marks. The rules record supplies
 * the first stake and the score cap, and the local team chosen through SetTeamsScore decides which
 * box stands on the left and how a tie's halves are ordered.
 */
#include "table/ui_game_info.h"

#include <algorithm>
#include <string>

#include "engine/game_setup.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Table {

using namespace Platform;

namespace {
constexpr float WIDTH = 1040, BOX_WIDTH = 300;

UIText* AddCaption(UINode* parent, const std::string& key, Vec2 pos, float width) {
    auto* t = parent->Add<UIText>("Caption");
    t->position = pos;
    t->size = {width, 34};
    t->fontSize = 26;
    t->bold = true;
    t->upperCase = true;
    t->color = UI::Style::TEXT_MUTED;
    UI::Localize(t, key);
    return t;
}
}  // namespace

UIGameInfo::UIGameInfo() : UINode("GameInfo") {
    SetAnchors({0.5f, 0}, {0.5f, 0});
    pivot = {0.5f, 0};
    position = {0, 16};
    // Laid out on the table's board, which fits any screen shape as a whole: the panel keeps its
    // height (grown with a wide screen it would cover the seat across the table).
    size = {WIDTH, PREFERRED_HEIGHT};

    auto* bg = Add<UIImage>("Bg");
    bg->Stretch();
    bg->tint = Color::Rgb(0x0b1f14, 215);
    bg->cornerRadius = 36;

    _teamAScore = Add<UITeamScore>("TeamA", Vec2{BOX_WIDTH, 0});
    _teamBScore = Add<UITeamScore>("TeamB", Vec2{BOX_WIDTH, 0});
    // Provisional sides, so the boxes have a place and a height before SetTeamsScore names the
    // local team; the zero height passed to them above is replaced here.
    PlaceBoxes(TeamsName::A);
    BuildCentre();

    // The chat button of online matches hangs under the panel's right end; hidden offline.
    _chatButton = Add<UIButton>("Chat", "");
    _chatButton->SetAnchors({1, 1}, {1, 1});
    _chatButton->pivot = {1, 0};
    _chatButton->position = {-16, 16};
    _chatButton->size = {120, 96};
    _chatButton->cornerRadius = 30;
    _chatButton->normalColor = Color::Rgb(0x0b1f14, 215);
    _chatButton->pressedColor = Color::Rgb(0x000000, 230);
    auto* bubble = _chatButton->Add<UIImage>("Bubble");
    bubble->size = {64, 46};
    bubble->position = {0, -4};
    bubble->tint = UI::Style::TEXT;
    bubble->cornerRadius = 20;
    auto* tail = _chatButton->Add<UIImage>("Tail");
    tail->size = {18, 18};
    tail->position = {-16, 20};
    tail->rotation = 45;
    tail->tint = UI::Style::TEXT;
    _chatUnread = _chatButton->Add<UIImage>("Unread");
    _chatUnread->SetAnchors({1, 0}, {1, 0});
    _chatUnread->size = {30, 30};
    _chatUnread->position = {-10, 10};
    _chatUnread->tint = Color::Rgb(0xe53935);
    _chatUnread->cornerRadius = 15;
    _chatUnread->visible = false;
    _chatButton->OnClick.Add([this] { ClickOpenChat(); });
    // Both flags are off until ShowChatButton turns both on.
    _chatButton->visible = false;
    _chatButton->interactable = false;
}

void UIGameInfo::BuildCentre() {
    auto* centre = Add<UINode>("Centre");
    centre->SetAnchors({0.5f, 0}, {0.5f, 1});
    // 1040 - 2 * 300 - 64 leaves 376. The 64 is four gaps of 16: one outside and one inside each
    // box. The height of 0 is relative to the vertical anchors, so the column is as tall as the
    // panel.
    centre->size = {WIDTH - 2 * BOX_WIDTH - 64, 0};

    AddCaption(centre, KEY_STAKE, {0, -94}, 300);
    auto* coin = centre->Add<UIImage>("Stake");
    coin->position = {0, -36};
    coin->size = {84, 84};
    coin->tint = UI::Style::GOLD;
    coin->cornerRadius = 42;
    auto* rim = coin->Add<UIImage>("Rim");
    rim->Stretch(7);
    rim->tint = Color::Rgb(0xe0b040);
    rim->cornerRadius = 35;
    _turnValue = coin->Add<UIText>("Value", "1");
    _turnValue->Stretch();
    _turnValue->fontSize = 50;
    _turnValue->bold = true;
    _turnValue->color = UI::Style::TEXT_DARK;

    // Two rows under the stake, each a caption and its marks.
    const float rowsLeft = -centre->size.x / 2;
    AddCaption(centre, KEY_ROUNDS, {rowsLeft + 80, 36}, 160)->align = TextAlign::Right;
    for (int i = 0; i < ROUND_MARKS; ++i) {
        _roundsToggle[i] = centre->Add<UIToggleRound>("Round" + std::to_string(i), 40.0f);
        // With a centre 376 wide, rowsLeft is -188, so the three marks stand at x = 8, 60 and 112.
        _roundsToggle[i]->position = {rowsLeft + 196 + i * 52.0f, 36};
    }
    AddCaption(centre, KEY_SETS, {rowsLeft + 80, 88}, 160)->align = TextAlign::Right;
    for (int i = 0; i < SET_MARKS; ++i) {
        _setsToggle.push_back(centre->Add<UIToggleRound>("Set" + std::to_string(i), 28.0f));
        _setsToggle[i]->position = {rowsLeft + 190 + i * 38.0f, 88};
    }
}

// Colours are read from the team settings at each call, so a mark already painted keeps its old
// colour until it is set again.
Color UIGameInfo::TeamColor(TeamsName team) const {
    return UI::Style::ParseHexColor(GameSetup::TeamsSettings().ColorOf(team == TeamsName::A ? 0 : 1));
}

// A record without stakes gives a first stake of 1. Once this has run, NewTurn no longer loads the
// match options.
void UIGameInfo::SetGameSettings(const GameSettings& settings) {
    _firstStake = settings.TrucoPoints().empty() ? 1 : settings.TrucoPoints()[0];
    _setPoints = settings.MaxSetPoints();
    _hasSettings = true;
}

void UIGameInfo::NewGame() {
    _teamAScore->SetColor(TeamColor(TeamsName::A));
    _teamBScore->SetColor(TeamColor(TeamsName::B));
    _teamAScore->text("0");
    _teamBScore->text("0");
    NewTurn();
    ResetSetToggles();
}

// "Us" always stands on the left, whichever team the local player sits in, and "Them" on the right.
void UIGameInfo::PlaceBoxes(TeamsName playerTeam) {
    _localTeam = playerTeam == TeamsName::B ? TeamsName::B : TeamsName::A;
    // The two sides mirror each other: anchor and pivot go to the same edge and the 16 inset
    // changes sign. The height of -32 is taken off the panel's 250, leaving a box of 218.
    auto place = [](UITeamScore* box, bool left) {
        box->SetAnchors({left ? 0.0f : 1.0f, 0}, {left ? 0.0f : 1.0f, 1});
        box->pivot = {left ? 0.0f : 1.0f, 0.5f};
        box->position = {left ? 16.0f : -16.0f, 0};
        box->size = {BOX_WIDTH, -32};
    };
    place(_teamAScore, _localTeam == TeamsName::A);
    place(_teamBScore, _localTeam == TeamsName::B);
}

void UIGameInfo::SetTeamsScore(TeamsName playerTeam) {
    _teamAScore->SetTeamName(playerTeam == TeamsName::A);
    _teamBScore->SetTeamName(playerTeam == TeamsName::B);
    PlaceBoxes(playerTeam);
}

// If loading yields nothing, the stake stays at 1, scores stay uncapped and the next turn tries
// again.
void UIGameInfo::NewTurn() {
    if (!_hasSettings) {
        if (auto settings = GameSetup::LoadGameSettings()) SetGameSettings(*settings);
    }
    UpdateTurnValue(_firstStake);
    ResetRoundToggles();
}

void UIGameInfo::ResetSetToggles() {
    for (std::size_t i = 0; i < _setsToggle.size(); ++i) {
        _setsToggle[i]->IsOn(false, RoundResult::None);
        // Marks are hidden, not removed: with a match of three sets, indexes 0 to 2 show and 3 and
        // 4 do not. MarkSet leaves visibility alone, so this has to run once the number of sets is
        // known.
        _setsToggle[i]->visible = static_cast<int>(i) < GameSetup::TotalGameSets;
    }
}

void UIGameInfo::ResetRoundToggles() {
    for (auto* mark : _roundsToggle) mark->IsOn(false, RoundResult::None);
}

void UIGameInfo::UpdateRound(int currentRound, const Round& round) {
    if (currentRound < 0 || currentRound >= ROUND_MARKS) return;
    UIToggleRound* mark = _roundsToggle[currentRound];
    mark->IsOn(true, round.Result());
    // A tie also lands on team B's colour here; its own look comes from the two halves set below.
    mark->SetColor(TeamColor(round.Result() == RoundResult::TeamA ? TeamsName::A : TeamsName::B));
    // A tie's halves stand like the boxes: the local team's colour on the left.
    const TeamsName other = _localTeam == TeamsName::A ? TeamsName::B : TeamsName::A;
    mark->SetDrawColors(TeamColor(_localTeam), TeamColor(other));
}

void UIGameInfo::UpdateScores(const GameSet& currSet) {
    // A set is won on reaching its points: a last hand worth more still reads as 12, as players
    // count it, not as 14.
    auto shown = [this](int score) { return std::to_string(_setPoints > 0 ? std::min(score, _setPoints) : score); };
    _teamAScore->text(shown(currSet.Team_A_Score()));
    _teamBScore->text(shown(currSet.Team_B_Score()));
}

void UIGameInfo::UpdateTurnValue(int value) { _turnValue->SetText(std::to_string(value)); }

// The scores return to 0 for the next set even when the index has no mark, since MarkSet then just
// returns.
void UIGameInfo::UpdateSet(int currentSet, const GameSet& gameSet) {
    MarkSet(currentSet, gameSet);
    _teamAScore->text("0");
    _teamBScore->text("0");
}

void UIGameInfo::MarkSet(int currentSet, const GameSet& gameSet) {
    if (currentSet < 0 || currentSet >= static_cast<int>(_setsToggle.size())) return;
    const TeamsName winner = gameSet.CurrentWinner();
    UIToggleRound* mark = _setsToggle[currentSet];
    mark->IsOn(true, winner == TeamsName::A ? RoundResult::TeamA : RoundResult::TeamB);
    mark->SetColor(TeamColor(winner));
}

void UIGameInfo::ShowChatButton() {
    _chatButton->visible = true;
    _chatButton->interactable = true;
}

void UIGameInfo::ClickOpenChat() {
    // Cleared before the callback, so an unread mark set while the chat opens is kept.
    SetChatUnread(false);
    if (CallbackOpenChat) CallbackOpenChat();
}

// The dot's visibility is the only record of the unread state, and ChatUnread reads it back from
// there.
void UIGameInfo::SetChatUnread(bool unread) { _chatUnread->visible = unread; }
bool UIGameInfo::ChatUnread() const { return _chatUnread->visible; }

}  // namespace ZQ::Table
