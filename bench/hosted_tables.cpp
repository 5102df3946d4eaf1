// quillo-hosted-bench: what the tables the server holds cost one node. It starts quillo-server
// and plays many four-seat matches in rooms the server deals at a person's pace: one player per
// match is a whole client (its seat decided by the Normal bot after a pause of 1.5 to 2.5 s), and
// the three other players leave on the start signal, so the server's table plays their seats as
// bots (its own work, the heavier share). Over a window it prints the tables' own CPU time (the
// server's counter, without the relay of what they send), the whole server's CPU and memory, the
// actions per second, and two latencies: from a player's action reaching its table to the table
// passing it on (the server's), and from the player's client sending it to the client hearing it
// back (the whole round trip).
//
//   quillo-hosted-bench --server build/src/server/quillo-server --matches 10000 --server-threads 4
#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <fmt/format.h>

#include "core/log.h"
#include "core/random.h"
#include "core/routines.h"
#include "engine/game_setup.h"
#include "net/controller/network_controller.h"
#include "process_stat.h"
#include "tools/sim/online_match_driver.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* TOKEN = "hosted-bench-console-token";

int FreePort() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor a(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return a.local_endpoint().port();
}

// GET /metrics of the server, as name -> value (the first sample of each name, and the quantiles).
std::map<std::string, double> Metrics(int port) {
    namespace beast = boost::beast;
    namespace http = beast::http;
    std::map<std::string, double> out;
    try {
        boost::asio::io_context io;
        boost::asio::ip::tcp::resolver resolver(io);
        beast::tcp_stream stream(io);
        stream.connect(resolver.resolve("127.0.0.1", std::to_string(port)));
        http::request<http::string_body> req{http::verb::get, "/metrics", 11};
        req.set(http::field::host, "127.0.0.1");
        req.set(http::field::authorization, std::string("Bearer ") + TOKEN);
        http::write(stream, req);
        beast::flat_buffer buffer;
        http::response<http::string_body> res;
        http::read(stream, buffer, res);
        std::istringstream lines(res.body());
        for (std::string line; std::getline(lines, line);) {
            if (line.empty() || line[0] == '#') continue;
            const auto space = line.rfind(' ');
            if (space == std::string::npos) continue;
            out.emplace(line.substr(0, space), std::atof(line.c_str() + space + 1));
        }
    } catch (const std::exception&) {
    }
    return out;
}

long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

pid_t Spawn(const std::vector<std::string>& args, bool quiet) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (quiet) {
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0].c_str(), &files, nullptr, argv.data(), environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

