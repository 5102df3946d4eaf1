// What the profile shows of the player's account between visits online: per form the rating, the
// matches played and won, and the rating after each of the last rated matches (the plot). The lobby
// writes it whenever the server tells; it is kept with the preferences as one JSON text.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace ZQ::App {

struct FormStats {
    double rating = 0;
    int played = 0, won = 0;
    std::vector<double> history;  // oldest first
};

class AccountStats {
public:
    static constexpr const char* KEY = "Account_Stats";
    static constexpr std::size_t MAX_POINTS = 100;

    static std::map<std::string, FormStats> Load();
    static void SaveRating(const std::string& form, double rating, int played, int won);
    static void SaveHistory(const std::string& form, const std::vector<double>& ratings);
};

}  // namespace ZQ::App
