/*
 * Adds up the counts of simulated matches and writes them out, as a text table or as one JSON
 * object; both also give the options played and the averages worked out in the header.
 */
#include "tools/sim/sim_options.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace ZQ::Sim {

// seconds is not added: threads run side by side, so their times overlap. SimRunner sets it from
// the wall clock once all the counts are summed.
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
}

std::string SimStats::Text(const SimOptions& o) const {
    // fmt fills the placeholders by position, so the arguments must keep the order of the labels;
    // two swapped counts would still compile. Both averages are 0 when there is nothing to divide
    // by; 1000 matches in 4 s give 250 per second.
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
        "time               {:.3f} s, {:.0f} matches per second\n",
        ToString(o.mode), ToString(o.deck), o.seats, o.sets, o.ironHand == IronHandType::Visible ? "visible" : "not visible",
        ToString(o.botsA), ToString(o.botsB),
        matches, stuck, turns, MeanTurnsPerMatch(), winsA, winsB, trucoAsks, acceptances, declines, raises, folds,
        handsOf11Played, handsOf11Declined, ironHands, errors, seconds, MatchesPerSecond());
}

std::string SimStats::Json(const SimOptions& o) const {
    // ordered_json keeps the keys in the order in which they are set.
    nlohmann::ordered_json j;
    j["form"] = ToString(o.mode);
    j["deck"] = ToString(o.deck);
    j["seats"] = o.seats;
    j["sets"] = o.sets;
    j["ironHand"] = o.ironHand == IronHandType::Visible ? "Visible" : "NotVisible";
    j["botsA"] = ToString(o.botsA);
    j["botsB"] = ToString(o.botsB);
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
    j["meanTurnsPerMatch"] = MeanTurnsPerMatch();
    j["seconds"] = seconds;
    j["matchesPerSecond"] = MatchesPerSecond();
    return j.dump();
}

}  // namespace ZQ::Sim
