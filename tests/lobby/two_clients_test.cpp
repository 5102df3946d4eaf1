// Two client programs, offscreen, against a quillo-server program, each driven by its automation
// script: the host makes a private room of two seats; the guest finds it by search, fails with a
// wrong password and joins with the right one; they chat both ways; the full room counts down and
// the start opens the online table on both, in each of the three languages. The scripts save
// screenshots of the lobby, the create popup, the search, the refused password, the room, the
// chat panel and the online table's exit question into the build tree (two_clients_<language>_*.png).
// A second pair of scripts shows the host's tools: a move, a mute and a removal.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "client_process.h"
#include "server_process.h"

namespace LobbyTest {
namespace {

struct Language {
    std::string code, locale;
    // The texts the guests' scripts check, as the sheet has them.
    std::string wrongPassword, removed, dealtByServer;
};
// A short name in test listings instead of the bytes of the whole struct.
void PrintTo(const Language& lang, std::ostream* out) { *out << lang.code; }

const std::vector<Language>& Languages() {
    static const std::vector<Language> all = {
        {"pt", "pt_BR", "Senha incorreta. Tente de novo.", "O anfitrião tirou você da sala. Você poderá voltar a ela em 10 minutos.",
         "Cartas dadas pelo servidor"},
        {"es", "es_ES", "Contraseña incorrecta. Inténtalo de nuevo.", "El anfitrión te sacó de la sala. Podrás volver a ella en 10 minutos.",
         "Cartas repartidas por el servidor"},
        {"en", "en_US", "Wrong password. Please try again.", "The host removed you from the room. You may come back to it in 10 minutes.",
         "Cards dealt by the server"},
    };
    return all;
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
}

// The script in the language: its checked text and its screenshots' names.
fs::path LocalScript(const fs::path& source, const Language& lang, const fs::path& workDir) {
    std::string body = Read(source);
    Replace(body, "Senha incorreta. Tente de novo.", lang.wrongPassword);
    Replace(body, "O anfitrião tirou você da sala. Você poderá voltar a ela em 10 minutos.", lang.removed);
    Replace(body, "Cartas dadas pelo servidor", lang.dealtByServer);
    Replace(body, "screenshot two_clients_", "screenshot two_clients_" + lang.code + "_");
    const fs::path out = workDir / source.filename();
    std::ofstream(out) << body;
    return out;
}

class TwoClients : public ::testing::TestWithParam<Language> {
protected:
    // The pair of scripts two_clients_<tag>host.script and ..guest.script, run against `server` in
    // the language; each must finish without a failure and leave its screenshots.
    std::vector<Client> RunPair(const ServerProcess& server, const std::string& tag, const std::vector<std::string>& shots) {
        const Language& lang = GetParam();
        _work = ZQ::Core::BuildTree::Path("build") / "tests" / "lobby" / "two_clients" / lang.code;
        fs::create_directories(_work);
        for (const auto& shot : shots) fs::remove(Shot(shot));
        WritePreferences(_work / ("config_" + tag + "host"), Profile("Ana Anfitriã", "truco_avatar_0005"));
        WritePreferences(_work / ("config_" + tag + "guest"), Profile("Bia Convidada", "truco_avatar_0012"));
        const fs::path scripts = ZQ::Core::BuildTree::Path("source") / "tests" / "lobby";
        ClientRun run;
        run.locale = lang.locale;
        std::vector<Client> clients;
        for (const std::string who : {"host", "guest"})
            clients.push_back(Start(tag + who, LocalScript(scripts / ("two_clients_" + tag + who + ".script"), lang, _work),
                                    _work / ("config_" + tag + who), _work, server.Port(), run));
        WaitAll(clients, 150);
        for (auto& c : clients) {
            const std::string log = Read(c.log);
            EXPECT_TRUE(WIFEXITED(c.status) && WEXITSTATUS(c.status) == 0) << c.name << " failed:\n" << log;
            EXPECT_NE(log.find("Script finished with 0 failure(s)"), std::string::npos) << c.name;
        }
        for (const auto& shot : shots) EXPECT_TRUE(fs::exists(Shot(shot)) && fs::file_size(Shot(shot)) > 1000) << Shot(shot);
        return clients;
    }
    fs::path Shot(const std::string& shot) const { return _work / ("two_clients_" + GetParam().code + "_" + shot + ".png"); }

private:
    fs::path _work;
};

TEST_P(TwoClients, APrivateRoomIsFoundJoinedChattedInAndStartedOnBoth) {
    ServerProcess server;
    auto clients = RunPair(server, "", {"lobby", "create", "search", "password", "room", "chat", "exit", "table"});
    for (auto& c : clients) {
        const std::string log = Read(c.log);
        EXPECT_NE(log.find("Match start: 2 seats"), std::string::npos) << c.name << " never reached the match hook";
        // Given only the server's port, the configuration came from that server as well.
        EXPECT_NE(log.find("Remote configuration origin"), std::string::npos) << c.name << " did not fetch the configuration";
        EXPECT_EQ(log.find("Remote configuration unavailable"), std::string::npos) << c.name;
    }
    const std::string guest = Read(clients[1].log);
    EXPECT_NE(guest.find("OnJoinRoomFailed - wrong-password"), std::string::npos) << "the wrong password reached the server and was refused";
}

// The host's tools in the room: the guest says a word the filter masks, then the host moves it to the
// other team, mutes it and removes it, each from the guest's line; the guest is back in the lobby
// with the reason. Screenshots two_clients_<language>_tools_*.png.
TEST_P(TwoClients, TheHostMovesMutesAndRemovesAGuest) {
    ServerProcess server;
    auto clients = RunPair(server, "tools_", {"tools_chat", "tools_menu", "tools_moved", "tools_muted", "tools_removed", "tools_removed_guest"});
    EXPECT_NE(Read(clients[1].log).find("OnRemovedFromRoom"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, TwoClients, ::testing::ValuesIn(Languages()),
                         [](const ::testing::TestParamInfo<Language>& param) { return param.param.code; });

}  // namespace
}  // namespace LobbyTest
