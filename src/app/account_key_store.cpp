// The account key in the preferences, and its export file.
#include "app/account_key_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/key_value_store.h"
#include "core/log.h"

namespace ZQ::App {

using Core::KeyValueStore;
using Core::Log;
using Norvane::Multiplayer::AccountKey;

// Holds the parsed key that LocalKey() and ImportText() share; being a function-local static, it
// is null until one of them fills it.
std::shared_ptr<const AccountKey>& AccountKeyStore::Cached() {
    static std::shared_ptr<const AccountKey> key;
    return key;
}

bool AccountKeyStore::HasKey() { return AccountKey::FromSeedHex(KeyValueStore::Main().GetString(KEY)).has_value(); }

std::shared_ptr<const AccountKey> AccountKeyStore::LocalKey() {
    // The preferences decide on each call, and the cached object is handed out only while its
    // public half matches the stored key. Callers thus get the same object until the key changes.
    auto& cached = Cached();
    auto stored = AccountKey::FromSeedHex(KeyValueStore::Main().GetString(KEY));
    if (stored && cached && cached->PublicHex() == stored->PublicHex()) return cached;
    if (!stored) {
        stored = AccountKey::Generate();
        if (!stored) {
            Log::Error("No account key could be made");
            return nullptr;
        }
        KeyValueStore::Main().SetString(KEY, stored->SeedHex());
        Log::Info("Made this device's account key");
    }
    // Replacing the pointer leaves earlier callers their old key object, which lives until the
    // last of them lets go.
    cached = std::make_shared<const AccountKey>(*stored);
    return cached;
}

std::filesystem::path AccountKeyStore::DefaultExportFile() {
    const char* home = std::getenv("HOME");
    // With HOME unset or empty the file falls in the working directory.
    return std::filesystem::path(home && *home ? home : ".") / EXPORT_FILE_NAME;
}

bool AccountKeyStore::Export(const std::filesystem::path& file, std::string& error) {
    auto key = LocalKey();
    if (!key) {
        error = "no account key";
        return false;
    }
    const std::string text = key->ExportText();
    // Made readable by the user alone before a byte of the secret is in it.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The mode given to open() counts only for a newly created file, so fchmod() narrows one that
    // already existed. A short write counts as a failure, since a partial key is of no use.
    bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ok && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!ok) {
        error = "cannot write " + file.string();
        return false;
    }
    Log::Infof("Exported the account key to {}", file.string());
    return true;
}

bool AccountKeyStore::Import(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    // One byte more than the limit is asked for: a file of 4096 bytes fits, while a longer one
    // yields 4097 and ImportText() refuses it without the rest being read.
    std::string text(MAX_IMPORT_BYTES + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (ImportText(text, error)) return true;
    error = file.string() + ": " + error;
    return false;
}

bool AccountKeyStore::ImportText(std::string_view text, std::string& error) {
    auto key = text.size() <= MAX_IMPORT_BYTES ? AccountKey::FromExportText(text) : std::nullopt;
    if (!key) {
        error = "holds no account key";
        return false;
    }
    if (!KeyValueStore::Main().SetString(KEY, key->SeedHex())) {
        error = "cannot save the account key";
        return false;
    }
    // Reached only once the save succeeded, so a failed import leaves the cached key as it was.
    Cached() = std::make_shared<const AccountKey>(*key);
    Log::Info("Imported an account key");
    return true;
}

}  // namespace ZQ::App
