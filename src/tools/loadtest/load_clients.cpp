/*
 * Plays many clients against a relay server and measures how long raised events take to arrive.
 * LoadClients spreads whole rooms over Workers, each an event loop on its own thread; Start posts
 * Clients to them, and a Client connects, creates or joins its room and may be redirected to
 * another port. From then on Worker::Tick raises events that carry their send time, from which the
 * receiving clients work out the latency. The calling thread steers the workers through atomics
 * and posted calls, and reads their figures under the collect mutex.
 */
#include "tools/loadtest/load_clients.h"

#include <pthread.h>
#include <time.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "net/link_loop.h"
#include "net/websocket_link.h"

namespace ZQ::LoadTest {

namespace MP = Norvane::Multiplayer;

namespace {

// The server keeps its frames under 1 MiB; a room's events are far smaller.
constexpr std::size_t MAX_MESSAGE_BYTES = 16 * 1024 * 1024;

uint64_t NowNs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

double ThreadCpuSeconds(pthread_t thread) {
    clockid_t clock;
    timespec ts{};
    if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &ts) != 0) return 0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

bool Contains(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }

struct Worker;

// The link's callback holds a plain pointer to its client, so clients stay in worker.clients even
// when dead.
struct Client : std::enable_shared_from_this<Client> {
    // The starting credit is spread so that clients do not all raise in the same tick: a
    // synchronised burst would measure queueing behind the burst, not the relay.
    Client(Worker& w, int index) : worker(w), index(index), credit(static_cast<double>((index * 7919) % 1000) / 1000.0) {}
    Worker& worker;
    std::unique_ptr<MP::WebSocketLink> link;
    bool inRoom = false, dead = false;
    int index;
    // Events owed, fractions included: index 1 starts with 0.919, as 7919 % 1000 is 919.
    double credit;
    uint64_t startNs = 0;
    std::string userId, token;  // sent again at the connect after a redirect
    bool redirected = false;

    bool Creates() const;
    void Start(uint16_t port);
    void JoinLater();
    void FollowRedirect(std::string_view text);
    void Send(std::string text);
    void OnIncoming(MP::MessageLink::Incoming in);
    void OnMessage(std::string_view text);
    void Fail();
};

struct Worker {
    MP::LinkLoop loop;
    std::vector<std::shared_ptr<Client>> clients;
    const LoadPlan* plan = nullptr;
    std::atomic<double> perClientRate{0};
    std::atomic<bool> reset{false};
    std::atomic<int> inRoom{0}, failed{0};
    std::mutex collect;  // guards the three below, taken by the worker only at reset and by Collect
    // Tick, Raise, Joined and Delivered change the figures from here to redirected under collect,
    // and Collect reads them under it.
    LatencyHistogram latencies, joins, redirectedJoins;
    uint64_t raised = 0, delivered = 0;
    int redirected = 0;
    std::chrono::steady_clock::time_point lastTick;
    pthread_t thread{};
    double cpuAtReset = 0;
    std::chrono::steady_clock::time_point wallAtReset;

