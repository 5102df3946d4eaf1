/*
 * Keeps the preferences in a map in memory and mirrors it to storage. Constructing a store runs
 * Load, which hands any stored text to Parse to fill the map; the getters then read only the map.
 * A setter that changes the map then has Save write the whole of it, as Serialise renders it.
 * Load, Save and SetAside depend on the platform and are defined once for desktops and once for
 * browsers.
 */
#include "core/key_value_store.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "core/json_record.h"
#include "core/json_shape.h"
#include "core/log.h"

namespace ZQ::Core {

namespace {

std::unique_ptr<KeyValueStore>& MainStore() {
    static std::unique_ptr<KeyValueStore> store;
    return store;
}

std::filesystem::path& DirectoryOverride() {
    static std::filesystem::path directory;
    return directory;
}

std::filesystem::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset; otherwise an empty XDG_CONFIG_HOME would give the
    // relative folder quillo-truco.
    if (value == nullptr || *value == '\0') return {};
    return value;
}

// A stored number as the store keeps it: an int when it is a whole number within int's range, else
// a float, held within float's range (JSON has no infinities, so a saved value must stay finite).
std::optional<std::variant<int, float>> StoredNumber(const std::string& key, const Json& value) {
    constexpr std::int64_t INT_LOW = std::numeric_limits<int>::min(), INT_HIGH = std::numeric_limits<int>::max();
    // The library reports unsigned numbers as integers too, so they are tested first, and compared
    // as 64-bit unsigned: a huge one read as signed could turn negative and pass. 3000000000 is
    // above 2147483647 and falls through to become a float.
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_HIGH)) return static_cast<int>(value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n >= INT_LOW && n <= INT_HIGH) return static_cast<int>(n);
    }
    if (!value.is_number()) return std::nullopt;
    const double d = value.get<double>();
    constexpr double MAX = std::numeric_limits<float>::max();
    if (std::fabs(d) <= MAX) return static_cast<float>(d);
    Log::Warningf("Preferences key \"{}\" holds {}, beyond the range of a float; kept as the largest float", key,
                  value.dump());
    return static_cast<float>(std::copysign(MAX, d));
}

}  // namespace

KeyValueStore& KeyValueStore::Main() {
    auto& store = MainStore();
    if (!store) store = std::make_unique<KeyValueStore>(Directory() / FILE_NAME);
    return *store;
}

void KeyValueStore::SetDirectory(std::filesystem::path directory) {
    DirectoryOverride() = std::move(directory);
    // References handed out by Main() earlier dangle from here on; callers must fetch the store
    // anew.
    MainStore().reset();
}

std::filesystem::path KeyValueStore::Directory() {
    // An empty override means none, so SetDirectory({}) brings the environment's choice back.
    if (!DirectoryOverride().empty()) return DirectoryOverride();
    if (auto dir = FromEnvironment("QUILLO_CONFIG_DIR"); !dir.empty()) return dir;
    if (auto xdg = FromEnvironment("XDG_CONFIG_HOME"); !xdg.empty()) return xdg / "quillo-truco";
    if (auto home = FromEnvironment("HOME"); !home.empty()) return home / ".config" / "quillo-truco";
    return std::filesystem::path(".config") / "quillo-truco";
}

KeyValueStore::KeyValueStore(std::filesystem::path file) : _file(std::move(file)) { Load(); }

// The stored text into the values; text that is no JSON object, or one of more than MAX_KEYS keys,
// is set aside for the defaults.
void KeyValueStore::Parse(const std::string& text) {
    // Counted before parsing, since building the tree is the costly part. Exactly 100000 members
    // pass, 100001 do not; nested objects are measured too, though only top-level keys are stored.
    // Returning after SetAside leaves the map empty, so reads give their defaults.
    if (HasObjectOver(text, MAX_KEYS)) {
        SetAside("it holds more than " + std::to_string(MAX_KEYS) + " keys");
        return;
    }
    Json j;
    try {
        j = Json::parse(text);
    } catch (const std::exception& e) {
        SetAside(e.what());
        return;
    }
    if (!j.is_object()) {
        SetAside("it is not a JSON object");
        return;
    }
    for (auto& [key, value] : j.items()) {
        if (value.is_string()) {
            _values[key] = value.get<std::string>();
        } else if (auto number = StoredNumber(key, value)) {
            std::visit([this, &k = key](auto n) { _values[k] = n; }, *number);
        } else {
            // Booleans, nulls, arrays and nested objects end here; they never enter the map, so
            // the next save writes the file without them.
            Log::Warningf("Preferences key \"{}\" has a value of no known type; ignored", key);
        }
    }
}

// The map's std::less<> lets a string_view be looked up without building a string. The pointer
// goes into the map and holds until that key is erased.
const KeyValueStore::Value* KeyValueStore::Find(std::string_view key) const {
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    const Value* v = Find(key);
    if (v == nullptr) return defaultValue;
    if (auto i = std::get_if<int>(v)) return *i;
    return defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* v = Find(key);
    if (v == nullptr) return defaultValue;
    if (auto f = std::get_if<float>(v)) return *f;
    if (auto i = std::get_if<int>(v)) return static_cast<float>(*i);
    return defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* v = Find(key);
    if (v == nullptr) return std::string(defaultValue);
    if (auto s = std::get_if<std::string>(v)) return *s;
    return std::string(defaultValue);
}

bool KeyValueStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

bool KeyValueStore::Store(std::string_view key, Value value) {
    auto it = _values.find(key);
    if (it == _values.end()) {
        // Only a new key meets the limit; existing ones can still change in a full store.
        if (_values.size() >= MAX_KEYS) {
            Log::Warningf("Preferences key \"{}\" not stored: the store holds its most keys ({})", key, MAX_KEYS);
            return false;
        }
        it = _values.emplace(std::string(key), Value{}).first;
    }
    // Set before saving, so a failed save leaves the new value in memory and the next successful
    // save writes it.
    it->second = std::move(value);
    return Save();
}

bool KeyValueStore::SetInt(std::string_view key, int value) { return Store(key, value); }

bool KeyValueStore::SetFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        Log::Warningf("Preferences key \"{}\" was given a float that is not a number; the value is kept", key);
        return false;
    }
    // JSON cannot hold an infinity (it would be written as null and lost): it is kept as the largest float.
    if (std::isinf(value)) value = std::copysign(std::numeric_limits<float>::max(), value);
    return Store(key, value);
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value) { return Store(key, std::string(value)); }

bool KeyValueStore::DeleteKey(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end()) return true;
    _values.erase(it);
    return Save();
}

bool KeyValueStore::DeleteAll() {
    _values.clear();
    return Save();
}

std::string KeyValueStore::Serialise() const {
    // Must start as an object: a default Json is null, so an emptied store would be written as
    // null, which Parse sets aside on the next start.
    Json j = Json::object();
    for (auto& [key, value] : _values) {
        std::visit([&j, &k = key](auto& v) { j[k] = v; }, value);
    }
    // A string that is not valid UTF-8 is saved with U+FFFD for its bad bytes, never left unsaved.
    return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace ZQ::Core
