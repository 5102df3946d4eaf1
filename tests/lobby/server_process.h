// A quillo-server program started for a test on a free loopback port (the program's path comes
// from the build), with the lobby flushed every few milliseconds; stopped with SIGTERM at the end.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/build_tree.h"
#include "net/logged_spawn.h"

namespace LobbyTest {

class ServerProcess {
public:
    // `launcher`, when given, runs the program (its own arguments first), as `prlimit` does.
    explicit ServerProcess(std::vector<std::string> extra = {}, std::vector<std::string> launcher = {}) {
        static int count = 0;
        _logFile = ::testing::TempDir() + "quillo-server-" + std::to_string(::getpid()) + "-" + std::to_string(++count) + ".log";
        std::vector<std::string> args = std::move(launcher);
        args.insert(args.end(), {ZQ::Core::BuildTree::Path("quillo-server").string(), "--address", "127.0.0.1", "--port", "0", "--lobby-update-interval-ms", "10",
                                      "--statistics-interval-ms", "200", "--tick-interval-ms", "5",
                                      "--analytics-file", _logFile + ".analytics",
                                      // Accounts in a database of this server's own.
                                      "--database", DatabaseFile(), "--pending-matches-dir", _logFile + ".pending"});
        args.insert(args.end(), extra.begin(), extra.end());
        _pid = TestProcesses::SpawnLogged(std::move(args), _logFile, false);
        _port = ReadPort();
        if (_port == 0) {
            Stop();
            throw std::runtime_error("quillo-server did not say where it listens: " + Log());
        }
    }
    ~ServerProcess() {
        Stop();
        std::remove(_logFile.c_str());
        std::remove((_logFile + ".analytics").c_str());
        for (const char* end : {"", "-wal", "-shm"}) std::remove((DatabaseFile() + end).c_str());
        std::filesystem::remove_all(_logFile + ".pending");
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int Port() const { return _port; }
    std::string DatabaseFile() const { return _logFile + ".db"; }
    std::string Log() const {
        std::ifstream in(_logFile);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    int ReadPort() {
        static const std::regex LISTENING(R"(listening on [0-9.]+:(\d+))");
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            std::string log = Log();
            std::smatch m;
            if (std::regex_search(log, m, LISTENING)) return std::stoi(m[1].str());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 0;
    }

public:
    // The server goes away (as a server that falls over would, for its clients); also at the end.
    void Stop() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            int status = 0;
            waitpid(_pid, &status, 0);
            _pid = 0;
        }
    }

    pid_t Pid() const { return _pid; }
    // Waits for the program to end (after a signal the test sent itself); returns its wait status.
    int Wait() {
        int status = 0;
        if (_pid > 0) waitpid(_pid, &status, 0);
        _pid = 0;
        return status;
    }

private:

    pid_t _pid = 0;
    int _port = 0;
    std::string _logFile;
};

}  // namespace LobbyTest
