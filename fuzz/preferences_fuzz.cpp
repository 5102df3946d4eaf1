// The preferences store's reader over any file contents: no file may crash it, and what it reads
// must be saved and read back unchanged (nothing read is lost on the next save).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/json_record.h"
#include "core/key_value_store.h"
#include "core/log.h"

namespace fs = std::filesystem;

namespace {

fs::path Folder() {
    // tmpfs where there is one: every run writes and syncs the file.
    static const fs::path folder =
        (fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
        ("quillo-preferences-fuzz-" + std::to_string(::getpid()));
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ZQ::Core::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    fs::remove_all(Folder(), ec);
    fs::create_directories(Folder(), ec);
    const fs::path file = Folder() / ZQ::Core::KeyValueStore::FILE_NAME;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    ZQ::Core::KeyValueStore store(file);
    auto json = ZQ::Core::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    if (!json || !json->is_object()) return 0;
    if (!store.SetString("\x01 fuzz", "saved")) return 0;
    ZQ::Core::KeyValueStore again(file);
    for (const auto& item : json->items()) {
        const std::string& key = item.key();
        if (store.HasKey(key) != again.HasKey(key) || store.GetInt(key, -7) != again.GetInt(key, -7) ||
            store.GetString(key, "-") != again.GetString(key, "-")) {
            __builtin_trap();
        }
        const float a = store.GetFloat(key, -7.5f), b = again.GetFloat(key, -7.5f);
        if (a != b) __builtin_trap();
    }
    return 0;
}
