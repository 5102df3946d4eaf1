// The client program started on a preferences file of two million keys (a file no game writes, and
// the store never grows one past its bound): the store sets it aside at once instead of reading it
// for hours with SIGTERM queued behind it, the game starts, and SIGTERM ends it as ever.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/build_tree.h"
#include "lobby/client_process.h"

namespace {

namespace fs = std::filesystem;

TEST(ClientStart, AHugePreferencesFileIsSetAsideAndSigtermStillEndsTheGame) {
    const fs::path work = ZQ::Core::BuildTree::Path("build") / "tests" / "app" / "client_start";
    fs::remove_all(work);
    fs::create_directories(work / "config");
    {
        std::ofstream out(work / "config" / "preferences.json");
        out << '{';
        for (int i = 0; i < 2000000; ++i) out << (i ? ",\"k" : "\"k") << i << "\":" << i;
        out << '}';
    }
    std::ofstream(work / "wait.script") << "log started\nwait 600\n";
    std::vector<LobbyTest::Client> clients{LobbyTest::Start("client", work / "wait.script", work / "config", work, 1)};
    LobbyTest::Client& c = clients[0];
    ASSERT_GT(c.pid, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (LobbyTest::Read(c.log).find("Script started") == std::string::npos && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(LobbyTest::Read(c.log).find("Script started"), std::string::npos) << "the game never started";
    kill(c.pid, SIGTERM);
    LobbyTest::WaitAll(clients, 60);
    EXPECT_TRUE(WIFEXITED(c.status)) << LobbyTest::Read(c.log);
    EXPECT_NE(LobbyTest::Read(c.log).find("more than 100000 keys"), std::string::npos);
}

}  // namespace
