// What one simulator run plays, and what it counted.
#pragma once

#include <array>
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
    // A character plays every seat of its team instead (its style and level), when named; or a
    // style's id: the expert at its full level with that style.
    std::string characterA, characterB;

    // What a team's bots are called on the summary: a character's id, else the level.
    std::string BotsName(int team) const;
    // Whether the run counts the style rates (when either team is not the default bots).
    bool CountsStyles() const;
};

// Reads "A,B" (each normal, expert, a character's id or a style's) into the options; false when it is not that.
bool ReadBots(const std::string& text, SimOptions& options);
// The characters' and the styles' ids, for the usage message.
std::string CharacterIds();

// How one team's bots played, for comparing play styles: truco asked with a weak hand (a bluff)
// among the moves where truco could be asked with one, and raises and declines among the answers
// to challenges. A hand is weak when its seat's own estimate of taking the turn (the expert's quick
// estimate from its cards and the table) is below 0.35.
struct StyleCounts {
    long long weakMoves = 0;
    long long bluffs = 0;
    long long answers = 0;
    long long raises = 0;
    long long declines = 0;

    void Add(const StyleCounts& o);
    double BluffRate() const { return weakMoves ? double(bluffs) / double(weakMoves) : 0.0; }
    double RaiseRate() const { return answers ? double(raises) / double(answers) : 0.0; }
    double FoldRate() const { return answers ? double(declines) / double(answers) : 0.0; }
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
    std::array<StyleCounts, 2> styles{};  // by team, when the run counts them
    double seconds = 0;

    void Add(const SimStats& o);
    double MeanTurnsPerMatch() const { return matches ? double(turns) / double(matches) : 0.0; }
    double MatchesPerSecond() const { return seconds > 0 ? double(matches) / seconds : 0.0; }
    std::string Text(const SimOptions& options) const;
    std::string StyleText() const;
    std::string Json(const SimOptions& options) const;
};

}  // namespace ZQ::Sim
