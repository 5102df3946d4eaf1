// Connection life against a real server: refused connects, player time-to-live with rejoin inside
// and outside it, master hand-over on inactivity, the token check, and the keep-alive time-outs.
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "net/realtime_harness.h"

namespace QuilloTest {
namespace {

// "sa" is the region the other tests connect to, so the first row can only fail on its version.
// The second row expects the region complaint for version "1.7", which ties each refusal to one
// cause.
TEST(RealtimeConnect, WrongApplicationVersionOrRegionIsRefusedWithAReason) {
    ServerThread server;
    struct Case { std::string version, region; DisconnectCause cause; };
    for (const Case& k : {Case{"1.6", "sa", DisconnectCause::InvalidAuthentication},
                          Case{"1.7", "mars", DisconnectCause::InvalidRegion}}) {
        // A new client for each row starts with an empty record, so the cause or log of the first
        // refusal cannot satisfy the checks of the second.
        TestClient t(server.Port());
        t->Settings().appVersion = k.version;
        ASSERT_TRUE(t->ConnectToRegionMaster(k.region));
        // The true result above means only that the attempt has begun. The refusal arrives while
        // the client is pumped.
        ASSERT_TRUE(PumpUntil({&t}, [&] { return t->State() == ClientState::Disconnected; }));
        EXPECT_EQ(t.rec.cause, k.cause);
        EXPECT_TRUE(t.rec.Has("error:connect:" + std::string(k.version == "1.6" ? "app-mismatch" : "bad-region")));
        // A successful connect logs "master", so its absence shows that the client was turned away
        // before it counted as connected.
        EXPECT_FALSE(t.rec.Has("master"));
    }
}

TEST(RealtimeConnect, NoServerListeningEndsAsExceptionOnConnect) {
    // Declared outside the block because it must outlive the server. The block starts a server
    // just to learn a port and then destroys it, which leaves a port where nobody listens.
    uint16_t port;
    { ServerThread gone; port = gone.Port(); }
    TestClient t(port);
    ASSERT_TRUE(t->ConnectToRegionMaster("sa"));
    ASSERT_TRUE(PumpUntil({&t}, [&] { return t->State() == ClientState::Disconnected; }));
    EXPECT_EQ(t.rec.cause, DisconnectCause::ExceptionOnConnect);
}

TEST(RealtimeConnect, AStoppingServerSaysGoodbye) {
    // Held by pointer so that the test can end the server while the client is still alive.
    auto server = std::make_unique<ServerThread>();
    TestClient t(server->Port());
    ASSERT_TRUE(Connect(t));
    server.reset();  // stops cleanly and returns
    // The server is gone by now, and the client finds out only when pumped. The cause must
    // therefore come from what the server sent before it closed, not from a failed connect.
    ASSERT_TRUE(PumpUntil({&t}, [&] { return t->State() == ClientState::Disconnected; }));
    EXPECT_EQ(t.rec.cause, DisconnectCause::DisconnectByServerLogic);
}

// A redirect answers a matchmaking request; one that answers nothing this client asked (a hostile
// server, or anything on a plain ws:// path) changes nothing and reports nothing.
TEST(RealtimeRedirect, ARedirectNobodyAskedForIsIgnored) {
    ServerThread server;
    // Three shapes of unasked redirect: one with no request or address, one that names a request
    // this client never made, and one with a number and a null where text belongs.
    for (const char* message : {R"({"op":"redirect"})", R"({"op":"redirect","request":"joinRoom","url":"ws://127.0.0.1:1"})",
                                R"({"op":"redirect","request":7,"url":null})"}) {
        SCOPED_TRACE(message);
        TestClient fresh(server.Port());
        // Handing the message straight to the client skips the network, so its effect can be
        // checked at once without pumping.
        fresh->HandleServerMessage(message);
        EXPECT_EQ(fresh->State(), ClientState::PeerCreated);

        // The second client covers the connected case: it sits in a lobby with no matchmaking
        // request waiting for an answer.
        TestClient inLobby(server.Port());
        ASSERT_TRUE(Connect(inLobby));
        ASSERT_TRUE(inLobby->OpJoinLobby(""));
        ASSERT_TRUE(PumpUntil({&inLobby}, [&] { return inLobby->InLobby(); }));
        inLobby->HandleServerMessage(message);
        EXPECT_TRUE(inLobby->InLobby());
        // The second message points at port 1, so a client that took over its address would no
        // longer hold the server's port.
        EXPECT_EQ(inLobby->Settings().port, server.Port());
        // Failures are logged as "joinFailed:", "createFailed:" or "randomFailed:" plus a reason,
        // so one search for "Failed:" covers them.
        EXPECT_TRUE(std::none_of(inLobby.rec.log.begin(), inLobby.rec.log.end(),
                                 [](const std::string& e) { return e.find("Failed:") != std::string::npos; }))
            << ::testing::PrintToString(inLobby.rec.log);
    }
}

// Enter must run first in each test, since nothing is connected before it. It makes a the creator,
// actor 1 and master, and b actor 2; the tests rely on these numbers.
class RealtimeRejoin : public ::testing::Test {
protected:
    ServerThread server;
    // Declared after the server because both clients need its port when they are built. Members
    // are destroyed in reverse order, so the clients go before the server.
    TestClient a{server.Port(), "Ana"}, b{server.Port(), "Bia"};
    std::vector<TestClient*> both{&a, &b};

