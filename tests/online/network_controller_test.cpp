// The network controller against a real server: the single instance held by Global, connecting
// with the settings' application id and region, the stored user id across reconnects, the
// disconnect subscribers, Dispose handing out fresh controls, and reconnecting into the room.
#include "app/global.h"
#include "core/log.h"
#include "online/online_harness.h"

namespace OnlineTest {
namespace {

using ZQ::App::Global;
using ZQ::Core::LogCapture;
using ZQ::Core::LogLevel;

// Controllers move only when a test pumps them: an operation is started on one of the controls,
// then a Frame calls Update until a counter set by the callback changes or five seconds pass. The
// fixture's constructor has already reset the process-wide settings and pointed them at this
// test's own server, so a test may edit them before it connects. Apart from the one held by
// Global, controllers are locals of their test.
class NetworkControllerTest : public OnlineFixture {
protected:
    // Disconnects through the controller and waits for the callback; true when it came once.
    bool Disconnect(NetworkController& n, const Frame& frame) {
        // A connected Disconnect replaces the subscribers added earlier, so do not use this helper
        // where those should still hear the cause. Without a connection the callback does not
        // come, and the helper returns false after the full five seconds.
        int calls = 0;
        n.ServerControl().Disconnect([&](DisconnectCause) { ++calls; });
        // Until returns on the first frame that saw a call, so the comparison with 1 catches a
        // second call only when it came in that same frame.
        return frame.Until([&] { return calls > 0; }) && calls == 1;
    }
};

TEST_F(NetworkControllerTest, GlobalHoldsOneControllerOfEachKindAsTheirInstanceUntilDeleted) {
    {
        // Asking for an instance that does not exist returns null and also logs an error, so the
        // capture must be in place before the call.
        LogCapture log;
        EXPECT_EQ(NetworkController::Instance(), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "NetworkController instance was not initialized yet"));
    }
    NetworkController& network = Global::CreateNetworkController();
    // A second Create returns the controller that already exists instead of replacing it, which
    // the equal addresses show.
    EXPECT_EQ(&Global::CreateNetworkController(), &network);
    EXPECT_EQ(NetworkController::Instance(), &network);
    EXPECT_EQ(Global::networkController(), &network);
    ChatController& chat = Global::CreateChatController();
    EXPECT_EQ(&Global::CreateChatController(), &chat);
    EXPECT_EQ(ChatController::Instance(), &chat);
    EXPECT_EQ(Global::chatController(), &chat);

