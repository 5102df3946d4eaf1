// The record of the two teams' names and colours ("Game Settings/Teams Settings").
#pragma once

#include <string>
#include <vector>

#include "core/json_fwd.h"

namespace ZQ {

struct TeamSettings {
    std::string _name;
    std::string _color;  // "#RRGGBB"
};
ZQ_JSON_RECORD(TeamSettings)

struct TeamsSettings {
    std::vector<TeamSettings> _teams;  // index 0 is team A, index 1 team B

    // The colour of a team by its index, with a neutral grey when the record lacks it.
    std::string ColorOf(int team) const {
        if (team >= 0 && team < static_cast<int>(_teams.size()) && !_teams[team]._color.empty()) return _teams[team]._color;
        return "#808080";
    }
};
ZQ_JSON_RECORD(TeamsSettings)

}  // namespace ZQ
