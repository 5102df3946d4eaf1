// A cluster for tests: a redis-server and quillo-server nodes as programs on free loopback ports
// (their paths come from the build), with short heartbeats so that a node that dies is gone in
// well under a second. Each process logs to a file of its own in the test's temporary folder.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/build_tree.h"
#include "net/logged_spawn.h"

namespace ClusterTest {

// A port nobody listens on now (the kernel's choice, released at once for the program to take).
inline uint16_t FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("no free port");
    }
    ::close(fd);
    return ntohs(a.sin_port);
}

inline bool Accepting(uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

class Process {
public:
    Process(std::vector<std::string> args, std::string logFile) : _args(std::move(args)), _logFile(std::move(logFile)) {}
    ~Process() {
        Stop(SIGTERM);
        std::remove(_logFile.c_str());
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts the program and waits (a few seconds at most) until it accepts on `port`.
    void Start(uint16_t port) {
        _pid = TestProcesses::SpawnLogged(_args, _logFile, true);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!Accepting(port)) {
            if (std::chrono::steady_clock::now() > until) throw std::runtime_error(_args[0] + " did not start: " + Log());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // SIGKILL: the process dies as a machine that fails would, saying nothing to anyone.
    void Stop(int signal) {
        if (_pid <= 0) return;
        ::kill(_pid, signal);
        int status = 0;
        ::waitpid(_pid, &status, 0);
        _pid = 0;
    }
    std::string Log() const {
        std::ifstream in(_logFile);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::vector<std::string> _args;
    std::string _logFile;
    pid_t _pid = 0;
};

inline std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "quillo-cluster-" + std::to_string(::getpid()) + "-" + name;
}

class Redis {
public:
    Redis() : port(FreePort()), _process({REDIS_SERVER_BIN, "--port", std::to_string(port), "--bind", "127.0.0.1", "--save", "",
                                          "--appendonly", "no", "--daemonize", "no"},
                                         TempPath("redis.log")) {
        std::remove(TempPath("redis.log").c_str());
        _process.Start(port);
    }
    void Stop() { _process.Stop(SIGKILL); }
    void Restart() { _process.Start(port); }
    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port); }
    const uint16_t port;

private:
    Process _process;
};

class Node {
public:
    Node(const std::string& id, const Redis& redis, const std::string& secretFile, std::vector<std::string> extra = {})
        : id(id), port(FreePort()),
          _process(Args(id, redis, secretFile, port, std::move(extra)), TempPath(id + ".log")) {
        std::remove(TempPath(id + ".log").c_str());
        _process.Start(port);
    }
    ~Node() { std::remove(TempPath(id + ".analytics").c_str()); }
    void Kill() { _process.Stop(SIGKILL); }
    // The same node (id, port, settings) started again.
    void Restart() { _process.Start(port); }
    std::string Log() const { return _process.Log(); }
    const std::string id;
    const uint16_t port;

private:
    static std::vector<std::string> Args(const std::string& id, const Redis& redis, const std::string& secretFile, uint16_t port,
                                         std::vector<std::string> extra) {
        // An address given in `extra` replaces the node's own (to send clients where nobody listens).
        bool ownUrl = std::find(extra.begin(), extra.end(), "--public-url") == extra.end();
        std::string url = ownUrl ? "ws://127.0.0.1:" + std::to_string(port) : "";
        std::vector<std::string> args{ZQ::Core::BuildTree::Path("quillo-server").string(), "--address", "127.0.0.1", "--port", std::to_string(port), "--threads", "2",
                                      "--redis", redis.Url(), "--node-id", id,
                    "--cluster-secret-file", secretFile, "--cluster-heartbeat-ms", "100", "--cluster-node-ttl-ms", "1000",
                    "--lobby-update-interval-ms", "10", "--statistics-interval-ms", "200", "--tick-interval-ms", "5",
                    "--analytics-file", TempPath(id + ".analytics"),
                    // The nodes' other files (the accounts database unless a test names its own) stay
                    // with this test program's, not in the user's data folder.
                    "--data-dir", TempPath("data")};
        if (ownUrl) args.insert(args.end(), {"--public-url", url});
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    Process _process;
};

}  // namespace ClusterTest