    // The references network and chat must not be used after these two calls; the checks below go
    // through the static accessors only.
    Global::DeleteNetworkController();
    Global::DeleteChatController();
    EXPECT_FALSE(NetworkController::HasInstance());
    EXPECT_EQ(Global::networkController(), nullptr);
    EXPECT_EQ(ChatController::Instance(), nullptr);
    EXPECT_EQ(Global::chatController(), nullptr);
    // A second visit online gets a fresh controller, which is the instance again.
    NetworkController& again = Global::CreateNetworkController();
    EXPECT_EQ(NetworkController::Instance(), &again);
    // Global outlives the test, and the first expectation above needs a process without an
    // instance, so the second controller has to go too.
    Global::DeleteNetworkController();
}

TEST_F(NetworkControllerTest, AConnectionTheServiceRefusesReportsFalseOnceAndEveryDisconnectSubscriber) {
    uint16_t closedPort = 0;
    {
        // The port is borrowed from a server that is destroyed at the end of the block, which
        // gives a valid port number with nobody listening on it.
        QuilloTest::ServerThread gone;
        closedPort = gone.Port();
    }
    // Each case spoils one setting, and cause is what both subscribers must then receive.
    struct Case {
        const char* what;
        std::function<void(NetworkSettings&)> change;
        DisconnectCause cause;
    };
    const Case cases[] = {
        {"no server", [&](NetworkSettings& s) { s.serverPort = closedPort; }, DisconnectCause::ExceptionOnConnect},
        {"unknown region", [](NetworkSettings& s) { s.region = "xx"; }, DisconnectCause::InvalidRegion},
        {"other application", [](NetworkSettings& s) { s.appId = "another-game"; }, DisconnectCause::InvalidAuthentication},
    };
    for (const auto& c : cases) {
        // The settings are process-wide, so they are copied before the case changes them. The
        // change comes before the controller is built and connected.
        NetworkSettings saved = NetworkSettings::Current();
        c.change(NetworkSettings::Current());
        NetworkController network;
        Frame frame{{&network}, {}};
        std::vector<DisconnectCause> first, second;
        network.ServerControl().onDisconnectResultHandler.Add([&](DisconnectCause cause) { first.push_back(cause); });
        network.ServerControl().onDisconnectResultHandler.Add([&](DisconnectCause cause) { second.push_back(cause); });
        Result result;
        network.ServerControl().Connect(result.Callback());
        ASSERT_TRUE(frame.Until([&] { return result.calls > 0; })) << c.what;
        // The wait above ends at the first result; these extra frames give a repeated result or a
        // second cause time to show up in the counts.
        frame.For(50);
        EXPECT_EQ(result.calls, 1) << c.what;
        EXPECT_FALSE(result.ok) << c.what;
        // Comparing with a one-element list checks the cause and, at the same time, that it was
        // reported exactly once.
        EXPECT_EQ(first, std::vector<DisconnectCause>{c.cause}) << c.what;
        EXPECT_EQ(second, first) << c.what;
        // The user id is stored by a connection that succeeds, so a refused one must leave it
        // empty.
        EXPECT_TRUE(network.ServerControl().storedUserID.empty()) << c.what;
        // Without this the "unknown region" case would still carry the closed port of the case
        // before it. When the ASSERT above leaves early, the next test's fixture resets the
        // settings anyway.
        NetworkSettings::Current() = saved;
    }
}

TEST_F(NetworkControllerTest, TheStoredUserIdIsTheFirstConnectionsAndAFreshServerControlTakesItsOwn) {
    NetworkController network;
    Frame frame{{&network}, {}};
    LogCapture log;
    ASSERT_TRUE(Connect(network, frame));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "OnConnected"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "OnConnectedToMaster"));
    const std::string first = network.Client().UserId();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(network.ServerControl().storedUserID, first);

    ASSERT_TRUE(Disconnect(network, frame));
    ASSERT_TRUE(Connect(network, frame));
    // This is a precondition of the next check: if the service gave the same id again, an
    // unchanged stored id would prove nothing.
    ASSERT_NE(network.Client().UserId(), first);  // a plain connection is a new user to the service
    // The client now has its second id while the control still stores the first, because a later
    // connection does not overwrite an id that is already there.
    EXPECT_EQ(network.ServerControl().storedUserID, first);

    ASSERT_TRUE(Disconnect(network, frame));
    network.Dispose();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Dispose NetworkController"));
    // ServerControl() is asked for again after Dispose and hands out a new control, which starts
    // with no id.
    EXPECT_TRUE(network.ServerControl().storedUserID.empty());
    ASSERT_TRUE(Connect(network, frame));
    EXPECT_NE(network.ServerControl().storedUserID, first);
    // For the new control this is the first connection, so it stores the id the client has now.
    EXPECT_EQ(network.ServerControl().storedUserID, network.Client().UserId());
}

TEST_F(NetworkControllerTest, DisconnectReplacesEverySubscriberAndDoesNothingWithoutAConnection) {
    NetworkController network;
    Frame frame{{&network}, {}};
    // Keeping this reference is fine here because the test never calls Dispose, after which
    // ServerControl() returns another object.
    auto& server = network.ServerControl();
    int earlier = 0, ignored = 0;
    std::vector<DisconnectCause> own;
    server.onDisconnectResultHandler.Add([&](DisconnectCause) { ++earlier; });

    // With no connection to close, the callback is neither run nor registered, and the earlier
    // subscriber stays on the list.
    server.Disconnect([&](DisconnectCause) { ++ignored; });
    frame.For(50);
    EXPECT_EQ(ignored, 0);
    EXPECT_EQ(server.onDisconnectResultHandler.Count(), 1u);  // not connected: nothing replaced

    ASSERT_TRUE(Connect(network, frame));
    server.onDisconnectResultHandler.Add([&](DisconnectCause) { ++earlier; });
    // Both earlier subscribers, one added before connecting and one after, are dropped in favour
    // of this callback, so earlier stays at 0 below.
    server.Disconnect([&](DisconnectCause cause) { own.push_back(cause); });
    ASSERT_TRUE(frame.Until([&] { return !own.empty(); }));
    frame.For(50);
    EXPECT_EQ(own, std::vector<DisconnectCause>{DisconnectCause::DisconnectByClientLogic});
    EXPECT_EQ(earlier, 0);
    EXPECT_EQ(ignored, 0);
    EXPECT_FALSE(server.IsConnected());
}

