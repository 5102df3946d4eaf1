/*
 * Shows a finished match on the felt and steps through it. The constructor builds the nodes once
 * for the largest table, six seats; ShowReplay stores a replay and draws it, and the buttons move
 * that replay and draw again. Draw takes a fresh View each time and sets the seats, texts, hands
 * and table cards from it, hiding what is not needed. The position in the match lives in _replay
 * alone, so going back needs no undo of what is on screen.
 */
#include "lobby/account/ui_match_replay_popup.h"

#include "engine/card_asset.h"
#include "lobby/account/account_look.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Lobby {

using namespace Platform;

namespace {

constexpr Vec2 SEAT_CARD{100, 145};
constexpr float SEAT_STEP = 108;
constexpr Vec2 TABLE_CARD{88, 128};
constexpr float TABLE_STEP = 96;
constexpr float CENTRE_X = 520, CENTRE_Y = 935;

UIImage* Card(UINode* parent, const std::string& name, Vec2 size) {
    auto* c = parent->Add<UIImage>(name);
    c->SetAnchors({0, 0}, {0, 0});
    c->size = size;
    c->cornerRadius = 8;
    return c;
}

// Where the round's cards and the vira lie: four seats hold the middle row themselves.
float TableY(int seats) { return seats == 4 ? 690 : CENTRE_Y; }
// With four seats the played cards lie at 690, close to where the vira is otherwise, so it moves
// below the side seats.
float ViraY(int seats) { return seats == 4 ? 1180 : 700; }

// A name short enough to stand under a card of the table.
std::string Short(const std::string& name) {
    constexpr std::size_t MAX_CHARS = 8;
    std::size_t chars = 0;
    // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are
    // skipped. The cut falls where the ninth character begins, so none is split: "Fernandinha"
    // becomes "Fernandi…", and a name of eight stays whole.
    for (std::size_t i = 0; i < name.size(); ++i)
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80 && ++chars > MAX_CHARS) return name.substr(0, i) + "…";
    return name;
}

// Where each seat sits round the felt, seat 0 at the bottom and the others in turn.
std::vector<Vec2> SeatPlaces(int seats) {
    // Y grows downwards, so 1450 is the bottom. The order runs anticlockwise on screen: with four,
    // seat 1 is right, seat 2 top and seat 3 left. A count other than 2 or 4 takes the six places.
    if (seats == 2) return {{CENTRE_X, 1450}, {CENTRE_X, 420}};
    if (seats == 4) return {{CENTRE_X, 1450}, {860, CENTRE_Y}, {CENTRE_X, 420}, {180, CENTRE_Y}};
    return {{CENTRE_X, 1450}, {800, 1190}, {800, 680}, {CENTRE_X, 420}, {240, 680}, {240, 1190}};
}

}  // namespace

