// The lobby and matchmaking controls against a real server: joining the lobby of a form, the room
// list cache, lobby statistics, create, join, quick play, their failures and leaving a room.
#include "core/log.h"
#include "engine/game_setup.h"
#include "online/messages/zq_room_properties.h"
#include "online/online_harness.h"

namespace OnlineTest {
namespace {

using ZQ::Core::LogCapture;
using ZQ::Core::LogLevel;
using ZQ::Multiplayer::Messages::ZQRoomProperties;

// A lobby goes by the text of its game mode; the same string is used to join it, to ask for its
// statistics and to compare with a room's Lobby.
const std::string PAULISTA = ZQ::ToString(ZQ::GameMode::Paulista);
const std::string MINEIRO = ZQ::ToString(ZQ::GameMode::Mineiro);

// Reduces a list to its keys in the list's own iteration order, so tests can compare which rooms
// are there without comparing their details.
std::vector<std::string> Names(const RoomList& rooms) {
    std::vector<std::string> names;
    for (const auto& [name, info] : rooms) names.push_back(name);
    return names;
}

class LobbyTest : public OnlineFixture {
protected:
    // Three separate connections, so one can watch the lobby while the others open rooms.
    NetworkController x, y, z;
    // The frame takes the controllers' addresses, so it is declared after them. It drives all
    // three together, which lets a wait on one controller's state depend on what another does. The
    // second list, for chat controllers, stays empty.
    Frame frame{{&x, &y, &z}, {}};

