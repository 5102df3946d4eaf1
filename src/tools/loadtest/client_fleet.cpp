/*
 * Splits a load plan over forked processes and speaks to them in lines of text. The constructor
 * gives each child a run of whole rooms and a pair of pipes; the child stays in Serve, while the
 * parent keeps the other ends in _children. A command goes to all children before the first reply
 * is read, so they work at the same time. Every command except quit must be answered with exactly
 * the lines its sender reads, or later replies fall out of step.
 */
#include "tools/loadtest/client_fleet.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace ZQ::LoadTest {

namespace {

// End of file gives an empty line, or what had arrived by then, so a closed pipe looks like an
// empty answer.
std::string ReadLine(FILE* in) {
    std::string line;
    for (int c; (c = std::fgetc(in)) != EOF && c != '\n';) line.push_back(static_cast<char>(c));
    return line;
}

}  // namespace

ClientFleet::ClientFleet(const LoadPlan& plan, int processes) {
    // Rounded up, so a last part-filled room counts. With 10 clients in rooms of 4 there are 3
    // rooms; two processes take clients 0 to 7 and 8 to 9.
    int rooms = (plan.clients + plan.roomSize - 1) / plan.roomSize;
    // No child is left without a room, and the divisor below is at least 1.
    processes = std::max(1, std::min(processes, rooms));
    int firstRoom = 0;
    for (int p = 0; p < processes; ++p) {
        int roomsHere = rooms / processes + (p < rooms % processes ? 1 : 0);
        LoadPlan share = plan;
        share.firstClient = firstRoom * plan.roomSize;
        share.clients = std::min(plan.clients - share.firstClient, roomsHere * plan.roomSize);
        firstRoom += roomsHere;
        int toChild[2], toParent[2];
        if (pipe(toChild) != 0 || pipe(toParent) != 0) break;
        // Output still buffered here would be copied by the fork and could be written twice.
        std::fflush(nullptr);
        int pid = fork();
        if (pid == 0) {
            close(toChild[1]);
            close(toParent[0]);
            // The fork also copied the parent's ends of the earlier children's pipes. While this
            // child held them, an earlier child would not see end of file when the parent closes
            // its own.
            for (auto& c : _children) {
                std::fclose(c.commands);
                std::fclose(c.replies);
            }
            Serve(share, fdopen(toChild[0], "r"), fdopen(toParent[1], "w"));
            // Leaves without running the exit handlers and destructors inherited from the parent.
            _exit(0);
        }
        close(toChild[0]);
        close(toParent[1]);
        _children.push_back({pid, share.clients, fdopen(toChild[1], "w"), fdopen(toParent[0], "r")});
    }
}

ClientFleet::~ClientFleet() {
    Tell("quit");
    for (auto& c : _children) {
        std::fclose(c.commands);
        std::fclose(c.replies);
        // Waits until the child has stopped its clients, and leaves no zombie behind.
        waitpid(c.pid, nullptr, 0);
    }
}

void ClientFleet::Tell(const char* command) {
    for (auto& c : _children) {
        std::fprintf(c.commands, "%s\n", command);
        // A stream on a pipe is fully buffered, so without the flush the child would not see the
        // command.
        std::fflush(c.commands);
    }
}

void ClientFleet::Start() {
    Tell("start");
    for (auto& c : _children) ReadLine(c.replies);
}

void ClientFleet::SetRate(double eventsPerSecond) {
    int total = 0;
    for (auto& c : _children) total += c.clients;
    for (auto& c : _children) {
        // Each child gets its part by client count: 1000 events a second over children of 8 and 2
        // clients become 800 and 200.
        std::fprintf(c.commands, "rate %.3f\n", eventsPerSecond * c.clients / std::max(1, total));
        std::fflush(c.commands);
    }
    for (auto& c : _children) ReadLine(c.replies);
}

void ClientFleet::ResetCounters() {
    Tell("reset");
    for (auto& c : _children) ReadLine(c.replies);
}

LoadFigures ClientFleet::Collect() {
    Tell("collect");
    LoadFigures all;
    double meanSum = 0;
    for (auto& c : _children) {
        std::string line = ReadLine(c.replies);
        LoadFigures f;
        int consumed = 0;
        unsigned long long raised = 0, delivered = 0;
        // %n stores how far the scan got, which is where the histogram's text begins.
        std::sscanf(line.c_str(), "%d %d %llu %llu %lf %lf %n", &f.connected, &f.failed, &raised, &delivered, &f.busiestThread,
                    &f.meanThread, &consumed);
        all.connected += f.connected;
        all.failed += f.failed;
        all.raised += raised;
        all.delivered += delivered;
        all.busiestThread = std::max(all.busiestThread, f.busiestThread);
        meanSum += f.meanThread;
        all.latencies.Merge(LatencyHistogram::Parse(line.substr(static_cast<std::size_t>(consumed))));
        // The second line: clients that came through a redirect, and the join times.
        std::string joins = ReadLine(c.replies);
        int redirected = 0;
        consumed = 0;
        std::sscanf(joins.c_str(), "%d %n", &redirected, &consumed);
        all.redirected += redirected;
        all.joins.Merge(LatencyHistogram::Parse(joins.substr(static_cast<std::size_t>(consumed))));
        all.redirectedJoins.Merge(LatencyHistogram::Parse(ReadLine(c.replies)));
    }
    // Every child runs the same number of threads from the copied plan, so the mean of their means
    // is the mean over all threads.
    all.meanThread = _children.empty() ? 0 : meanSum / static_cast<double>(_children.size());
    return all;
}

// A child: its own clients, driven by one command per line until "quit".
void ClientFleet::Serve(const LoadPlan& plan, FILE* commands, FILE* replies) {
    LoadClients clients(plan);
    // An empty line means the parent is gone, and ends the child just as quit does.
    for (std::string line = ReadLine(commands); !line.empty() && line != "quit"; line = ReadLine(commands)) {
        if (line == "start") {
            clients.Start();
            // Looks every 5 ms for about two minutes at most, then reports whatever has been
            // reached.
            for (int waited = 0; clients.InRoom() + clients.Failed() < plan.clients && waited < 120000; waited += 5) usleep(5000);
            std::fprintf(replies, "%d %d\n", clients.InRoom(), clients.Failed());
        } else if (line.rfind("rate ", 0) == 0) {
            clients.SetRate(std::stod(line.substr(5)));
            std::fprintf(replies, "ok\n");
        } else if (line == "reset") {
            clients.ResetCounters();
            usleep(20000);  // every worker takes the reset on its next tick
            std::fprintf(replies, "ok\n");
        } else if (line == "collect") {
            LoadFigures f = clients.Collect();
            // The histogram contains spaces itself, so it has to be the last item on its line.
            std::fprintf(replies, "%d %d %llu %llu %.4f %.4f %s\n", f.connected, f.failed, static_cast<unsigned long long>(f.raised),
                         static_cast<unsigned long long>(f.delivered), f.busiestThread, f.meanThread, f.latencies.Serialize().c_str());
            std::fprintf(replies, "%d %s\n%s\n", f.redirected, f.joins.Serialize().c_str(), f.redirectedJoins.Serialize().c_str());
        }
        std::fflush(replies);
    }
    clients.Stop();
}

}  // namespace ZQ::LoadTest