    // Each tick sets the timer for the next. dt is the time that really passed, so a late tick
    // raises the events it owes instead of losing them.
    void Tick() {
        loop.After(std::chrono::milliseconds(plan->tickMs), [this] {
            auto now = std::chrono::steady_clock::now();
            double dt = std::chrono::duration<double>(now - lastTick).count();
            lastTick = now;
            // Taking the flag clears it, so one request resets once. The join figures are left
            // alone, so they still tell of the start-up after a reset.
            if (reset.exchange(false)) {
                std::lock_guard lock(collect);
                latencies.Clear();
                raised = delivered = 0;
                cpuAtReset = ThreadCpuSeconds(pthread_self());
                wallAtReset = now;
            }
            Raise(dt);
            Tick();
        });
    }
    // At 2 events a second per client and ticks of 10 ms, a tick adds 0.02 credit, so a client
    // raises one event in 50 ticks. What is left after the whole events carries over to the next
    // tick.
    void Raise(double dt) {
        double rate = perClientRate.load(std::memory_order_relaxed);
        if (rate <= 0) return;
        uint64_t n = 0;
        for (auto& c : clients) {
            if (!c->inRoom || c->dead) continue;
            c->credit += rate * dt;
            while (c->credit >= 1.0) {
                c->credit -= 1.0;
                ++n;
                // The clock is read for each event, so the time spent sending earlier ones of this
                // tick does not count as latency.
                c->Send(R"({"op":"raiseEvent","code":1,"receivers":1,"content":{"t":)" + std::to_string(NowNs()) + "}}");
            }
        }
        std::lock_guard lock(collect);
        raised += n;
    }
    void Joined(const Client& c) {
        std::lock_guard lock(collect);
        (c.redirected ? redirectedJoins : joins).Add((NowNs() - c.startNs) / 1000);
        if (c.redirected) ++redirected;
    }
    void Delivered(uint64_t sentNs) {
        uint64_t now = NowNs();
        std::lock_guard lock(collect);
        ++delivered;
        // The subtraction is unsigned: a send time later than now would wrap to a huge latency, so
        // it counts as 0.
        latencies.Add(now > sentNs ? (now - sentNs) / 1000 : 0);
    }
};

// A plain text search: it finds string members written without a space after the colon and stops
// at the next quote, escaped or not. A missing member gives an empty string.
std::string Member(std::string_view text, std::string_view key) {
    std::string pattern = "\"" + std::string(key) + "\":\"";
    auto at = text.find(pattern);
    if (at == std::string_view::npos) return {};
    auto from = at + pattern.size(), to = text.find('"', from);
    return to == std::string_view::npos ? std::string() : std::string(text.substr(from, to - from));
}

// The first client of a room creates it; with `joinElsewhere` the others only join.
bool Client::Creates() const { return !worker.plan->joinElsewhere || index % worker.plan->roomSize == 0; }

void Client::Start(uint16_t port) {
    // A redirected client arrives with startNs already set, so its join time includes the first
    // connection.
    if (startNs == 0) startNs = NowNs();
    link = std::make_unique<MP::WebSocketLink>(worker.loop, [this](MP::MessageLink::Incoming in) { OnIncoming(std::move(in)); });
    link->Open(worker.plan->host, port, "/realtime", MAX_MESSAGE_BYTES);
}

void Client::OnIncoming(MP::MessageLink::Incoming in) {
    using Kind = MP::MessageLink::Incoming::Kind;
    if (in.kind == Kind::Closed) return Fail();
    if (in.kind == Kind::Message) return OnMessage(in.text);
    // Reached when the link reports neither a close nor a message, which is taken as the cue to
    // connect. The identity is added when a redirected client has inherited one.
    std::string again = userId.empty() ? "" : R"(,"userId":")" + userId + R"(","token":")" + token + "\"";
    Send(R"({"op":"connect","appId":")" + worker.plan->appId + R"(","appVersion":")" + worker.plan->appVersion + "\"" + again + "}");
}

void Client::Send(std::string text) {
    if (dead) return;
    link->Send(std::move(text));
}

