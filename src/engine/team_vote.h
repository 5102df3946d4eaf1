// How a team answered a challenge (a truco or a hand of eleven), for whoever tells the players: each
// answering seat's answer with the weight of its vote, and what the team answered in the end. The
// team accepts when the accepting weight is at least half of the weight that answered; a raise by
// any seat answers for the whole team at once, whatever the others said.
#pragma once

#include <vector>

#include "engine/match_enums.h"

namespace ZQ {

struct TeamVote {
    struct Vote {
        int seatId = 0;
        TrucoResponse answer = TrucoResponse::Decline;  // a hand of eleven is accepted or declined
        int weight = 1;
    };
    TeamsName team = TeamsName::None;
    bool handOfEleven = false;
    std::vector<Vote> votes;
    bool accepted = false;
    int raisedBy = -1;  // the seat whose raise answered, or -1

    // The weight behind one answer.
    int WeightOf(TrucoResponse answer) const {
        int w = 0;
        for (const Vote& v : votes) w += v.answer == answer ? v.weight : 0;
        return w;
    }
    const Vote* VoteOf(int seatId) const {
        for (const Vote& v : votes)
            if (v.seatId == seatId) return &v;
        return nullptr;
    }
};

}  // namespace ZQ
