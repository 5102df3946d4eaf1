/*
 * Loads bot profiles by number and draws random avatars and nicknames from them. Load keeps every
 * outcome in one cache under a lock and hands out pointers into it; no entry is erased, so they
 * stay valid. The season is asked afresh on each call through one shared callback, and counts as
 * off until that callback is set.
 */
#include "ai/ai_profile.h"

#include <fmt/format.h>

#include <map>
#include <mutex>

#include "core/json_record.h"
#include "core/log.h"
#include "core/random.h"
#include "core/resources.h"

namespace ZQ {
namespace {

std::function<bool()>& XmasSource() {
    static std::function<bool()> source;
    return source;
}

}  // namespace

void AIProfile::SetXmasSource(std::function<bool()> isXmas) { XmasSource() = std::move(isXmas); }
bool AIProfile::IsXmas() { return XmasSource() && XmasSource()(); }

const AIProfile* AIProfile::Load(int profile) {
    static std::mutex mutex;
    static std::map<int, std::optional<AIProfile>> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(profile);
    if (it != cache.end()) return it->second ? &*it->second : nullptr;
    const std::string path = fmt::format(PATH_FORMAT, profile);
    auto record = Core::Resources::LoadRecord<AIProfile>(path);
    // The Christmas list may be longer but not shorter, so that an index drawn from _sprites fits
    // both: 10 avatars with 9 Christmas ones are refused.
    if (record && (record->_sprites.empty() || record->_names.empty() || record->_spritesXmas.size() < record->_sprites.size())) {
        Core::Log::Errorf("Bot profile \"{}\" needs names, avatars and as many Christmas avatars", path);
        record.reset();
    }
    // A refused or unread record is kept as an empty slot, so later calls return null without
    // loading or logging again.
    auto& slot = cache[profile];
    slot = std::move(record);
    return slot ? &*slot : nullptr;
}

const std::string& AIProfile::GetSeasonalBotImage(int index) const {
    if (IsXmas() && index < static_cast<int>(_spritesXmas.size())) return _spritesXmas[index];
    return _sprites[index];
}

std::string AIProfile::GetSpt() const {
    const int index = Core::Random::Range(0, static_cast<int>(_sprites.size()));
    if (IsXmas()) return "xmas/" + GetSeasonalBotImage(index);
    return _sprites[index];
}

std::string AIProfile::GetName() const { return _names[Core::Random::Range(0, static_cast<int>(_names.size()))]; }

ZQ_JSON_DEFINE_FIELDS(AIProfile, _sprites, _spritesXmas, _names)

}  // namespace ZQ