UIMatchReplayPopup::UIMatchReplayPopup() : UIMenuPopup("ReplayPopup", {1040, 1860}, "txt_account_replay") {
    // The table's own felt under everything.
    auto* felt = Content()->Add<UIImage>("Felt", "Table/table_classic");
    felt->SetAnchors({0, 0}, {1, 1});
    felt->pivot = {0.5f, 0};
    felt->position = {0, 140};
    felt->size = {-24, -152};
    _deal = AddPlainLine(Content(), "Deal", "", {CENTRE_X, 170}, 940, 40, UI::Style::TEXT_MUTED, TextAlign::Center);
    _score = AddPlainLine(Content(), "Score", "", {CENTRE_X, 235}, 940, 46, UI::Style::GOLD, TextAlign::Center);
    _score->bold = true;
    _vira = Card(Content(), "Vira", TABLE_CARD);
    _vira->position = {CENTRE_X, 700};
    for (int s = 0; s < MAX_SEATS; ++s) {
        SeatView v;
        v.group = Content()->Add<UINode>("Seat" + std::to_string(s));
        v.group->SetAnchors({0, 0}, {0, 0});
        v.group->size = {3 * SEAT_STEP, SEAT_CARD.y + 60};
        v.name = AddPlainLine(v.group, "Name", "", {1.5f * SEAT_STEP, 20}, 3 * SEAT_STEP + 40, 34, UI::Style::TEXT, TextAlign::Center);
        for (int c = 0; c < 3; ++c) {
            auto* card = Card(v.group, "Card" + std::to_string(c), SEAT_CARD);
            // The card centres start at 54, 162 and 270 across a group 324 wide. Draw later
            // changes only x, when the hand gets shorter.
            card->position = {SEAT_STEP * (c + 0.5f), 50 + SEAT_CARD.y / 2};
            v.cards.push_back(card);
        }
        _seats.push_back(v);
        // These cards and names are indexed by place in the round's row, not by seat: Draw fills
        // entry i from the view's table[i].
        auto* played = Card(Content(), "Table" + std::to_string(s), TABLE_CARD);
        _table.push_back(played);
        _tableNames.push_back(AddPlainLine(Content(), "TableName" + std::to_string(s), "", {0, 0}, TABLE_STEP, 24, UI::Style::TEXT_MUTED, TextAlign::Center));
    }
    _action = AddPlainLine(Content(), "Action", "", {CENTRE_X, 1620}, 940, 40, UI::Style::TEXT, TextAlign::Center);
    // Takes a member function, so a button runs the same public step that other code can call.
    auto addStep = [this](const std::string& name, const std::string& glyph, float x, void (UIMatchReplayPopup::*step)()) {
        auto* b = UI::Style::AddButton(Content(), name, UI::Style::ButtonRole::Neutral, {190, 120});
        b->SetAnchors({0, 0}, {0, 0});
        b->position = {x, 1740};
        b->Label()->SetText(glyph);
        b->OnClick.Add([this, step] { (this->*step)(); });
    };
    // The four centres are 190, 410, 630 and 850; with buttons 190 wide that leaves gaps of 30.
    addStep("PreviousDeal", "|<<", CENTRE_X - 330, &UIMatchReplayPopup::PreviousDeal);
    addStep("Back", "<", CENTRE_X - 110, &UIMatchReplayPopup::Back);
    addStep("Forward", ">", CENTRE_X + 110, &UIMatchReplayPopup::Forward);
    addStep("NextDeal", ">>|", CENTRE_X + 330, &UIMatchReplayPopup::NextDeal);
}

void UIMatchReplayPopup::ShowReplay(Replay::MatchReplay replay) {
    _replay = std::move(replay);
    Show();
    Draw();
}

void UIMatchReplayPopup::Forward() {
    // Before the first ShowReplay there is nothing to move, and a step the replay refuses causes
    // no redraw. The other three steps keep the same rule.
    if (_replay && _replay->Forward()) Draw();
}
void UIMatchReplayPopup::Back() {
    if (_replay && _replay->Back()) Draw();
}
void UIMatchReplayPopup::NextDeal() {
    if (_replay && _replay->NextDeal()) Draw();
}
void UIMatchReplayPopup::PreviousDeal() {
    if (_replay && _replay->PreviousDeal()) Draw();
}

// Needs _replay to be set, which Draw checks before it gets here. A seat missing from the replay's
// list is named as a bot.
std::string UIMatchReplayPopup::SeatName(int seat) const {
    for (const auto& s : _replay->Seats())
        if (s.seat == seat) return s.bot ? UI::Word("txt_account_bot") : s.nickname;
    return UI::Word("txt_account_bot");
}

// "2:card:S10" and the like, in words.
std::string UIMatchReplayPopup::ActionWords(const std::string& action) const {
    // An empty action means that the deal has only been dealt.
    if (action.empty()) return UI::Word("txt_account_replay_dealt");
    auto first = action.find(':');
    // For "2:card:S10" the colons are at 1 and 6, which gives seat 2, kind "card" and value "S10".
    // "1:truco" has no second colon, so its value is empty.
    auto second = action.find(':', first + 1);
    // The text before the first colon has to be a number, since stoi throws on anything else.
    std::string who = SeatName(std::stoi(action.substr(0, first)));
    std::string kind = action.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    std::string value = second == std::string::npos ? "" : action.substr(second + 1);
    // The value keeps any further colon: "S10:hidden" selects the face-down text, and cutting at
    // the colon leaves "S10" as the card.
    if (kind == "card") return UI::WordFormat(value.find(":hidden") != std::string::npos ? "txt_account_replay_hidden" : "txt_account_replay_card",
                                              {who, value.substr(0, value.find(':'))});
    if (kind == "truco") return UI::WordFormat("txt_account_replay_truco", {who});
    if (kind == "fold") return UI::WordFormat("txt_account_replay_fold", {who});
    if (kind == "handOf11") return UI::WordFormat("txt_account_replay_hand11", {who, UI::Word("txt_account_answer_" + value)});
    // Any remaining kind is taken as an answer, and its value completes the text key.
    return UI::WordFormat("txt_account_replay_answer", {who, UI::Word("txt_account_answer_" + value)});
}

