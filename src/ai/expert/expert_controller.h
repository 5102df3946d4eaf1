// The expert bot on a seat: the bot controller with its human-like pauses, deciding every choice by
// search (ExpertBrain) instead of the fixed thresholds. It is a mixin over any bot controller, so the
// same expert drives an offline seat (ExpertController) or a derived bot such as the one that takes
// an online seat over: ExpertBot<ThatController>. It remembers the cards it played face down this
// turn, which the table no longer shows; everything else it reads afresh from the table. A persona
// (a character's style and level) leans its choices; without one it plays as the plain expert.
#pragma once

#include <utility>

#include "ai/ai_controller.h"
#include "ai/expert/expert_brain.h"
#include "core/random.h"
#include "engine/dealer.h"
#include "engine/game_host.h"

namespace ZQ {

template <class Base>
class ExpertBot : public Base {
public:
    using Base::Base;

    void SetPersona(const Expert::Persona& persona) { _persona = persona; }
    const Expert::Persona& GetPersona() const { return _persona; }

    AIMoveDecision MakeMoveDecision() override {
        // Moving again in the same turn after its own challenge: the other side accepted it.
        Answered(true);
        const Expert::ExpertMove move = Expert::ExpertBrain::DecideMove(this->_host, *this->_player, _memory, NextSeed(), _persona);
        _fold = move.fold;
        if (move.decision.AskTruco()) {
            _memory.Challenged(move.acceptChance);
            _challenge = move.bluff ? Challenge::Bluff : Challenge::Asked;
        } else if (!move.fold) {
            if (move.decision.HideCard()) _memory.RememberHidden(IdOf(move.decision.Card()));
            _memory.Played();
        }
        return move.decision;
    }
    bool FoldsInsteadOfMove() override {
        const bool fold = _fold;
        _fold = false;
        return fold;
    }
    TrucoResponse MakeTrucoChallengeDecision() override {
        Answered(true);  // a raise takes a challenge up too
        const Expert::ExpertAnswer answer = Expert::ExpertBrain::DecideTrucoAnswer(this->_host, *this->_player, _memory, NextSeed(), _persona);
        if (answer.response != TrucoResponse::Decline) {
            _memory.AcceptedChallenge(answer.winChance);
            _memory.Pledge();
        }
        return answer.response;
    }
    HandOfElevenResponse MakeHandOfElevenDecision() override {
        const HandOfElevenResponse answer = Expert::ExpertBrain::DecideHandOf11(this->_host, *this->_player, _memory, NextSeed(), _persona);
        if (answer == HandOfElevenResponse::Accept) _memory.Pledge();
        return answer;
    }
    void InitializeNewTurn() override {
        // A new turn while its challenge waited for an answer: the other side declined it.
        Answered(false);
        Dealer* dealer = this->_host.GetDealer();
        if (const Turn* last = dealer ? LastTurn(*dealer) : nullptr) {
            _memory.AcceptedTurnEnded((this->_player->SeatId() & 1 ? last->TeamBScore() : last->TeamAScore()) > 0);
        }
        if (dealer && MatchStarting(*dealer)) _memory.NewMatch();
        _memory.NewTurn();
        Base::InitializeNewTurn();
    }

protected:
    // Its own challenge was answered: taken up (accepted or raised) or declined; `bluff` when it
    // was asked with a weak hand.
    virtual void OwnChallengeAnswered(bool /*accepted*/, bool /*bluff*/) {}
    // Repeatable when the shared source is seeded (tests, the simulator), from the clock in play.
    static std::uint64_t NextSeed() { return Core::Random::FreshSeed(); }
    // The turn that just ended, when a new one is about to be dealt (it may close the last set).
    static const Turn* LastTurn(const Dealer& dealer) {
        const Match& match = dealer.GameMatch();
        const int index = match.CurrentSetIndex();
        for (int i = index; i >= 0 && i > index - 2; --i) {
            if (i < static_cast<int>(match.Sets().size()) && !match.Sets()[i]->Turns().empty()) return match.Sets()[i]->CurrentTurn();
        }
        return nullptr;
    }
    // A new match is about to be dealt its first turn.
    static bool MatchStarting(Dealer& dealer) {
        const GameSet* set = dealer.CurrentSet();
        return set && dealer.GameMatch().CurrentSetIndex() == 0 && set->Turns().empty();
    }

private:
    enum class Challenge { None, Asked, Bluff };
    void Answered(bool accepted) {
        _memory.ChallengeAnswered(accepted);
        const Challenge c = std::exchange(_challenge, Challenge::None);
        if (c != Challenge::None) OwnChallengeAnswered(accepted, c == Challenge::Bluff);
    }
    Expert::SeatMemory _memory;
    Expert::Persona _persona;
    Challenge _challenge = Challenge::None;
    bool _fold = false;
};

using ExpertController = ExpertBot<AIController>;

}  // namespace ZQ
