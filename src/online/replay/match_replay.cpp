// Walking the trace: a deal's view is rebuilt from its line by applying its first N actions, so
// stepping back is as exact as stepping forward.
#include "online/replay/match_replay.h"

#include <algorithm>

namespace ZQ::Replay {

using nlohmann::json;

namespace {

// A missing key or a value of another type reads as empty text, so an odd field does not end the
// walk.
std::string Text(const json& j, const char* key) { return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : ""; }
// A floating-point number is no integer here: 2.0 gives the fallback, just as a missing key does.
int Int(const json& j, const char* key, int fallback = 0) { return j.contains(key) && j[key].is_number_integer() ? j[key].get<int>() : fallback; }

// A line the walk can use: hands for every seat and a list of actions.
bool Playable(const json& turn, int seats) {
    if (!turn.is_object() || !turn.contains("hands") || !turn["hands"].is_array() || !turn.contains("actions") || !turn["actions"].is_array())
        return false;
    // View() indexes the hands by an action's seat without checking again, so a line with too few
    // hands has to be turned away here.
    if (static_cast<int>(turn["hands"].size()) != seats) return false;
    for (const json& hand : turn["hands"])
        if (!hand.is_array()) return false;
    // The fallback of -1 makes an action without a seat fail the range test instead of passing as
    // seat 0.
    for (const json& a : turn["actions"])
        if (!a.is_object() || Int(a, "seat", -1) < 0 || Int(a, "seat", -1) >= seats) return false;
    return true;
}

// The first known key found names the action: seat 2 with card "HK" and hidden true gives
// "2:card:HK:hidden", and an action with no known key gives "2:?".
std::string Describe(const json& a) {
    std::string seat = std::to_string(Int(a, "seat"));
    if (a.contains("card")) return seat + ":card:" + Text(a, "card") + (a.value("hidden", false) ? ":hidden" : "");
    if (a.contains("truco")) return seat + ":truco";
    if (a.contains("answer")) return seat + ":answer:" + Text(a, "answer");
    if (a.contains("handOf11")) return seat + ":handOf11:" + Text(a, "handOf11");
    if (a.contains("fold")) return seat + ":fold";
    return seat + ":?";
}

}  // namespace

std::optional<MatchReplay> MatchReplay::FromMessage(const json& message) {
    if (!message.is_object() || !message.contains("match") || !message["match"].is_object() || !message.contains("turns") ||
        !message["turns"].is_array())
        return std::nullopt;
    const json& match = message["match"];
    MatchReplay r;
    r._form = Text(match, "form");
    int seats = Int(match, "seats");
    if (match.contains("players") && match["players"].is_array())
        for (const json& p : match["players"])
            r._seats.push_back({Int(p, "seat"), Int(p, "team"), Text(p, "nickname"), p.value("bot", false), p.value("left", false)});
    // Unusable lines are dropped, so deal numbers count the kept lines and may differ from
    // positions in the message.
    for (const json& t : message["turns"])
        if (Playable(t, seats)) r._turns.push_back(t);
    // A replay returned from here holds at least one deal, which Steps(), ToEnd() and View() rely
    // on when they index _turns.
    if (r._turns.empty()) return std::nullopt;
    return r;
}

int MatchReplay::Steps(int deal) const { return static_cast<int>(_turns[static_cast<std::size_t>(deal)]["actions"].size()); }

bool MatchReplay::AtEnd() const { return _deal == Deals() - 1 && _step == Steps(_deal); }

// A deal's last view and the next deal's opening view are separate stops: if deal 0 has three
// actions, its step 3 is followed by deal 1 at step 0.
bool MatchReplay::Forward() {
    if (_step < Steps(_deal)) {
        ++_step;
        return true;
    }
    if (_deal + 1 >= Deals()) return false;
    ++_deal;
    _step = 0;
    return true;
}

bool MatchReplay::Back() {
    if (_step > 0) {
        --_step;
        return true;
    }
    if (_deal == 0) return false;
    --_deal;
    // Lands on the finished deal, not its opening, so that Back() exactly undoes Forward() across
    // the boundary.
    _step = Steps(_deal);
    return true;
}

bool MatchReplay::NextDeal() {
    // On the last deal the jump goes to its end instead, and the answer is false only when the
    // walk is already there.
    if (_deal + 1 >= Deals()) {
        if (_step == Steps(_deal)) return false;
        _step = Steps(_deal);
        return true;
    }
    ++_deal;
    _step = 0;
    return true;
}

bool MatchReplay::PreviousDeal() {
    // Inside a deal the call only rewinds it, so _step is already 0 whenever the code below
    // changes the deal.
    if (_step > 0) {
        _step = 0;
        return true;
    }
    if (_deal == 0) return false;
    --_deal;
    return true;
}

void MatchReplay::ToStart() { _deal = _step = 0; }

void MatchReplay::ToEnd() {
    _deal = Deals() - 1;
    _step = Steps(_deal);
}

ReplayView MatchReplay::View() const {
    const json& t = _turns[static_cast<std::size_t>(_deal)];
    ReplayView v;
    v.deal = _deal;
    v.deals = Deals();
    v.step = _step;
    v.steps = Steps(_deal);
    v.set = Int(t, "set");
    v.startingSeat = Int(t, "start");
    v.vira = Text(t, "vira");
    if (t.contains("manilhas") && t["manilhas"].is_array())
        for (const json& m : t["manilhas"])
            if (m.is_string()) v.manilhas.push_back(m.get<std::string>());
    for (const json& hand : t["hands"]) {
        std::vector<std::string> cards;
        for (const json& c : hand)
            if (c.is_string()) cards.push_back(c.get<std::string>());
        v.hands.push_back(std::move(cards));
    }
    // The scores before this deal: the previous line's, when it belongs to the same set.
    if (_deal > 0) {
        const json& before = _turns[static_cast<std::size_t>(_deal - 1)];
        // On the first deal, or the first of a new set, both scores keep their initial 0.
        if (Int(before, "set") == v.set) {
            v.scoreA = Int(before, "scoreA");
            v.scoreB = Int(before, "scoreB");
        }
    }
    const std::size_t seats = v.hands.size();
    std::vector<std::string> results;
    if (t.contains("rounds") && t["rounds"].is_array())
        for (const json& r : t["rounds"])
            if (r.is_string()) results.push_back(r.get<std::string>());
    const json& actions = t["actions"];
    for (int i = 0; i < _step; ++i) {
        const json& a = actions[static_cast<std::size_t>(i)];
        if (a.contains("card")) {
            // A new round starts once every seat has played into the last one.
            if (v.table.size() == seats) {
                // The table is cleared only when the next card comes, so a completed round stays
                // visible through any truco or answer in between.
                v.table.clear();
                if (v.rounds.size() < results.size()) v.rounds.push_back(results[v.rounds.size()]);
            }
            auto& hand = v.hands[static_cast<std::size_t>(Int(a, "seat"))];
            std::string card = Text(a, "card");
            // A card that is not found among the seat's cards still goes on the table; the hand is
            // then left as it was.
            if (auto it = std::find(hand.begin(), hand.end(), card); it != hand.end()) hand.erase(it);
            v.table.push_back({Int(a, "seat"), card, a.value("hidden", false)});
        }
        v.lastAction = Describe(a);
    }
    // Counts a round whose last card was just applied. With two seats, two cards add the first
    // result here; with three, the loop has added it and the table holds one card, so it is not
    // counted twice.
    if (v.table.size() == seats && v.rounds.size() < results.size()) v.rounds.push_back(results[v.rounds.size()]);
    if (_step == v.steps) {
        v.dealOver = true;
        // The last step takes the line's results whole, including any that full tables did not
        // reveal. A deal without actions is over at step 0.
        v.rounds = results;
        v.stake = Int(t, "stake", 1);
        v.winner = Text(t, "winner");
        v.scoreA = Int(t, "scoreA");
        v.scoreB = Int(t, "scoreB");
    }
    return v;
}

}  // namespace ZQ::Replay
