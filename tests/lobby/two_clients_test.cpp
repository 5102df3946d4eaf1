// Two client programs, offscreen, against a quillo-server program, each driven by its automation
// script: the host makes a private room of two seats; the guest finds it by search, fails with a
// wrong password and joins with the right one; they chat both ways; the full room counts down and
// the start reaches the match hook on both. The scripts save screenshots of the lobby, the create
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

#include "server_process.h"

namespace LobbyTest {
namespace {

namespace fs = std::filesystem;

struct Client {
    std::string name;
    pid_t pid = 0;
    int status = -1;
    fs::path log;
};

std::string Profile(const std::string& nick, const std::string& avatar) {
    return R"({"_userId":0,"_nickName":")" + nick + R"(","_avatar":")" + avatar + R"(","_customProfile":true})";
}

void WritePreferences(const fs::path& dir, const std::string& profile) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string escaped;
    for (char c : profile) escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
    std::ofstream(dir / "preferences.json") << "{\"localPlayer\":\"" << escaped << "\",\"UI-Game-Hint-Show\":1}";
}

Client Start(const std::string& name, const fs::path& script, const fs::path& config, const fs::path& workDir, int port) {
    Client c{name, 0, -1, workDir / (name + ".log")};
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string kv(*e);
        auto eq = kv.find('=');
        if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    env["SDL_VIDEODRIVER"] = "offscreen";
    env["SDL_AUDIODRIVER"] = "dummy";
    env["QUILLO_ASSETS"] = QUILLO_ASSETS_DIR;
    env["QUILLO_CONFIG_DIR"] = config.string();
    env["QUILLO_SERVER_HOST"] = "127.0.0.1";
    env["QUILLO_SERVER_PORT"] = std::to_string(port);
    // The menu's configuration, version check and analytics follow the server to the test's.
    env.erase("QUILLO_REMOTE_CONFIG_URL");
    env.erase("QUILLO_ANALYTICS_URL");
    env["QUILLO_LOBBY_SETTINGS"] = R"({"timeToAutoStart":10})";
    env["LANG"] = "pt_BR.UTF-8";
    env["LANGUAGE"] = "pt_BR";
    std::vector<std::string> envText;
    for (auto& [k, v] : env) envText.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& s : envText) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args{QUILLO_CLIENT_BIN, "--software", "--size", "540x960", "--script", script.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, c.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    int rc = posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(rc, 0) << "cannot start " << name;
    return c;
}

// Waits for every client, killing what is still running after the limit.
void WaitAll(std::vector<Client>& clients, int seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        bool running = false;
        for (auto& c : clients) {
            if (c.pid <= 0 || c.status != -1) continue;
            int status = 0;
            if (waitpid(c.pid, &status, WNOHANG) == c.pid) c.status = status;
            else running = true;
        }
        if (!running) return;
        if (std::chrono::steady_clock::now() > until) {
            for (auto& c : clients)
                if (c.status == -1 && c.pid > 0) {
                    kill(c.pid, SIGKILL);
                    waitpid(c.pid, &c.status, 0);
                    ADD_FAILURE() << c.name << " did not finish in " << seconds << " s";
                }
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string Read(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
