// One online match played by two client programs, offscreen, each driven by its automation script,
// through a quillo-server program the test starts on a free loopback port: the host makes a public
// room of two seats, the guest finds it and joins, the room starts the match, and both play their
// cards at the online table to the end screen; "play again" takes the host back to the room and
// "leave" takes the guest to the lobby. Both clients must end with no failed step, having seen the
// same match end.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "lobby/client_process.h"
#include "lobby/server_process.h"

namespace OnlineTableTest {
namespace {

using namespace LobbyTest;

// Every match a client ended, as its analytics events tell it.
std::vector<std::string> Matches(const std::string& log, const std::regex& pattern) {
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), pattern); it != std::sregex_iterator(); ++it) found.push_back((*it)[1].str());
    return found;
}

TEST(OnlineTable, TwoClientsPlayOneMatchToTheEndScreenThenOneGoesBackToTheRoomAndOneToTheLobby) {
    // The clients' clocks run faster than the server's: lift the per-connection limits of real players.
    ServerProcess server({"--messages-per-second", "100000", "--message-burst", "100000", "--events-per-second", "100000", "--event-burst",
                          "100000"});
    const fs::path work = ZQ::Core::BuildTree::Path("build") / "tests" / "table" / "online_two_clients";
    fs::create_directories(work);
    for (const char* shot : {"online_host_deal.png", "online_host_move.png", "online_host_end.png", "online_host_room.png", "online_guest_deal.png", "online_guest_end.png",
                             "online_guest_lobby.png"})
        fs::remove(work / shot);
    WritePreferences(work / "config_host", Profile("Ana Mesa", "truco_avatar_0005"));
    WritePreferences(work / "config_guest", Profile("Bia Rodada", "truco_avatar_0012"));
    const fs::path scripts = ZQ::Core::BuildTree::Path("source") / "tests" / "table";
    const ClientRun fast{"pt_BR", R"({"timeToAutoStart":2,"returnCheckSeconds":1,"serverDealt":false})", {"--speed", "10", "--seed", "5"}};
    std::vector<Client> clients{
        Start("host", scripts / "online_host.script", work / "config_host", work, server.Port(), fast),
        Start("guest", scripts / "online_guest.script", work / "config_guest", work, server.Port(), fast),
    };
    WaitAll(clients, 150);
    const std::regex ended(R"(Match:EndGame:(Win|Lose):Paulista:Online)");
    std::vector<std::string> results;
    for (auto& c : clients) {
        const std::string log = Read(c.log);
        EXPECT_TRUE(WIFEXITED(c.status) && WEXITSTATUS(c.status) == 0) << c.name << " failed:\n" << log;
        EXPECT_NE(log.find("Script finished with 0 failure(s)"), std::string::npos) << c.name;
        EXPECT_NE(log.find("Setup the Game Controller"), std::string::npos) << c.name << " never seated the match";
        // Each seat shows the other player's published name.
        EXPECT_NE(log.find(c.name == "host" ? "Player - Bia Rodada" : "Player - Ana Mesa"), std::string::npos) << c.name;
        const std::string analytics = Read(work / ("config_" + c.name) / "analytics.jsonl");
        EXPECT_NE(analytics.find("Match:GameSettings:Paulista:Online:"), std::string::npos) << c.name;
        EXPECT_NE(analytics.find(c.name == "host" ? "Match:EndGame:PlayAgain" : "Match:EndGame:Leave"), std::string::npos) << c.name;
        const auto r = Matches(analytics, ended);
        ASSERT_EQ(r.size(), 1u) << c.name << " did not end one match";
        results.push_back(r.front());
    }
    // One won, the other lost: the same match ended on both.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_NE(results[0], results[1]);
    for (const char* shot : {"online_host_deal.png", "online_host_move.png", "online_host_end.png", "online_host_room.png", "online_guest_deal.png", "online_guest_end.png",
                             "online_guest_lobby.png"})
        EXPECT_TRUE(fs::exists(work / shot) && fs::file_size(work / shot) > 1000) << shot;
}

}  // namespace
}  // namespace OnlineTableTest
