// quillo-loadtest: N clients over rooms of K players raise events to All at a chosen total rate;
// prints connection time, delivered events per second, relay latency percentiles and the server's
// resident memory (from /proc), idle and under load. Can start the server itself (--server).
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "tools/loadtest/load_clients.h"

namespace {

using namespace std::chrono;

long ResidentKb(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

int SpawnServer(const std::string& binary, uint16_t port) {
    int pid = fork();
    if (pid == 0) {
        // The server logs a line per connection; keep them out of the figures.
        FILE* log = std::fopen("quillo-loadtest-server.log", "w");
        if (log) {
            dup2(fileno(log), STDOUT_FILENO);
            dup2(fileno(log), STDERR_FILENO);
        }
        std::string p = std::to_string(port);
        execl(binary.c_str(), binary.c_str(), "--port", p.c_str(), "--max-connections", "60000", "--max-rooms", "20000",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

double Percentile(const std::vector<uint32_t>& sorted, double p) {
    if (sorted.empty()) return 0;
    auto i = static_cast<std::size_t>(p / 100.0 * static_cast<double>(sorted.size() - 1));
    return sorted[i] / 1000.0;
}

void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

int main(int argc, char** argv) {
    ZQ::LoadTest::LoadPlan plan;
    double seconds = 10, warmup = 2, idle = 3;
    int serverPid = 0;
    std::string serverBinary;
    CLI::App app{"quillo-loadtest: load generator for quillo-server"};
    app.add_option("--host", plan.host, "Server address (loopback)")->capture_default_str();
    app.add_option("--port", plan.port, "Server port")->capture_default_str();
    app.add_option("--clients,-n", plan.clients, "Clients to connect")->capture_default_str();
    app.add_option("--room-size,-k", plan.roomSize, "Players per room")->capture_default_str();
    app.add_option("--rate,-r", plan.eventsPerSecond, "Events raised per second in total, each to All")->capture_default_str();
    app.add_option("--threads", plan.threads, "Client threads")->capture_default_str();
    app.add_option("--seconds", seconds, "Measured seconds of load")->capture_default_str();
    app.add_option("--warmup", warmup, "Seconds of load before measuring")->capture_default_str();
    app.add_option("--idle", idle, "Seconds connected and idle before the idle memory reading")->capture_default_str();
    app.add_option("--server-pid", serverPid, "Pid of a running server, for its memory");
    app.add_option("--server", serverBinary, "Start this quillo-server binary on --port and measure it");
    CLI11_PARSE(app, argc, argv);
    RaiseDescriptorLimit();

    if (!serverBinary.empty()) {
        serverPid = SpawnServer(serverBinary, plan.port);
        std::this_thread::sleep_for(milliseconds(500));
    }
    long baseKb = serverPid ? ResidentKb(serverPid) : -1;

    auto t0 = steady_clock::now();
    ZQ::LoadTest::LoadClients clients(plan);
    clients.Start();
    auto giveUp = t0 + std::chrono::seconds(120);
    while (clients.InRoom() + clients.Failed() < plan.clients && steady_clock::now() < giveUp)
        std::this_thread::sleep_for(milliseconds(5));
    double connectSeconds = duration<double>(steady_clock::now() - t0).count();
    fmt::print("clients in rooms      {} of {} ({} failed) in {:.2f} s ({:.0f} connections/s)\n", clients.InRoom(),
               plan.clients, clients.Failed(), connectSeconds, clients.InRoom() / connectSeconds);

    std::this_thread::sleep_for(duration<double>(idle));
    long idleKb = serverPid ? ResidentKb(serverPid) : -1;
    if (serverPid)
        fmt::print("server memory         {} KB before clients, {} KB with {} idle clients: {:.1f} KB per idle connection\n",
                   baseKb, idleKb, clients.InRoom(), (idleKb - baseKb) / double(std::max(1, clients.InRoom())));

    clients.SetRaising(true);
    std::this_thread::sleep_for(duration<double>(warmup));
    clients.ResetCounters();
    std::this_thread::sleep_for(milliseconds(20));
    auto m0 = steady_clock::now();
    std::this_thread::sleep_for(duration<double>(seconds));
    auto figures = clients.Collect();
    double measured = duration<double>(steady_clock::now() - m0).count();
    clients.SetRaising(false);
    long loadKb = serverPid ? ResidentKb(serverPid) : -1;

    std::sort(figures.latenciesUs.begin(), figures.latenciesUs.end());
    fmt::print("events raised         {:.0f} per second (asked {:.0f}), each to All ({} players)\n", figures.raised / measured,
               plan.eventsPerSecond, plan.roomSize);
    fmt::print("events delivered      {:.0f} per second\n", figures.delivered / measured);
    fmt::print("relay latency         p50 {:.3f} ms  p99 {:.3f} ms  p99.9 {:.3f} ms  max {:.3f} ms  ({} samples)\n",
               Percentile(figures.latenciesUs, 50), Percentile(figures.latenciesUs, 99),
               Percentile(figures.latenciesUs, 99.9), Percentile(figures.latenciesUs, 100), figures.latenciesUs.size());
    if (serverPid) fmt::print("server memory         {} KB under load\n", loadKb);
    fmt::print("clients still in rooms {} ({} failed)\n", figures.connected, figures.failed);

    clients.Stop();
    if (!serverBinary.empty()) {
        kill(serverPid, SIGTERM);
        waitpid(serverPid, nullptr, 0);
    }
    return figures.failed == 0 ? 0 : 1;
}
