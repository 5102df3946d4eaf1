/*
 * Turns a form's stored record into a tour that stays in memory. Of loads it, lets Problem reject
 * what cannot be played and caches the outcome; Town and IndexOf then search the towns in list
 * order, which is also the playing order.
 */
#include "app/tour_map.h"

#include <fmt/format.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "core/json_record.h"
#include "core/log.h"
#include "core/resources.h"

namespace ZQ::App {

// Seats "", "a", "b", "c" give "a" and "c"; an empty list gives none.
std::vector<std::string> TourMatch::Opponents() const {
    std::vector<std::string> ids;
    for (std::size_t seat = 1; seat < _characters.size(); seat += 2)
        if (!_characters[seat].empty()) ids.push_back(_characters[seat]);
    return ids;
}

std::string TourMap::Problem() const {
    if (_towns.empty()) return "it has no towns";
    std::set<std::string> ids;
    for (const TourTown& t : _towns) {
        // The insert reports false when the id is already in the set.
        if (t._id.empty() || !ids.insert(t._id).second) return "a town's id is empty or used twice";
        if (t._matches.empty()) return fmt::format("the town \"{}\" has no matches", t._id);
        for (const TourMatch& m : t._matches) {
            if (m._seats != 2 && m._seats != 4 && m._seats != 6) return fmt::format("a match of \"{}\" has {} seats", t._id, m._seats);
            // Fewer characters than seats is accepted.
            if (static_cast<int>(m._characters.size()) > m._seats) return fmt::format("a match of \"{}\" seats more characters than seats", t._id);
            if (!m._characters.empty() && !m._characters[0].empty()) return fmt::format("a match of \"{}\" seats a character in the player's place", t._id);
        }
    }
    return {};
}

// The lock is held through loading, so a form is read once even when two threads ask together. A
// failure is cached as null: later calls return nothing without another read or log line. Returned
// pointers stay valid because entries are never removed.
const TourMap* TourMap::Of(GameMode form) {
    static std::mutex mutex;
    static std::map<GameMode, std::unique_ptr<TourMap>> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(form);
    if (it != cache.end()) return it->second.get();
    const std::string path = fmt::format(PATH_FORMAT, ToString(form));
    std::unique_ptr<TourMap> kept;
    if (auto record = Core::Resources::LoadRecord<TourMap>(path)) {
        if (const std::string problem = record->Problem(); !problem.empty()) {
            Core::Log::Errorf("Tour \"{}\" cannot be played: {}", path, problem);
        } else {
            // The form is not among the JSON fields; without this every tour would report
            // Paulista.
            record->_formMode = form;
            kept = std::make_unique<TourMap>(std::move(*record));
        }
    }
    return cache.emplace(form, std::move(kept)).first->second.get();
}

const TourTown* TourMap::Town(const std::string& id) const {
    const int i = IndexOf(id);
    return i < 0 ? nullptr : &_towns[static_cast<std::size_t>(i)];
}

// Gives -1 for an unknown id.
int TourMap::IndexOf(const std::string& id) const {
    for (std::size_t i = 0; i < _towns.size(); ++i)
        if (_towns[i]._id == id) return static_cast<int>(i);
    return -1;
}

ZQ_JSON_DEFINE_FIELDS(TourMap, _towns)
ZQ_JSON_DEFINE_FIELDS(TourMatch, _seats, _characters)
ZQ_JSON_DEFINE_FIELDS(TourTown, _id, _name, _x, _y, _deck, _matches)

}  // namespace ZQ::App