    // A failed assertion here is fatal, so no test body runs with a player that is not connected.
    void SetUp() override {
        ASSERT_TRUE(Connect(x, frame, "Ana"));
        ASSERT_TRUE(Connect(y, frame, "Bia"));
        ASSERT_TRUE(Connect(z, frame, "Caio"));
    }
    // Creates a room from inside a lobby; true when the result was true.
    bool CreateIn(NetworkController& n, const std::string& lobby, const std::string& room, Properties props = Properties::object(),
                  std::vector<std::string> listed = {}) {
        // The lobby comes first because the room is created in the lobby the controller is in.
        if (!JoinLobby(n, frame, lobby)) return false;
        Result r;
        n.MatchmakingControl().CreateRoom(room, 4, props, listed, r.Callback());
        // The callback count is awaited before ok is read, so a timeout and a reported failure
        // both give false.
        return frame.Until([&] { return r.calls > 0; }) && r.ok;
    }
};

// The controller is never connected and is not part of the frame. Nothing is pumped before the
// checks, so the callback must run inside JoinLobby itself.
TEST_F(LobbyTest, JoiningBeforeTheConnectionIsReadyReportsFalseAtOnce) {
    NetworkController offline;
    Result r;
    offline.LobbyControl().JoinLobby(PAULISTA, r.Callback(), nullptr);
    EXPECT_EQ(r.calls, 1);
    EXPECT_FALSE(r.ok);
    offline.LobbyControl().JoinLobby(PAULISTA, nullptr, nullptr);  // no callback: nothing to tell
    EXPECT_FALSE(offline.LobbyControl().InLobby());
}

// A join while already in the lobby gives no answer at all, unlike the offline case, which reports
// false. Code that waits for its callback must therefore check InLobby first.
TEST_F(LobbyTest, JoiningTwiceCallsOnlyTheFirstCallbackAndReadiesMatchmaking) {
    Result first, second;
    x.LobbyControl().JoinLobby(PAULISTA, first.Callback(), nullptr);
    ASSERT_TRUE(frame.Until([&] { return first.calls > 0; }));
    EXPECT_TRUE(first.ok);
    EXPECT_TRUE(x.LobbyControl().InLobby());
    EXPECT_TRUE(x.MatchmakingControl().matchmakingInitialized);
    x.LobbyControl().JoinLobby(PAULISTA, second.Callback(), nullptr);
    // Leaves time for a late callback; checked right after the call, a count of zero would prove
    // little.
    frame.For(100);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
}

// Two views of the same updates are compared: raw keeps the last list the service sent, which
// holds just the changes, while handed collects the full cache given to the listener after them.
TEST_F(LobbyTest, TheRoomListCacheReplacesAndRemovesEntriesAndHandsOnTheWholeCache) {
    std::vector<RoomList> handed;
    QuilloTest::Recorder raw;  // the service's own incremental updates
    x.Client().AddCallbackTarget(&raw);
    int joined = 0;
    // Adding ok counts only successful joins, so a reported false would let the wait below time
    // out.
    x.LobbyControl().JoinLobby(PAULISTA, [&](bool ok) { joined += ok; }, [&](const RoomList& rooms) { handed.push_back(rooms); });
    ASSERT_TRUE(frame.Until([&] { return joined == 1; }));

    // Names the property the rooms show in the lobby; the checks below read its value back from
    // the cache.
    const std::vector<std::string> listed{ZQRoomProperties::SETS_COUNT};
    // CreateIn returns only once the room exists, so r1 is created before r2 and the order checked
    // below is settled.
    ASSERT_TRUE(CreateIn(y, PAULISTA, "r1", {{ZQRoomProperties::SETS_COUNT, 1}}, listed));
    ASSERT_TRUE(CreateIn(z, PAULISTA, "r2", {{ZQRoomProperties::SETS_COUNT, 5}}, listed));
    ASSERT_TRUE(frame.Until([&] { return x.LobbyControl().cachedRoomList.size() == 2; }));
    // Numbered as first listed, whatever their names: the list shows the newest first.
    const auto order1 = x.LobbyControl().cachedRoomList.at("r1").ListedOrder;
    EXPECT_GT(order1, 0u);
    // Numbers grow with each newly listed room, so r1, created first, has the smaller one.
    EXPECT_LT(order1, x.LobbyControl().cachedRoomList.at("r2").ListedOrder);

    // One room changes: the update names only it, the listener still gets both.
    ASSERT_TRUE(y.Client().OpSetRoomProperties({{ZQRoomProperties::SETS_COUNT, 3}}));
    // Waiting for the value, which goes from 1 to 3, is needed because the number of cached rooms
    // stays at 2 and would not show that the update has arrived.
    ASSERT_TRUE(frame.Until([&] { return x.LobbyControl().cachedRoomList.at("r1").CustomProperties[ZQRoomProperties::SETS_COUNT] == 3; }));
    ASSERT_EQ(raw.lastRoomList.size(), 1u);
    EXPECT_EQ(raw.lastRoomList[0].Name, "r1");
    EXPECT_EQ(Names(handed.back()), (std::vector<std::string>{"r1", "r2"}));
    // r2 was not in the last update, so its 5 must come from the cache and not from the service's
    // message.
    EXPECT_EQ(handed.back().at("r2").CustomProperties[ZQRoomProperties::SETS_COUNT], 5);
    EXPECT_EQ(x.LobbyControl().cachedRoomList.at("r1").ListedOrder, order1) << "an update keeps the room's place";

    // A room that closes is marked removed and leaves the cache.
    Result left;
    // Caio is alone in r2 and leaves for good, not as inactive, so the room closes. The test waits
    // for Ana's cache to shrink, not for his own callback.
    z.RoomControl().LeaveRoom(false, left.Callback());
    ASSERT_TRUE(frame.Until([&] { return x.LobbyControl().cachedRoomList.size() == 1; }));
    ASSERT_EQ(raw.lastRoomList.size(), 1u);
    EXPECT_TRUE(raw.lastRoomList[0].RemovedFromList);
    EXPECT_EQ(Names(handed.back()), std::vector<std::string>{"r1"});
    EXPECT_EQ(Names(handed.back()), Names(x.LobbyControl().cachedRoomList));
    // The client holds a pointer to raw, a local of this test, while x lives on in the fixture; it
    // must be unregistered before raw goes out of scope.
    x.Client().RemoveCallbackTarget(&raw);
}

// Ana sits in one lobby but reads the figures of both, so the statistics do not depend on the
// lobby she joined.
TEST_F(LobbyTest, StatisticsCountPerLobbyAndAnAbsentLobbyGivesZero) {
    int first = 0, second = 0;
    x.LobbyControl().CallbackLobbyStatisticsUpdated.Add([&] { ++first; });
    x.LobbyControl().CallbackLobbyStatisticsUpdated.Add([&] { ++second; });
    ASSERT_TRUE(JoinLobby(x, frame, PAULISTA));
    ASSERT_TRUE(CreateIn(y, PAULISTA, "r1"));
    ASSERT_TRUE(CreateIn(z, MINEIRO, "m1"));
    auto& lobby = x.LobbyControl();
    // Both counts are awaited together, because the two rooms are opened one after the other and
    // may reach Ana in separate updates.
    ASSERT_TRUE(frame.Until([&] { return lobby.GetTotalRoomsCount(PAULISTA) == 1 && lobby.GetTotalRoomsCount(MINEIRO) == 1; }));
    EXPECT_EQ(lobby.GetPlayersConnected(PAULISTA), 2);  // Ana in the lobby, Bia in its room
    EXPECT_EQ(lobby.GetPlayersConnected(MINEIRO), 1);
    EXPECT_FALSE(lobby.GetTypedLobbyInfo("Developer Lobby").has_value());
    EXPECT_EQ(lobby.GetPlayersConnected("Developer Lobby"), 0);
    EXPECT_EQ(lobby.GetTotalRoomsCount("Developer Lobby"), 0);
    // The totals add up the lobbies: 1 + 1 rooms, and 2 + 1 players.
    EXPECT_EQ(x.ServerControl().TotalRoomsCount(), 2);
    EXPECT_EQ(x.ServerControl().PlayersConnected(), 3);
    EXPECT_GT(first, 0);
    // How many updates arrive is not fixed, so the test asks only that both listeners were called
    // equally often: adding a second one must not replace the first.
    EXPECT_EQ(second, first);
}

// One create brings two events, created and joined, yet the caller must hear a single result.
TEST_F(LobbyTest, ACreateReportedAsCreatedAndJoinedCallsBackOnceAndHandsOverToTheRoom) {
    ASSERT_TRUE(JoinLobby(x, frame, PAULISTA));
    // Started after the lobby join, so the lines found below come from creating the room.
    LogCapture log;
    Result created;
    x.MatchmakingControl().CreateRoom("mesa", 4, {{ZQRoomProperties::PASSWORD, ""}}, ZQRoomProperties::CreatedRoomLobbyKeys(),
                                      created.Callback());
    ASSERT_TRUE(frame.Until([&] { return created.calls > 0; }));
    // Keeps pumping after the first result, so a second call caused by the other event would be
    // counted.
    frame.For(50);
    EXPECT_EQ(created.calls, 1);
    EXPECT_TRUE(created.ok);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "OnCreatedRoom"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "OnJoinedRoom"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Left Lobby"));
    ASSERT_TRUE(x.RoomControl().InRoom());
    const Room* room = x.RoomControl().CurrentRoom();
    EXPECT_EQ(room->Lobby, PAULISTA);
    EXPECT_EQ(room->MaxPlayers, 4);
    EXPECT_EQ(room->PropertiesListedInLobby, ZQRoomProperties::CreatedRoomLobbyKeys());
    // The last room name stays empty while the player is in the room; it is set on leaving, and
    // then only when becoming inactive.
    EXPECT_TRUE(x.RoomControl().LastRoomName().empty());
    // Other players' ids are published to the room.
    Result joined;
    y.MatchmakingControl().JoinRoom("mesa", joined.Callback());
    // Bia's callback and Ana's player count reach two different clients, so both are awaited.
    ASSERT_TRUE(frame.Until([&] { return joined.calls > 0 && x.RoomControl().CurrentRoom()->PlayerCount() == 2; }));
    // Actor 1 is Ana, who created the room; Bia must see the id the service gave her.
    EXPECT_EQ(y.RoomControl().CurrentRoom()->GetPlayer(1)->UserId, x.ServerControl().storedUserID);
}

TEST_F(LobbyTest, FailedMatchmakingReportsFalseOnceWithTheServicesReasonLogged) {
    ASSERT_TRUE(CreateIn(y, PAULISTA, "taken"));
    ASSERT_TRUE(CreateIn(z, PAULISTA, "private", {{ZQRoomProperties::PASSWORD, "abcd"}}));
    ASSERT_TRUE(JoinLobby(x, frame, PAULISTA));
    auto& mm = x.MatchmakingControl();
    struct Case {
        std::function<void(std::function<void(bool)>)> start;
        const char* logged;
    };
    // No room has this value, so quick play finds nothing and falls back to creating its own room.
    // The name it is given is already in use, which is why the last case ends in room-exists
    // although it began as a random join.
    const Properties noMatch = {{ZQRoomProperties::SETS_COUNT, 99}};
    const Case cases[] = {
        {[&](auto cb) { mm.CreateRoom("taken", 4, Properties::object(), {}, cb); }, "OnCreateRoomFailed - room-exists - "},
        {[&](auto cb) { mm.JoinRoom("nowhere", cb); }, "OnJoinRoomFailed - room-not-found - "},
        {[&](auto cb) { mm.JoinRoom("private", cb); }, "OnJoinRoomFailed - wrong-password - "},
        {[&](auto cb) { mm.JoinRandomRoom("taken", 4, noMatch, {}, cb); }, "OnJoinRandomFailed - room-exists - "},
    };
    // All the cases run on the same controller, so they also show that one failure does not block
    // the next attempt.
    for (const auto& c : cases) {
        // A fresh capture per case keeps an earlier case's warning from satisfying this one.
        LogCapture log;
        Result r;
        c.start(r.Callback());
        ASSERT_TRUE(frame.Until([&] { return r.calls > 0; })) << c.logged;
        frame.For(30);
        EXPECT_EQ(r.calls, 1) << c.logged;
        EXPECT_FALSE(r.ok) << c.logged;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.logged)) << c.logged;
        EXPECT_FALSE(x.RoomControl().InRoom()) << c.logged;
    }
    Result withPassword;
    // The same room opens with its password, so the refusal above was due to the missing password
    // and not to the room.
    mm.JoinRoom("private", withPassword.Callback(), "abcd");
    ASSERT_TRUE(frame.Until([&] { return withPassword.calls > 0; }));
    EXPECT_TRUE(withPassword.ok);
}

