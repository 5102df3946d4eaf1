/*
 * Turns the bots' part of the command line into options, and adds up and prints what the matches
 * counted. ReadBots fills a level and perhaps a character for each team; BotsName and CountsStyles
 * read them back to label the summary and to decide whether style rates are shown. Counts are
 * summed with Add, and the rates and means are worked out from the sums when Text or Json is
 * called.
 */
#include "tools/sim/sim_options.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

#include "ai/character.h"

namespace ZQ::Sim {

// Needs exactly one comma and does not trim spaces. "normal,expert" gives team A Normal and team B
// Expert, with both characters empty; a character's or style's id sets Expert and keeps the name.
// The options may be partly changed when this returns false: a bad first name has already set
// botsA, while team B is not read at all.
bool ReadBots(const std::string& text, SimOptions& o) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) return false;
    auto read = [](const std::string& name, BotLevel& level, std::string& character) {
        character.clear();
        if (name == "normal" || name == "expert") {
            level = name == "expert" ? BotLevel::Expert : BotLevel::Normal;
            return true;
        }
        level = BotLevel::Expert;
        const auto& all = Character::All();
        const bool known = std::any_of(all.begin(), all.end(), [&](const Character* c) { return c->Id() == name || c->StyleId() == name; });
        if (known) character = name;
        return known;
    };
    return read(text.substr(0, comma), o.botsA, o.characterA) && read(text.substr(comma + 1), o.botsB, o.characterB);
}

std::string CharacterIds() {
    std::string ids, styles;
    for (const Character* c : Character::All()) {
        ids += (ids.empty() ? "" : ", ") + c->Id();
        if (styles.find(c->StyleId()) == std::string::npos) styles += (styles.empty() ? "" : ", ") + c->StyleId();
    }
    return ids + "; or a style: " + styles;
}

std::string SimOptions::BotsName(int team) const {
    const std::string& character = team == 0 ? characterA : characterB;
    return character.empty() ? ToString(team == 0 ? botsA : botsB) : character;
}

// One team that differs is enough, and then both teams are counted and shown, so the default bots
// serve as the comparison.
bool SimOptions::CountsStyles() const {
    return !characterA.empty() || !characterB.empty() || botsA != BotLevel::Normal || botsB != BotLevel::Normal;
}

// Adding counts rather than rates weights each part by its size: 1 bluff in 2 weak moves and 1 in
// 8 add up to 2 in 10, a rate of 0.2, not the mean of 0.5 and 0.125.
void StyleCounts::Add(const StyleCounts& o) {
    weakMoves += o.weakMoves;
    bluffs += o.bluffs;
    answers += o.answers;
    raises += o.raises;
    declines += o.declines;
}

// seconds is not added, so it has to be set on the total itself; while it is 0, MatchesPerSecond
// gives 0. A new counter must be added here too, or it is lost from the totals.
void SimStats::Add(const SimStats& o) {
    matches += o.matches;
    stuck += o.stuck;
    turns += o.turns;
    winsA += o.winsA;
    winsB += o.winsB;
    trucoAsks += o.trucoAsks;
    acceptances += o.acceptances;
    declines += o.declines;
    raises += o.raises;
    folds += o.folds;
    handsOf11Played += o.handsOf11Played;
    handsOf11Declined += o.handsOf11Declined;
    ironHands += o.ironHands;
    errors += o.errors;
    for (int t = 0; t < 2; ++t) styles[t].Add(o.styles[t]);
}

std::string SimStats::Text(const SimOptions& o) const {
    return fmt::format(
        "{} {} deck, {} seats, best of {}, iron hand {}, bots {} against {}\n"
        "matches            {}\n"
        "stuck matches      {}\n"
        "turns              {} ({:.2f} per match)\n"
        "wins               team A {}, team B {}\n"
        "truco asks         {}\n"
        "  accepted         {}\n"
        "  declined         {}\n"
        "  raised           {}\n"
        "folds              {}\n"
        "hands of eleven    {} played, {} declined\n"
        "iron hands         {}\n"
        "errors logged      {}\n"
        "{}"
        "time               {:.3f} s, {:.0f} matches per second\n",
        ToString(o.mode), ToString(o.deck), o.seats, o.sets, o.ironHand == IronHandType::Visible ? "visible" : "not visible",
        o.BotsName(0), o.BotsName(1),
        matches, stuck, turns, MeanTurnsPerMatch(), winsA, winsB, trucoAsks, acceptances, declines, raises, folds,
        handsOf11Played, handsOf11Declined, ironHands, errors, o.CountsStyles() ? StyleText() : std::string(), seconds,
        MatchesPerSecond());
}

std::string SimStats::StyleText() const {
    std::string text;
    for (int t = 0; t < 2; ++t) {
        const StyleCounts& c = styles[t];
        // Rates are fractions, shown here as percentages: 6 bluffs in 40 weak-hand moves print as
        // 15.0 %.
        text += fmt::format("{}     bluffs {:.1f} % of {} weak-hand moves, raises {:.1f} % and declines {:.1f} % of {} answers\n",
                            t == 0 ? "style rates A" : "            B", 100.0 * c.BluffRate(), c.weakMoves, 100.0 * c.RaiseRate(),
                            100.0 * c.FoldRate(), c.answers);
    }
    return text;
}

std::string SimStats::Json(const SimOptions& o) const {
    nlohmann::ordered_json j;
    j["form"] = ToString(o.mode);
    j["deck"] = ToString(o.deck);
    j["seats"] = o.seats;
    j["sets"] = o.sets;
    j["ironHand"] = o.ironHand == IronHandType::Visible ? "Visible" : "NotVisible";
    j["botsA"] = o.BotsName(0);
    j["botsB"] = o.BotsName(1);
    j["matches"] = matches;
    j["stuck"] = stuck;
    j["turns"] = turns;
    j["winsA"] = winsA;
    j["winsB"] = winsB;
    j["trucoAsks"] = trucoAsks;
    j["acceptances"] = acceptances;
    j["declines"] = declines;
    j["raises"] = raises;
    j["folds"] = folds;
    j["handsOf11Played"] = handsOf11Played;
    j["handsOf11Declined"] = handsOf11Declined;
    j["ironHands"] = ironHands;
    j["errors"] = errors;
    // These keys are absent when styles are not counted, so a reader must not rely on them. The
    // values stay fractions from 0 to 1, and foldRate is the share of answers that declined,
    // unrelated to folds above.
    if (o.CountsStyles()) {
        for (int t = 0; t < 2; ++t) {
            const char* team = t == 0 ? "A" : "B";
            j[fmt::format("bluffRate{}", team)] = styles[t].BluffRate();
            j[fmt::format("raiseRate{}", team)] = styles[t].RaiseRate();
            j[fmt::format("foldRate{}", team)] = styles[t].FoldRate();
        }
    }
    j["meanTurnsPerMatch"] = MeanTurnsPerMatch();
    j["seconds"] = seconds;
    j["matchesPerSecond"] = MatchesPerSecond();
    return j.dump();
}

}  // namespace ZQ::Sim