    // The time-to-live decides what a later drop means: 0 removes the player at once, 150 lets the
    // place expire during the test, and 60000 outlasts it.
    void Enter(int ttlMs) {
        ASSERT_TRUE(Connect(a));
        ASSERT_TRUE(Connect(b));
        RoomOptions o = Options(4);
        o.PlayerTtl = ttlMs;
        ASSERT_TRUE(a->OpCreateRoom("mesa", o));
        // The two clients use separate connections, so b must not ask for the room before a is
        // known to be in it.
        ASSERT_TRUE(PumpUntil(both, [&] { return a->InRoom(); }));
        ASSERT_TRUE(b->OpJoinRoom("mesa"));
        // Waiting for a to count two players puts b's first entry into a's record before any test
        // drops b.
        ASSERT_TRUE(PumpUntil(both, [&] { return b->InRoom() && a->CurrentRoom()->PlayerCount() == 2; }));
        ASSERT_TRUE(b->SetLocalPlayerCustomProperties({{"Status", "In Game"}}));
        // Once a has seen the change, the server surely holds b's property, so a drop that follows
        // cannot overtake it.
        ASSERT_TRUE(PumpUntil(both, [&] { return a.rec.playerPropChanges.size() == 1; }));
    }
    void Drop(TestClient& t) {
        t->Disconnect();
        ASSERT_TRUE(PumpUntil(both, [&] { return t->State() == ClientState::Disconnected; }));
        EXPECT_EQ(t.rec.cause, DisconnectCause::DisconnectByClientLogic);
    }
};

TEST_F(RealtimeRejoin, WithinTheTimeToLiveTheSameActorAndPropertiesComeBack) {
    Enter(60000);
    std::string id = b->UserId();
    Drop(b);
    // The record of departures uses the sign: -2 means actor 2 went inactive and its place is
    // kept, while 2 would mean it is gone for good.
    ASSERT_TRUE(PumpUntil(both, [&] { return a.rec.left == std::vector<int>{-2}; }));
    EXPECT_TRUE(a->CurrentRoom()->GetPlayer(2)->IsInactive);
    b->SetAuthValues({id, ""});  // fresh values holding only the stored user id: the issued token is used
    // No room name is passed; the client goes back to the room it was last in.
    ASSERT_TRUE(b->ReconnectAndRejoin());
    ASSERT_TRUE(PumpUntil(both, [&] { return b->InRoom(); }));
    EXPECT_EQ(b->UserId(), id);
    EXPECT_EQ(b->LocalPlayer().ActorNumber, 2);
    EXPECT_EQ(b->LocalPlayer().CustomProperties["Status"], "In Game");
    // The first 2 dates from Enter and the second from the rejoin. The same number twice shows
    // that no new actor was made.
    ASSERT_TRUE(PumpUntil(both, [&] { return a.rec.entered == std::vector<int>{2, 2}; }));
    EXPECT_FALSE(a->CurrentRoom()->GetPlayer(2)->IsInactive);
}

TEST_F(RealtimeRejoin, AfterTheTimeToLiveTheRejoinFailsClearly) {
    Enter(150);
    Drop(b);
    // The drop first shows as -2, then as 2 once the 150 ms are over. Waiting for both entries
    // avoids a fixed sleep.
    ASSERT_TRUE(PumpUntil(both, [&] { return a.rec.left == std::vector<int>{-2, 2}; }));
    EXPECT_EQ(a->CurrentRoom()->PlayerCount(), 1);
    ASSERT_TRUE(b->ReconnectAndRejoin());
    // A failed rejoin ends the whole connection; the client does not stay connected outside the
    // room.
    ASSERT_TRUE(PumpUntil(both, [&] { return b->State() == ClientState::Disconnected; }));
    EXPECT_TRUE(b.rec.Has("joinFailed:rejoin-failed"));
    EXPECT_FALSE(b->InRoom());
}

// A new client (the game started again) presenting the identity kept from before: a place kept in a
// room makes it that player again, who joins the room back into its actor; an identity the server
// no longer knows is refused once, and the next connect gets a fresh one.
TEST_F(RealtimeRejoin, AClaimedIdentityIsThePlayerAgainAndARefusedOneGivesWayToAFreshOne) {
    Enter(60000);
    // A copy taken before the drop, so it does not depend on what b does with its own values
    // afterwards.
    const AuthenticationValues kept = b->AuthValues();
    Drop(b);
    TestClient again(server.Port(), "Bia");
    again->ClaimIdentity(kept);
    ASSERT_TRUE(again->ConnectToRegionMaster("sa"));
    ASSERT_TRUE(PumpUntil({&a, &again}, [&] { return again->IsConnectedAndReady(); }));
    EXPECT_EQ(again->UserId(), kept.UserId);
    EXPECT_FALSE(again->ClaimingIdentity());
    // This client has never been in a room, so it has none to rejoin and asks by name with a plain
    // join. The server still gives it actor 2.
    ASSERT_TRUE(again->OpJoinRoom("mesa"));
    ASSERT_TRUE(PumpUntil({&a, &again}, [&] { return again->InRoom(); }));
    EXPECT_EQ(again->LocalPlayer().ActorNumber, 2) << "its own place, kept";

    TestClient stale(server.Port(), "Cid");
    stale->ClaimIdentity({"forgotten-user", "whatever"});
    ASSERT_TRUE(stale->ConnectToRegionMaster("sa"));
    ASSERT_TRUE(PumpUntil({&stale}, [&] { return stale->State() == ClientState::Disconnected; }));
    EXPECT_EQ(stale.rec.cause, DisconnectCause::InvalidAuthentication);
    // The claim is dropped after a refusal as well as after a success. Otherwise the connect below
    // would present the refused identity again.
    EXPECT_FALSE(stale->ClaimingIdentity());
    ASSERT_TRUE(stale->ConnectToRegionMaster("sa"));
    ASSERT_TRUE(PumpUntil({&stale}, [&] { return stale->IsConnectedAndReady(); }));
    EXPECT_FALSE(stale->UserId().empty());
    EXPECT_NE(stale->UserId(), "forgotten-user");
}

TEST_F(RealtimeRejoin, AWrongTokenIsRefusedAndTheKeptPlaceSurvives) {
    Enter(60000);
    std::string id = b->UserId(), token = b->AuthValues().Token;
    // The real token is read now because the next SetAuthValues replaces it.
    Drop(b);
    b->SetAuthValues({id, "not-the-token"});
    ASSERT_TRUE(b->ReconnectAndRejoin());
    // The refusal happens while connecting, yet it is also reported as a failed rejoin, so a
    // caller waiting for the room gets an answer.
    ASSERT_TRUE(PumpUntil(both, [&] { return b.rec.Has("joinFailed:rejoin-failed"); }));
    EXPECT_EQ(b.rec.cause, DisconnectCause::InvalidAuthentication);
    EXPECT_TRUE(a->CurrentRoom()->GetPlayer(2)->IsInactive);
    // With the right token the same client gets in, so the failed attempt cost neither the place
    // nor the remembered room.
    b->SetAuthValues({id, token});
    ASSERT_TRUE(b->ReconnectAndRejoin());
    ASSERT_TRUE(PumpUntil(both, [&] { return b->InRoom(); }));
    EXPECT_EQ(b->LocalPlayer().ActorNumber, 2);
}

TEST_F(RealtimeRejoin, APlainConnectAfterADropGetsAFreshIdentity) {
    Enter(60000);
    std::string id = b->UserId();
    Drop(b);
    ASSERT_TRUE(Connect(b));
    EXPECT_NE(b->UserId(), id);
    EXPECT_FALSE(b->InRoom());
    // Exactly one departure and nothing after it: the new connection of b did not touch the place
    // kept for its old identity.
    ASSERT_TRUE(PumpUntil(both, [&] { return a.rec.left == std::vector<int>{-2}; }));
    EXPECT_TRUE(a->CurrentRoom()->GetPlayer(2)->IsInactive);
}

TEST_F(RealtimeRejoin, LeavingWithoutTimeToLiveIsForGood) {
    Enter(0);
    Drop(b);
    // With a time-to-live of 0 the first entry is already 2, with no -2 before it.
    ASSERT_TRUE(PumpUntil(both, [&] { return a.rec.left == std::vector<int>{2}; }));
    ASSERT_TRUE(b->ReconnectAndRejoin());
    ASSERT_TRUE(PumpUntil(both, [&] { return b.rec.Has("joinFailed:rejoin-failed"); }));
}

TEST_F(RealtimeRejoin, AnInactiveMasterHandsOverAndReturnsAsAPlainPlayer) {
    Enter(60000);
    Drop(a);
    // A kept place does not keep the master role: it passes to b as soon as a goes inactive.
    ASSERT_TRUE(PumpUntil(both, [&] { return b.rec.masters == std::vector<int>{2}; }));
    EXPECT_TRUE(b->LocalPlayer().IsMasterClient);
    ASSERT_TRUE(a->ReconnectAndRejoin());
    ASSERT_TRUE(PumpUntil(both, [&] { return a->InRoom(); }));
    // Actor 1 gets its number back but not its role, which stays with actor 2.
    EXPECT_EQ(a->CurrentRoom()->MasterClientId, 2);
    EXPECT_EQ(a->LocalPlayer().ActorNumber, 1);
}

TEST_F(RealtimeRejoin, LeaveAsInactiveThenRejoinOnTheSameConnection) {
    Enter(60000);
    ASSERT_TRUE(b->OpLeaveRoom(true));
    // Both sides are awaited: b must have finished leaving before it rejoins, and a must have seen
    // it go inactive.
    ASSERT_TRUE(PumpUntil(both, [&] { return b.rec.Has("leftRoom") && a.rec.left == std::vector<int>{-2}; }));
    EXPECT_EQ(b->LastRoomName(), "mesa");
    ASSERT_TRUE(b->OpRejoinRoom("mesa"));
    ASSERT_TRUE(PumpUntil(both, [&] { return b->InRoom(); }));
    EXPECT_EQ(b->LocalPlayer().ActorNumber, 2);
}

TEST(RealtimeKeepAlive, ASilentClientIsTimedOutByTheServer) {
    // Pings every 50 ms against a limit of 300 ms give a serviced client several chances to answer
    // before it would be dropped.
    auto s = ServerThread::Defaults();
    s.pingIntervalMs = 50;
    s.peerTimeoutMs = 300;
    ServerThread server(s);
    TestClient quiet(server.Port()), other(server.Port());
    ASSERT_TRUE(Connect(quiet));
    ASSERT_TRUE(Connect(other));
    // Only `other` is serviced, so it answers pings; `quiet` stays silent past the time-out.
    PumpFor({&other}, 700);
    // The control: it lived through the same 700 ms, so the time-out falls on silence and not on
    // every connection.
    EXPECT_TRUE(other->IsConnectedAndReady());
    // Only now does the quiet client read what the server sent it, which includes the reason for
    // the cut.
    ASSERT_TRUE(PumpUntil({&quiet}, [&] { return quiet->State() == ClientState::Disconnected; }));
    EXPECT_EQ(quiet.rec.cause, DisconnectCause::ServerTimeout);
}

// A server that accepts the connect and then never says anything again.
class SilentServer {
public:
    // Port 0 lets the system pick a free one. The acceptor is already listening when the thread
    // starts, so a client may connect right after construction.
    SilentServer() : _acceptor(_io, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        _thread = std::thread([this] {
            namespace ws = boost::beast::websocket;
            boost::beast::error_code ec;
            // The error-code form is used throughout because an exception leaving the thread
            // function would end the whole program.
            auto socket = _acceptor.accept(ec);
            if (ec) return;
            ws::stream<boost::asio::ip::tcp::socket> stream(std::move(socket));
            stream.accept(ec);
            boost::beast::flat_buffer buffer;
            // The client's first message is read but not examined; any message gets the fixed
            // reply below.
            stream.read(buffer, ec);
            std::string connected = R"({"op":"connected","userId":"u1","token":"t1"})";
            stream.write(boost::asio::buffer(connected), ec);
            while (!ec) stream.read(buffer, ec);  // swallow pings until the client gives up
        });
    }
    ~SilentServer() {
        boost::beast::error_code ec;
        _acceptor.close(ec);
        // The join returns once the thread's read fails, which happens when the client's
        // connection closes.
        _thread.join();
    }
    uint16_t Port() const { return _acceptor.local_endpoint().port(); }

private:
    // The acceptor is built on this context, so it must be declared first and destroyed last.
    boost::asio::io_context _io;
    boost::asio::ip::tcp::acceptor _acceptor;
    std::thread _thread;
};

TEST(RealtimeKeepAlive, ASilentServerIsAClientTimeout) {
    SilentServer server;
    // Declared after the server and therefore destroyed before it, so the connection is closed by
    // the time the server joins its thread.
    TestClient t(server.Port());
    // Both limits are set before the connect. The pings go out but nothing comes back, so 300 ms
    // of silence must end the connection from the client's side.
    t->Settings().timeoutMs = 300;
    t->Settings().pingIntervalMs = 50;
    ASSERT_TRUE(Connect(t));
    ASSERT_TRUE(PumpUntil({&t}, [&] { return t->State() == ClientState::Disconnected; }));
    EXPECT_EQ(t.rec.cause, DisconnectCause::ClientTimeout);
}

}  // namespace
}  // namespace QuilloTest
