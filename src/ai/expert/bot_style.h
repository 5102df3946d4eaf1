// How a character plays on top of the expert's search: knobs that lean its choices one way or the
// other without touching the rules. The search still values every choice; a style adds a share of
// the turn's swing (what winning instead of losing the turn is worth at the score) to the choices
// it favours, bluffs now and then with a weak hand, signals its partners more or less truthfully,
// and thinks for longer or shorter. Its own side's quick player in the playouts leans the same
// way, so the search expects the rest of the turn to be played as the character plays it. A style
// is data: "Characters/Styles/<id>", read once and kept. The plain style (every knob at rest) is
// the expert as it is.
#pragma once

#include <string>
#include <vector>

#include "ai/expert/playout_policy.h"
#include "core/json_fwd.h"

namespace ZQ::Expert {

struct BotStyle {
    std::string _id = "plain";
    float _bluff = 0.0f;     // how often it asks truco with a weak hand where the search would not
    float _truco = 0.0f;     // share of the turn's swing added to asking truco (or the next stake)
    float _raise = 0.0f;     // ... to raising a challenge
    float _fold = 0.0f;      // ... to declining a challenge
    float _handOf11 = 0.0f;  // ... to playing the hand of eleven
    float _signalRate = 0.0f;     // how often it signals its best card to its partners on a new turn
    float _signalHonesty = 1.0f;  // how often such a signal tells the truth
    std::vector<float> _think{0.5f, 1.25f};  // the pause before each action: least and most seconds

    static constexpr const char* PATH_FORMAT = "Characters/Styles/{}";
    // The record of a style; nothing (and a logged error) when it is missing or out of range.
    static const BotStyle* Load(const std::string& id);
    static const BotStyle& Plain();
    // Why a record cannot be played (empty when it can).
    std::string Problem() const;

    // The quick player of the style's own side: the sharp one, leaning as the style leans.
    PlayStyle Playout(int seats) const;
};
ZQ_JSON_RECORD(BotStyle)

// A style at a level of play: 5 is the full search; lower levels search less and now and then play
// a card the search did not choose, as a less practised player would.
struct Persona {
    BotStyle style;
    int level = MAX_LEVEL;

    static constexpr int MAX_LEVEL = 5;
    static const Persona& Plain();
    // How often a move is a slip (a card the search did not choose) at this level.
    float Slip() const;
};

}  // namespace ZQ::Expert
