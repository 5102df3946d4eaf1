// The lobby against a real server: the room list as incremental updates carrying only listed
// properties, removal entries, per-lobby separation and the statistics.
#include "net/realtime_harness.h"
#include "server/raw_peer.h"

namespace QuilloTest {
namespace {

// Returns a pointer into the given list, or null when the name is absent. The pointer is good only
// until that list is replaced, which any pump may do to a recorded list.
const RoomInfo* Find(const std::vector<RoomInfo>& list, const std::string& name) {
    for (const auto& r : list)
        if (r.Name == name) return &r;
    return nullptr;
}

// `watcher` stays in the lobby and its recorded lists are what the tests check, while `a` and `b`
// create and enter rooms.
class RealtimeLobby : public ::testing::Test {
protected:
    ServerThread server;
    TestClient watcher{server.Port()}, a{server.Port()}, b{server.Port()};
    std::vector<TestClient*> all{&watcher, &a, &b};

    void SetUp() override {
        // Switched on before connecting, and for this client alone.
        watcher->EnableLobbyStatistics = true;
        for (auto* t : all) ASSERT_TRUE(Connect(*t));
        // Joining is only requested here; the pump below waits until all three are in, so a room
        // made afterwards finds the watcher already listening.
        for (auto* t : all) ASSERT_TRUE((*t)->OpJoinLobby("Paulista"));
        ASSERT_TRUE(PumpUntil(all, [&] { return watcher->InLobby() && a->InLobby() && b->InLobby(); }));
    }
    // The latest update that mentions the room.
    bool Seen(const std::string& name, const std::function<bool(const RoomInfo&)>& test) {
        // Recorder replaces its list with every update, so the condition is tried on the newest
        // one after each round of servicing. A room the newest update does not mention counts as
        // not seen yet.
        return PumpUntil(all, [&] {
            const RoomInfo* r = Find(watcher.rec.lastRoomList, name);
            return r && test(*r);
        });
    }
};

TEST_F(RealtimeLobby, UpdatesCarryOnlyListedPropertiesAndTrackPlayersLockAndRemoval) {
    // Four properties are set but three are named for the lobby; Game_Mode is the one that must
    // not show up in the list.
    Properties props = {{"Set_Count", 3}, {"Deck_Type", 1}, {"Game_Mode", "Paulista"}, {"Is_Locked", 0}};
    ASSERT_TRUE(a->OpCreateRoom("sala", Options(4, props, {"Set_Count", "Deck_Type", "Is_Locked"})));
    ASSERT_TRUE(Seen("sala", [](const RoomInfo& r) { return r.PlayerCount == 1; }));
    ASSERT_TRUE(PumpUntil(all, [&] { return a->InRoom(); }));
    // A reference into the recorded list, so it must not be used after the next pump.
    const RoomInfo& first = *Find(watcher.rec.lastRoomList, "sala");
    EXPECT_EQ(first.MaxPlayers, 4);
    EXPECT_EQ(first.CustomProperties["Set_Count"], 3);
    EXPECT_FALSE(first.CustomProperties.contains("Game_Mode"));
    EXPECT_FALSE(first.RemovedFromList);

    ASSERT_TRUE(b->OpJoinRoom("sala"));
    ASSERT_TRUE(Seen("sala", [](const RoomInfo& r) { return r.PlayerCount == 2; }));
    // Only the changed room travels, not the whole list.
    EXPECT_EQ(watcher.rec.lastRoomList.size(), 1u);

    ASSERT_TRUE(a->OpSetRoomProperties({{"Is_Locked", 1}}));
    // The default of 0 keeps a missing property from being taken for the locked state.
    ASSERT_TRUE(Seen("sala", [](const RoomInfo& r) { return r.CustomProperties.value("Is_Locked", 0) == 1; }));

    // Changes the second option alone. Both players are still inside, so the removal entry comes
    // from the option and not from an empty room.
    ASSERT_TRUE(a->OpSetRoomOptions(std::nullopt, false, std::nullopt));
    ASSERT_TRUE(Seen("sala", [](const RoomInfo& r) { return r.RemovedFromList; }));
}

TEST_F(RealtimeLobby, AnEmptiedRoomIsRemovedAndANewMemberGetsTheWholeList) {
    ASSERT_TRUE(a->OpCreateRoom("one", Options(2)));
    ASSERT_TRUE(b->OpCreateRoom("two", Options(2)));
    ASSERT_TRUE(PumpUntil(all, [&] { return a->InRoom() && b->InRoom(); }));
    // This client joins the lobby after both rooms exist. It must get the two in a single update,
    // since its recorder keeps just the last list.
    TestClient late(server.Port());
    ASSERT_TRUE(Connect(late));
    ASSERT_TRUE(late->OpJoinLobby("Paulista"));
    ASSERT_TRUE(PumpUntil({&late}, [&] { return late.rec.lastRoomList.size() == 2; }));
    // `a` is the only player in "one", so leaving empties it. The watcher must be told by an entry
    // marked as removed, not by the room merely being absent.
    ASSERT_TRUE(a->OpLeaveRoom(false));
    ASSERT_TRUE(Seen("one", [](const RoomInfo& r) { return r.RemovedFromList; }));
}

TEST_F(RealtimeLobby, LobbiesAreSeparateForListsAndRandomJoin) {
    TestClient other(server.Port());
    ASSERT_TRUE(Connect(other));
    ASSERT_TRUE(other->OpJoinLobby("Mineiro"));
    ASSERT_TRUE(PumpUntil({&other}, [&] { return other->InLobby(); }));
    // Created while `a` is in the Paulista lobby, with the size and property that the random join
    // below asks for. The lobby is then the only thing that can prevent a match.
    ASSERT_TRUE(a->OpCreateRoom("paulista-room", Options(2, {{"Set_Count", 1}})));
    ASSERT_TRUE(Seen("paulista-room", [](const RoomInfo&) { return true; }));
    ASSERT_TRUE(other->OpJoinRandomRoom({{"Set_Count", 1}}, 2));
    ASSERT_TRUE(PumpUntil({&other, &a}, [&] { return other.rec.Has("randomFailed:no-match"); }));
    // The watcher has already received the room by now, so an empty list here means that the
    // update stayed in its own lobby.
    EXPECT_TRUE(other.rec.lastRoomList.empty());
}

TEST_F(RealtimeLobby, StatisticsCountPlayersAndRoomsPerLobbyAndOnTheServer) {
    ASSERT_TRUE(a->OpCreateRoom("stats", Options(4)));
    ASSERT_TRUE(PumpUntil(all, [&] { return a->InRoom(); }));
    ASSERT_TRUE(b->OpJoinRoom("stats"));
    // The figures may pass through in-between values, so they are awaited together. Two players
    // are in the room and the watcher is outside, which gives 2 in rooms, 1 on the master and 3 in
    // the lobby.
    ASSERT_TRUE(PumpUntil(all, [&] {
        const auto& s = watcher->LobbyStatistics();
        return watcher->PlayersInRooms() == 2 && watcher->PlayersOnMaster() == 1 && watcher->RoomsCount() == 1 &&
               s.size() == 1 && s[0].Name == "Paulista" && s[0].PlayerCount == 3 && s[0].RoomCount == 1;
    }));
    // Pushed again periodically even without a change.
    int before = watcher.rec.statistics;
    // Nothing changes from here on, so a higher count can only come from the periodic push, which
    // Defaults sets to 200 ms.
    ASSERT_TRUE(PumpUntil(all, [&] { return watcher.rec.statistics > before; }));
}

// Four lobbies with 1, 3, 2 and 1 members compete for two listed places, so the ones with 3 and 2
// must be named, larger first.
TEST(RealtimeLobbyStatistics, OnlyTheBusiestLobbiesAreNamed) {
    auto s = ServerThread::Defaults();
    s.maxListedLobbies = 2;
    ServerThread server(s);
    std::vector<std::unique_ptr<RawPeer>> members;
    // The first entry spells out std::pair; the plain braces after it take their type from that
    // one.
    for (auto [lobby, count] : {std::pair{"quiet", 1}, {"Paulista", 3}, {"Mineiro", 2}, {"aaa", 1}})
        for (int i = 0; i < count; ++i) {
            // The peers are kept in the vector so that their connections stay open and go on being
            // counted.
            members.push_back(std::make_unique<RawPeer>(server.Port()));
            ASSERT_NE(members.back()->Connect(), nullptr);
            members.back()->SendJson(nlohmann::json{{"op", "joinLobby"}, {"lobby", lobby}});
            ASSERT_NE(members.back()->WaitOp("joinedLobby"), nullptr);
        }
    TestClient watcher(server.Port());
    watcher->EnableLobbyStatistics = true;
    ASSERT_TRUE(Connect(watcher));
    // The lobbies hold 1 + 3 + 2 + 1 = 7 peers and the watcher makes 8, so members of the unnamed
    // lobbies still count in the total.
    ASSERT_TRUE(PumpUntil({&watcher}, [&] { return watcher->LobbyStatistics().size() == 2 && watcher->PlayersOnMaster() == 8; }));
    EXPECT_EQ(watcher->LobbyStatistics()[0].Name, "Paulista");
    EXPECT_EQ(watcher->LobbyStatistics()[1].Name, "Mineiro");
}

// 24 rooms with a 300-character property come to at least 7200 bytes, more than three parts of
// 2048 bytes can hold, so the list has to be split.
TEST(RealtimeLobbyParts, ABigLobbysListArrivesInPartsThatEachStayUnderTheirSize) {
    auto s = ServerThread::Defaults();
    s.roomListPartBytes = 2048;
    ServerThread server(s);
    std::vector<std::unique_ptr<RawPeer>> hosts;
    for (int i = 0; i < 24; ++i) {
        // Each room has its own host, which stays connected and inside so that the room remains
        // listed.
        hosts.push_back(std::make_unique<RawPeer>(server.Port()));
        RawPeer& h = *hosts.back();
        ASSERT_NE(h.Connect(), nullptr);
        h.Send(R"({"op":"joinLobby","lobby":"Big"})");
        ASSERT_NE(h.WaitOp("joinedLobby"), nullptr);
        h.SendJson(nlohmann::json{{"op", "createRoom"}, {"room", "room-" + std::to_string(i)},
                                  {"options", {{"props", {{"Info", std::string(300, 'i')}}}, {"lobbyProps", {"Info"}}}}});
        ASSERT_NE(h.WaitOp("joinedRoom"), nullptr);
    }
    RawPeer watcher(server.Port());
    ASSERT_NE(watcher.Connect(), nullptr);
    watcher.Send(R"({"op":"joinLobby","lobby":"Big"})");
    std::set<std::string> listed;
    int parts = 0;
    // The condition also does the collecting: it counts each roomList message and gathers its
    // names, and holds at the first one that does not announce more. A missing "more" reads as
    // false.
    ASSERT_NE(watcher.WaitFor([&](const nlohmann::json& j) {
        if (j.value("op", "") != "roomList") return false;
        ++parts;
        for (const auto& r : j["rooms"]) listed.insert(r.value("name", ""));
        return !j.value("more", false);
    }), nullptr);
    // Names go into a set, so 24 means that every room was listed, even if one had come twice.
    EXPECT_EQ(listed.size(), 24u);
    EXPECT_GE(parts, 5);
    EXPECT_LE(watcher.largestFrame, 2048u);
    // The realtime client puts the parts together into one room list.
    TestClient t(server.Port());
    ASSERT_TRUE(Connect(t));
    std::set<std::string> seen;
    // Recorder would keep just the last update, while this listener adds up the names over all of
    // them. A local class cannot use the local variable directly, hence the pointer.
    struct Lister : RealtimeListener {
        std::set<std::string>* seen;
        void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override {
            for (const auto& r : rooms) seen->insert(r.Name);
        }
    } lister;
    lister.seen = &seen;
    t->AddCallbackTarget(&lister);
    ASSERT_TRUE(t->OpJoinLobby("Big"));
    EXPECT_TRUE(PumpUntil({&t}, [&] { return seen.size() == 24; }));
    // The listener is declared after the client and so is destroyed first; it is taken out here so
    // that the client does not keep a pointer to it.
    t->RemoveCallbackTarget(&lister);
}

}  // namespace
}  // namespace QuilloTest
