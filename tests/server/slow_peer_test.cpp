// Peers that stop reading: the peer time-out takes effect whatever is queued for them, their room
// is told within the time-out and one second, and a peer that lets more than its bound pile up is
// closed as a slow consumer without the server holding more than that bound for it.
#include "net/realtime_harness.h"
#include "server/stalled_peer.h"

namespace QuilloTest {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Rates high enough for a flood of events; each fixture picks its time-out.
ZQ::Server::ServerSettings Lenient(int peerTimeoutMs) {
    auto s = ServerThread::Defaults();
    s.pingIntervalMs = 100;
    s.peerTimeoutMs = peerTimeoutMs;
    s.messagesPerSecond = s.messageBurst = 10000;
    s.eventsPerSecond = s.eventBurst = 10000;
    s.maxSendQueueBytes = 64 * 1024;
    return s;
}

class SlowPeers : public ::testing::Test {
protected:
    explicit SlowPeers(int peerTimeoutMs = 400) : server(Lenient(peerTimeoutMs)) {}

    // Connects a stalled peer into the host's room; returns its actor (0 on failure).
    int Seat(StalledPeer& peer) {
        if (!peer.Ok()) return 0;
        peer.Send(R"({"op":"connect","appId":"quillo-truco","appVersion":"1.7"})");
        if (peer.ReadOp("connected").is_null()) return 0;
        peer.Send(R"({"op":"joinRoom","room":"mesa"})");
        json joined = peer.ReadOp("joinedRoom");
        return joined.is_null() ? 0 : joined.value("actor", 0);
    }
    void SetUp() override {
        ASSERT_TRUE(Connect(host));
        ASSERT_TRUE(Connect(observer));
    }
    void Open(int maxPlayers) {
        ASSERT_TRUE(host->OpCreateRoom("mesa", Options(maxPlayers)));
        ASSERT_TRUE(PumpUntil({&host, &observer}, [&] { return host->InRoom(); }));
        ASSERT_TRUE(observer->OpJoinRoom("mesa"));
        ASSERT_TRUE(PumpUntil({&host, &observer}, [&] { return observer->InRoom(); }));
    }
    bool Left(int actor) const { return std::count(observer.rec.left.begin(), observer.rec.left.end(), actor) > 0; }

