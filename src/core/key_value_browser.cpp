// Where the preferences store keeps its values in a browser: the page's local storage, one item
// holding the same JSON text the desktop keeps in its file, under the file's path as key. The
// browser writes an item whole and at once, so a save is never half done.
#include "core/key_value_store.h"

#include <emscripten/emscripten.h>

#include <chrono>
#include <cstdlib>

#include "core/log.h"

namespace ZQ::Core {

namespace {

// The item's text, or null when there is none (or the storage is barred, as in some private modes).
EM_JS(char*, QuilloStorageRead, (const char* key), {
    let text = null;
    try { text = localStorage.getItem(UTF8ToString(key)); } catch (e) { return 0; }
    if (text === null) return 0;
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// 1 when stored; 0 when the browser refused (storage full or barred).
EM_JS(int, QuilloStorageWrite, (const char* key, const char* text), {
    try { localStorage.setItem(UTF8ToString(key), UTF8ToString(text)); return 1; } catch (e) { return 0; }
});

EM_JS(void, QuilloStorageRemove, (const char* key), {
    try { localStorage.removeItem(UTF8ToString(key)); } catch (e) {}
});

std::optional<std::string> Read(const std::string& key) {
    char* text = QuilloStorageRead(key.c_str());
    if (!text) return std::nullopt;
    std::string out(text);
    std::free(text);
    return out;
}

}  // namespace

// Nothing is ever left half written in the browser's storage.
void KeyValueStore::RemoveStaleTemporaries() {}

void KeyValueStore::Load() {
    if (auto text = Read(_file.generic_string())) Parse(*text);
}

void KeyValueStore::SetAside(std::string_view reason) {
    const std::string key = _file.generic_string();
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string aside = key + ".corrupt-" + std::to_string(stamp);
    const auto text = Read(key);
    if (text && QuilloStorageWrite(aside.c_str(), text->c_str()) != 0) {
        QuilloStorageRemove(key.c_str());
        Log::Errorf("Stored preferences \"{}\" cannot be read ({}); kept as \"{}\", using the defaults", key, reason, aside);
        return;
    }
    Log::Errorf("Stored preferences \"{}\" cannot be read ({}) nor set aside; using the defaults", key, reason);
}

bool KeyValueStore::Save() {
    if (QuilloStorageWrite(_file.generic_string().c_str(), Serialise().c_str()) != 0) return true;
    Log::Errorf("Preferences could not be saved: the browser's storage refused \"{}\"", _file.generic_string());
    return false;
}

}  // namespace ZQ::Core
