// The expert bot on a seat: the bot controller with its human-like pauses, deciding every choice by
// search (ExpertBrain) instead of the fixed thresholds. It is a mixin over any bot controller, so the
// same expert drives an offline seat (ExpertController) or a derived bot such as the one that takes
// an online seat over: ExpertBot<ThatController>. It remembers the cards it played face down this
// turn, which the table no longer shows; everything else it reads afresh from the table.
#pragma once

#include "ai/ai_controller.h"
#include "ai/expert/expert_brain.h"
#include "core/random.h"

namespace ZQ {

template <class Base>
class ExpertBot : public Base {
public:
    using Base::Base;

    AIMoveDecision MakeMoveDecision() override {
        const Expert::ExpertMove move = Expert::ExpertBrain::DecideMove(this->_host, *this->_player, _memory, NextSeed());
        _fold = move.fold;
        if (!move.fold && !move.decision.AskTruco() && move.decision.HideCard()) _memory.RememberHidden(Expert::IdOf(move.decision.Card()));
        return move.decision;
    }
    bool FoldsInsteadOfMove() override {
        const bool fold = _fold;
        _fold = false;
        return fold;
    }
    TrucoResponse MakeTrucoChallengeDecision() override {
        return Expert::ExpertBrain::DecideTrucoAnswer(this->_host, *this->_player, _memory, NextSeed());
    }
    HandOfElevenResponse MakeHandOfElevenDecision() override {
        return Expert::ExpertBrain::DecideHandOf11(this->_host, *this->_player, _memory, NextSeed());
    }
    void InitializeNewTurn() override {
        _memory.Clear();
        Base::InitializeNewTurn();
    }

private:
    // Repeatable when the shared source is seeded (tests, the simulator), from the clock in play.
    static std::uint64_t NextSeed() { return Core::Random::FreshSeed(); }

    Expert::SeatMemory _memory;
    bool _fold = false;
};

using ExpertController = ExpertBot<AIController>;

}  // namespace ZQ
