// Two client programs, offscreen, against a quillo-server program, each driven by its automation
// script: the host makes a private room of two seats; the guest finds it by search, fails with a
// wrong password and joins with the right one; they chat both ways; the full room counts down and
// the start opens the online table on both. The scripts save screenshots of the lobby, the create
// popup, the room and the chat panel into the build tree.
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

TEST(TwoClients, APrivateRoomIsFoundJoinedChattedInAndStartedOnBoth) {
    ServerProcess server;
    const fs::path work = fs::path(LOBBY_TEST_BINARY_DIR) / "two_clients";
    fs::create_directories(work);
    for (const char* shot : {"two_clients_lobby.png", "two_clients_create.png", "two_clients_room.png", "two_clients_chat.png"})
        fs::remove(work / shot);
    WritePreferences(work / "config_host", Profile("Ana Anfitriã", "truco_avatar_0005"));
    WritePreferences(work / "config_guest", Profile("Bia Convidada", "truco_avatar_0012"));
    const fs::path scripts = LOBBY_TEST_SOURCE_DIR;
    std::vector<Client> clients{
        Start("host", scripts / "two_clients_host.script", work / "config_host", work, server.Port()),
        Start("guest", scripts / "two_clients_guest.script", work / "config_guest", work, server.Port()),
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
    for (const char* shot : {"two_clients_lobby.png", "two_clients_create.png", "two_clients_room.png", "two_clients_chat.png"})
        EXPECT_TRUE(fs::exists(work / shot) && fs::file_size(work / shot) > 1000) << shot;
}

}  // namespace
}  // namespace LobbyTest
