// The match options the random-playout tests sweep: every form, deck, seat count, set count and
// iron-hand mode, and how many seeded matches to play over them (QUILLO_PLAYOUTS=<matches> for more
// than the everyday suite's).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/game_setup.h"

namespace ZQ::Testing {

struct Form {
    GameMode mode;
    DeckType deck;
    int seats;
    int sets;
    IronHandType ironHand;
};

inline std::string Describe(const Form& f, std::uint64_t seed) {
    std::ostringstream out;
    out << ToString(f.mode) << " " << ToString(f.deck) << ", " << f.seats << " seats, best of " << f.sets
        << (f.ironHand == IronHandType::NotVisible ? ", hidden iron hand" : "") << ", seed " << seed;
    return out.str();
}

inline int PlayoutCount() {
    const char* env = std::getenv("QUILLO_PLAYOUTS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 1440;
}

inline std::vector<Form> EveryForm() {
    std::vector<Form> forms;
    for (GameMode mode : {GameMode::Paulista, GameMode::Mineiro}) {
        for (DeckType deck : {DeckType::Clean, DeckType::Dirty}) {
            for (int seats : {2, 4, 6}) {
                for (int sets : {1, 3, 5}) {
                    for (IronHandType iron : {IronHandType::Visible, IronHandType::NotVisible}) forms.push_back({mode, deck, seats, sets, iron});
                }
            }
        }
    }
    return forms;
}

}  // namespace ZQ::Testing
