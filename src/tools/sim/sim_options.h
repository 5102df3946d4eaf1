// What one simulator run plays, and what it counted.
#pragma once

#include <cstdint>
#include <string>

#include "engine/game_setup.h"

namespace ZQ::Sim {

struct SimOptions {
    GameMode mode = GameMode::Paulista;
    DeckType deck = DeckType::Clean;
    int seats = 2;
    int sets = 1;
    IronHandType ironHand = IronHandType::Visible;
    long long matches = 1000;
    std::uint64_t seed = 1;
    int threads = 1;
    std::string traceFile;
    bool narrate = false;  // trace lines as readable text instead of JSON
    BotLevel botsA = BotLevel::Normal;  // the level of team A's seats (even seats)
    BotLevel botsB = BotLevel::Normal;  // and of team B's
};

struct SimStats {
    long long matches = 0;
    long long stuck = 0;
    long long turns = 0;
    long long winsA = 0;
    long long winsB = 0;
    long long trucoAsks = 0;
    long long acceptances = 0;
    long long declines = 0;
    long long raises = 0;
    long long folds = 0;
    long long handsOf11Played = 0;
    long long handsOf11Declined = 0;
    long long ironHands = 0;
    long long errors = 0;
    double seconds = 0;

    void Add(const SimStats& o);
    double MeanTurnsPerMatch() const { return matches ? double(turns) / double(matches) : 0.0; }
    double MatchesPerSecond() const { return seconds > 0 ? double(matches) / seconds : 0.0; }
    std::string Text(const SimOptions& options) const;
    std::string Json(const SimOptions& options) const;
};

}  // namespace ZQ::Sim
