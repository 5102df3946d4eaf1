// The tour of a form: a map of towns played in order, each a short series of matches against the
// characters who live there. A town's record names its place on the map, its deck and its matches;
// each match names its seats and, by seat id, the character sitting there (seat 0, the player,
// has none; a partner sits at the even seats). "Tour/Paulista" and "Tour/Mineiro", read once and
// kept.
#pragma once

#include <string>
#include <vector>

#include "core/json_fwd.h"
#include "engine/game_setup.h"

namespace ZQ::App {

struct TourMatch {
    int _seats = 2;
    std::vector<std::string> _characters;  // by seat id; "" for the player's seat

    // The characters the player plays against (the odd seats).
    std::vector<std::string> Opponents() const;
};
ZQ_JSON_RECORD(TourMatch)

struct TourTown {
    std::string _id, _name;
    float _x = 0.5f, _y = 0.5f;  // on the map, 0 to 1 across and down
    std::string _deck = "Clean";
    std::vector<TourMatch> _matches;

    DeckType Deck() const { return _deck == "Dirty" ? DeckType::Dirty : DeckType::Clean; }
    // The matches won that beat the town: more than half.
    int WinsToBeat() const { return static_cast<int>(_matches.size()) / 2 + 1; }
};
ZQ_JSON_RECORD(TourTown)

class TourMap {
public:
    static constexpr const char* PATH_FORMAT = "Tour/{}";

    // The tour of a form; nothing (and a logged error) when its record is missing or unusable.
    static const TourMap* Of(GameMode form);

    GameMode Form() const { return _formMode; }
    const std::vector<TourTown>& Towns() const { return _towns; }
    const TourTown* Town(const std::string& id) const;
    int IndexOf(const std::string& id) const;

    ZQ_JSON_FRIEND_RECORD(TourMap)

private:
    // Why the record cannot be played (empty when it can).
    std::string Problem() const;

    std::vector<TourTown> _towns;
    GameMode _formMode = GameMode::Paulista;
};

}  // namespace ZQ::App