void Client::OnMessage(std::string_view text) {
    // Events dominate; read the timestamp without a full JSON parse.
    if (Contains(text, R"("op":"event")")) {
        if (auto t = text.find("\"t\":"); t != std::string_view::npos) {
            // The digits are copied out because strtoull needs a terminated string, which a view
            // does not promise.
            char digits[24] = {};
            std::size_t n = 0;
            for (std::size_t i = t + 4; i < text.size() && n < sizeof digits - 1 && text[i] >= '0' && text[i] <= '9'; ++i) digits[n++] = text[i];
            worker.Delivered(std::strtoull(digits, nullptr, 10));
        }
        return;
    }
    std::string room = "lt-" + std::to_string(index / worker.plan->roomSize);
    if (Contains(text, R"("op":"ping")")) Send(R"({"op":"pong"})");
    else if (Contains(text, R"("op":"connected")")) {
        userId = Member(text, "userId");
        token = Member(text, "token");
        // Without joinElsewhere all clients of a room try to create it, and those answered with
        // createRoomFailed join instead. A redirected client goes straight to joining.
        if (Creates() && !redirected)
            Send(R"({"op":"createRoom","room":")" + room + R"(","options":{"maxPlayers":)" + std::to_string(worker.plan->roomSize) + "}}");
        else Send(R"({"op":"joinRoom","room":")" + room + "\"}");
    } else if (Contains(text, R"("op":"createRoomFailed")")) Send(R"({"op":"joinRoom","room":")" + room + "\"}");
    else if (Contains(text, R"("op":"redirect")")) FollowRedirect(text);
    else if (Contains(text, R"("op":"joinedRoom")")) {
        inRoom = true;
        ++worker.inRoom;
        worker.Joined(*this);
    } else if (!Creates() && Contains(text, R"("code":"room-not-found")")) {
        // Tested ahead of joinRoomFailed, since a reply holding both strings would otherwise fail
        // the client.
        JoinLater();  // its room is not made yet, or not yet known on this node
    } else if (Contains(text, R"("op":"bye")") || Contains(text, R"("op":"joinRoomFailed")")) {
        Fail();
    }
}

void Client::JoinLater() {
    // The shared pointer keeps the client alive until the timer fires, and Send does nothing if it
    // has died meanwhile.
    worker.loop.After(std::chrono::milliseconds(20), [self = shared_from_this()] {
        self->Send(R"({"op":"joinRoom","room":"lt-)" + std::to_string(self->index / self->worker.plan->roomSize) + "\"}");
    });
}

// The room's node, as the same user: this connection is dropped, a new one takes its place.
void Client::FollowRedirect(std::string_view text) {
    // Only the port is taken, the host stays the plan's: an ending of ":7002/realtime" gives 7002,
    // as atoi stops at the slash. A URL without a port gives 0 and fails the client.
    std::string url = Member(text, "url");
    auto colon = url.rfind(':');
    int port = colon == std::string::npos ? 0 : std::atoi(url.c_str() + colon + 1);
    if (port <= 0 || port > 65535) return Fail();
    auto next = std::make_shared<Client>(worker, index);
    next->userId = userId;
    next->token = token;
    next->redirected = true;
    next->startNs = startNs;
    worker.clients.push_back(next);
    // Set before Abort, so that a close reported by the old link is not counted as a failure.
    dead = true;
    link->Abort();
    next->Start(static_cast<uint16_t>(port));
}

// Counts a client once however often it is called, and takes it out of inRoom, so that InRoom() +
// Failed() does not count it twice.
void Client::Fail() {
    if (dead) return;
    dead = true;
    if (inRoom) --worker.inRoom;
    inRoom = false;
    ++worker.failed;
    link->Abort();
}

}  // namespace

struct LoadClients::Impl {
    LoadPlan plan;
    std::vector<std::unique_ptr<Worker>> workers;
    std::vector<std::thread> threads;
};

LoadClients::LoadClients(LoadPlan plan) : _impl(std::make_unique<Impl>()) {
    _impl->plan = std::move(plan);
    for (int t = 0; t < std::max(1, _impl->plan.threads); ++t) {
        auto w = std::make_unique<Worker>();
        // Points into Impl, whose address does not change, so the plan has to be moved there
        // first.
        w->plan = &_impl->plan;
        _impl->workers.push_back(std::move(w));
    }
}

LoadClients::~LoadClients() { Stop(); }

