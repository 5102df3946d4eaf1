// The preferences store: integers, floats and strings by key, each read with a default for when
// the key is absent, kept in one JSON file in the user's config directory. Every setter writes the
// whole file through at once and atomically (a temporary file in the same folder, flushed, then
// renamed over the old one), so a save cut short at any point leaves the previous file readable.
// Saves lock the folder, so two processes of one user (two game windows) never spoil each other's
// save; the last one written is the file.
// A file that cannot be parsed, or holds more than MAX_KEYS keys, is moved aside under a new name
// with an error in the log, and the defaults are used: no player data is silently overwritten.
//
// The folder is $QUILLO_CONFIG_DIR when set, else $XDG_CONFIG_HOME/quillo-truco, else
// ~/.config/quillo-truco; SetDirectory overrides all of them (tests, command-line options).
// In a browser the same JSON text lives in the page's local storage under the file's path as key
// (key_value_browser.cpp): it stays across visits and is written through just as synchronously.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace ZQ::Core {

class KeyValueStore {
public:
    static constexpr const char* FILE_NAME = "preferences.json";
    // Most keys the store holds, far above the game's few dozen: a file of more is not read (its
    // size alone would hold up the start), and a new key past it is not kept.
    static constexpr std::size_t MAX_KEYS = 100000;

    // The process-wide store, opened on first use in Directory().
    static KeyValueStore& Main();
    // Points Main() at another folder; the store there is opened on the next use.
    static void SetDirectory(std::filesystem::path directory);
    static std::filesystem::path Directory();

    // Opens (or starts) the store kept in `file`.
    explicit KeyValueStore(std::filesystem::path file);

    // A stored integer answers a float read; otherwise a value of another type gives the default.
    // A number in the file beyond int's range is a float, and one beyond float's range is read as
    // the largest float of its sign.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;

    // Each returns whether the file was written; on failure the value is kept in memory and the
    // error is logged. A float that is not a number is refused (false, the old value stays); an
    // infinite one is stored as the largest float of its sign, since JSON cannot write it. A new
    // key when the store holds MAX_KEYS already is refused (false, logged).
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    const std::filesystem::path& File() const { return _file; }

    // The steps of a save; tests stop a save at one of them to act out a crash there.
    enum class SaveStep { TempOpened, HalfWritten, Written, BeforeRename };
    // Returning true stops the save at that step as a crash would: nothing is cleaned up.
    using SaveInterruption = std::function<bool(SaveStep)>;
    void SetSaveInterruption(SaveInterruption interruption) { _interruption = std::move(interruption); }

private:
    using Value = std::variant<int, float, std::string>;

    void Load();
    void Parse(const std::string& text);
    void RemoveStaleTemporaries();
    void SetAside(std::string_view reason);
    bool Save();
    bool WriteTemp(const std::filesystem::path& temp, const std::string& text);
    std::string Serialise() const;
    const Value* Find(std::string_view key) const;
    bool Store(std::string_view key, Value value);

    std::filesystem::path _file;
    std::map<std::string, Value, std::less<>> _values;
    SaveInterruption _interruption;
};

}  // namespace ZQ::Core
