// The device's account key, kept with the preferences (the store's file is the user's alone):
// made the first time the player goes online, then the same key every time, so the server knows
// the player by it. The profile screen exports it to a file the player keeps and imports one on
// another machine, which then is the same account. The secret is never logged.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "net/account_key.h"

namespace ZQ::App {

class AccountKeyStore {
public:
    static constexpr const char* KEY = "Account_Key";
    static constexpr const char* EXPORT_FILE_NAME = "quillo-truco-account.txt";

    // The stored key, or a new one made and stored now; null only when no key can be made.
    static std::shared_ptr<const Norvane::Multiplayer::AccountKey> LocalKey();
    static bool HasKey();
    // Where the export goes and an import is looked for when the player names no file: the
    // user's home folder.
    static std::filesystem::path DefaultExportFile();
    // Writes the key to `file`, readable by the user alone. False with the reason otherwise.
    static bool Export(const std::filesystem::path& file, std::string& error);
    // Makes the key in `file` this device's; nothing changes when the file holds no key.
    static bool Import(const std::filesystem::path& file, std::string& error);

private:
    static std::shared_ptr<const Norvane::Multiplayer::AccountKey>& Cached();
};

}  // namespace ZQ::App
