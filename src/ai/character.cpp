/*
 * Turns character records into playable characters and picks their lines. Find loads a record,
 * checks it, lets Complete build the persona, and caches the outcome under a lock; All passes the
 * listed ids through Find and fixes the list on its first call. Failures are cached as null, so a
 * bad record is logged once and not retried.
 */
#include "ai/character.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "core/json_record.h"
#include "core/log.h"
#include "core/resources.h"

namespace ZQ {
namespace {

struct CharacterList {
    std::vector<std::string> _characters;
};
ZQ_JSON_FIELDS(CharacterList, _characters)

}  // namespace

// These words are the keys looked up in a record's _lines, so changing one here silences that
// moment for records that keep the old key.
const char* ToString(CharacterMoment moment) {
    switch (moment) {
        case CharacterMoment::Greeting: return "greeting";
        case CharacterMoment::TrucoWon: return "trucoWon";
        case CharacterMoment::TrucoLost: return "trucoLost";
        case CharacterMoment::BluffCalled: return "bluffCalled";
    }
    return "";
}

std::string Character::Complete() {
    if (_id.empty() || _name.empty() || _avatar.empty()) return "it needs an id, a name and an avatar";
    if (_level < 1 || _level > Expert::Persona::MAX_LEVEL) return "its level is not 1 to 5";
    // The persona is filled only after all checks have passed, and takes its own copy of the
    // style.
    const Expert::BotStyle* style = Expert::BotStyle::Load(_style);
    if (!style) return fmt::format("its style \"{}\" cannot be played", _style);
    _persona.style = *style;
    _persona.level = _level;
    return {};
}

const Character* Character::Find(const std::string& id) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Character>> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(id);
    if (it != cache.end()) return it->second.get();
    const std::string path = fmt::format(PATH_FORMAT, id);
    auto record = Core::Resources::LoadRecord<Character>(path);
    std::unique_ptr<Character> kept;
    if (!record) {
        Core::Log::Errorf("Character \"{}\" not found", path);
    } else if (record->_id != id) {
        Core::Log::Errorf("Character record \"{}\" names itself \"{}\"", path, record->_id);
    } else if (const std::string problem = record->Complete(); !problem.empty()) {
        Core::Log::Errorf("Character \"{}\" cannot be played: {}", path, problem);
    } else {
        kept = std::make_unique<Character>(std::move(*record));
    }
    return cache.emplace(id, std::move(kept)).first->second.get();
}

const std::vector<const Character*>& Character::All() {
    static const std::vector<const Character*> all = [] {
        std::vector<const Character*> list;
        const auto record = Core::Resources::LoadRecord<CharacterList>(LIST_PATH);
        if (!record) return list;
        for (const std::string& id : record->_characters) {
            const Character* c = Find(id);
            // Ids that cannot be played are left out, as are repeats; comparing pointers is enough
            // because Find returns the same object for the same id.
            if (c && std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
        }
        return list;
    }();
    return all;
}

std::string Character::Line(CharacterMoment moment, const std::string& language, std::uint64_t pick) const {
    auto m = _lines.find(ToString(moment));
    if (m == _lines.end()) return {};
    // "pt-BR" becomes "pt"; without a hyphen the whole string is kept.
    const std::string lang = language.substr(0, language.find('-'));
    for (const std::string& code : {lang, std::string("en")}) {
        auto l = m->second.find(code);
        // The modulo lets the caller pass any number: pick 7 among 3 lines takes index 1. The
        // check for an empty list keeps it from dividing by zero.
        if (l != m->second.end() && !l->second.empty()) return l->second[pick % l->second.size()];
    }
    return {};
}

ZQ_JSON_DEFINE_FIELDS(Character, _id, _name, _avatar, _town, _style, _level, _lines)

}  // namespace ZQ
