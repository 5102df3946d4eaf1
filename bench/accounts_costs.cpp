// What accounts cost one node: sign-ins per second (challenge, Ed25519 check, the account's row)
// and rated matches per second (a finished match's file, its rows, its turns and the ratings),
// through the accounts service as the server runs it, its database workers included, without
// the WebSocket framing. The database is a SQLite file in a temporary folder, or the PostgreSQL
// named by QUILLO_BENCH_DATABASE (postgresql://...).
#include <benchmark/benchmark.h>
#include <sodium.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <future>

#include <nlohmann/json.hpp>

#include "server/accounts/accounts_service.h"
#include "server/accounts/sign_in.h"

namespace {

using namespace ZQ::Server;
using namespace ZQ::Server::Accounts;

struct BenchPeer : Peer {
    explicit BenchPeer(uint64_t id) : _id(id) {}
    void Send(SharedText text) override { last = *text; ++received; }
    void Close(std::string_view) override {}
    uint64_t Id() const override { return _id; }
    std::string RemoteAddress() const override { return "bench"; }
    std::string last;
    int received = 0;
    uint64_t _id;
};

struct Key {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    Key() { crypto_sign_keypair(pk, sk); }
    std::string Hex(const unsigned char* b, std::size_t n) const {
        std::string out(n * 2 + 1, '\0');
        sodium_bin2hex(out.data(), out.size(), b, n);
        out.pop_back();
        return out;
    }
    std::string Public() const { return Hex(pk, sizeof pk); }
    std::string Sign(const std::string& text) const {
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(text.data()), text.size(), sk);
        return Hex(sig, sizeof sig);
    }
};

struct Node {
    Node() {
        if (sodium_init() < 0) std::abort();
        char pattern[] = "/tmp/quillo-accounts-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        const char* url = std::getenv("QUILLO_BENCH_DATABASE");
        settings.database = url && *url ? url : folder + "/accounts.db";
        settings.pendingMatchesDir = folder + "/pending";
        service = std::make_unique<AccountsService>(settings, shards);
        std::string error;
        if (!service->Start(error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
    }
    ~Node() {
        service.reset();
        std::filesystem::remove_all(folder);
    }
    std::string folder;
    ServerSettings settings;
    Shards shards{1, false};
    std::unique_ptr<AccountsService> service;
};

Node& TheNode() {
    static Node node;
    return node;
}

constexpr int IN_FLIGHT = 64;

// Sign-ins of fresh accounts (the first time: the account's row is made) or of known ones.
void SignIns(benchmark::State& state, bool fresh) {
    Node& node = TheNode();
    std::vector<Key> keys(IN_FLIGHT);
    uint64_t nextId = 1;
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            keys.assign(IN_FLIGHT, Key());
            state.ResumeTiming();
        }
        std::vector<std::shared_ptr<BenchPeer>> peers;
        for (int i = 0; i < IN_FLIGHT; ++i) {
            auto peer = std::make_shared<BenchPeer>(nextId++);
            auto user = std::make_shared<UserRecord>();
            user->userId = "u" + std::to_string(peer->Id());
            node.service->Handle(peer, user, "accountChallenge", nlohmann::json::object());
            std::string challenge = nlohmann::json::parse(peer->last)["challenge"];
            auto& k = keys[static_cast<std::size_t>(i)];
            node.service->Handle(peer, user, "signIn",
                                 {{"publicKey", k.Public()}, {"signature", k.Sign(SignIn::SignedText(challenge, user->userId))}});
            peers.push_back(peer);
        }
        for (bool done = false; !done;) {
            node.shards.Poll();
            done = std::all_of(peers.begin(), peers.end(), [](const auto& p) { return p->received >= 2; });
        }
        for (auto& p : peers) {
            if (p->last.find("\"signedIn\"") == std::string::npos) state.SkipWithError(p->last.c_str());
            node.service->Closed(p);
        }
    }
    state.SetItemsProcessed(state.iterations() * IN_FLIGHT);
}

void BM_SignInNewAccount(benchmark::State& state) { SignIns(state, true); }
void BM_SignInKnownAccount(benchmark::State& state) { SignIns(state, false); }

// A two-player match between players of a pool of 200 accounts, with `turns` turns.
RatedMatchResult MatchOf(uint64_t n, int turns) {
    static std::vector<Key> pool(200);
    static const std::string turn =
        R"({"match":0,"set":0,"form":"Paulista","deck":"Clean","seats":2,"start":0,"hands":[["S4","H7","CA"],["D3","SK","H2"]],)"
        R"("vira":"C5","manilhas":["D6","S6","H6","C6"],"ironHand":false,"actions":[{"seat":0,"card":"S4","hidden":false},)"
        R"({"seat":1,"card":"D3","hidden":false},{"seat":1,"card":"SK","hidden":false},{"seat":0,"card":"CA","hidden":false}],)"
        R"("rounds":["TeamB","TeamA"],"winner":"A","stake":1,"scoreA":1,"scoreB":0})";
    RatedMatchResult r;
    r.matchId = "bench-" + std::to_string(n) + "-" + std::to_string(::getpid());
    r.room = "mesa";
    r.form = "Paulista";
    r.deck = "Clean";
    r.seatCount = 2;
    r.seats = {{0, pool[n % 200].Public(), "A", 0, false}, {1, pool[(n * 7 + 3) % 200].Public(), "B", 1, false}};
    if (r.seats[0].account == r.seats[1].account) r.seats[1].account = pool[(n + 1) % 200].Public();
    r.winner = static_cast<int>(n % 2);
    r.sets = {{12, 7}};
    r.startedMs = 1'800'000'000'000;
    r.endedMs = r.startedMs + 1000;
    r.turns.assign(static_cast<std::size_t>(turns), turn);
    return r;
}

std::atomic<uint64_t> nextMatch{1};

// Rated matches of a dozen turns each, handed to the service as a table would, IN_FLIGHT at a time.
void BM_RateMatch(benchmark::State& state) {
    Node& node = TheNode();
    for (auto _ : state) {
        std::atomic<int> stored{0};
        std::promise<void> all;
        for (int i = 0; i < IN_FLIGHT; ++i)
            node.service->RecordMatch(MatchOf(nextMatch++, 12), [&](RecordOutcome) {
                if (++stored == IN_FLIGHT) all.set_value();
            });
        all.get_future().wait();
    }
    state.SetItemsProcessed(state.iterations() * IN_FLIGHT);
}

// What the thread of the table that dealt a match spends handing it over: the result's checks
// and its file, written and synced, before RecordMatch returns (the database's part follows on a
// worker, untimed here). That thread is an event loop: its other rooms and connections wait
// meanwhile. A match of `range(0)` turns (thirty: about a best of three).
void BM_HandOverAMatch(benchmark::State& state) {
    Node& node = TheNode();
    for (auto _ : state) {
        state.PauseTiming();
        RatedMatchResult r = MatchOf(nextMatch++, static_cast<int>(state.range(0)));
        std::promise<void> stored;
        state.ResumeTiming();
        node.service->RecordMatch(std::move(r), [&](RecordOutcome) { stored.set_value(); });
        state.PauseTiming();
        stored.get_future().wait();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_SignInNewAccount)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SignInKnownAccount)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RateMatch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HandOverAMatch)->Arg(12)->Arg(30)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
