#include "core/key_value_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <fstream>
#include <sstream>
#include <system_error>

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
    if (value == nullptr || *value == '\0') return {};
    return value;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

// An advisory lock on the store's folder, taken by every save and by the sweep of a crashed save's
// leftovers. Two processes of one user (two game windows) share the store: without it, the one
// that starts deletes the temporary file of the other's save in progress, and that save fails.
// Closing the descriptor releases the lock, also when the process dies.
class FolderLock {
public:
    FolderLock(const std::filesystem::path& folder, bool wait) {
        _fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (_fd < 0) return;
        int rc;
        do {
            rc = ::flock(_fd, LOCK_EX | (wait ? 0 : LOCK_NB));
        } while (rc != 0 && errno == EINTR);
        _held = rc == 0;
    }
    ~FolderLock() {
        if (_fd >= 0) ::close(_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Held() const { return _held; }

private:
    int _fd = -1;
    bool _held = false;
};

// A stored number as the store keeps it: an int when it is a whole number within int's range, else
// a float, held within float's range (JSON has no infinities, so a saved value must stay finite).
std::optional<std::variant<int, float>> StoredNumber(const std::string& key, const Json& value) {
    constexpr std::int64_t INT_LOW = std::numeric_limits<int>::min(), INT_HIGH = std::numeric_limits<int>::max();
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
    MainStore().reset();
}

std::filesystem::path KeyValueStore::Directory() {
    if (!DirectoryOverride().empty()) return DirectoryOverride();
    if (auto dir = FromEnvironment("QUILLO_CONFIG_DIR"); !dir.empty()) return dir;
    if (auto xdg = FromEnvironment("XDG_CONFIG_HOME"); !xdg.empty()) return xdg / "quillo-truco";
    if (auto home = FromEnvironment("HOME"); !home.empty()) return home / ".config" / "quillo-truco";
    return std::filesystem::path(".config") / "quillo-truco";
}

KeyValueStore::KeyValueStore(std::filesystem::path file) : _file(std::move(file)) { Load(); }

// What a save cut short by a crash leaves behind; the file itself is still the previous one.
// A save in progress holds the folder's lock, so leftovers are swept only when no one holds it;
// otherwise they wait for a later start.
void KeyValueStore::RemoveStaleTemporaries() {
    std::error_code ec;
    auto folder = FolderOf(_file);
    FolderLock lock(folder, false);
    if (!lock.Held()) return;
    std::string prefix = _file.filename().string() + ".tmp-";
    for (auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) std::filesystem::remove(entry.path(), ec);
    }
}

void KeyValueStore::Load() {
    std::error_code ec;
    RemoveStaleTemporaries();
    if (!std::filesystem::exists(_file, ec)) return;
    std::ifstream in(_file, std::ios::binary);
    if (!in) {
        Log::Errorf("Preferences file \"{}\" could not be opened; using the defaults", _file.string());
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    if (HasObjectOver(text.view(), MAX_KEYS)) {
        SetAside("it holds more than " + std::to_string(MAX_KEYS) + " keys");
        return;
    }
    Json j;
    try {
        j = Json::parse(text.view());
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
            Log::Warningf("Preferences key \"{}\" has a value of no known type; ignored", key);
        }
    }
}

// The unreadable file is kept for whoever wants to look at it; the next save then starts afresh.
void KeyValueStore::SetAside(std::string_view reason) {
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch()).count();
    std::filesystem::path aside;
    std::error_code ec;
    for (int n = 0;; ++n) {
        aside = _file;
        aside += ".corrupt-" + std::to_string(stamp) + (n ? "-" + std::to_string(n) : "");
        if (!std::filesystem::exists(aside, ec)) break;
    }
    std::filesystem::rename(_file, aside, ec);
    if (ec) {
        Log::Errorf("Preferences file \"{}\" cannot be read ({}) nor set aside ({}); using the defaults",
                    _file.string(), reason, ec.message());
        return;
    }
    Log::Errorf("Preferences file \"{}\" cannot be read ({}); kept as \"{}\", using the defaults",
                _file.string(), reason, aside.string());
}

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
        if (_values.size() >= MAX_KEYS) {
            Log::Warningf("Preferences key \"{}\" not stored: the store holds its most keys ({})", key, MAX_KEYS);
            return false;
        }
        it = _values.emplace(std::string(key), Value{}).first;
    }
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
    Json j = Json::object();
    for (auto& [key, value] : _values) {
        std::visit([&j, &k = key](auto& v) { j[k] = v; }, value);
    }
    // A string that is not valid UTF-8 is saved with U+FFFD for its bad bytes, never left unsaved.
    return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool KeyValueStore::Save() {
    std::error_code ec;
    std::filesystem::create_directories(FolderOf(_file), ec);
    // Held until the new file is in place; a folder that cannot be locked is saved to all the same.
    FolderLock lock(FolderOf(_file), true);
    std::filesystem::path temp = _file;
    temp += ".tmp-" + std::to_string(::getpid());
    if (!WriteTemp(temp, Serialise())) return false;
    if (_interruption && _interruption(SaveStep::BeforeRename)) return false;
    std::filesystem::rename(temp, _file, ec);
    if (ec) {
        Log::Errorf("Preferences could not be saved to \"{}\": {}", _file.string(), ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

// Writes and flushes the new contents to disk before anything replaces the old file.
bool KeyValueStore::WriteTemp(const std::filesystem::path& temp, const std::string& text) {
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Errorf("Preferences could not be saved: \"{}\" cannot be created", temp.string());
        return false;
    }
    if (_interruption && _interruption(SaveStep::TempOpened)) return (::close(fd), false);
    std::size_t half = text.size() / 2;
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        if (done >= half && half > 0 && _interruption && _interruption(SaveStep::HalfWritten)) {
            ::close(fd);
            return false;
        }
        std::size_t chunk = (done < half) ? half - done : text.size() - done;
        ssize_t n = ::write(fd, text.data() + done, chunk);
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && _interruption && _interruption(SaveStep::Written)) return false;
    if (!ok) {
        Log::Errorf("Preferences could not be saved: writing \"{}\" failed", temp.string());
        std::error_code ec;
        std::filesystem::remove(temp, ec);
    }
    return ok;
}

}  // namespace ZQ::Core