void LoadClients::Start() {
    std::vector<uint16_t> ports = _impl->plan.ports.empty() ? std::vector<uint16_t>{_impl->plan.port} : _impl->plan.ports;
    for (auto& w : _impl->workers) {
        Worker* worker = w.get();
        // Set before the loop runs, as the first tick measures its dt from here.
        worker->lastTick = worker->wallAtReset = std::chrono::steady_clock::now();
        worker->Tick();
        _impl->threads.emplace_back([worker] { worker->loop.Run(); });
        worker->thread = _impl->threads.back().native_handle();
    }
    // Clients of one room share a worker, so a room's events are timed by one thread's clock reads.
    const int wave = std::max(0, _impl->plan.wave);
    for (int i = 0; i < _impl->plan.clients; ++i) {
        int index = _impl->plan.firstClient + i;
        int room = index / _impl->plan.roomSize;
        Worker& w = *_impl->workers[static_cast<std::size_t>(room) % _impl->workers.size()];
        bool elsewhere = _impl->plan.joinElsewhere && index % _impl->plan.roomSize != 0;
        // With ports 7001 and 7002, room 0 is created through 7001 and, under joinElsewhere,
        // joined through 7002. A single port serves both.
        const uint16_t port = ports[(static_cast<std::size_t>(room) + (elsewhere ? 1 : 0)) % ports.size()];
        // The client is made on the worker's thread, so the list that Raise walks there needs no
        // lock.
        w.loop.Post([&w, index, port] {
            auto c = std::make_shared<Client>(w, index);
            w.clients.push_back(c);
            c->Start(port);
        });
        // The wait lags one wave behind: with a wave of 100, after client 200 it lasts until 100
        // have joined or failed. A wave of 0 settles each client before the next is started. After
        // 30 seconds the start goes on regardless.
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        if (wave == 0 || (i + 1) % wave == 0)
            while (InRoom() + Failed() < i + 1 - wave && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int LoadClients::InRoom() const {
    int n = 0;
    for (auto& w : _impl->workers) n += w->inRoom;
    return n;
}

int LoadClients::Failed() const {
    int n = 0;
    for (auto& w : _impl->workers) n += w->failed;
    return n;
}

void LoadClients::SetRate(double eventsPerSecond) {
    // Shared over the planned clients, failed ones included, so the real rate drops when clients
    // fail.
    double perClient = eventsPerSecond / std::max(1, _impl->plan.clients);
    for (auto& w : _impl->workers) w->perClientRate = perClient;
}

void LoadClients::ResetCounters() {
    // Just a request: a worker clears its figures at its next tick, so a Collect called at once
    // can still see the old ones.
    for (auto& w : _impl->workers) w->reset = true;
}

LoadFigures LoadClients::Collect() {
    LoadFigures f;
    double busySum = 0;
    auto now = std::chrono::steady_clock::now();
    for (auto& w : _impl->workers) {
        std::lock_guard lock(w->collect);
        f.raised += w->raised;
        f.delivered += w->delivered;
        f.latencies.Merge(w->latencies);
        f.joins.Merge(w->joins);
        f.redirectedJoins.Merge(w->redirectedJoins);
        f.redirected += w->redirected;
        double wall = std::chrono::duration<double>(now - w->wallAtReset).count();
        // The share of one core used since the last reset: 2 s of CPU time in 4 s is 0.5.
        double busy = wall > 0 ? (ThreadCpuSeconds(w->thread) - w->cpuAtReset) / wall : 0;
        busySum += busy;
        f.busiestThread = std::max(f.busiestThread, busy);
    }
    f.meanThread = busySum / static_cast<double>(_impl->workers.size());
    f.connected = InRoom();
    f.failed = Failed();
    return f;
}

void LoadClients::Stop() {
    // All loops are told to stop before the first join, so the threads wind down side by side. The
    // list is then emptied, so the destructor's call after an earlier Stop has nothing to join.
    for (auto& w : _impl->workers) w->loop.Stop();
    for (auto& t : _impl->threads)
        if (t.joinable()) t.join();
    _impl->threads.clear();
}

}  // namespace ZQ::LoadTest
