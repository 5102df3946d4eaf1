/*
 * Loads play styles from records, checks their ranges and turns their knobs into settings for the
 * playout player. Load hands out shared styles from a process-wide cache, which keeps a record
 * only when Problem returns empty text. Playout and Slip only read a style or level and change
 * nothing.
 */
#include "ai/expert/bot_style.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "core/json_record.h"
#include "core/log.h"
#include "core/resources.h"

namespace ZQ::Expert {
namespace {

// A knob moves the quick player's thresholds by half as much, in chances of taking the turn.
constexpr float PLAYOUT_LEAN = 0.5f;
// How much more often a style that bluffs expects its own side to bluff in the playouts.
constexpr float PLAYOUT_BLUFF = 0.3f;
constexpr float SLIP_PER_LEVEL = 0.1f;

bool Within(float v, float lo, float hi) { return v >= lo && v <= hi; }

}  // namespace

const BotStyle& BotStyle::Plain() {
    static const BotStyle plain;
    return plain;
}

std::string BotStyle::Problem() const {
    for (float v : {_bluff, _signalRate, _signalHonesty})
        if (!Within(v, 0.0f, 1.0f)) return "a chance outside 0 to 1";
    for (float v : {_truco, _raise, _fold, _handOf11})
        if (!Within(v, -1.0f, 1.0f)) return "a lean outside -1 to 1";
    // The size test comes first because the tests after it index both entries.
    if (_think.size() != 2 || !Within(_think[0], 0.1f, 5.0f) || _think[1] < _think[0] || _think[1] > 5.0f) return "a pause not within 0.1 to 5 seconds";
    return {};
}

const BotStyle* BotStyle::Load(const std::string& id) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<BotStyle>> cache;
    // Held through the read, so two threads asking for the same id load it once.
    std::lock_guard lock(mutex);
    auto it = cache.find(id);
    if (it != cache.end()) return it->second.get();
    const std::string path = fmt::format(PATH_FORMAT, id);
    auto record = Core::Resources::LoadRecord<BotStyle>(path);
    std::unique_ptr<BotStyle> kept;
    if (!record) {
        Core::Log::Errorf("Play style \"{}\" not found", path);
    } else if (const std::string problem = record->Problem(); !problem.empty()) {
        Core::Log::Errorf("Play style \"{}\" is not usable: {}", path, problem);
    } else {
        record->_id = id;
        kept = std::make_unique<BotStyle>(std::move(*record));
    }
    // A failure is kept as null, so later calls return null without reading or logging again.
    // Entries are not erased, so returned pointers stay valid.
    return cache.emplace(id, std::move(kept)).first->second.get();
}

PlayStyle BotStyle::Playout(int seats) const {
    PlayStyle p = PlayStyle::Sharp(seats);
    // A positive lean lowers the threshold: _truco 0.4 takes 0.5 * 0.4 = 0.2 off askAt, so weaker
    // hands ask.
    p.askAt = std::clamp(p.askAt - PLAYOUT_LEAN * _truco, 0.3f, 0.95f);
    p.bluff = std::clamp(p.bluff + PLAYOUT_BLUFF * _bluff, 0.0f, 1.0f);
    p.raiseAt = std::clamp(p.raiseAt - PLAYOUT_LEAN * _raise, 0.4f, 0.98f);
    // Added, not subtracted: a larger margin raises the chance needed to take up a challenge.
    p.acceptMargin += PLAYOUT_LEAN * _fold;
    p.handOf11At = std::clamp(p.handOf11At - PLAYOUT_LEAN * _handOf11, 0.1f, 0.95f);
    return p;
}

const Persona& Persona::Plain() {
    static const Persona plain;
    return plain;
}

// Level 5 gives 0, level 3 gives 0.2, and level 1 or below gives 0.4.
float Persona::Slip() const { return SLIP_PER_LEVEL * static_cast<float>(MAX_LEVEL - std::clamp(level, 1, MAX_LEVEL)); }

ZQ_JSON_DEFINE_FIELDS(BotStyle, _id, _bluff, _truco, _raise, _fold, _handOf11, _signalRate, _signalHonesty, _think)

}  // namespace ZQ::Expert
