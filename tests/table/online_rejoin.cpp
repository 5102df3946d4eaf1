// A player whose game closes in the middle of an online match comes back to it: two client
// programs offscreen through a quillo-server program the test starts; the guest's game closes once
// its cards are dealt (a bot takes its seat), starts again from the same preferences, finds the
// room in the lobby as a match in progress, joins it and is back at its seat, as the same player,
// playing on to the end screen with the host. Screenshots rejoin_guest_lobby.png,
// rejoin_guest_back.png and the two end screens are left in build/tests/table/online_rejoin/.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/build_tree.h"
#include "lobby/client_process.h"
#include "lobby/server_process.h"

namespace OnlineTableTest {
namespace {

using namespace LobbyTest;

// Waits for one client to end by itself.
bool WaitFor(Client& c, int seconds) {
    std::vector<Client> one{c};
    WaitAll(one, seconds);
    c.status = one.front().status;
    return WIFEXITED(c.status);
}

TEST(OnlineRejoin, AGuestWhoseGameClosedComesBackThroughTheLobbyToItsSeat) {
    ServerProcess server({"--messages-per-second", "100000", "--message-burst", "100000", "--events-per-second", "100000", "--event-burst",
                          "100000"});
    const fs::path work = ZQ::Core::BuildTree::Path("build") / "tests" / "table" / "online_rejoin";
    fs::create_directories(work);
    const char* shots[] = {"rejoin_guest_lobby.png", "rejoin_guest_back.png", "rejoin_guest_end.png", "rejoin_host_end.png"};
    for (const char* shot : shots) fs::remove(work / shot);
    WritePreferences(work / "config_host", Profile("Ana Mesa", "truco_avatar_0005"));
    WritePreferences(work / "config_guest", Profile("Bia Volta", "truco_avatar_0012"));
    const fs::path scripts = ZQ::Core::BuildTree::Path("source") / "tests" / "table";
    const ClientRun fast{"pt_BR", R"({"timeToAutoStart":2,"returnCheckSeconds":1,"serverDealt":false})", {"--speed", "10", "--seed", "9"}};
    Client host = Start("host", scripts / "rejoin_host.script", work / "config_host", work, server.Port(), fast);
    Client first = Start("guest", scripts / "rejoin_guest_leave.script", work / "config_guest", work, server.Port(), fast);
    ASSERT_TRUE(WaitFor(first, 90)) << Read(first.log);
    const std::string firstLog = Read(first.log);
    EXPECT_NE(firstLog.find("Script finished with 0 failure(s)"), std::string::npos) << firstLog;
    Client again = Start("guest_back", scripts / "rejoin_guest_back.script", work / "config_guest", work, server.Port(), fast);
    std::vector<Client> clients{host, again};
    WaitAll(clients, 240);
    for (auto& c : clients) {
        const std::string log = Read(c.log);
        EXPECT_TRUE(WIFEXITED(c.status) && WEXITSTATUS(c.status) == 0) << c.name << " failed:\n" << log;
        EXPECT_NE(log.find("Script finished with 0 failure(s)"), std::string::npos) << c.name;
    }
    const std::string back = Read(clients[1].log);
    EXPECT_NE(back.find("Back to the match of room Mesa Volta"), std::string::npos) << "the lobby did not open the match";
    EXPECT_NE(back.find("Returning Player - Back in the room of a match under way"), std::string::npos);
    const std::string hostLog = Read(clients[0].log);
    EXPECT_NE(hostLog.find("A bot takes the seat"), std::string::npos) << "no bot held the guest's seat";
    EXPECT_NE(hostLog.find("Match Updated for player"), std::string::npos) << "the seat was not given back";
    // The server saw the same player come back to its kept place.
    EXPECT_NE(server.Log().find("rejoined room Mesa Volta"), std::string::npos) << server.Log();
    for (const char* shot : shots) EXPECT_TRUE(fs::exists(work / shot) && fs::file_size(work / shot) > 1000) << shot;
}

}  // namespace
}  // namespace OnlineTableTest
