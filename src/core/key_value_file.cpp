// Where the preferences store keeps its values on a desktop: one JSON file, replaced atomically by
// each save under a lock on its folder (see core/key_value_store.h).
#include "core/key_value_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/log.h"

namespace ZQ::Core {

namespace {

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

}  // namespace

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
    Parse(text.str());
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