// As many descriptors as the system lets this process (and its children) have.
void RaiseDescriptors() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    rlimit wanted{200000, 200000};
    if (setrlimit(RLIMIT_NOFILE, &wanted) != 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

struct Latencies {
    std::mutex mutex;
    std::vector<double> roundTripsMs;
};

// One client process's share: its matches started at an even pace, polled on a few threads.
int RunClients(int port, int matches, int threads, int firstMatch, double rampPerSecond, double seconds, bool probe) {
    ZQ::Core::Log::SetConsoleEnabled(false);
    ZQ::GameSetup::TeamsSettings();
    Norvane::Multiplayer::NetworkController anchor;  // the process's one instance, made before the threads
    Latencies latencies;
    std::atomic<int> next{0};
    std::atomic<int> finished{0};
    const auto start = Clock::now();
    auto worker = [&](int) {
        auto& scheduler = ZQ::Core::Scheduler::Main();
        scheduler.Reset();
        std::vector<std::unique_ptr<ZQ::Sim::OnlineMatchDriver>> drivers;
        std::map<const Norvane::Multiplayer::RealtimeClient*, std::deque<Clock::time_point>> sent;
        auto last = Clock::now();
        while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
            // Started at the ramp's pace (a room holds four connections only while it fills), and a
            // finished match is followed by a new one, so as many are under way all through the window.
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            while (next.load() < std::min<double>(matches, elapsed * rampPerSecond) + finished.load()) {
                const int i = next++;
                ZQ::Sim::OnlineMatchConfig c;
                c.port = port;
                c.seats = 4;
                c.sets = 5;
                c.roomName = fmt::format("bench-{}-{}", getpid(), i);
                c.playerPause = {1.5f, 2.5f};
                c.leaveAtStart = 3;
                c.stuckSeconds = 1e9f;
                c.matchIndex = firstMatch + i;
                drivers.push_back(std::make_unique<ZQ::Sim::OnlineMatchDriver>(c));
                auto& client = drivers.back()->ClientAt(0).network->Client();
                client.onRaised = [&sent, &client](uint8_t code) {
                    if (code >= 13 && code <= 17) sent[&client].push_back(Clock::now());
                };
                drivers.back()->onEventReceived = [&sent, &latencies](ZQ::Sim::OnlineMatchDriver::Client& who, const Norvane::Multiplayer::EventData& e) {
                    auto& receiver = who.network->Client();
                    if (e.Code < 13 || e.Code > 17 || e.Sender != receiver.LocalPlayer().ActorNumber) return;
                    auto& queue = sent[&receiver];
                    if (queue.empty()) return;
                    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - queue.front()).count();
                    queue.pop_front();
                    std::lock_guard lock(latencies.mutex);
                    latencies.roundTripsMs.push_back(ms);
                };
            }
            for (auto& d : drivers) d->Poll();
            for (auto it = drivers.begin(); it != drivers.end();) {
                if ((*it)->Finished()) {
                    ++finished;
                    it = drivers.erase(it);
                } else {
                    ++it;
                }
            }
            const auto now = Clock::now();
            const float dt = std::min(0.05f, std::chrono::duration<float>(now - last).count());
            last = now;
            scheduler.Tick(dt, dt);
            // The load's clients poll at a game's frame rate, which keeps their many links cheap;
            // the probe's few poll at once, so its round trips are the server's.
            std::this_thread::sleep_for(std::chrono::milliseconds(probe ? 1 : 16));
        }
        drivers.clear();
        scheduler.Reset();
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker, t);
    worker(0);
    for (auto& t : pool) t.join();
    std::lock_guard lock(latencies.mutex);
    auto& v = latencies.roundTripsMs;
    std::sort(v.begin(), v.end());
    auto q = [&](double f) { return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<std::size_t>(f * static_cast<double>(v.size())))]; };
    // The parent reads one line per client process.
    std::printf("%s %zu %.3f %.3f %.3f %d\n", probe ? "PROBE" : "LOAD", v.size(), q(0.5), q(0.99), q(0.999), finished.load());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"quillo-hosted-bench: what the tables of the rooms the server deals cost one node"};
    std::string server;
    int matches = 10000, serverThreads = 4, processes = 4, threads = 2;
    double warmup = 90, window = 60, ramp = 250;
    int clientPort = 0, clientMatches = 0, clientFirst = 0, probes = 20;
    bool clientProbe = false;
    double clientSeconds = 0;
    app.add_option("--server", server, "the quillo-server program")->required();
    app.add_option("--matches", matches, "four-seat matches hosted at once");
    app.add_option("--server-threads", serverThreads, "the server's event loops");
    app.add_option("--processes", processes, "client processes");
    app.add_option("--threads", threads, "threads per client process");
    app.add_option("--ramp", ramp, "matches started per second, in all");
    app.add_option("--warmup", warmup, "seconds before the window (every match started and under way)");
    app.add_option("--window", window, "seconds measured");
    app.add_option("--probes", probes, "matches more, played by a process of their own that the load does not slow down");
    app.add_option("--client-port", clientPort)->group("");
    app.add_option("--client-matches", clientMatches)->group("");
    app.add_option("--client-first", clientFirst)->group("");
    app.add_option("--client-seconds", clientSeconds)->group("");
    app.add_flag("--client-probe", clientProbe)->group("");
    CLI11_PARSE(app, argc, argv);
    RaiseDescriptors();
    if (clientPort > 0) return RunClients(clientPort, clientMatches, threads, clientFirst, ramp / processes, clientSeconds, clientProbe);

    const int port = FreePort();
    const pid_t serverPid = Spawn({server, "--port", std::to_string(port), "--threads", std::to_string(serverThreads), "--console-token", TOKEN,
                                   "--messages-per-second", "1000000", "--message-burst", "1000000", "--events-per-second", "1000000",
                                   "--event-burst", "1000000", "--max-connections", "190000", "--max-connections-per-address", "0", "--max-rooms", std::to_string(matches + 100),
                                   "--database", "", "--analytics-file", "/dev/null"},
                                  true);
    if (serverPid <= 0) return std::fprintf(stderr, "the server did not start\n"), 1;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long idleKb = ResidentKb(serverPid);
    const double total = warmup + window + 5;
    std::vector<std::pair<pid_t, FILE*>> clients;
    for (int p = 0; p < processes; ++p) {
        const int share = matches / processes + (p < matches % processes ? 1 : 0);
        const std::string cmd = fmt::format("{} --server {} --client-port {} --client-matches {} --client-first {} --client-seconds {} --threads {} "
                                            "--ramp {} --processes {}",
                                            argv[0], server, port, share, p * (matches / processes + 1), total, threads, ramp, processes);
        clients.push_back({0, popen(cmd.c_str(), "r")});
    }
    if (probes > 0) {
        const std::string cmd = fmt::format("{} --server {} --client-port {} --client-matches {} --client-first {} --client-seconds {} --threads 1 "
                                            "--ramp 2 --processes 1 --client-probe",
                                            argv[0], server, port, probes, matches + processes, total);
        clients.push_back({0, popen(cmd.c_str(), "r")});
    }
    // How the tables fill, on the error stream: a run that does not reach its matches shows where it stalls.
    for (double waited = 0; waited < warmup; waited += 10) {
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(10.0, warmup - waited)));
        const auto m = Metrics(port);
        std::fprintf(stderr, "%4.0f s: %.0f tables, %.0f connections\n", waited + 10, m.count("quillo_tables") ? m.at("quillo_tables") : 0.0,
                     m.count("quillo_realtime_connections") ? m.at("quillo_realtime_connections") : 0.0);
    }
    const auto before = Metrics(port);
    const double cpuBefore = QuilloBench::CpuSeconds(serverPid);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(window));
    const auto after = Metrics(port);
    const double cpuAfter = QuilloBench::CpuSeconds(serverPid);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const long busyKb = ResidentKb(serverPid);

    // The round trips: the worst process's quantiles, of the load's processes and of the probe.
    struct Trips {
        std::size_t samples = 0;
        double p50 = 0, p99 = 0, p999 = 0;
    } load, probe;
    for (auto& [pid, pipe] : clients) {
        char line[256] = {}, kind[16] = {};
        while (fgets(line, sizeof(line), pipe)) {
            std::size_t n = 0;
            double a = 0, b = 0, c = 0;
            int done = 0;
            if (std::sscanf(line, "%15s %zu %lf %lf %lf %d", kind, &n, &a, &b, &c, &done) != 6) continue;
            Trips& t = std::string(kind) == "PROBE" ? probe : load;
            t.samples += n;
            t.p50 = std::max(t.p50, a), t.p99 = std::max(t.p99, b), t.p999 = std::max(t.p999, c);
        }
        pclose(pipe);
    }
    for (const auto& [name, value] : after)
        if (name.rfind("quillo_connections_closed_total", 0) == 0 || name.rfind("quillo_events_shed_total", 0) == 0)
            std::fprintf(stderr, "%s %.0f\n", name.c_str(), value);
    kill(serverPid, SIGTERM);
    waitpid(serverPid, nullptr, 0);

    auto delta = [&](const char* name) { return after.count(name) && before.count(name) ? after.at(name) - before.at(name) : 0.0; };
    const double tables = after.count("quillo_tables") ? after.at("quillo_tables") : 0;
    std::printf("hosted tables           %.0f (of %d matches asked for)\n", tables, matches);
    std::printf("events relayed          %.0f /s\n", delta("quillo_events_relayed_total") / seconds);
    std::printf("tables' own CPU         %.3f cores\n", delta("quillo_table_cpu_seconds_total") / seconds);
    std::printf("server's whole CPU      %.3f cores\n", (cpuAfter - cpuBefore) / seconds);
    std::printf("server memory           %.1f MB idle, %.1f MB hosting: %.1f KB per hosted match\n", idleKb / 1024.0, busyKb / 1024.0,
                tables > 0 ? (busyKb - idleKb) / tables : 0.0);
    std::printf("action at the table     p50 %.3f ms, p99 %.3f ms, p99.9 %.3f ms (arrival to passed on, since the start)\n",
                after.count("quillo_table_action_latency_seconds{quantile=\"0.5\"}") ? after.at("quillo_table_action_latency_seconds{quantile=\"0.5\"}") * 1e3 : 0,
                after.count("quillo_table_action_latency_seconds{quantile=\"0.99\"}") ? after.at("quillo_table_action_latency_seconds{quantile=\"0.99\"}") * 1e3 : 0,
                after.count("quillo_table_action_latency_seconds{quantile=\"0.999\"}") ? after.at("quillo_table_action_latency_seconds{quantile=\"0.999\"}") * 1e3 : 0);
    std::printf("action round trip       p50 %.2f ms, p99 %.2f ms, p99.9 %.2f ms over %zu actions (the load's clients: sends it, hears it back)\n",
                load.p50, load.p99, load.p999, load.samples);
    std::printf("probe round trip        p50 %.2f ms, p99 %.2f ms, p99.9 %.2f ms over %zu actions (%d matches of a process of their own)\n",
                probe.p50, probe.p99, probe.p999, probe.samples, probes);
    return 0;
}
