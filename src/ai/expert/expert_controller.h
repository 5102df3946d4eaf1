// The expert bot on a seat: the bot controller with its human-like pauses, deciding every choice by
// search (ExpertBrain) instead of the fixed thresholds. It is a mixin over any bot controller, so the
// same expert drives an offline seat (ExpertController) or a derived bot such as the one that takes
// an online seat over: ExpertBot<ThatController>. It remembers the cards it played face down this
// turn, which the table no longer shows; everything else it reads afresh from the table.
#pragma once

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

    AIMoveDecision MakeMoveDecision() override {
        // Moving again in the same turn after its own challenge: the other side accepted it.
        _memory.ChallengeAnswered(true);
        const Expert::ExpertMove move = Expert::ExpertBrain::DecideMove(this->_host, *this->_player, _memory, NextSeed());
        _fold = move.fold;
        if (move.decision.AskTruco()) {
            _memory.Challenged(move.acceptChance);
        } else if (!move.fold) {
            if (move.decision.HideCard()) _memory.RememberHidden(Expert::IdOf(move.decision.Card()));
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
        _memory.ChallengeAnswered(true);  // a raise takes a challenge up too
        const Expert::ExpertAnswer answer = Expert::ExpertBrain::DecideTrucoAnswer(this->_host, *this->_player, _memory, NextSeed());
        if (answer.response != TrucoResponse::Decline) {
            _memory.AcceptedChallenge(answer.winChance);
            _memory.Pledge();
        }
        return answer.response;
    }
    HandOfElevenResponse MakeHandOfElevenDecision() override {
        const HandOfElevenResponse answer = Expert::ExpertBrain::DecideHandOf11(this->_host, *this->_player, _memory, NextSeed());
        if (answer == HandOfElevenResponse::Accept) _memory.Pledge();
        return answer;
    }
    void InitializeNewTurn() override {
        // A new turn while its challenge waited for an answer: the other side declined it.
        _memory.ChallengeAnswered(false);
        Dealer* dealer = this->_host.GetDealer();
        if (const Turn* last = dealer ? LastTurn(*dealer) : nullptr) {
            _memory.AcceptedTurnEnded((this->_player->SeatId() & 1 ? last->TeamBScore() : last->TeamAScore()) > 0);
        }
        const GameSet* set = dealer ? dealer->CurrentSet() : nullptr;
        if (set && dealer->GameMatch().CurrentSetIndex() == 0 && set->Turns().empty()) _memory.NewMatch();
        _memory.NewTurn();
        Base::InitializeNewTurn();
    }

private:
    // The turn that just ended, when a new one is about to be dealt (it may close the last set).
    static const Turn* LastTurn(const Dealer& dealer) {
        const Match& match = dealer.GameMatch();
        const int index = match.CurrentSetIndex();
        for (int i = index; i >= 0 && i > index - 2; --i) {
            if (i < static_cast<int>(match.Sets().size()) && !match.Sets()[i]->Turns().empty()) return match.Sets()[i]->CurrentTurn();
        }
        return nullptr;
    }
    // Repeatable when the shared source is seeded (tests, the simulator), from the clock in play.
    static std::uint64_t NextSeed() { return Core::Random::FreshSeed(); }

    Expert::SeatMemory _memory;
    bool _fold = false;
};

using ExpertController = ExpertBot<AIController>;

}  // namespace ZQ
