// Two client programs, offscreen, against a quillo-server program, each driven by its automation
// script: the host makes a private room of two seats; the guest finds it by search, fails with a
// wrong password and joins with the right one; they chat both ways; the full room counts down and
// the start opens the online table on both, in each of the three languages. The scripts save
// screenshots of the lobby, the create popup, the search, the refused password, the room, the
// chat panel and the online table's exit question into the build tree (two_clients_<language>_*.png).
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
    std::string wrongPassword;  // the text the guest's script checks, as the sheet has it
};
// A short name in test listings instead of the bytes of the whole struct.
void PrintTo(const Language& lang, std::ostream* out) { *out << lang.code; }

const std::vector<Language>& Languages() {
    static const std::vector<Language> all = {
        {"pt", "pt_BR", "Senha incorreta. Tente de novo."},
        {"es", "es_ES", "Contraseña incorrecta. Inténtalo de nuevo."},
        {"en", "en_US", "Wrong password. Please try again."},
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
    Replace(body, "screenshot two_clients_", "screenshot two_clients_" + lang.code + "_");
    const fs::path out = workDir / source.filename();
    std::ofstream(out) << body;
    return out;
}

class TwoClients : public ::testing::TestWithParam<Language> {};

const char* const SHOTS[] = {"lobby", "create", "search", "password", "room", "chat", "exit"};

TEST_P(TwoClients, APrivateRoomIsFoundJoinedChattedInAndStartedOnBoth) {
    const Language& lang = GetParam();
    ServerProcess server;
    const fs::path work = fs::path(LOBBY_TEST_BINARY_DIR) / "two_clients" / lang.code;
    fs::create_directories(work);
    for (const char* shot : SHOTS) fs::remove(work / ("two_clients_" + lang.code + "_" + shot + ".png"));
    WritePreferences(work / "config_host", Profile("Ana Anfitriã", "truco_avatar_0005"));
    WritePreferences(work / "config_guest", Profile("Bia Convidada", "truco_avatar_0012"));
    const fs::path scripts = LOBBY_TEST_SOURCE_DIR;
    ClientRun run;
    run.locale = lang.locale;
    std::vector<Client> clients{
        Start("host", LocalScript(scripts / "two_clients_host.script", lang, work), work / "config_host", work, server.Port(), run),
        Start("guest", LocalScript(scripts / "two_clients_guest.script", lang, work), work / "config_guest", work, server.Port(), run),
    };
    WaitAll(clients, 150);
    for (auto& c : clients) {
        const std::string log = Read(c.log);
        EXPECT_TRUE(WIFEXITED(c.status) && WEXITSTATUS(c.status) == 0) << c.name << " failed:\n" << log;
        EXPECT_NE(log.find("Script finished with 0 failure(s)"), std::string::npos) << c.name;
        EXPECT_NE(log.find("Match start: 2 seats"), std::string::npos) << c.name << " never reached the match hook";
        // Given only the server's port, the configuration came from that server as well.
        EXPECT_NE(log.find("Remote configuration origin"), std::string::npos) << c.name << " did not fetch the configuration";
        EXPECT_EQ(log.find("Remote configuration unavailable"), std::string::npos) << c.name;
    }
    const std::string guest = Read(clients[1].log);
    EXPECT_NE(guest.find("OnJoinRoomFailed - wrong-password"), std::string::npos) << "the wrong password reached the server and was refused";
    for (const char* shot : SHOTS) {
        const fs::path file = work / ("two_clients_" + lang.code + "_" + shot + ".png");
        EXPECT_TRUE(fs::exists(file) && fs::file_size(file) > 1000) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, TwoClients, ::testing::ValuesIn(Languages()),
                         [](const ::testing::TestParamInfo<Language>& param) { return param.param.code; });

}  // namespace
}  // namespace LobbyTest
