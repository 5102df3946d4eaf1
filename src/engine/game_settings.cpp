/*
 * Loads a rules record and refuses one that could not carry a match. Load reads the JSON into a
 * default record and hands it to Problem, which returns the first reason it finds, or an empty
 * string when the record passes. The checks run in a fixed order because later ones index lists
 * and build a deck from texts that earlier ones have vetted.
 */
#include "engine/game_settings.h"

#include <algorithm>

#include "core/json_record.h"
#include "core/log.h"
#include "core/resources.h"
#include "engine/deck.h"
#include "engine/text_list.h"

namespace ZQ {

// Stores the values unchecked; a record built this way is tested only when Problem is called on
// it.
GameSettings::GameSettings(int maxSetPoints, std::string cards, std::string cardsPriority, std::string manilhas,
                           bool fixedManilhas, std::vector<int> trucoPoints)
    : _maxSetPoints(maxSetPoints),
      _cards(std::move(cards)),
      _cardsPriority(std::move(cardsPriority)),
      _manilhas(std::move(manilhas)),
      _fixedManilhas(fixedManilhas),
      _trucoPoints(std::move(trucoPoints)) {}

namespace {

// Without fixed manilhas an entry is a lone suit: "D" passes, "D7" fails on length and "X" on its
// suit. Fixed entries have their value part checked first, then the suit.
std::string ManilhaProblem(const std::string& manilhas, bool fixed) {
    auto entries = SplitSettingsList(manilhas);
    if (manilhas.empty()) return "it has no manilhas";
    for (const auto& d : entries) {
        if (!fixed && d.size() != 1) return "manilha \"" + d + "\" must be one suit character";
        if (fixed && !Deck::CardExistsInDeck(Card::FromName(d).Value())) {
            return "fixed manilha \"" + d + "\" must be a suit followed by a card value";
        }
        if (std::string("DSHC").find(d[0]) == std::string::npos) return "manilha \"" + d + "\" has an unknown suit";
    }
    return {};
}

}  // namespace

std::string GameSettings::Problem(int seats) const {
    if (_maxSetPoints <= 0) return "_maxSetPoints must be positive";
    if (_maxSetPoints > MAX_SET_POINTS) return "_maxSetPoints may be at most " + std::to_string(MAX_SET_POINTS);
    // The size is tested before the first and last stakes are read below, which an empty ladder
    // does not have.
    if (_trucoPoints.size() < 2) return "_trucoPoints needs at least two entries";
    if (_trucoPoints.size() > MAX_STAKE_STEPS) return "_trucoPoints may have at most " + std::to_string(MAX_STAKE_STEPS) + " entries";
    // In a sorted ladder the first stake is the smallest, so testing it alone proves them all
    // positive.
    if (!std::is_sorted(_trucoPoints.begin(), _trucoPoints.end()) || _trucoPoints[0] <= 0) {
        return "_trucoPoints must be positive and climb";
    }
    // Likewise the last stake is the largest, so one comparison bounds the whole ladder.
    if (_trucoPoints.back() > _maxSetPoints) return "_trucoPoints may not exceed _maxSetPoints";
    // A first stake equal to the set points would put the hand of eleven at score 0: 12 - 12 = 0
    // is refused, 12 - 1 = 11 passes.
    if (HandOf11Value() <= 0) return "_maxSetPoints must exceed the first stake";
    if (auto p = ManilhaProblem(_manilhas, _fixedManilhas); !p.empty()) return p;
    auto priority = SplitSettingsList(_cardsPriority);
    for (const auto& value : SplitSettingsList(_cards)) {
        if (!Deck::CardExistsInDeck(value)) return "card \"" + value + "\" is not a card value";
        if (std::find(priority.begin(), priority.end(), value) == priority.end()) {
            return "card \"" + value + "\" is missing from _cardsPriority";
        }
    }
    // The size is taken from a deck really built, since fixed manilhas can add cards that the list
    // lacks.
    Deck deck;
    deck.CreateDeck(_cards, _manilhas);
    // Three cards for each seat and one more: 6 seats need 19 cards, 2 seats need 7.
    const auto needed = static_cast<std::size_t>(seats * 3 + 1);
    if (deck.CurrentDeck().size() < needed) {
        return "its deck of " + std::to_string(deck.CurrentDeck().size()) + " cards is too small for " +
               std::to_string(seats) + " seats";
    }
    return {};
}

std::optional<GameSettings> GameSettings::Load(std::string_view resourcePath, int seats) {
    auto json = Core::Resources::LoadJson(resourcePath);
    if (!json) {
        Core::Log::Errorf("Game settings \"{}\" could not be loaded", resourcePath);
        return std::nullopt;
    }
    if (!json->is_object()) {
        Core::Log::Errorf("Game settings \"{}\" is not a JSON object", resourcePath);
        return std::nullopt;
    }
    GameSettings settings;
    from_json(*json, settings);
    // The seat count matters only to the deck size, so a record can pass for few seats and fail
    // for many.
    if (auto problem = settings.Problem(seats); !problem.empty()) {
        Core::Log::Errorf("Game settings \"{}\" cannot be used: {}", resourcePath, problem);
        return std::nullopt;
    }
    return settings;
}

ZQ_JSON_DEFINE_FIELDS(GameSettings, _maxSetPoints, _cards, _cardsPriority, _manilhas, _fixedManilhas, _trucoPoints)

}  // namespace ZQ
