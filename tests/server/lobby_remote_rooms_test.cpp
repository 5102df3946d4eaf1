// The lobby directory with rooms of other cluster nodes beside this node's own: what is listed,
// counted, offered to quick play and told to the cluster.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/lobby_directory.h"
#include "server/room_service.h"

namespace ZQ::Server {
namespace {

using nlohmann::json;

// Stands in for a connected client: each message is parsed as it is sent and kept in order, so a
// test can ask what the client knows by now.
struct ListeningPeer : Peer {
    void Send(SharedText text) override { sent.push_back(json::parse(*text)); }
    void Close(std::string_view) override {}
    uint64_t Id() const override { return 1; }
    std::string RemoteAddress() const override { return "test"; }
    // The rooms of every roomList received, by name, as the last message said them.
    std::map<std::string, json> Rooms() const {
        // Later messages overwrite earlier ones. A room announced as removed stays in the map with
        // its `removed` flag, so being present does not mean being listed.
        std::map<std::string, json> rooms;
        for (const auto& m : sent)
            if (m["op"] == "roomList")
                for (const auto& r : m["rooms"]) rooms[r["name"]] = r;
        return rooms;
    }
    json LastStatistics() const {
        // Searches from the newest message back; a null value means no statistics came, which
        // callers check with is_object().
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if ((*it)["op"] == "lobbyStats") return *it;
        return json();
    }
    std::vector<json> sent;
};

// Keeps the calls in order as text, so one comparison covers which rooms were reported, how often
// and in what sequence.
struct Observer : LobbyObserver {
    std::vector<std::string> heard;
    void LocalRoomChanged(const RoomSummary& r) override { heard.push_back("changed:" + r.name); }
    void LocalRoomRemoved(const std::string&, const std::string& name) override { heard.push_back("removed:" + name); }
};

// An empty `node` makes a room of this node, which gets a RoomSlot; a remote one gets a node and
// an address but no slot. `active` also fills `slots` and the entry's `players`.
RoomSummary Summary(const std::string& name, uint64_t sequence, int active, const std::string& node = "") {
    RoomSummary s;
    s.name = name;
    s.lobby = "";
    s.sequence = sequence;
    s.maxPlayers = 4;
    s.slots = s.active = active;
    s.node = node;
    s.url = node.empty() ? "" : "ws://127.0.0.1:9" + node;
    if (node.empty()) {
        s.slot = std::make_shared<RoomSlot>();
        s.slot->name = name;
    }
    s.listEntry = json{{"name", name}, {"maxPlayers", 4}, {"players", active}, {"isOpen", true}, {"props", json::object()}, {"removed", false}}.dump();
    return s;
}

// A base far above the small numbers used for local rooms, so that the two ranges cannot meet.
constexpr uint64_t REMOTE = uint64_t{1} << 62;

class RemoteRooms : public ::testing::Test {
protected:
    void SetUp() override {
        lobbies.SetObserver(&observer);
        lobbies.Join(1, member, "");
        // Drops whatever joining sent, so the tests read only messages they caused.
        member->sent.clear();
    }
    ServerSettings settings;
    LobbyDirectory lobbies{settings};
    Observer observer;
    std::shared_ptr<ListeningPeer> member = std::make_shared<ListeningPeer>();
};

TEST_F(RemoteRooms, AreListedCountedAndOfferedToQuickPlayAfterThisNodesOwn) {
    lobbies.UpdateRoom(Summary("aqui", 1, 1));
    lobbies.UpdateRoom(Summary("la", REMOTE + 1, 3, "n2"));
    // The member's list is read after the flush, once the updates have gone out.
    lobbies.Flush(1, false);
    auto rooms = member->Rooms();
    EXPECT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms["la"]["players"], 3);

    auto local = lobbies.Candidates("", json::object(), 4);
    ASSERT_EQ(local.size(), 1u);
    EXPECT_EQ(local[0]->name, "aqui");
    auto remote = lobbies.FirstRemoteCandidate("", json::object(), 4);
    ASSERT_TRUE(remote);
    EXPECT_EQ(remote->name, "la");
    EXPECT_EQ(remote->node, "n2");
    // The room takes 4 players, so a wish for 2 must not match it.
    EXPECT_FALSE(lobbies.FirstRemoteCandidate("", json::object(), 2)) << "quick play's wishes hold for other nodes too";

    // The 3 players of "la" are left out.
    EXPECT_EQ(lobbies.PlayersInRooms(), 1) << "this node's own players";
    EXPECT_EQ(observer.heard, std::vector<std::string>{"changed:aqui"}) << "only this node's rooms go to the cluster";
    // Removing the remote room must add nothing to `heard`; only the local removal after it does.
    lobbies.RemoveRoom("", REMOTE + 1, "la");
    lobbies.RemoveRoom("", 1, "aqui");
    EXPECT_EQ(observer.heard, (std::vector<std::string>{"changed:aqui", "removed:aqui"}));
}

TEST_F(RemoteRooms, StatisticsCountTheOtherNodesPlayersAndTheirLobbies) {
    lobbies.Watch(1, member);
    lobbies.UpdateRoom(Summary("la", REMOTE + 1, 2, "n2"));
    // Seven players on other nodes, and their members by lobby; the empty name is the default
    // lobby.
    lobbies.SetRemotePresence(7, {{"Mineiro", 3}, {"", 1}});
    lobbies.Flush(1, false);
    json stats = member->LastStatistics();
    ASSERT_TRUE(stats.is_object());
    EXPECT_EQ(stats["rooms"], 1);
    EXPECT_EQ(stats["playersInRooms"], 2);
    // One member here plus 7 elsewhere, less the 2 who sit in a room: 6.
    EXPECT_EQ(stats["playersOnMaster"], 1 + 7 - 2);
    std::map<std::string, int> players;
    for (const auto& l : stats["lobbies"]) players[l["name"]] = l["players"];
    EXPECT_EQ(players["Mineiro"], 3) << "a lobby whose members are all on other nodes";
    EXPECT_EQ(players[""], 1 + 1 + 2) << "members here and there, and the room's players";
}

// The second "mesa" replaces the first although its sequence is lower, so newer means updated
// later. The removal names the old sequence, and matching by name alone would take the new room
// off the list.
TEST_F(RemoteRooms, ClosingARoomLeavesANewerRoomOfTheSameNameListed) {
    lobbies.UpdateRoom(Summary("mesa", REMOTE + 1, 1, "n2"));
    lobbies.UpdateRoom(Summary("mesa", 1, 1));
    lobbies.RemoveRoom("", REMOTE + 1, "mesa");
    lobbies.Flush(1, false);
    auto rooms = member->Rooms();
    // Must stop here on failure: operator[] would insert a null entry, and reading a bool from it
    // throws.
    ASSERT_TRUE(rooms.count("mesa"));
    EXPECT_FALSE(rooms["mesa"]["removed"].get<bool>());
}

}  // namespace
}  // namespace ZQ::Server
