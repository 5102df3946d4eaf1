// Which character sits at which bot seat of the offline table: the one place seats get their
// characters. The tour names the characters of its next match by seat; every bot seat without one
// gets the usual bot of the match option's level. No character sits twice at one table: a later
// seat that names one already seated gets another character of the same level instead.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ai/ai_controller.h"
#include "ai/character.h"
#include "engine/game_setup.h"

namespace ZQ {

class CharacterSeating {
public:
    // The characters of the next tables' bot seats, by seat id ("" for the usual bot).
    static void Set(const std::vector<std::string>& bySeat);
    static void Clear() { Set({}); }
    // The character at a seat, or nothing.
    static const Character* At(int seatId);
    // The controller of a bot seat: its character's when it has one, else the level's usual bot.
    static std::unique_ptr<AIController> MakeController(BotLevel level, IGameHost& host, ZQ::Seat& seat);
    // The plan made distinct: a character named twice keeps its first seat; a later one gets the
    // first free character of the same level (or the usual bot when there is none).
    static std::vector<const Character*> Distinct(const std::vector<std::string>& bySeat);
};

}  // namespace ZQ