    ServerThread server;
    TestClient host{server.Port()}, observer{server.Port()};
};

// Only the bound may close them here: the time-out is far away.
class SlowConsumers : public SlowPeers {
protected:
    SlowConsumers() : SlowPeers(30000) {}
};

TEST_F(SlowPeers, ASilentPeerLeavesItsRoomWithinTheTimeOutPlusOneSecond) {
    for (bool traffic : {false, true}) {
        SCOPED_TRACE(traffic ? "while the room sends it events" : "in a quiet room");
        Open(4);
        StalledPeer peer(server.Port());
        int actor = Seat(peer);
        ASSERT_GT(actor, 0);
        auto silentSince = Clock::now();
        const json content = {{"pad", std::string(1000, 'x')}};
        bool told = PumpUntil({&host, &observer}, [&] {
            if (traffic) host->OpRaiseEvent(5, content, ReceiverGroup::All);
            return Left(actor);
        }, 3000);
        ASSERT_TRUE(told);
        EXPECT_LE(Clock::now() - silentSince, std::chrono::milliseconds(400 + 1000 + 100));
        EXPECT_TRUE(observer->CurrentRoom()->GetPlayer(actor) == nullptr);
        ASSERT_TRUE(host->OpLeaveRoom(false) && observer->OpLeaveRoom(false));
        ASSERT_TRUE(PumpUntil({&host, &observer}, [&] { return !host->InRoom() && !observer->InRoom(); }));
        observer.rec.left.clear();
    }
}

// Counts the server's slow-consumer and flood closes, from whatever thread logs them.
class SlowCloseCounter {
public:
    SlowCloseCounter() { ZQ::Server::ServerLog::SetSink(&Heard); }
    ~SlowCloseCounter() { ZQ::Server::ServerLog::SetSink(&ServerLineToStderr); }
    int Count() const { return Closes()[0].load(); }
    int Floods() const { return Closes()[1].load(); }

private:
    static std::array<std::atomic<int>, 2>& Closes() {
        static std::array<std::atomic<int>, 2> closes{};
        return closes;
    }
    static void Heard(ZQ::Core::LogLevel level, const std::string& text) {
        if (text.find("Closing slow peer") != std::string::npos) ++Closes()[0];
        if (text.find("for flooding") != std::string::npos) ++Closes()[1];
        ServerLineToStderr(level, text);
    }
};

TEST_F(SlowConsumers, EightPeersThatStopReadingAreClosedWithinTheirBound) {
    SlowCloseCounter slowCloses;
    Open(10);
    std::vector<std::unique_ptr<StalledPeer>> stalled;
    std::vector<int> actors;
    for (int i = 0; i < 8; ++i) {
        stalled.push_back(std::make_unique<StalledPeer>(server.Port()));
        actors.push_back(Seat(*stalled.back()));
        ASSERT_GT(actors.back(), 0);
    }
    ASSERT_TRUE(PumpUntil({&host, &observer}, [&] { return observer->CurrentRoom()->PlayerCount() == 10; }));
    const json content = {{"pad", std::string(4000, 'x')}};
    // Only the stalled peers are sent the flood: the two readers must not fall behind themselves.
    bool allGone = PumpUntil({&host, &observer}, [&] {
        for (int i = 0; i < 5; ++i) host->OpRaiseEvent(5, content, actors);
        return std::all_of(actors.begin(), actors.end(), [&](int a) { return Left(a); });
    }, 5000);
    ASSERT_TRUE(allGone);
    // Each held at most its bound and the frame that did not fit.
    auto counters = server.Server().Counters();
    EXPECT_LE(counters.peakQueuedBytes, 8 * (64 * 1024 + 4200) + 64 * 1024);
    EXPECT_EQ(slowCloses.Count(), 8);
    EXPECT_TRUE(host->InRoom() && observer->InRoom());
}

// The goodbye is queued behind whatever had begun to leave: a peer that reads again within the
// close's grace finds whole frames, then the goodbye with its reason, then the close frame.
TEST_F(SlowConsumers, ASlowConsumerThatReadsAgainGetsWholeFramesThenItsGoodbye) {
    SlowCloseCounter slowCloses;
    int before = slowCloses.Count();
    Open(4);
    StalledPeer peer(server.Port());
    int actor = Seat(peer);
    ASSERT_GT(actor, 0);
    const json content = {{"pad", std::string(4000, 'x')}};
    const std::vector<int> onlyIt{actor};
    ASSERT_TRUE(PumpUntil({&host, &observer}, [&] {
        for (int i = 0; i < 5; ++i) host->OpRaiseEvent(5, content, onlyIt);
        return slowCloses.Count() > before;
    }, 5000));
    json bye = peer.ReadOp("bye");
    ASSERT_FALSE(bye.is_null());
    EXPECT_EQ(bye.value("reason", ""), "slow-consumer");
    EXPECT_EQ(peer.CloseCode(), 1000);
}

// WebSocket pings are frames like any other: a peer that pings and never reads is closed by the
// rate (when it pings faster than its allowance) or by its bound (the answers pile up unread).
TEST_F(SlowConsumers, APeerThatPingsAndNeverReadsIsClosedByTheRateOrTheBound) {
    SlowCloseCounter counter;
    Open(4);
    StalledPeer flooder(server.Port());
    int actor = Seat(flooder);
    ASSERT_GT(actor, 0);
    // Lenient allows 10,000 messages a second with a burst of as many: 30,000 at once flood it.
    // Their answers (2 bytes each) mostly fit the kernel's buffers, but where those are small (a
    // busy machine's loopback starts them small) the queue's bound may close it first.
    const int floods = counter.Floods();
    const int slowCloses = counter.Count();
    for (int i = 0; i < 30000; ++i) flooder.Ping("");
    ASSERT_TRUE(PumpUntil({&host, &observer}, [&] { return Left(actor); }, 5000));
    EXPECT_TRUE(counter.Floods() > floods || counter.Count() > slowCloses)
        << "the pinging peer left for some other reason than its rate or its bound";
}

TEST(PingingPeer, ThatNeverReadsIsClosedAtItsBoundWithinTheRate) {
    auto s = Lenient(30000);
    s.messagesPerSecond = s.messageBurst = 1e9;
    ServerThread server(s);
    SlowCloseCounter counter;
    StalledPeer peer(server.Port());
    ASSERT_TRUE(peer.Ok());
    peer.Send(R"({"op":"connect","appId":"quillo-truco","appVersion":"1.7"})");
    ASSERT_FALSE(peer.ReadOp("connected").is_null());
    const std::string payload(125, 'p');
    // The kernel's buffers take a few megabytes of answers before the server's gate holds any.
    const int before = counter.Count();
    bool closed = false;
    for (int round = 0; round < 400 && !closed; ++round) {
        for (int i = 0; i < 1000; ++i) peer.Ping(payload);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        closed = counter.Count() > before;
    }
    ASSERT_TRUE(closed);
    EXPECT_LE(server.Server().Counters().peakQueuedBytes, 64 * 1024 + 256);
}

// A member whose frame the server refused (too big, or not UTF-8) leaves its room at once, even
// when it then neither reads nor closes: its seat is not held until the time-out.
TEST_F(SlowConsumers, AMemberWhoseFrameWasRefusedLeavesItsRoomAtOnce) {
    struct Case { const char* name; std::string frame; };
    const Case cases[] = {
        {"oversized", R"({"op":"ping","pad":")" + std::string(70 * 1024, 'x') + R"("})"},
        {"broken UTF-8", "{\"op\":\"ping\",\"x\":\"\xC3\"}"},
    };
    Open(4);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        StalledPeer peer(server.Port());
        int actor = Seat(peer);
        ASSERT_GT(actor, 0);
        peer.Send(k.frame);
        EXPECT_TRUE(PumpUntil({&host, &observer}, [&] { return Left(actor); }, 3000));
    }
}

}  // namespace
}  // namespace QuilloTest
