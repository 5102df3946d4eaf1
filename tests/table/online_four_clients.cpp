// An online match of two against two played by four client programs, offscreen, each in its own
// language and window shape, through a quillo-server program the test starts on a free loopback
// port: the host makes a public room of four seats and the others join one after another (the
// second one joins the host's team). At the table the host makes a signal to its partner, which
// the partner sees on the host's panel; an opponent who left its chat open from the room sees the
// chat make way when asked to decide; the other opponent leaves, and a bot takes its seat with a
// notice over the table. The screenshots of each moment are left in
// build/tests/table/online_four_clients/.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/client_process.h"
#include "lobby/server_process.h"

namespace OnlineTableTest {
namespace {

using namespace LobbyTest;

TEST(OnlineTable, FourClientsSignalToAPartnerCloseAnOpenChatAndSeeABotTakeTheSeatOfOneWhoLeft) {
    ServerProcess server({"--messages-per-second", "100000", "--message-burst", "100000", "--events-per-second", "100000", "--event-burst",
                          "100000"});
    const fs::path work = ZQ::Core::BuildTree::Path("build") / "tests" / "table" / "online_four_clients";
    fs::create_directories(work);
    const std::vector<std::string> shots{"online4_host_signal.png",  "online4_host_notice.png", "online4_partner_signal.png",
                                         "online4_partner_notice.png", "online4_leaver_deal.png", "online4_chatter_move.png"};
    for (const auto& shot : shots) fs::remove(work / shot);
    struct Who {
        const char* name;
        const char* nick;
        const char* avatar;
        const char* locale;
        const char* size;
    };
    const Who players[] = {{"host", "Ana Mesa", "truco_avatar_0005", "pt_BR", "540x960"},
                           {"leaver", "Leo Sai", "truco_avatar_0009", "en_US", "2560x1080"},
                           {"partner", "Paco Par", "truco_avatar_0012", "es_ES", "1280x720"},
                           {"chatter", "Cris Chat", "truco_avatar_0016", "en_US", "432x960"}};
    const fs::path scripts = ZQ::Core::BuildTree::Path("source") / "tests" / "table";
    std::vector<Client> clients;
    for (const Who& p : players) {
        const fs::path config = work / (std::string("config_") + p.name);
        WritePreferences(config, Profile(p.nick, p.avatar));
        const ClientRun run{p.locale, R"({"timeToAutoStart":2,"returnCheckSeconds":1,"serverDealt":false})", {"--speed", "4", "--seed", "5"}, p.size};
        clients.push_back(Start(p.name, scripts / (std::string("online4_") + p.name + ".script"), config, work, server.Port(), run));
    }
    WaitAll(clients, 180);
    for (auto& c : clients) {
        const std::string log = Read(c.log);
        EXPECT_TRUE(WIFEXITED(c.status) && WEXITSTATUS(c.status) == 0) << c.name << " failed:\n" << log;
        EXPECT_NE(log.find("Script finished with 0 failure(s)"), std::string::npos) << c.name;
    }
    // The signal went out from the host, and the leaver's seat went to a bot.
    EXPECT_NE(Read(work / "config_host" / "analytics.jsonl").find("Match:Signals:"), std::string::npos);
    EXPECT_NE(Read(work / "config_leaver" / "analytics.jsonl").find("Match:Settings:LeaveGame:True"), std::string::npos);
    for (const auto& shot : shots) EXPECT_TRUE(fs::exists(work / shot) && fs::file_size(work / shot) > 1000) << shot;
}

}  // namespace
}  // namespace OnlineTableTest