void UIMatchReplayPopup::PlaceSeats(int seats) {
    auto places = SeatPlaces(seats);
    // Runs over all six groups, so seats left from a larger match are hidden when a smaller one is
    // shown.
    for (int s = 0; s < MAX_SEATS; ++s) {
        _seats[static_cast<std::size_t>(s)].group->visible = s < seats;
        if (s < seats) _seats[static_cast<std::size_t>(s)].group->position = places[static_cast<std::size_t>(s)];
    }
}

void UIMatchReplayPopup::Draw() {
    if (!_replay) return;
    Replay::ReplayView v = _replay->View();
    // The number of hands decides the layout and must not exceed MAX_SEATS, because it indexes
    // _seats below.
    const int seats = static_cast<int>(v.hands.size());
    PlaceSeats(seats);
    // Deal and set count from 0 in the view and from 1 on screen.
    _deal->SetText(UI::WordFormat("txt_account_replay_deal", {std::to_string(v.deal + 1), std::to_string(v.deals), std::to_string(v.set + 1)}));
    _score->SetText(UI::WordFormat(v.dealOver ? "txt_account_replay_score_over" : "txt_account_replay_score",
                                   {std::to_string(v.scoreA), std::to_string(v.scoreB), std::to_string(v.stake)}));
    _vira->SetPicture(CardAsset::PathOf(v.vira));
    _vira->position = {CENTRE_X, ViraY(seats)};
    for (int s = 0; s < seats; ++s) {
        SeatView& seat = _seats[static_cast<std::size_t>(s)];
        // Even seats play for A and odd ones for B, the two sides of the score line.
        seat.name->SetText(SeatName(s) + (s % 2 == 0 ? "  (A)" : "  (B)"));
        seat.name->color = s == v.startingSeat ? UI::Style::GOLD : UI::Style::TEXT;
        const auto& hand = v.hands[static_cast<std::size_t>(s)];
        // What is left of the hand stays centred under the name.
        const float first = SEAT_STEP * (1.5f - static_cast<float>(hand.size()) / 2 + 0.5f);
        // Three cards start at 54, two at 108 and one at 162, so the middle of the hand stays at
        // 162. Cards beyond the hand are hidden.
        for (std::size_t c = 0; c < seat.cards.size(); ++c) {
            seat.cards[c]->visible = c < hand.size();
            if (c >= hand.size()) continue;
            seat.cards[c]->SetPicture(CardAsset::PathOf(hand[c]));
            seat.cards[c]->position.x = first + SEAT_STEP * static_cast<float>(c);
        }
    }
    // Centres the row on 520: four cards start at 520 - 96 * 3 / 2 = 376 and end at 664.
    const float left = CENTRE_X - TABLE_STEP * (static_cast<float>(v.table.size()) - 1) / 2;
    for (std::size_t i = 0; i < _table.size(); ++i) {
        bool shown = i < v.table.size();
        _table[i]->visible = _tableNames[i]->visible = shown;
        if (!shown) continue;
        const auto& played = v.table[i];
        _table[i]->position = {left + TABLE_STEP * static_cast<float>(i), TableY(seats)};
        _table[i]->SetPicture(CardAsset::PathOf(played.card));
        // A card played face down is shown, greyed, as every hand is.
        _table[i]->tint = played.hidden ? Color::Rgb(0x808080) : Color::Rgb(0xffffff);
        // The name's y is 64 + 22 = 86 below the card's centre, just under its lower edge.
        _tableNames[i]->position = {_table[i]->position.x, TableY(seats) + TABLE_CARD.y / 2 + 22};
        _tableNames[i]->SetText(Short(SeatName(played.seat)));
    }
    _action->SetText(ActionWords(v.lastAction));
}

}  // namespace ZQ::Lobby
