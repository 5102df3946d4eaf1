// The device's account key, kept with the preferences (the store's file is the user's alone; in a
// browser the page's storage): made the first time the player goes online, then the same key every
// time, so the server knows the player by it. The profile screen exports it to a file the player
// keeps and imports one on another machine, which then is the same account: a file in the home
// folder on a desktop, a download and the browser's file picker in a page. The secret is never
// logged.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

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
    // The same for a key file's text (at most MAX_IMPORT_BYTES of it).
    static bool ImportText(std::string_view text, std::string& error);

    // What became of the profile's export or import: whether it went through, the file it was
    // about (a path on a desktop; in a browser only the file's name, the page sees no folder) and
    // whether the export was handed to the browser as a download, which it saves where it keeps them.
    struct PlayerFile {
        bool ok = false;
        std::string file;
        bool download = false;
    };
    // The profile's export: DefaultExportFile() on a desktop, a download of that name in a browser.
    static PlayerFile ExportForPlayer();
    // The profile's import: DefaultExportFile() on a desktop, told at once; in a browser the file the
    // player picks, told once it is read, and never when the picker is closed without one.
    static void ImportForPlayer(std::function<void(const PlayerFile&)> done);

    static constexpr std::size_t MAX_IMPORT_BYTES = 4096;

private:
    static std::shared_ptr<const Norvane::Multiplayer::AccountKey>& Cached();
};

}  // namespace ZQ::App
