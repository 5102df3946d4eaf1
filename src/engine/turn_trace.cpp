/*
 * Writes the record of one turn in two forms, a single line of JSON and a few lines of readable
 * text. Both follow the turn in order: the deal, the actions, the round results, then the winner
 * with stake and score. They share the helpers that name results and answers, so a changed name
 * shows up in both. The JSON is an ordered object, so its keys come out in the order they are
 * assigned.
 */
#include "engine/turn_trace.h"

#include <nlohmann/json.hpp>

namespace ZQ {
namespace {

const char* ResultName(RoundResult r) {
    switch (r) {
        case RoundResult::TeamA: return "TeamA";
        case RoundResult::TeamB: return "TeamB";
        case RoundResult::Draw: return "Draw";
        default: return "None";
    }
}

// Any value other than Accept or Raise is written as Decline.
const char* AnswerName(TrucoResponse r) {
    switch (r) {
        case TrucoResponse::Accept: return "Accept";
        case TrucoResponse::Raise: return "Raise";
        default: return "Decline";
    }
}

nlohmann::ordered_json Cards(const std::vector<Card>& cards) {
    // Made an array explicitly, so that an empty list is written as [] and not as null.
    auto list = nlohmann::ordered_json::array();
    for (const auto& c : cards) list.push_back(c.Name());
    return list;
}

// There is no key for the kind of action: a reader tells it by which of card, truco, answer,
// handOf11 or fold is present.
nlohmann::ordered_json ActionJson(const TurnAction& a) {
    nlohmann::ordered_json j;
    j["seat"] = a.seat;
    switch (a.kind) {
        case TurnAction::Kind::Card:
            j["card"] = a.card.Name();
            j["hidden"] = a.hidden;
            break;
        case TurnAction::Kind::Truco: j["truco"] = true; break;
        case TurnAction::Kind::Answer:
            j["answer"] = AnswerName(a.answer);
            j["weight"] = a.weight;
            break;
        case TurnAction::Kind::HandOf11:
            j["handOf11"] = a.handOf11 == HandOfElevenResponse::Accept ? "Accept" : "Decline";
            j["weight"] = a.weight;
            break;
        case TurnAction::Kind::Fold: j["fold"] = true; break;
    }
    return j;
}

}  // namespace

std::string TurnTrace::ToJsonLine() const {
    nlohmann::ordered_json j;
    // An empty room leaves the key out altogether, so readers must treat it as optional.
    if (!room.empty()) j["room"] = room;
    j["match"] = match;
    j["set"] = set;
    j["form"] = form;
    j["deck"] = deck;
    j["seats"] = seats;
    j["start"] = startingSeat;
    // A hand's position in the list is its seat number.
    auto handList = nlohmann::ordered_json::array();
    for (const auto& h : hands) handList.push_back(Cards(h));
    j["hands"] = handList;
    j["vira"] = vira.Name();
    j["manilhas"] = Cards(manilhas);
    j["ironHand"] = ironHand;
    auto actionList = nlohmann::ordered_json::array();
    for (const auto& a : actions) actionList.push_back(ActionJson(a));
    j["actions"] = actionList;
    auto roundList = nlohmann::ordered_json::array();
    for (auto r : rounds) roundList.push_back(ResultName(r));
    j["rounds"] = roundList;
    j["winner"] = ToString(winner);
    j["stake"] = stake;
    j["scoreA"] = scoreA;
    j["scoreB"] = scoreB;
    // Without an indent, dump writes no line breaks and escapes those inside strings; the caller
    // adds the line end. It throws if a string is not valid UTF-8.
    return j.dump();
}

std::string TurnTrace::ToText() const {
    // The set is shown counting from one, so set 0 reads "Set 1", while seats keep their numbers
    // from zero.
    std::string text = "Set " + std::to_string(set + 1) + ", seat " + std::to_string(startingSeat) + " starts. Vira " +
                       vira.Name() + ", manilhas";
    for (const auto& m : manilhas) text += " " + m.Name();
    text += ironHand ? " (iron hand, played blind)\n" : "\n";
    for (std::size_t s = 0; s < hands.size(); ++s) {
        text += "  seat " + std::to_string(s) + " (team " + (s % 2 ? "B" : "A") + ") holds";
        for (const auto& c : hands[s]) text += " " + c.Name();
        text += "\n";
    }
    for (const auto& a : actions) {
        text += "  seat " + std::to_string(a.seat) + ": ";
        switch (a.kind) {
            case TurnAction::Kind::Card: text += a.hidden ? "plays " + a.card.Name() + " face down" : "plays " + a.card.Name(); break;
            case TurnAction::Kind::Truco: text += "TRUCO!"; break;
            // Vote weights are left out of the text; the JSON line carries them.
            case TurnAction::Kind::Answer: text += std::string("answers ") + AnswerName(a.answer); break;
            case TurnAction::Kind::HandOf11:
                text += a.handOf11 == HandOfElevenResponse::Accept ? "plays the hand of eleven" : "gives up the hand of eleven";
                break;
            case TurnAction::Kind::Fold: text += "folds"; break;
        }
        text += "\n";
    }
    text += "  rounds:";
    for (auto r : rounds) text += std::string(" ") + ResultName(r);
    // A stake of 1 reads "1 point", any other "3 points" and the like.
    text += "\n  team " + std::string(ToString(winner)) + " takes " + std::to_string(stake) + " point" + (stake == 1 ? "" : "s") +
            "; score A " + std::to_string(scoreA) + " x " + std::to_string(scoreB) + " B\n";
    return text;
}

}  // namespace ZQ
