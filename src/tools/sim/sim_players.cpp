/*
 * Lends signed-in players to rated matches and checks the server's ratings against the matches
 * they played. Take marks players busy, Finish frees them and records a completed match, and once
 * the matches are over ReadRatings fetches what Report then writes out. The mutex guards the
 * players and the match list while several matches take and finish at once.
 */
#include "tools/sim/sim_players.h"

#include <chrono>
#include <thread>

#include "core/log.h"
#include "core/random.h"
#include "net/account_key.h"
#include "tools/sim/account_session.h"

namespace ZQ::Sim {

// A failed key ends the loop, so there may be fewer players than count, and Take then comes back
// empty sooner.
SimPlayers::SimPlayers(int count, std::string form) : _form(std::move(form)) {
    for (int i = 0; i < count; ++i) {
        auto key = Norvane::Multiplayer::AccountKey::Generate();
        if (!key) {
            Core::Log::Error("No account key could be made (libsodium)");
            break;
        }
        Player p;
        p.key = std::make_shared<const Norvane::Multiplayer::AccountKey>(*key);
        p.publicKey = p.key->PublicHex();
        _players.push_back(std::move(p));
    }
}

std::vector<int> SimPlayers::Take(int seats) {
    std::lock_guard lock(_mutex);
    std::vector<int> free;
    for (std::size_t i = 0; i < _players.size(); ++i)
        if (!_players[i].busy) free.push_back(static_cast<int>(i));
    if (static_cast<int>(free.size()) < seats) return {};
    std::vector<int> taken;
    // Draws without repeats: with 0, 2 and 5 free, drawing position 1 takes 2 and leaves 0 and 5,
    // and position 1 again takes 5.
    for (int s = 0; s < seats; ++s) {
        const auto at = static_cast<std::size_t>(Core::Random::Range(0, static_cast<int>(free.size())));
        taken.push_back(free[at]);
        free.erase(free.begin() + static_cast<std::ptrdiff_t>(at));
    }
    for (int p : taken) _players[static_cast<std::size_t>(p)].busy = true;
    return taken;
}

void SimPlayers::Finish(const std::vector<int>& players, const OnlineMatchStats& stats) {
    std::lock_guard lock(_mutex);
    // Players are freed before the early returns, so a match that is not kept does not hold them
    // back.
    for (int p : players) _players[static_cast<std::size_t>(p)].busy = false;
    if (!stats.completed || stats.seatOfClient.size() < players.size()) return;
    nlohmann::json seats = nlohmann::json::array();
    for (std::size_t i = 0; i < players.size(); ++i) {
        const int seat = stats.seatOfClient[i];
        if (seat < 0) return;  // a client that never sat: nothing to compare
        seats.push_back({{"seat", seat}, {"account", _players[static_cast<std::size_t>(players[i])].publicKey}, {"team", seat % 2},
                         {"left", static_cast<bool>(stats.clientLeft[i])}});
    }
    for (int p : players) ++_players[static_cast<std::size_t>(p)].matches;
    _matches.push_back({{"seats", seats}, {"winner", stats.winner ? nlohmann::json(*stats.winner) : nlohmann::json()}});
}

// Takes no lock, so it must run after the last Take and Finish. ports must not be empty: player 4
// of a run on three ports uses the second.
int SimPlayers::ReadRatings(const std::string& host, const std::vector<int>& ports, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto left = [&] { return std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count(); };
    int settled = 0;
    for (std::size_t i = 0; i < _players.size(); ++i) {
        Player& p = _players[i];
        if (p.matches == 0) continue;
        AccountSession session(host, ports[i % ports.size()], p.key);
        if (!session.Open(std::max(1.0, left()))) {
            Core::Log::Errorf("Player {} could not sign in to read its ratings: {}", i, session.LastError());
            continue;
        }
        // The server stores a match a moment after it ends; a player's last may still be on its way.
        for (;;) {
            auto answer = session.Ratings(std::max(1.0, left()));
            if (answer)
                for (const auto& r : (*answer)["ratings"])
                    if (r.value("form", "") == _form) p.rating = r;
            // With 5 matches kept, 4 played means wait and ask again, 5 is settled, and 6 ends the
            // wait but is not counted below. Past the deadline a player still gets one read.
            if ((p.rating && (*p.rating)["played"].get<long long>() >= p.matches) || left() <= 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (p.rating && (*p.rating)["played"].get<long long>() == p.matches) ++settled;
    }
    return settled;
}

long long SimPlayers::MatchesKept() const {
    std::lock_guard lock(_mutex);
    return static_cast<long long>(_matches.size());
}

int SimPlayers::PlayersWithMatches() const {
    std::lock_guard lock(_mutex);
    int n = 0;
    // ReadRatings skips players without matches, so this is the highest number it can return.
    for (const Player& p : _players) n += p.matches > 0 ? 1 : 0;
    return n;
}

nlohmann::json SimPlayers::Report() const {
    std::lock_guard lock(_mutex);
    nlohmann::json players = nlohmann::json::object();
    for (const Player& p : _players)
        if (p.rating)
            players[p.publicKey] = {{"rating", (*p.rating)["rating"]}, {"deviation", (*p.rating)["deviation"]},
                                    {"played", (*p.rating)["played"]}, {"won", (*p.rating)["won"]}};
    return {{"form", _form}, {"matches", _matches}, {"players", players}};
}

}  // namespace ZQ::Sim
