// quillo-loadtest: N clients in rooms of K, spread over several processes and threads, raise
// events to All at a chosen total rate; prints connection time, delivered events per second, relay
// latency percentiles, the server's memory (idle and under load) and CPU (user and kernel, busiest
// thread), and how busy the client threads were. Can start the server itself (--server), for
// several thread counts one after the other (--server-threads 1,4), and can step the rate up
// (--rates) to find the most a server delivers with its 99th percentile under a bound.
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <dirent.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/game_version.h"
#include "core/protocol.h"
#include "tools/loadtest/client_fleet.h"

namespace {

using namespace std::chrono;
using ZQ::LoadTest::ClientFleet;
using ZQ::LoadTest::LoadFigures;
using ZQ::LoadTest::LoadPlan;

long ResidentKb(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// User and kernel CPU seconds of a process (or one of its threads) from /proc.
struct CpuTimes {
    double user = 0, system = 0;
};
CpuTimes ReadCpu(const std::string& statPath) {
    std::ifstream in(statPath);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto close = text.rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) fields >> skip;
    double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    unsigned long long user = 0, system = 0;
    fields >> user >> system;
    return {static_cast<double>(user) / ticks, static_cast<double>(system) / ticks};
}

// Nanoseconds a thread has run and has waited, runnable, for a core (/proc/.../schedstat).
std::pair<double, double> ReadSchedule(const std::string& schedstatPath) {
    std::ifstream in(schedstatPath);
    double ran = 0, waited = 0;
    in >> ran >> waited;
    return {ran, waited};
}

std::vector<int> Threads(int pid) {
    std::vector<int> out;
    if (DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/task").c_str())) {
        while (dirent* e = readdir(dir))
            if (e->d_name[0] != '.') out.push_back(std::atoi(e->d_name));
        closedir(dir);
    }
    return out;
}

// The server's CPU over a window: the whole process and its busiest thread.
class ServerCpu {
public:
    explicit ServerCpu(int pid) : _pid(pid) {
        if (pid) Mark();
    }
    void Mark() {
        _start = steady_clock::now();
        _process = ReadCpu(Stat(0));
        _threads.clear();
        _schedules.clear();
        for (int t : Threads(_pid)) {
            _threads.emplace_back(t, ReadCpu(Stat(t)));
            _schedules.push_back(ReadSchedule(Stat(t, "schedstat")));
        }
    }
    // Shares of one core: the process's user and kernel time, and the busiest thread's total.
    std::tuple<double, double, double> Since() const {
        double wall = duration<double>(steady_clock::now() - _start).count();
        CpuTimes now = ReadCpu(Stat(0));
        double busiest = 0;
        for (const auto& [t, before] : _threads) {
            CpuTimes after = ReadCpu(Stat(t));
            busiest = std::max(busiest, (after.user + after.system - before.user - before.system) / wall);
        }
        return {(now.user - _process.user) / wall, (now.system - _process.system) / wall, busiest};
    }
    // The largest share of the window one server thread spent runnable but waiting for a core:
    // on a shared machine, the measure of how much other work stood in the server's way.
    double MostWaited() const {
        double wall = duration<double>(steady_clock::now() - _start).count() * 1e9;
        double most = 0;
        for (std::size_t i = 0; i < _threads.size(); ++i) {
            auto [ran, waited] = ReadSchedule(Stat(_threads[i].first, "schedstat"));
            most = std::max(most, (waited - _schedules[i].second) / wall);
        }
        return most;
    }

private:
    std::string Stat(int thread, const char* file = "stat") const {
        return "/proc/" + std::to_string(_pid) + (thread ? "/task/" + std::to_string(thread) : std::string()) + "/" + file;
    }
    int _pid;
    steady_clock::time_point _start;
    CpuTimes _process;
    std::vector<std::pair<int, CpuTimes>> _threads;
    std::vector<std::pair<double, double>> _schedules;
};

// "0-3,8" to the set of those cores; an empty text leaves the set as it is.
bool ParseCpus(const std::string& text, cpu_set_t& set) {
    CPU_ZERO(&set);
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        auto dash = part.find('-');
        int first = std::atoi(part.substr(0, dash).c_str());
        int last = dash == std::string::npos ? first : std::atoi(part.substr(dash + 1).c_str());
        for (int c = first; c <= last && c < CPU_SETSIZE; ++c) CPU_SET(c, &set);
    }
    return CPU_COUNT(&set) > 0;
}

