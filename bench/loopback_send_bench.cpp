// The floor under every relayed frame: what one small TCP write over loopback costs the thread
// that makes it, with nothing of the server around it. A writer thread sends 128-byte messages
// (the size of a relayed event) round the server ends of N loopback connections, one write each,
// as the server's relay does; a reader thread drains the client ends through epoll, as a client
// library would. The CPU column is the writer thread's own time per write: the TCP send path plus
// the receiving side, which loopback runs inside the sender's call. Writer and reader are pinned
// to the cores given, so placements can be compared.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int MESSAGE_BYTES = 128;

bool PinTo(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return pthread_setaffinity_np(pthread_self(), sizeof(set), &set) == 0;
}

// N connected pairs on 127.0.0.1 with TCP_NODELAY on both ends, as the server and its clients set.
struct LoopbackPairs {
    std::vector<int> serverEnds, clientEnds;

    bool Open(int n) {
        rlimit files{};
        if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
            files.rlim_cur = files.rlim_max;
            setrlimit(RLIMIT_NOFILE, &files);
        }
        int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener, 4096) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return false;
        int one = 1;
        for (int i = 0; i < n; ++i) {
            int client = socket(AF_INET, SOCK_STREAM, 0);
            if (client < 0 || connect(client, reinterpret_cast<sockaddr*>(&address), length) != 0) return false;
            int server = accept(listener, nullptr, nullptr);
            if (server < 0) return false;
            setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            fcntl(client, F_SETFL, O_NONBLOCK);
            serverEnds.push_back(server);
            clientEnds.push_back(client);
        }
        close(listener);
        return true;
    }

    ~LoopbackPairs() {
        for (int fd : serverEnds) close(fd);
        for (int fd : clientEnds) close(fd);
    }
};

// Drains every client end until told to stop, sleeping in epoll_wait when nothing is there.
void Drain(const std::vector<int>& ends, int cpu, const std::atomic<bool>& stop) {
    PinTo(cpu);
    int poller = epoll_create1(0);
    for (int fd : ends) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        epoll_ctl(poller, EPOLL_CTL_ADD, fd, &event);
    }
    char buffer[65536];
    epoll_event ready[256];
    while (!stop.load(std::memory_order_relaxed)) {
        int n = epoll_wait(poller, ready, 256, 10);
        for (int k = 0; k < n; ++k)
            while (read(ready[k].data.fd, buffer, sizeof(buffer)) > 0) {
            }
    }
    close(poller);
}

void BM_LoopbackSend(benchmark::State& state) {
    const int connections = static_cast<int>(state.range(0));
    // With several writers, writer k and its own reader take the cores k places on.
    const int writerCpu = static_cast<int>(state.range(1)) + state.thread_index();
    const int readerCpu = static_cast<int>(state.range(2)) + state.thread_index();
    const int cpus = static_cast<int>(std::thread::hardware_concurrency());
    if (writerCpu >= cpus || readerCpu >= cpus) {
        state.SkipWithError("this machine has fewer cores");
        return;
    }
    LoopbackPairs pairs;
    if (!pairs.Open(connections)) {
        state.SkipWithError("could not open the loopback connections");
        return;
    }
    std::atomic<bool> stop{false};
    std::thread reader(Drain, std::cref(pairs.clientEnds), readerCpu, std::cref(stop));
    PinTo(writerCpu);
    char message[MESSAGE_BYTES] = {};
    std::size_t next = 0;
    int64_t full = 0;
    for (auto _ : state) {
        // A stride through the connections, so consecutive writes go to different sockets.
        next = (next + 7919) % pairs.serverEnds.size();
        if (send(pairs.serverEnds[next], message, sizeof(message), MSG_DONTWAIT) != MESSAGE_BYTES) ++full;
    }
    stop = true;
    reader.join();
    state.SetItemsProcessed(state.iterations());
    state.counters["refused"] = static_cast<double>(full);
    if (state.thread_index() == 0) {
        const char* from = state.threads() > 1 ? " on" : "";
        state.SetLabel(std::string("writer cpu") + from + " " + std::to_string(writerCpu) + ", reader cpu" + from + " " +
                       std::to_string(readerCpu));
    }
}

// {connections, writer core, reader core}: the reader on the writer's neighbour and on a far core.
BENCHMARK(BM_LoopbackSend)
    ->ArgNames({"connections", "writer", "reader"})
    ->Args({1000, 0, 1})
    ->Args({1000, 0, 5})
    ->Args({1000, 0, 10})
    ->Args({8000, 0, 1})
    ->Args({8000, 0, 5})
    ->MinTime(2.0);

// Four writers at once, as four server threads relay: 2,000 connections each, writers on cores 0 to
// 3 and their readers on 5 to 8. Timed on the wall clock, so the items per second are the four
// writers' writes together and the CPU column stays each writer's own time per write.
BENCHMARK(BM_LoopbackSend)->ArgNames({"connections", "writer", "reader"})->Args({2000, 0, 5})->Threads(4)->UseRealTime()->MinTime(2.0);

}  // namespace