TEST_F(LobbyTest, QuickPlayJoinsAMatchingRoomOfTheSameSizeOrCreatesItsOwn) {
    // These values serve twice: as the filter for finding a room and, when none fits, as the
    // properties of the new one.
    const Properties quick = {{ZQRoomProperties::SETS_COUNT, 3}, {ZQRoomProperties::DECK_TYPE, 1},
                              {ZQRoomProperties::PASSWORD, ""}, {ZQRoomProperties::Room_Locked_State, 0}};
    const auto keys = ZQRoomProperties::QuickPlayLobbyKeys();
    for (auto* n : {&x, &y, &z}) ASSERT_TRUE(JoinLobby(*n, frame, PAULISTA));
    Result a, b, c;
    // No room exists yet, so Ana's search ends in a room of her own under the name she passed.
    x.MatchmakingControl().JoinRandomRoom("Ana-101530", 4, quick, keys, a.Callback());
    ASSERT_TRUE(frame.Until([&] { return a.calls > 0; }));
    ASSERT_TRUE(a.ok);
    const Room* own = x.RoomControl().CurrentRoom();
    EXPECT_EQ(own->Name, "Ana-101530");
    EXPECT_EQ(own->MaxPlayers, 4);
    EXPECT_TRUE(SameTable(own->CustomProperties, quick));
    EXPECT_EQ(own->PropertiesListedInLobby, keys);

    y.MatchmakingControl().JoinRandomRoom("Bia-101531", 4, quick, keys, b.Callback());
    // Bia and Caio search at the same time, but the result does not depend on who is first: she
    // wants 4 places and he wants 2, so neither could join a room made for the other size.
    z.MatchmakingControl().JoinRandomRoom("Caio-101532", 2, quick, keys, c.Callback());
    ASSERT_TRUE(frame.Until([&] { return b.calls > 0 && c.calls > 0; }));
    EXPECT_TRUE(b.ok && c.ok);
    EXPECT_EQ(y.RoomControl().CurrentRoom()->Name, "Ana-101530");
    EXPECT_EQ(z.RoomControl().CurrentRoom()->Name, "Caio-101532");  // other size: a room of its own
}

TEST_F(LobbyTest, LeavingReportsOnceAndKeepsTheRoomNameOnlyWhenBecomingInactive) {
    // The plain leave runs first, so the empty name it expects cannot be confused with one kept by
    // the other pass.
    for (bool inactive : {false, true}) {
        std::string name = inactive ? "keep" : "drop";
        // CreateIn joins the lobby again on the second pass, since entering a room leaves the
        // lobby.
        ASSERT_TRUE(CreateIn(x, PAULISTA, name)) << name;
        LogCapture log;
        Result left;
        x.RoomControl().LeaveRoom(inactive, left.Callback());
        ASSERT_TRUE(frame.Until([&] { return left.calls > 0; })) << name;
        frame.For(30);
        EXPECT_EQ(left.calls, 1) << name;
        EXPECT_TRUE(left.ok) << name;
        EXPECT_TRUE(log.Contains(LogLevel::Info, "OnLeftRoom")) << name;
        EXPECT_FALSE(x.RoomControl().InRoom()) << name;
        // After leaving "drop" the name is empty; after leaving "keep" as inactive it is "keep".
        EXPECT_EQ(x.RoomControl().LastRoomName(), inactive ? name : "") << name;
    }
}

}  // namespace
}  // namespace OnlineTest
