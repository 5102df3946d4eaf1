/*
 * Plays a batch of online matches and adds up how they went. The run uses servers already
 * listening or starts a child server of its own, then divides the matches over threads. On each
 * thread one loop polls several match drivers and ticks that thread's scheduler. A shared atomic
 * counter hands out match indexes, and finished matches are added to totals under a mutex. After
 * the threads are joined, ratings are read while the server still runs, and its log is turned into
 * the trace only after it has stopped. The command-line options, the two report formats and the
 * exit code are made here too.
 */
#include "tools/sim/online_sim.h"

#include <CLI/CLI.hpp>
#include <arpa/inet.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "core/log.h"
#include "core/random.h"
#include "core/routines.h"
#include "engine/game_setup.h"
#include "net/controller/network_controller.h"
#include "tools/sim/online_match_driver.h"
#include "tools/sim/sim_players.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the child
// server inherits the simulator's environment.
extern char** environ;

namespace ZQ::Sim {
namespace {

using Clock = std::chrono::steady_clock;

// A port nobody listens on now; the server is started on it at once.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    int port = 0;
    // sin_port is still 0 here, which asks the system to pick a free port, and getsockname then
    // tells which one it picked. If either call fails, port stays 0, which StartOnce takes as a
    // failure.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// Tells whether a TCP connection to the loopback port is accepted now. The connection is closed at
// once, so a server being probed sees a client that comes and goes without a word.
bool Listening(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return ok;
}

// The simulator's own quillo-server: a child process on a free loopback port, its output
// discarded, stopped when the run ends. Its per-connection limits are lifted: the clients' clocks
// run many times faster than a person plays.
class ServerProcess {
public:
    // The tables it holds keep the clients' pace, and write the turns they deal to `matchLog`.
    // A port taken by someone else between our look and the server's start makes the server stop:
    // it is started again on another port, a few times.
    bool Start(const std::string& path, float timeScale, const std::string& matchLog) {
        // Each attempt asks for a new port. A server that keeps running but never listens costs 10
        // seconds an attempt, so 50 seconds pass before the caller hears false.
        for (int attempt = 0; attempt < START_ATTEMPTS; ++attempt)
            if (StartOnce(path, timeScale, matchLog)) return true;
        return false;
    }
    // One attempt: true once the port accepts a connection. Whenever it returns false, _pid is
    // back at 0, so the next attempt leaves no child behind. Call it only while no child is
    // running, since the spawn overwrites _pid.
    bool StartOnce(const std::string& path, float timeScale, const std::string& matchLog) {
        _port = FreePort();
        if (_port == 0) return false;
        // Named by process id, so simulators running side by side on one machine keep apart.
        // Repeated attempts use the same folder, and two ServerProcess objects in one process
        // would share it.
        _dataDir = (std::filesystem::temp_directory_path() / ("quillo-sim-server-" + std::to_string(::getpid()))).string();
        std::vector<std::string> args = {path,
                                         "--address", "127.0.0.1",
                                         "--port", std::to_string(_port),
                                         "--messages-per-second", "1000000", "--message-burst", "1000000",
                                         "--events-per-second", "1000000", "--event-burst", "1000000",
                                         "--table-time-scale", fmt::format("{}", timeScale),
                                         "--analytics-file", "/dev/null",
                                         // Its other files (accounts) are the run's alone, and go with the system's temporary ones.
                                         "--data-dir", _dataDir};
        // The log the simulator was asked for, where it was asked for (the server takes a relative
        // name inside its data folder).
        if (!matchLog.empty()) args.insert(args.end(), {"--match-log", std::filesystem::absolute(matchLog).string()});
        // argv holds pointers into the strings of args, so args must be complete before this loop
        // and stay untouched until the spawn. The closing null marks the end of the list.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        // These redirections happen in the child only; the simulator keeps its own standard output
        // for the results.
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // posix_spawn does not search PATH, so a bare file name is looked for in the working
        // directory. The result is an error number, not -1 with errno.
        const int rc = posix_spawn(&_pid, path.c_str(), &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        if (rc != 0) {
            // After a failed spawn the content of _pid is unspecified, and Stop must not signal
            // whatever it holds.
            _pid = 0;
            return false;
        }
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < until) {
            if (Listening(_port)) return true;
            int status = 0;
            // With WNOHANG the call gives 0 while the child runs, and its id once it has ended and
            // been reaped. The system may reuse the id from then on, so it is forgotten here and
            // Stop will not signal it.
            if (::waitpid(_pid, &status, WNOHANG) == _pid) {
                _pid = 0;  // it stopped at once
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Still running but not listening after 10 seconds: it is ended and reaped before another
        // attempt.
        Stop();
        return false;
    }
    ~ServerProcess() {
        Stop();
        // The run's own files (its accounts) go with it.
        std::error_code ignored;
        // Removed only after Stop has waited for the server, which could otherwise still write
        // here. The error code keeps a file that cannot be deleted from throwing out of the
        // destructor.
        if (!_dataDir.empty()) std::filesystem::remove_all(_dataDir, ignored);
    }
    // Asks the server to end and blocks until it has. Run relies on that wait to read a finished
    // match log. Calling it again does nothing, as _pid is then 0.
    void Stop() {
        // An id of 0 would make kill signal the simulator's whole process group, and -1 every
        // process it may signal.
        if (_pid <= 0) return;
        ::kill(_pid, SIGTERM);
        int status = 0;
        ::waitpid(_pid, &status, 0);
        _pid = 0;
    }
    int Port() const { return _port; }

private:
    static constexpr int START_ATTEMPTS = 5;
    pid_t _pid = 0;
    int _port = 0;
    std::string _dataDir;
};

// What the threads add their finished matches to, under the mutex. Run reads it without the lock,
// but only after joining them.
struct Totals {
    std::mutex mutex;
    OnlineSimStats stats;
    // One entry per match, in the order matches finish, which varies with several threads; Run
    // sorts them by match index.
    std::vector<std::vector<std::string>> traces;
};

// Names this run's rooms apart from another run's on the same server, whatever the seeds: from
// the system's entropy, so the game's seeded random sequence is left alone.
std::string RunId() {
    std::random_device entropy;
    return fmt::format("{:08x}", entropy());
}

// What the threads of one run share.
struct RunShared {
    std::string runId;
    // The next match index to hand out. It runs past the number of matches asked for, because a
    // thread learns that none are left by drawing an index too high.
    std::atomic<long long> next{0};
    std::atomic<bool> abandoned{false};  // the server did not answer: no more matches are begun
};

// One thread's share of the run: up to `slots` matches at once, polled together, on one clock.
void RunThread(const SimOptions& options, const OnlineSimOptions& online, const std::vector<int>& ports, int slots,
               RunShared& shared, Totals& totals, bool trace, SimPlayers* players) {
    auto& scheduler = Core::Scheduler::Main();
    scheduler.Reset();
    scheduler.SetTimeScale(online.timeScale);
    std::vector<std::unique_ptr<OnlineMatchDriver>> running;
    std::map<const OnlineMatchDriver*, std::vector<int>> seated;  // each match's players, with accounts
    // Begins the next match on this thread, or returns false when the indexes are used up or the
    // run is abandoned. The atomic increment keeps two threads from playing the same index.
    auto startOne = [&]() -> bool {
        if (shared.abandoned) return false;
        const long long index = shared.next++;
        if (index >= options.matches) return false;
        OnlineMatchConfig config;
        // The list must not be empty. Run makes sure of it by falling back to the single port.
        config.port = ports.front();
        config.ports = ports;
        // HostedTrace reads the match index back from the digits after the last dash, so the index
        // must stay last: "sim-7-0a1b2c3d-12" is match 12.
        config.roomName = fmt::format("sim-{}-{}-{}", options.seed, shared.runId, index);
        config.giveUpSeconds = online.giveUpSeconds;
        config.seats = options.seats;
        config.sets = options.sets;
        config.deck = options.deck;
        config.ironHand = options.ironHand;
        config.dropRate = online.dropRate;
        config.leaveRate = online.leaveRate;
        config.serverDeals = online.dealtBy != "player";
        config.trace = trace;
        // Being set is enough, even to an empty value.
        config.diagnose = std::getenv("QUILLO_SIM_DIAGNOSE") != nullptr;
        config.matchIndex = index;
        // The seed depends on the run's seed and the match index, not on the thread that took the
        // match: seed 2 and match 5 give 2000011. It is set before players are taken and the
        // driver is built.
        Core::Random::Seed(options.seed * 1000003ull + static_cast<std::uint64_t>(index));
        std::vector<int> taken = players ? players->Take(options.seats) : std::vector<int>{};
        // Keys are added in the order of the players taken, so client i signs in as taken[i].
        for (int p : taken) config.accountKeys.push_back(players->KeyOf(p));
        running.push_back(std::make_unique<OnlineMatchDriver>(config));
        if (players) seated[running.back().get()] = std::move(taken);
        return true;
    };
    // Fills the slots, stopping at the first refusal when there are fewer matches than slots.
    while (static_cast<int>(running.size()) < slots && startOne()) {
    }
    auto last = Clock::now();
    while (!running.empty()) {
        for (auto& d : running) d->Poll();
        for (auto it = running.begin(); it != running.end();) {
            if (!(*it)->Finished()) {
                ++it;
                continue;
            }
            // A few more polls let the clients' goodbyes reach the server.
            for (int i = 0; i < 3; ++i) (*it)->Poll();
            // A reference into the driver, valid until the erase below. It is taken after the
            // extra polls, so it includes whatever they changed.
            const auto& s = (*it)->Stats();
            {
                std::lock_guard lock(totals.mutex);
                auto& t = totals.stats;
                ++t.matches;
                t.completed += s.completed ? 1 : 0;
                t.stuck += s.stuck ? 1 : 0;
                t.desyncs += s.desyncs;
                t.forks += s.forks;
                t.drops += s.drops;
                t.rejoins += s.rejoins;
                t.takeovers += s.takeovers;
                t.turns += s.turns;
                t.unreachable += s.unreachable ? 1 : 0;
                if (trace) totals.traces.push_back(s.trace);
            }
            // One match that could not reach the server stops all threads from beginning new ones;
            // those under way are still played out.
            if (s.unreachable) shared.abandoned = true;
            if (players) {
                players->Finish(seated[it->get()], s);
                // The key is the driver's address, which a later driver may get again, so the
                // entry goes before the driver does.
                seated.erase(it->get());
            }
            // Erasing comes before starting the next match. The thread thus stays within its
            // slots, and the new driver fits in the capacity just freed without reallocating the
            // vector.
            it = running.erase(it);
            startOne();
        }
        const auto now = Clock::now();
        // A slow frame never jumps the clock by more than 50 ms: timers run out only when the
        // players really had the time.
        const float dt = std::min(0.05f, std::chrono::duration<float>(now - last).count());
        // Time beyond the cap is dropped, not made up later: a frame of 200 ms counts as 50 ms and
        // the next one is measured from here.
        last = now;
        scheduler.Tick(dt, dt);
        // Keeps the loop from spinning, and leaves processor time to the server, which may share
        // the machine.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // The loop ends only with no driver left, so none outlives the state cleared here.
    scheduler.Reset();
}

}  // namespace

// The options write straight into `o`, which must therefore outlive the parsing. Range checks on
// one value are made here; rules that join several options, such as accounts against parallel
// matches and seats, are checked in Run.
void AddOnlineOptions(CLI::App& app, OnlineSimOptions& o) {
    app.add_flag("--online", o.online, "every seat its own client of a real quillo-server");
    app.add_option("--server", o.serverPath, "start this quillo-server on a free loopback port (--online)");
    app.add_option("--port", o.port, "use the quillo-server already running on this loopback port (--online)");
    // The delimiter allows "--ports 7770,7771" to give two entries.
    app.add_option("--ports", o.ports, "use the running nodes of a cluster on these loopback ports, each match's clients spread over them (--online)")
        ->delimiter(',');
    app.add_option("--parallel", o.parallel, "online matches played at once")->check(CLI::Range(1, 1000));
    app.add_option("--time-scale", o.timeScale, "the clients' clocks run this many times faster")->check(CLI::Range(0.1f, 1000.0f));
    app.add_option("--drop-rate", o.dropRate, "after each turn, the chance a client loses its connection")->check(CLI::Range(0.0, 1.0));
    app.add_option("--leave-rate", o.leaveRate, "after each turn, the chance a client leaves for good")->check(CLI::Range(0.0, 1.0));
    app.add_option("--give-up-after", o.giveUpSeconds, "real seconds a client keeps trying to reach the server or its room (--online)")
        ->check(CLI::Range(0.1f, 3600.0f));
    app.add_option("--accounts", o.accounts,
                   "rated matches among this many simulated players, each signed in to an account of its own for the whole run "
                   "(at least --parallel times --seats; --online, dealt by the server)")
        ->check(CLI::Range(0, 100000));
    app.add_option("--accounts-report", o.accountsReport, "write the rated matches and the players' ratings to FILE as JSON (--accounts)");
    app.add_option("--dealt-by", o.dealtBy,
                   "who deals the rooms: the server (it holds the table; a running server needs --table-time-scale equal to --time-scale) "
                   "or the master player's client")
        ->check(CLI::IsMember({"server", "player"}));
}

// The server's log of the turns it dealt, as the simulator's trace: each room's name gives its
// match's index.
std::vector<std::vector<std::string>> HostedTrace(const std::string& path) {
    // Ordered by match index, while the lines of one match keep the order they have in the log.
    std::map<long long, std::vector<std::string>> byMatch;
    std::ifstream in(path);
    for (std::string text; std::getline(in, text);) {
        // Parsing without exceptions: a line that is not valid JSON comes back as a discarded
        // value, fails the object test and is skipped.
        auto line = nlohmann::ordered_json::parse(text, nullptr, false);
        if (!line.is_object()) continue;
        const std::string room = line.value("room", "");
        const auto dash = room.rfind('-');
        if (dash == std::string::npos) continue;
        const long long index = std::atoll(room.c_str() + dash + 1);
        // The room name contains the run's random id. Replacing it with the index keeps that id
        // out of the trace.
        line.erase("room");
        line["match"] = index;
        line["online"] = true;
        byMatch[index].push_back(line.dump());
    }
    std::vector<std::vector<std::string>> traces;
    for (auto& [index, lines] : byMatch) traces.push_back(std::move(lines));
    return traces;
}

// Runs the whole batch and returns its totals. Options that do not fit together, or a server that
// will not start, are logged and give an empty result before any match begins. A null `trace`
// means no turns are collected.
OnlineSimStats OnlineSim::Run(const SimOptions& options, const OnlineSimOptions& online, std::vector<std::string>* trace) {
    // Declared first so that it is destroyed last, after the players and the network controller
    // below.
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<SimPlayers> players;
    if (online.accounts > 0) {
        if (online.dealtBy == "player") {
            Core::Log::Error("--accounts rates matches the server deals: not with --dealt-by player");
            return {};
        }
        // With 10 matches at once and 4 seats, at least 40 accounts are needed.
        if (online.accounts < online.parallel * options.seats) {
            Core::Log::Errorf("--accounts {} cannot seat {} matches of {} at once", online.accounts, online.parallel, options.seats);
            return {};
        }
        players = std::make_unique<SimPlayers>(online.accounts, ToString(options.mode));
    }
    // A list of ports wins over the single port, and a server started here replaces both.
    std::vector<int> ports = online.ports;
    if (ports.empty()) ports.push_back(online.port);
    // Where the server deals, only it knows every hand: its own log is the trace.
    const bool serverTrace = trace && online.dealtBy != "player" && !online.serverPath.empty();
    // An empty name makes StartOnce leave out --match-log.
    const std::string matchLog =
        serverTrace ? (std::filesystem::temp_directory_path() / ("quillo-sim-match-log-" + std::to_string(::getpid()) + ".jsonl")).string() : "";
    if (!online.serverPath.empty()) {
        server = std::make_unique<ServerProcess>();
        if (!server->Start(online.serverPath, online.timeScale, matchLog)) {
            Core::Log::Errorf("quillo-server \"{}\" could not be started", online.serverPath);
            return {};
        }
        ports = {server->Port()};
    }
    // The first network controller of the process is its one instance; made here, before the
    // threads, every later one only reads that.
    Norvane::Multiplayer::NetworkController anchor;
    GameSetup::TeamsSettings();

    std::atomic<long long> errors{0};
    // Any thread may log, hence the atomic counter. The listener refers to a local variable, so it
    // must be removed before this function returns.
    const int listener = Core::Log::AddListener([&](Core::LogLevel level, const std::string&) {
        if (level == Core::LogLevel::Error) ++errors;
    });
    Totals totals;
    RunShared shared;
    shared.runId = RunId();
    // No more threads than matches at once: 8 threads with 3 parallel matches become 3.
    const int threads = std::max(1, std::min(options.threads, online.parallel));
    // Rounded up, so that the slots together cover `parallel`: 10 matches over 4 threads give (10
    // + 3) / 4 = 3 slots each.
    const int slots = (online.parallel + threads - 1) / threads;
    const auto start = Clock::now();
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(RunThread, std::cref(options), std::cref(online), std::cref(ports), slots, std::ref(shared), std::ref(totals),
                          trace && !serverTrace, players.get());
    // The calling thread takes a share too, which is why the pool starts counting at 1. Drivers
    // record turns only when a trace is wanted and the server's log does not supply it.
    RunThread(options, online, ports, slots, shared, totals, trace && !serverTrace, players.get());
    for (auto& th : pool) th.join();

    OnlineSimStats stats = totals.stats;
    // Measured before the ratings are read, so waiting for them does not count as playing time;
    // starting the server is left out as well.
    stats.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (players) {
        // The ratings as the server has them once it has stored every match (a few moments at most).
        stats.ratingsRead = players->ReadRatings("127.0.0.1", ports, 120);
        stats.ratedMatches = players->MatchesKept();
        stats.ratedPlayers = players->PlayersWithMatches();
        stats.accountsReport = players->Report();
    }
    // Removed after the ratings are read, so errors logged during that step still count.
    Core::Log::RemoveListener(listener);
    stats.errors = errors;
    if (serverTrace) {
        server.reset();  // stopped: every line written
        totals.traces = HostedTrace(matchLog);
        std::filesystem::remove(matchLog);
    }
    if (trace) {
        // The index is taken from a match's first line. A match without lines gives -1 and sorts
        // to the front, where it adds nothing.
        auto matchOf = [](const std::vector<std::string>& lines) -> long long {
            return lines.empty() ? -1 : nlohmann::json::parse(lines.front()).value("match", -1LL);
        };
        std::sort(totals.traces.begin(), totals.traces.end(), [&](const auto& a, const auto& b) { return matchOf(a) < matchOf(b); });
        for (auto& lines : totals.traces)
            for (auto& line : lines) trace->push_back(std::move(line));
    }
    return stats;
}

// One JSON object with its keys in the order written here. The three rating keys are left out when
// no match or player was rated, so a reader must not count on them.
std::string OnlineSimStats::Json() const {
    nlohmann::ordered_json j;
    j["matches"] = matches;
    j["completed"] = completed;
    j["stuck"] = stuck;
    j["desyncs"] = desyncs;
    j["forks"] = forks;
    j["drops"] = drops;
    j["rejoins"] = rejoins;
    j["takeovers"] = takeovers;
    j["errors"] = errors;
    j["unreachable"] = unreachable;
    j["seconds"] = seconds;
    if (ratedPlayers > 0 || ratedMatches > 0) {
        j["ratedMatches"] = ratedMatches;
        j["ratedPlayers"] = ratedPlayers;
        j["ratingsRead"] = ratingsRead;
    }
    return j.dump();
}

// Arguments fill the placeholders by position, so a new row needs its argument at the same place.
// The lone "{}" becomes the "given up" row, or nothing when no match was unreachable. The rating
// row depends on accounts being asked for, not on the counts as in Json.
std::string OnlineSimStats::Text(const SimOptions& o, const OnlineSimOptions& online) const {
    return fmt::format(
        "{} {} deck, {} seats, best of {}, online, dealt by the {} (time scale {}, drop rate {}, leave rate {})\n"
        "matches            {}\n"
        "completed          {}\n"
        "stuck              {}\n"
        "desyncs            {}\n"
        "forks              {}\n"
        "drops              {} ({} rejoined)\n"
        "bot takeovers      {}\n"
        "turns              {}\n"
        "errors logged      {}\n"
        "{}"
        "time               {:.1f} s\n",
        ToString(o.mode), ToString(o.deck), o.seats, o.sets, online.dealtBy, online.timeScale, online.dropRate, online.leaveRate, matches,
        completed, stuck, desyncs, forks, drops, rejoins, takeovers, turns, errors,
        unreachable ? fmt::format("given up           {} (the server did not answer)\n", unreachable) : std::string(), seconds) +
           (online.accounts > 0 ? fmt::format("rated matches      {} among {} players ({} ratings read back)\n", ratedMatches, ratedPlayers,
                                              ratingsRead)
                                : std::string());
}

// Exit codes: 2 when no server is named or an output file cannot be opened, 1 when the run was not
// clean, 0 otherwise. The results are printed for an unclean run as well.
int OnlineSim::Main(const SimOptions& options, const OnlineSimOptions& online, bool json) {
    if (online.serverPath.empty() && online.port == 0 && online.ports.empty()) {
        std::cerr << "--online needs --server PATH, --port P or --ports P1,P2,...\n";
        return 2;
    }
    std::vector<std::string> trace;
    const OnlineSimStats stats = Run(options, online, options.traceFile.empty() ? nullptr : &trace);
    if (!options.traceFile.empty()) {
        std::ofstream out(options.traceFile, std::ios::binary);
        if (!out) {
            std::cerr << "cannot write " << options.traceFile << "\n";
            return 2;
        }
        for (const auto& line : trace) out << line << '\n';
    }
    if (!online.accountsReport.empty()) {
        std::ofstream out(online.accountsReport, std::ios::binary);
        if (!out) {
            std::cerr << "cannot write " << online.accountsReport << "\n";
            return 2;
        }
        out << stats.accountsReport.dump() << '\n';
    }
    std::cout << (json ? stats.Json() + "\n" : stats.Text(options, online));
    // Comparing with the number asked for catches an abandoned run: 40 matches played of 100 fail
    // even if all 40 completed. Drops, rejoins and takeovers do not count against it, as the drop
    // and leave rates bring them about. Without accounts the last comparison is 0 with 0.
    const bool clean = stats.matches == options.matches && stats.completed == stats.matches && stats.stuck == 0 &&
                       stats.desyncs == 0 && stats.forks == 0 && stats.errors == 0 && stats.ratingsRead == stats.ratedPlayers;
    return clean ? 0 : 1;
}

}  // namespace ZQ::Sim