int SpawnServer(const std::string& binary, uint16_t port, int threads, const std::string& cpus, const std::string& logName) {
    std::fflush(nullptr);
    int pid = fork();
    if (pid == 0) {
        // On a shared machine the server gets cores of its own, apart from the load generator's.
        if (cpu_set_t set; !cpus.empty() && ParseCpus(cpus, set)) sched_setaffinity(0, sizeof set, &set);
        // The server logs a line per connection; keep them out of the figures.
        if (FILE* log = std::fopen(logName.c_str(), "w")) {
            dup2(fileno(log), STDOUT_FILENO);
            dup2(fileno(log), STDERR_FILENO);
        }
        // Every descriptor the server inherits is one a client cannot have.
        close_range(3, ~0U, 0);
        std::string p = std::to_string(port), t = std::to_string(threads);
        // The measured server's files (accounts) are the run's, not those of a server of the user's.
        const std::string data = "/tmp/quillo-loadtest-server-" + std::to_string(getpid());
        execl(binary.c_str(), binary.c_str(), "--port", p.c_str(), "--threads", t.c_str(), "--max-connections", "60000",
              "--max-connections-per-address", "0", "--max-rooms", "20000", "--data-dir", data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

bool Listening(const std::string& host, uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    inet_pton(AF_INET, host.c_str(), &addr.sin_addr);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

// Every connection is a descriptor; ask for as many as the system lets this process have.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

struct Options {
    LoadPlan plan;
    int processes = 2;
    std::vector<double> rates{20000};
    double seconds = 10, warmup = 2, idle = 3, boundMs = 10;
    int serverPid = 0;
    std::string serverBinary, serverCpus;
    std::string logDir;     // where the started servers' logs go
    bool holdsAll = false;  // the --server-pid process serves every port of --ports
    std::vector<int> serverThreads{4};
};

struct Step {
    double asked = 0, raised = 0, delivered = 0, p50 = 0, p99 = 0, p999 = 0, max = 0;
    double user = 0, system = 0, busiestShard = 0, waitedShard = 0, busiestClient = 0, meanClient = 0;
    int failed = 0;
};

Step Measure(ClientFleet& fleet, int serverPid, const Options& o, double rate) {
    fleet.SetRate(rate);
    std::this_thread::sleep_for(duration<double>(o.warmup));
    fleet.ResetCounters();
    ServerCpu cpu(serverPid);
    auto m0 = steady_clock::now();
    std::this_thread::sleep_for(duration<double>(o.seconds));
    LoadFigures f = fleet.Collect();
    double measured = duration<double>(steady_clock::now() - m0).count();
    Step s;
    s.asked = rate;
    s.raised = static_cast<double>(f.raised) / measured;
    s.delivered = static_cast<double>(f.delivered) / measured;
    s.p50 = f.latencies.PercentileMs(50);
    s.p99 = f.latencies.PercentileMs(99);
    s.p999 = f.latencies.PercentileMs(99.9);
    s.max = f.latencies.PercentileMs(100);
    if (serverPid) {
        std::tie(s.user, s.system, s.busiestShard) = cpu.Since();
        s.waitedShard = cpu.MostWaited();
    }
    s.busiestClient = f.busiestThread;
    s.meanClient = f.meanThread;
    s.failed = f.failed;
    return s;
}

void PrintStep(const Step& s, int roomSize) {
    fmt::print("  raised {:>8.0f}/s (asked {:.0f}) to All of {}  delivered {:>8.0f}/s  p50 {:.2f} ms  p99 {:.2f} ms  "
               "p99.9 {:.2f} ms  max {:.2f} ms\n",
               s.raised, s.asked, roomSize, s.delivered, s.p50, s.p99, s.p999, s.max);
    double perDeliveryUs = s.delivered > 0 ? (s.user + s.system) * 1e6 / s.delivered : 0;
    fmt::print("    server cpu {:.0f}% user + {:.0f}% kernel of one core ({:.2f} us per delivery), busiest thread {:.0f}%, most waiting for "
               "a core {:.0f}%;  client threads busiest {:.0f}%, mean {:.0f}%;  failed {}\n",
               s.user * 100, s.system * 100, perDeliveryUs, s.busiestShard * 100, s.waitedShard * 100, s.busiestClient * 100,
               s.meanClient * 100, s.failed);
}

// One server (started here or given): connect everyone, measure idle memory, then each rate.
double RunServer(const Options& o, int threads) {
    int pid = o.serverPid;
    if (!o.serverBinary.empty()) {
        std::string log = o.logDir + "/quillo-loadtest-server-" + std::to_string(threads) + ".log";
        pid = SpawnServer(o.serverBinary, o.plan.port, threads, o.serverCpus, log);
        for (int i = 0; i < 200 && !Listening(o.plan.host, o.plan.port); ++i) std::this_thread::sleep_for(milliseconds(10));
        fmt::print("server: {} with --threads {} (pid {}), its log in {}\n", o.serverBinary, threads, pid, log);
    }
    long baseKb = pid ? ResidentKb(pid) : -1;
    double best = 0;
    {
        ClientFleet fleet(o.plan, o.processes);
        auto t0 = steady_clock::now();
        fleet.Start();
        LoadFigures joined = fleet.Collect();
        double connectSeconds = duration<double>(steady_clock::now() - t0).count();
        fmt::print("  clients in rooms {} of {} ({} failed) in {:.2f} s over {} processes of {} threads\n", joined.connected,
                   o.plan.clients, joined.failed, connectSeconds, o.processes, o.plan.threads);
        fmt::print("  socket open to joinedRoom: p50 {:.2f} ms, p99 {:.2f} ms", joined.joins.PercentileMs(50), joined.joins.PercentileMs(99));
        if (joined.redirected > 0)
            fmt::print("; {} through a redirect: p50 {:.2f} ms, p99 {:.2f} ms", joined.redirected, joined.redirectedJoins.PercentileMs(50),
                       joined.redirectedJoins.PercentileMs(99));
        fmt::print("\n");
        std::this_thread::sleep_for(duration<double>(o.idle));
        if (pid) {
            long idleKb = ResidentKb(pid);
            // With several nodes the pid is one of them, holding its share of the clients.
            int held = o.holdsAll ? joined.connected : joined.connected / static_cast<int>(std::max<std::size_t>(1, o.plan.ports.size()));
            fmt::print("  server memory {} KB before clients, {} KB with {} idle clients: {:.1f} KB per idle connection\n", baseKb,
                       idleKb, held, static_cast<double>(idleKb - baseKb) / std::max(1, held));
        }
        int missedInRow = 0;
        for (double rate : o.rates) {
            Step s = Measure(fleet, pid, o, rate);
            PrintStep(s, o.plan.roomSize);
            bool kept = s.p99 < o.boundMs && s.raised >= 0.97 * rate && s.failed == 0;
            if (kept) best = std::max(best, s.delivered);
            // Past saturation the queues only grow: two steps in a row over the bound end the
            // sweep (one alone may be a passing burst of other work on a shared machine).
            missedInRow = kept ? 0 : missedInRow + 1;
            if (missedInRow == 2) break;
            // Let queues from a step over the bound drain before the next one.
            if (!kept) {
                fleet.SetRate(0);
                std::this_thread::sleep_for(seconds(2));
            }
        }
        if (pid) fmt::print("  server memory {} KB under load\n", ResidentKb(pid));
        fleet.SetRate(0);
    }
    if (!o.serverBinary.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    o.plan.port = 17796;
    o.plan.clients = 10000;
    o.plan.appId = ZQ::Protocol::REALTIME_APP_ID;
    o.plan.appVersion = ZQ::Protocol::REALTIME_VERSION;
    CLI::App app{"quillo-loadtest: load generator for quillo-server"};
    app.set_version_flag("--version", fmt::format("quillo-loadtest {} (Quillo Truco), realtime protocol {}", ZQ::Core::GAME_VERSION,
                                                  ZQ::Protocol::REALTIME_VERSION));
    app.add_option("--host", o.plan.host, "Server address (loopback)")->capture_default_str();
    app.add_option("--port", o.plan.port, "Server port")->capture_default_str();
    app.add_option("--ports", o.plan.ports, "Ports of several cluster nodes on --host: rooms spread over them")->delimiter(',');
    app.add_option("--wave", o.plan.wave, "Connections opened before waiting for the earlier ones (0: one at a time)")
        ->capture_default_str();
    app.add_flag("--join-elsewhere", o.plan.joinElsewhere, "With --ports: a room's other players join it through another node");
    app.add_option("--clients,-n", o.plan.clients, "Clients to connect")->capture_default_str();
    app.add_option("--room-size,-k", o.plan.roomSize, "Players per room")->capture_default_str();
    app.add_option("--rate,--rates,-r", o.rates, "Events raised per second in total, each to All; several: steps up to saturation")
        ->delimiter(',')
        ->capture_default_str();
    app.add_option("--threads", o.plan.threads, "Client threads per client process")->capture_default_str();
    app.add_option("--tick-ms", o.plan.tickMs, "How often each client thread raises its due events")->capture_default_str();
    app.add_option("--processes", o.processes, "Client processes (each holds its share of whole rooms)")->capture_default_str();
    app.add_option("--seconds", o.seconds, "Measured seconds per rate")->capture_default_str();
    app.add_option("--warmup", o.warmup, "Seconds at a rate before measuring")->capture_default_str();
    app.add_option("--idle", o.idle, "Seconds connected and idle before the idle memory reading")->capture_default_str();
    app.add_option("--bound-ms", o.boundMs, "99th-percentile bound a rate must keep")->capture_default_str();
    app.add_option("--server-pid", o.serverPid, "Pid of a running server, for its memory and CPU");
    app.add_flag("--server-holds-all", o.holdsAll, "With --ports: the --server-pid process serves every one of them");
    app.add_option("--server", o.serverBinary, "Start this quillo-server binary on --port and measure it");
    app.add_option("--server-threads", o.serverThreads, "Server threads to run with --server, one after the other")
        ->delimiter(',')
        ->capture_default_str();
    app.add_option("--server-cpus", o.serverCpus, "Cores the started server may run on (as taskset: 0-3,8)");
    std::error_code noTemp;
    o.logDir = (std::filesystem::temp_directory_path(noTemp) / "quillo-loadtest").string();
    app.add_option("--log-dir", o.logDir, "Folder for the started servers' logs (made when missing)")->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    if (!o.serverBinary.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o.logDir, ec);
        if (ec) {
            fmt::print(stderr, "cannot make the log folder {}: {}\n", o.logDir, ec.message());
            return 1;
        }
    }
    RaiseDescriptorLimit();

    std::vector<std::pair<int, double>> results;
    for (int threads : o.serverBinary.empty() ? std::vector<int>{0} : o.serverThreads) results.emplace_back(threads, RunServer(o, threads));
    fmt::print("most delivered per second with p99 under {} ms:", o.boundMs);
    for (auto [threads, best] : results) fmt::print("  {} thread(s): {:.0f}", threads, best);
    if (results.size() == 2 && results[0].second > 0) fmt::print("  (x{:.2f})", results[1].second / results[0].second);
    fmt::print("\n");
    return 0;
}
