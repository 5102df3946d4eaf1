// What a seat is doing, one seat's action as a table applied it, the partner-signal record, and a
// bot's chosen move.
#pragma once

#include "engine/card.h"
#include "engine/match_enums.h"

namespace ZQ {

enum class PlayerAction {
    Idle = 0,
    ChoosingCard = 1,
    SelectedCard_WaitingEndMove = 2,
    Asking_TrucoChallenge = 3,
    Thinking_TrucoChallenge = 4,
    Thinking_HandOf11 = 5,
    Thinking_SkipTurn = 6,
    Answer_TrucoChallenge_Accepted = 7,
    Answer_TrucoChallenge_Declined = 8,
    Answer_HandOf11_Accepted = 9,
    Answer_HandOf11_Declined = 10,
};

// One seat's action as a table applied it (the real card of a face-down play where that table
// knows it): what the simulator's traces and the online table's observers record.
struct TurnAction {
    enum class Kind { Card, Truco, Answer, HandOf11, Fold };
    Kind kind = Kind::Card;
    int seat = 0;
    Card card;
    bool hidden = false;
    TrucoResponse answer = TrucoResponse::Accept;
    HandOfElevenResponse handOf11 = HandOfElevenResponse::Accept;
    // A vote's weight in its team's answer (a truco answer, a hand-of-eleven answer): a person's
    // counts more than a bot's.
    int weight = 1;

    static TurnAction Of(Kind kind, int seat) {
        TurnAction a;
        a.kind = kind;
        a.seat = seat;
        return a;
    }
};

enum class Signals { None = 0, Clubs = 1, Hearts = 2, Spades = 3, Diamonds = 4, Three = 5, Two = 6, Ace = 7, Positive = 8, Negative = 9 };
enum class SignalMinigameResult { None = 0, Excelent = 1, Good = 2, Bad = 3 };

// The outcome of the partner-signal mini-game.
class SignalsMinigame {
public:
    SignalsMinigame() = default;
    SignalsMinigame(Signals s, SignalMinigameResult r) : signal(s), result(r) {}

    // The smaller the sweet spot was when the player stopped it, the better the signal went.
    static SignalMinigameResult CalculateResult(float sweetspotScale) {
        if (sweetspotScale >= 0.75f) return SignalMinigameResult::Bad;
        if (sweetspotScale >= 0.4f) return SignalMinigameResult::Good;
        return SignalMinigameResult::Excelent;
    }

    Signals signal = Signals::None;
    SignalMinigameResult result = SignalMinigameResult::None;
};

// A bot's move: the card, whether it goes face down, and whether to ask truco instead.
class AIMoveDecision {
public:
    AIMoveDecision() = default;
    AIMoveDecision(ZQ::Card card, bool hideCard, bool askTruco) : _card(std::move(card)), _hideCard(hideCard), _askTruco(askTruco) {}
    const ZQ::Card& Card() const { return _card; }
    bool HideCard() const { return _hideCard; }
    bool AskTruco() const { return _askTruco; }

private:
    ZQ::Card _card;
    bool _hideCard = false;
    bool _askTruco = false;
};

}  // namespace ZQ