TEST_F(NetworkControllerTest, DisposeDropsEveryControlWhileTheConnectionStays) {
    NetworkController network;
    Frame frame{{&network}, {}};
    ASSERT_TRUE(Connect(network, frame, "Ana"));
    int oldSubscriber = 0;
    // Each control gets a mark here, a subscriber, a cached room, the matchmaking flag or a room
    // name, so that a fresh control can be told from the old one by the missing mark.
    network.ServerControl().onDisconnectResultHandler.Add([&](DisconnectCause) { ++oldSubscriber; });
    network.LobbyControl().cachedRoomList["old"] = RoomInfo{};
    network.MatchmakingControl().Setup();
    network.RoomControl().roomName = "old";

    network.Dispose();
    // The connection belongs to the client and not to the controls, so the new server control
    // reports it as ready without connecting again.
    EXPECT_TRUE(network.ServerControl().IsConnectedAndReady());
    EXPECT_EQ(network.State(), ClientState::ConnectedToMaster);
    EXPECT_TRUE(network.LobbyControl().cachedRoomList.empty());
    EXPECT_FALSE(network.MatchmakingControl().matchmakingInitialized);
    EXPECT_TRUE(network.RoomControl().roomName.empty());
    // The disposed server control no longer hears the client.
    ASSERT_TRUE(Disconnect(network, frame));
    EXPECT_EQ(oldSubscriber, 0);
}

TEST_F(NetworkControllerTest, ReconnectingAfterADropRejoinsTheRoomAsTheStoredUser) {
    NetworkController master, guest;
    // Both controllers share one frame because each step below needs the two clients to be updated
    // together.
    Frame frame{{&master, &guest}, {}};
    ASSERT_TRUE(Connect(master, frame, "Ana"));
    ASSERT_TRUE(Connect(guest, frame, "Bia"));
    EXPECT_FALSE(guest.ServerControl().ReconnectToServerAndRoom());  // connected, and no room yet
    Result created, joined;
    master.MatchmakingControl().CreateRoom("mesa", 2, Properties::object(), {}, created.Callback());
    ASSERT_TRUE(frame.Until([&] { return created.calls > 0; }));
    guest.MatchmakingControl().JoinRoom("mesa", joined.Callback());
    // The guest's join result and the master's view of the second player reach two different
    // clients, so both are awaited.
    ASSERT_TRUE(frame.Until([&] { return joined.calls > 0 && master.RoomControl().CurrentRoom()->PlayerCount() == 2; }));
    // The match keeps a dropped player's seat for two minutes.
    ASSERT_TRUE(master.Client().OpSetRoomOptions(std::nullopt, std::nullopt, 120000));
    // Once the guest sees the new value, the server has applied it. Dropping earlier could find
    // the room still without the seat-keeping time.
    ASSERT_TRUE(frame.Until([&] { return guest.RoomControl().CurrentRoom()->PlayerTtl == 120000; }));
    const std::string guestId = guest.ServerControl().storedUserID;

    std::vector<bool> inactive;
    // IsInactive separates a player whose seat is kept from one who is gone for good.
    master.RoomControl().onPlayerLeftRoom.Add([&](const Player& p) { inactive.push_back(p.IsInactive); });
    int dropped = 0;
    guest.ServerControl().Disconnect([&](DisconnectCause) { ++dropped; });
    ASSERT_TRUE(frame.Until([&] { return dropped == 1 && inactive.size() == 1; }));
    EXPECT_TRUE(inactive[0]);

    Result rejoined;
    // ReconnectToServerAndRoom takes no callback, so the rejoin's result is caught by setting the
    // join callback directly, before the call.
    guest.MatchmakingControl().onJoinRoomCallback = rejoined.Callback();
    // True only means that the attempt has started; its outcome arrives through the frames that
    // follow.
    ASSERT_TRUE(guest.ServerControl().ReconnectToServerAndRoom());
    ASSERT_TRUE(frame.Until([&] { return rejoined.calls > 0; }));
    EXPECT_TRUE(rejoined.ok);
    // A plain reconnect gets a new user id, as the stored-id test shows. Here the client must come
    // back under the stored one to be given its old seat.
    EXPECT_EQ(guest.Client().UserId(), guestId);
    ASSERT_TRUE(guest.RoomControl().InRoom());
    EXPECT_EQ(guest.RoomControl().CurrentRoom()->Name, "mesa");
    EXPECT_EQ(guest.ServerControl().storedUserID, guestId);
}

}  // namespace
}  // namespace OnlineTest
