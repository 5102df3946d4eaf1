// quillo-server: the realtime room service, the chat service and the small HTTP endpoints on one
// port. Settings come from an optional JSON file, then the command line (which wins).
#include <CLI/CLI.hpp>

#include "core/game_version.h"
#include "core/protocol.h"
#include "server/accounts/accounts_service.h"
#include "server/connection_budget.h"
#include "server/server_log.h"
#include "server/quillo_server.h"
#include "server/settings_fields.h"
#include "server/table/table_host_factory.h"

namespace {

// Writes every account's rating to `file`; the program's exit code.
int ExportRatings(const ZQ::Server::ServerSettings& settings, const std::string& file) {
    using ZQ::Server::ServerLog;
    try {
        auto rows = ZQ::Server::Accounts::AccountsService::ExportRatings(settings.database, file);
        ServerLog::Infof("Wrote {} ratings to {}", rows, file);
        return 0;
    } catch (const std::exception& e) {
        ServerLog::Errorf("Cannot export the ratings: {}", e.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    using ZQ::Server::ServerLog;
    ZQ::Server::ServerSettings settings;
    std::string settingsFile;
    // Two passes: the file is read first so that options given on the command line override it.
    {
        CLI::App pre;
        pre.allow_extras();
        pre.set_help_flag();
        pre.add_option("--settings", settingsFile);
        try {
            pre.parse(argc, argv);
        } catch (const CLI::ParseError&) {
        }
        if (!settingsFile.empty()) {
            if (auto error = settings.LoadFile(settingsFile)) {
                ServerLog::Errorf("{}", *error);
                return 2;
            }
        }
    }
    CLI::App app{"quillo-server: realtime rooms, chat and HTTP endpoints for Quillo Truco"};
    app.set_version_flag("--version", std::string("quillo-server ") + ZQ::Core::GAME_VERSION + " (Quillo Truco), realtime protocol " +
                                          ZQ::Protocol::REALTIME_VERSION + ", chat protocol " + ZQ::Protocol::CHAT_VERSION);
    app.add_option("--settings", settingsFile, "JSON settings file (keys as the long options)");
    ZQ::Server::VisitSettings(settings, [&](const char* name, auto& field, const char* help) {
        auto* option = app.add_option(std::string("--") + name, field, help);
        // --help shows defaults after the settings file was read: a secret from it must not show.
        if (std::string_view(name) != "console-token" && std::string_view(name) != "database") option->capture_default_str();
    });
    std::string exportRatings;
    app.add_option("--export-ratings", exportRatings, "Write every rating to this CSV file (a season's end) and exit");
    CLI11_PARSE(app, argc, argv);
    // Never the folder the server happens to be started in (a source tree, say).
    if (auto error = settings.PlaceFilesInDataDir()) ServerLog::Errorf("{}", *error);
    if (!exportRatings.empty()) return ExportRatings(settings, exportRatings);

    // Every connection is a descriptor: ask for as many as the system lets this process have.
    std::size_t before = 0, hard = 0;
    std::size_t now = ZQ::Server::RaiseDescriptorLimit(before, hard);
    if (now > before) ServerLog::Infof("Open-file limit raised from {} to {} (the hard limit)", before, now);
    else ServerLog::Infof("Open-file limit {} (hard limit {})", now, hard);
    ZQ::Server::QuilloServer server(settings);
    server.SetHostFactory([&](ZQ::Server::Shards& shards, ZQ::Server::RealtimeService& realtime) {
        return std::make_unique<ZQ::Server::TableHostFactory>(shards, realtime, settings);
    });
    std::string error;
    if (!server.Start(error)) {
        ServerLog::Errorf("{}", error);
        return 1;
    }
    server.Run(true);
    return 0;
}
