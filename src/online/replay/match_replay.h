// A finished match as the server keeps it (its seats, scores and every turn in the trace format),
// walked like a film: deal by deal or action by action (each card, truco, answer, fold), forward
// and back, with every hand visible. View() is the table at the current step: what each seat
// still holds, the cards of the round on the table, the rounds already decided, the stake and the
// scores. Pure logic; the table screen draws it.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace ZQ::Replay {

struct ReplaySeat {
    int seat = 0, team = 0;
    std::string nickname;
    bool bot = false, leftMatch = false;
};

struct ReplayCard {
    int seat = 0;
    std::string card;  // "S10", "HK"...
    bool hidden = false;
};

struct ReplayView {
    int deal = 0, deals = 0;  // the deal shown, from 0, and how many there are
    int step = 0, steps = 0;  // actions applied in this deal, and how many it has
    int set = 0;
    int startingSeat = 0;
    std::string vira;
    std::vector<std::string> manilhas;
    std::vector<std::vector<std::string>> hands;   // per seat, the cards still held
    std::vector<ReplayCard> table;                 // the cards of the round being played
    std::vector<std::string> rounds;               // results of the rounds decided: TeamA, TeamB, Draw
    std::string lastAction;                        // the action just applied, as "seat:kind:value", or empty
    int scoreA = 0, scoreB = 0;                    // the set's scores before the deal, or after it once over
    int stake = 1;                                 // what the deal is worth once over (1 before)
    bool dealOver = false;
    std::string winner;                            // "A" or "B" once the deal is over
};

class MatchReplay {
public:
    // From the server's replay message ({"match": {...}, "turns": [...]}); nothing when it holds
    // no playable deal.
    static std::optional<MatchReplay> FromMessage(const nlohmann::json& message);

    const std::vector<ReplaySeat>& Seats() const { return _seats; }
    const std::string& Form() const { return _form; }
    int Deals() const { return static_cast<int>(_turns.size()); }

    // Each returns whether it moved.
    bool Forward();
    bool Back();
    bool NextDeal();
    bool PreviousDeal();
    void ToStart();
    void ToEnd();
    bool AtStart() const { return _deal == 0 && _step == 0; }
    bool AtEnd() const;

    ReplayView View() const;

private:
    int Steps(int deal) const;

    std::string _form;
    std::vector<ReplaySeat> _seats;
    std::vector<nlohmann::json> _turns;
    int _deal = 0, _step = 0;
};

}  // namespace ZQ::Replay
