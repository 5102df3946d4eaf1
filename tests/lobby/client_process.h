// Client programs started by a test: quillo-truco offscreen with its own preferences folder, an
// automation script and the test's server, its output in a log file; waited for with a bound. The
// scripted runs of the lobby and of the online table share them.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/build_tree.h"

extern char** environ;

namespace LobbyTest {

namespace fs = std::filesystem;

struct Client {
    std::string name;
    pid_t pid = 0;
    int status = -1;
    fs::path log;
};

inline std::string Profile(const std::string& nick, const std::string& avatar) {
    return R"({"_userId":0,"_nickName":")" + nick + R"(","_avatar":")" + avatar + R"(","_customProfile":true})";
}

inline void WritePreferences(const fs::path& dir, const std::string& profile) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string escaped;
    for (char c : profile) escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
    std::ofstream(dir / "preferences.json") << "{\"localPlayer\":\"" << escaped << "\",\"UI-Game-Hint-Show\":1}";
}

// How a client runs: its language (the device's locale), the lobby's timings, its window and
// further options after the script.
struct ClientRun {
    std::string locale = "pt_BR";
    std::string lobbySettings = R"({"timeToAutoStart":10})";
    std::vector<std::string> extraArgs;
    std::string size = "540x960";
};

inline Client Start(const std::string& name, const fs::path& script, const fs::path& config, const fs::path& workDir, int port,
                    const ClientRun& run = {}) {
    Client c{name, 0, -1, workDir / (name + ".log")};
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string kv(*e);
        auto eq = kv.find('=');
        if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    env["SDL_VIDEODRIVER"] = "offscreen";
    env["SDL_AUDIODRIVER"] = "dummy";
    env["QUILLO_ASSETS"] = ZQ::Core::BuildTree::Path("assets").string();
    env["QUILLO_CONFIG_DIR"] = config.string();
    env["QUILLO_SERVER_HOST"] = "127.0.0.1";
    env["QUILLO_SERVER_PORT"] = std::to_string(port);
    // The menu's configuration, version check and analytics follow the server to the test's.
    env.erase("QUILLO_REMOTE_CONFIG_URL");
    env.erase("QUILLO_ANALYTICS_URL");
    env["QUILLO_LOBBY_SETTINGS"] = run.lobbySettings;
    env["LANG"] = run.locale + ".UTF-8";
    env["LANGUAGE"] = run.locale;
    env.erase("LC_ALL");
    std::vector<std::string> envText;
    for (auto& [k, v] : env) envText.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& s : envText) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args{ZQ::Core::BuildTree::Path("quillo-truco").string(), "--software", "--size", run.size, "--script", script.string()};
    args.insert(args.end(), run.extraArgs.begin(), run.extraArgs.end());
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
inline void WaitAll(std::vector<Client>& clients, int seconds) {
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

inline std::string Read(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace LobbyTest
