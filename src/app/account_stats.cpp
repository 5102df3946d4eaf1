// The account's figures in the preferences.
#include "app/account_stats.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "core/key_value_store.h"

namespace ZQ::App {

using nlohmann::json;

namespace {

json Stored() {
    // With exceptions off, broken text parses to a discarded value, which is no object and so
    // reads as empty; both writers can then index by form.
    json j = json::parse(Core::KeyValueStore::Main().GetString(AccountStats::KEY, "{}"), nullptr, false);
    return j.is_object() ? j : json::object();
}

void Store(const json& j) { Core::KeyValueStore::Main().SetString(AccountStats::KEY, j.dump()); }

}  // namespace

std::map<std::string, FormStats> AccountStats::Load() {
    std::map<std::string, FormStats> out;
    const json stored = Stored();
    for (const auto& [form, s] : stored.items()) {
        if (!s.is_object()) continue;
        FormStats f;
        f.rating = s.value("rating", 0.0);
        f.played = s.value("played", 0);
        f.won = s.value("won", 0);
        if (s.contains("history") && s["history"].is_array())
            for (const auto& p : s["history"])
                if (p.is_number()) f.history.push_back(p.get<double>());
        out[form] = std::move(f);
    }
    return out;
}

void AccountStats::SaveRating(const std::string& form, double rating, int played, int won) {
    // The whole record is read, changed and written back, so this form's history and the other
    // forms survive.
    json j = Stored();
    j[form]["rating"] = rating;
    j[form]["played"] = played;
    j[form]["won"] = won;
    Store(j);
}

void AccountStats::SaveHistory(const std::string& form, const std::vector<double>& ratings) {
    json j = Stored();
    // Keeps the newest ratings, which stand last: of 130 the copy starts at index 30, while 40 are
    // all kept.
    std::vector<double> kept(ratings.end() - static_cast<std::ptrdiff_t>(std::min(ratings.size(), MAX_POINTS)), ratings.end());
    j[form]["history"] = kept;
    Store(j);
}

}  // namespace ZQ::App
