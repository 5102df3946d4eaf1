// The per-form, per-deck rules record (set points, card lists, manilhas, stake ladder), read by
// resource path from "Game Settings/<Form>/<Form> Truco <Deck>". Loading checks that the record can
// actually run a match, so a broken record stops the match before it starts, with the reason logged.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_fwd.h"

namespace ZQ {

class GameSettings {
public:
    // A set may be played to at most this many points: far above any form's 12, and small enough
    // that no score, however the stakes fall, comes near an int's end.
    static constexpr int MAX_SET_POINTS = 1000;
    // The stake ladder has at most this many steps; every turn carries a copy of it.
    static constexpr std::size_t MAX_STAKE_STEPS = 32;

    GameSettings() = default;
    GameSettings(int maxSetPoints, std::string cards, std::string cardsPriority, std::string manilhas,
                 bool fixedManilhas, std::vector<int> trucoPoints);

    int MaxSetPoints() const { return _maxSetPoints; }
    const std::string& Cards() const { return _cards; }
    const std::string& CardsPriority() const { return _cardsPriority; }
    const std::string& Manilhas() const { return _manilhas; }
    bool FixedManilhas() const { return _fixedManilhas; }
    const std::vector<int>& TrucoPoints() const { return _trucoPoints; }

    // The set score at which a team plays the hand of eleven.
    int HandOf11Value() const { return _maxSetPoints - (_trucoPoints.empty() ? 0 : _trucoPoints[0]); }

    // Why this record cannot run a match of `seats` seats; empty when it can. Besides the cards,
    // the set points are bounded by MAX_SET_POINTS and every stake by the set points (a stake is
    // never worth more than the set it is played for).
    std::string Problem(int seats) const;

    // Loads and checks the record at a resource path; logs which file and why when it can't be used.
    static std::optional<GameSettings> Load(std::string_view resourcePath, int seats = 6);

    ZQ_JSON_FRIEND_RECORD(GameSettings)

private:
    int _maxSetPoints = 0;
    std::string _cards;
    std::string _cardsPriority;
    std::string _manilhas;
    bool _fixedManilhas = false;
    std::vector<int> _trucoPoints;
};

}  // namespace ZQ
