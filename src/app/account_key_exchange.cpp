// The profile's export and import of the account key on a desktop: the file in the player's home
// folder, both ways.
#include "app/account_key_store.h"

#include "core/log.h"

namespace ZQ::App {

AccountKeyStore::PlayerFile AccountKeyStore::ExportForPlayer() {
    const auto file = DefaultExportFile();
    std::string error;
    PlayerFile out{Export(file, error), file.string(), false};
    if (!out.ok) Core::Log::Warningf("The account key was not exported: {}", error);
    return out;
}

void AccountKeyStore::ImportForPlayer(std::function<void(const PlayerFile&)> done) {
    const auto file = DefaultExportFile();
    std::string error;
    PlayerFile out{Import(file, error), file.string(), false};
    if (!out.ok) Core::Log::Warningf("No account key was imported: {}", error);
    if (done) done(out);
}

}  // namespace ZQ::App
