// Three quillo-server nodes on one Redis, as programs on loopback: the lobby is the cluster's, a
// room is joined from any node through a redirect the client follows by itself, chat crosses
// nodes, a node that dies takes its rooms out of every list, a rejoin works through another
// node, and a Redis outage leaves a match playing while joins across nodes wait for it.
#include <filesystem>
#include <map>
#include <set>

#include "net/account_key.h"
#include "net/chat_recorder.h"
#include "net/cluster_processes.h"
#include "net/realtime_harness.h"
#include "server/http_exchange.h"

namespace QuilloTest {
namespace {

using ClusterTest::Node;
using ClusterTest::Redis;
using Norvane::Chat::ChatClient;
using Norvane::Chat::ChatSettings;

// The lobby's rooms as the updates have built them.
struct Lobby : RealtimeListener {
    std::map<std::string, RoomInfo> rooms;
    // An update is applied as changes: a room flagged as removed is erased, another is added or
    // overwritten, and one it does not mention stays as it was.
    void OnRoomListUpdate(const std::vector<RoomInfo>& list) override {
        for (const auto& r : list) {
            if (r.RemovedFromList) rooms.erase(r.Name);
            else rooms[r.Name] = r;
        }
    }
    bool Lists(const std::string& name) const { return rooms.count(name) > 0; }
};

// The constructor hands the client the address of its own lobby member, so a Player must stay
// where it was built; the tests keep each in a unique_ptr.
struct Player {
    Player(uint16_t port, const std::string& nickname) : realtime(port, nickname) { realtime->AddCallbackTarget(&lobby); }
    TestClient realtime;
    Lobby lobby;
    // Through a unique_ptr, ana->lobby reaches the Player, while (*ana)->InRoom() goes through
    // this operator to its realtime client.
    RealtimeClient* operator->() { return realtime.client.get(); }
    uint16_t Port() { return realtime->Settings().port; }
};

// GoogleTest builds a new fixture for each test, so a test starts with an empty Redis and three
// fresh nodes, and may kill either without touching the next one.
class Cluster : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(REDIS_SERVER_BIN).empty()) GTEST_SKIP() << "redis-server is not installed (scripts/setup installs it)";
        // The temporary stream closes at the end of this statement, so the secret is written out
        // before a node is given its path.
        std::ofstream(_secretFile) << "a secret for the test cluster only\n";
        // Redis has to come first: its constructor returns once the port accepts connections, and
        // each node takes its URL as an argument.
        _redis = std::make_unique<Redis>();
        for (int i = 1; i <= 3; ++i)
            _nodes.push_back(std::make_unique<Node>("n" + std::to_string(i), *_redis, _secretFile, NodeSettings(i)));
    }
    void TearDown() override {
        // Nodes stop while Redis is still there; each one's process gets SIGTERM and is waited
        // for. The secret file goes last, when no node is left to read it.
        _nodes.clear();
        _redis.reset();
        std::remove(_secretFile.c_str());
    }
    Node& N(int i) { return *_nodes[static_cast<std::size_t>(i - 1)]; }
    virtual std::vector<std::string> NodeSettings(int) const { return {}; }

    // EXPECT, since a fatal ASSERT can only be used in a function returning void. A failed
    // connection is recorded, and the player is returned all the same.
    std::unique_ptr<Player> Connected(int node, const std::string& nickname) {
        auto p = std::make_unique<Player>(N(node).port, nickname);
        EXPECT_TRUE(Connect(p->realtime));
        return p;
    }
    // Chat clients are serviced inside the condition, so those in _chats advance on each check
    // whichever players are passed. Only the listed players' realtime clients are handed to
    // PumpUntil.
    bool Pump(std::vector<Player*> players, const std::function<bool()>& done, int maxMs = 5000) {
        std::vector<TestClient*> clients;
        for (auto* p : players) clients.push_back(&p->realtime);
        return PumpUntil(clients, [&] {
            for (auto* c : _chats) c->Service();
            return done();
        }, maxMs);
    }
    // A room on this player's node, and the lobby of every other player listing it.
    void CreateListed(Player& host, const std::string& room, std::vector<Player*> watchers, RoomOptions options = Options(4)) {
        // Watchers ask for the lobby before the host asks for the room. With no watchers, all_of
        // is true and the wait is only for the host to be inside.
        for (auto* w : watchers) ASSERT_TRUE((*w)->OpJoinLobby(""));
        ASSERT_TRUE(host->OpCreateRoom(room, options));
        std::vector<Player*> all = watchers;
        all.push_back(&host);
        ASSERT_TRUE(Pump(all, [&] {
            return host->InRoom() && std::all_of(watchers.begin(), watchers.end(), [&](Player* w) { return w->lobby.Lists(room); });
        })) << N(1).Log();
    }

    std::string _secretFile = ClusterTest::TempPath("secret");
    std::unique_ptr<Redis> _redis;
    std::vector<std::unique_ptr<Node>> _nodes;
    // Not owned: the test that fills this keeps the chat clients alive for as long as it calls
    // Pump.
    std::vector<ChatClient*> _chats;
};

TEST_F(Cluster, ARoomOfOneNodeIsListedOnTheOthersAndJoinedFromThemThroughTheRedirect) {
    auto ana = Connected(1, "Ana");
    auto bia = Connected(2, "Bia");
    auto caio = Connected(3, "Caio");
    CreateListed(*ana, "mesa", {bia.get(), caio.get()});
    EXPECT_EQ(bia->lobby.rooms.at("mesa").PlayerCount, 1);

    ASSERT_TRUE((*bia)->OpJoinRoom("mesa"));
    ASSERT_TRUE(Pump({ana.get(), bia.get(), caio.get()}, [&] { return (*bia)->InRoom(); }));
    EXPECT_EQ(bia->Port(), N(1).port) << "the client moved to the room's node";
    EXPECT_EQ(bia->realtime.rec.Count("master"), 1) << "the move is not reported to the game as a new connection";
    ASSERT_TRUE((*caio)->OpJoinRandomRoom(Properties::object(), 4));
    ASSERT_TRUE(Pump({ana.get(), bia.get(), caio.get()}, [&] { return (*caio)->InRoom() && (*ana)->CurrentRoom()->Players.size() == 3; }));
    EXPECT_EQ((*bia)->UserId(), (*ana)->CurrentRoom()->Players.at(2).UserId) << "the same user on the room's node";

    ASSERT_TRUE((*ana)->OpRaiseEvent(7, {{"k", 1}}, ReceiverGroup::Others));
    ASSERT_TRUE(Pump({ana.get(), bia.get(), caio.get()},
                     [&] { return bia->realtime.rec.events.size() == 1 && caio->realtime.rec.events.size() == 1; }));
    // The lobby on node 2 shows the room's players counted on node 1.
    auto dan = Connected(2, "Dan");
    ASSERT_TRUE((*dan)->OpJoinLobby(""));
    // Lists is tested first because operator[] would insert an empty room under the name, and
    // Lists would then be true for a room never announced.
    ASSERT_TRUE(Pump({dan.get(), ana.get()}, [&] { return dan->lobby.Lists("mesa") && dan->lobby.rooms["mesa"].PlayerCount == 3; }));
}

// Each player is on a different node, so the right totals cannot come from one node's players
// alone: one room, Ana inside it, Bia and Caio outside.
TEST_F(Cluster, TheLobbyStatisticsAreTheClusters) {
    auto ana = Connected(1, "Ana");
    auto bia = Connected(2, "Bia");
    auto caio = std::make_unique<Player>(N(3).port, "Caio");
    // Set before connecting, which is why Caio is not made with Connected.
    caio->realtime->EnableLobbyStatistics = true;
    ASSERT_TRUE(Connect(caio->realtime));
    CreateListed(*ana, "mesa", {bia.get()});
    ASSERT_TRUE(Pump({ana.get(), bia.get(), caio.get()}, [&] {
        return (*caio)->RoomsCount() == 1 && (*caio)->PlayersInRooms() == 1 && (*caio)->PlayersOnMaster() == 2;
    })) << (*caio)->RoomsCount() << " rooms, " << (*caio)->PlayersInRooms() << " in rooms, " << (*caio)->PlayersOnMaster() << " outside";
}

TEST_F(Cluster, ChatCrossesNodesWithItsHistoryAndRoomChannelsStayMembersOnly) {
    auto ana = Connected(1, "Ana");
    auto bia = Connected(2, "Bia");
    auto eve = Connected(3, "Eve");
    std::vector<std::unique_ptr<ChatClient>> chats;
    ChatRecorder heard[3];
    Player* players[3] = {ana.get(), bia.get(), eve.get()};
    // Chat client i goes to the same node as player i and logs in with that player's id and token:
    // heard[0] is Ana on node 1, heard[2] is Eve on node 3.
    for (int i = 0; i < 3; ++i) {
        ChatSettings s;
        s.port = N(i + 1).port;
        chats.push_back(std::make_unique<ChatClient>(heard[i], s));
        _chats.push_back(chats.back().get());
        ASSERT_TRUE(chats.back()->Connect("quillo-truco-chat", "1.1", {(*players[i])->UserId(), (*players[i])->AuthValues().Token}));
    }
    ASSERT_TRUE(Pump({ana.get()}, [&] { return heard[0].connected && heard[1].connected && heard[2].connected; }));
    auto said = [](const std::string& channel, Player& by, const std::string& text) {
        return "msg:" + channel + ":" + by->UserId() + ":" + text;
    };

    // An open channel: what was said on node 1 before anyone on node 2 listened is its history there.
    ASSERT_TRUE(chats[0]->Subscribe({"geral"}, -1));
    ASSERT_TRUE(Pump({ana.get()}, [&] { return heard[0].Has("sub:geral:ok"); }));
    ASSERT_TRUE(chats[0]->PublishMessage("geral", "oi"));
    // Ana hears her own message before Bia subscribes, so that Bia gets it as history and not
    // live.
    ASSERT_TRUE(Pump({ana.get()}, [&] { return heard[0].Has(said("geral", *ana, "oi")); }));
    ASSERT_TRUE(chats[1]->Subscribe({"geral"}, -1));
    ASSERT_TRUE(Pump({ana.get()}, [&] { return heard[1].Has(said("geral", *ana, "oi")); })) << "history across nodes";
    ASSERT_TRUE(chats[1]->PublishMessage("geral", "tudo bem?"));
    ASSERT_TRUE(Pump({ana.get()}, [&] { return heard[0].Has(said("geral", *bia, "tudo bem?")); })) << "live across nodes";

    // A room's channel: its players talk from any node; a player of no room cannot listen.
    CreateListed(*ana, "sala", {bia.get(), eve.get()});
    ASSERT_TRUE((*bia)->OpJoinRoom("sala"));
    ASSERT_TRUE(Pump({ana.get(), bia.get()}, [&] { return (*bia)->InRoom(); }));
    ASSERT_TRUE(chats[2]->Subscribe({"sala"}, -1));
    ASSERT_TRUE(Pump({ana.get()}, [&] { return heard[2].Has("sub:sala:refused:not-member"); }));
    ASSERT_TRUE(chats[1]->Subscribe({"sala"}, -1));  // Bia's chat is still on node 2, her room on node 1
    ASSERT_TRUE(Pump({ana.get(), bia.get()}, [&] { return heard[1].Has("sub:sala:ok"); })) << N(2).Log();
    ASSERT_TRUE(chats[0]->Subscribe({"sala"}, -1));
    ASSERT_TRUE(Pump({ana.get()}, [&] { return heard[0].Has("sub:sala:ok"); }));
    ASSERT_TRUE(chats[0]->PublishMessage("sala", "truco!"));
    // Bia's copy is awaited first: it shows that the message has crossed nodes, so Eve's log is
    // checked after a delivery and not before it.
    ASSERT_TRUE(Pump({ana.get(), bia.get()}, [&] { return heard[1].Has(said("sala", *ana, "truco!")); }));
    EXPECT_FALSE(heard[2].Has(said("sala", *ana, "truco!")));
}

TEST_F(Cluster, AKilledNodesRoomsLeaveEveryList) {
    auto ana = Connected(1, "Ana");
    auto bia = Connected(2, "Bia");
    auto caio = Connected(3, "Caio");
    CreateListed(*caio, "morre", {ana.get(), bia.get()});
    CreateListed(*ana, "fica", {bia.get()});
    // SIGKILL gives the node no chance to withdraw its room; the others have to notice its
    // silence. The node TTL is set to 1000 ms, so the 3000 ms below leave a margin.
    N(3).Kill();
    ASSERT_TRUE(Pump({ana.get(), bia.get()}, [&] { return !bia->lobby.Lists("morre"); }, 3000));
    EXPECT_TRUE(bia->lobby.Lists("fica"));
    // Asked by name although the lobby no longer lists it: the answer must be a plain refusal, not
    // a redirect to the dead node.
    ASSERT_TRUE((*bia)->OpJoinRoom("morre"));
    ASSERT_TRUE(Pump({bia.get()}, [&] { return bia->realtime.rec.Has("joinFailed:room-not-found"); }));
}

TEST_F(Cluster, ARejoinThroughAnotherNodeFindsThePlaceKept) {
    auto ana = Connected(1, "Ana");
    auto bia = Connected(2, "Bia");
    RoomOptions o = Options(4);
    o.PlayerTtl = 20000;
    CreateListed(*ana, "mesa", {bia.get()}, o);
    ASSERT_TRUE((*bia)->OpJoinRoom("mesa"));
    ASSERT_TRUE(Pump({ana.get(), bia.get()}, [&] { return (*bia)->InRoom(); }));
    int actor = (*bia)->LocalPlayer().ActorNumber;
    (*bia)->Disconnect();
    ASSERT_TRUE(Pump({ana.get(), bia.get()}, [&] {
        return (*bia)->State() == ClientState::Disconnected && !ana->realtime.rec.left.empty();
    }));
    // The sign tells an inactive player from one gone for good: if Bia is actor 2, the entry is
    // -2.
    EXPECT_EQ(ana->realtime.rec.left.back(), -actor) << "kept as inactive";
    // Back through node 3, which sends the client on to the room's node.
    (*bia)->Settings().port = N(3).port;
    ASSERT_TRUE((*bia)->ReconnectAndRejoin());
    ASSERT_TRUE(Pump({ana.get(), bia.get()}, [&] { return (*bia)->InRoom(); })) << N(3).Log();
    EXPECT_EQ((*bia)->LocalPlayer().ActorNumber, actor);
    EXPECT_EQ(bia->Port(), N(1).port);
}

TEST_F(Cluster, APlayerTheRoomRemovedIsKeptOutThroughAnotherNode) {
    auto ana = Connected(1, "Ana");
    auto bia = Connected(2, "Bia");
    CreateListed(*ana, "mesa", {bia.get()});
    ASSERT_TRUE((*bia)->OpJoinRoom("mesa"));
    ASSERT_TRUE(Pump({ana.get(), bia.get()}, [&] { return (*bia)->InRoom(); }));
    ASSERT_TRUE((*ana)->OpRemovePlayer((*bia)->LocalPlayer().ActorNumber));
    ASSERT_TRUE(Pump({ana.get(), bia.get()}, [&] { return bia->realtime.rec.Has("removed"); }));
    const std::string user = (*bia)->UserId();
    // Bia drops and comes back through node 3 as the same user: the room's node still says no.
    (*bia)->Disconnect();
    ASSERT_TRUE(Pump({ana.get(), bia.get()}, [&] { return (*bia)->State() == ClientState::Disconnected; }));
    (*bia)->Settings().port = N(3).port;
    ASSERT_TRUE((*bia)->ReconnectAndRejoin());
    ASSERT_TRUE(Pump({ana.get(), bia.get()}, [&] { return bia->realtime.rec.Has("joinFailed:rejoin-failed"); })) << N(3).Log();
    ASSERT_EQ((*bia)->UserId(), user);
    (*bia)->Settings().port = N(3).port;
    ASSERT_TRUE(Pump({ana.get(), bia.get()}, [&] { return (*bia)->IsConnectedAndReady(); }));
    ASSERT_TRUE((*bia)->OpJoinRoom("mesa"));
    EXPECT_TRUE(Pump({ana.get(), bia.get()}, [&] { return bia->realtime.rec.Has("joinFailed:removed"); })) << N(1).Log();
    EXPECT_FALSE((*bia)->InRoom());
    EXPECT_EQ((*ana)->CurrentRoom()->PlayerCount(), 1);
}

TEST_F(Cluster, ARedisOutageLeavesTheMatchPlayingAndCrossNodeJoinsWaitForIt) {
    auto ana = Connected(1, "Ana");
    auto bia = Connected(2, "Bia");
    auto caio = Connected(3, "Caio");
    CreateListed(*ana, "mesa", {bia.get(), caio.get()});
    ASSERT_TRUE((*bia)->OpJoinRoom("mesa"));
    ASSERT_TRUE(Pump({ana.get(), bia.get()}, [&] { return (*bia)->InRoom(); }));

    _redis->Stop();
    // The match goes on: events both ways, properties, all on node 1.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE((*ana)->OpRaiseEvent(1, {{"i", i}}, ReceiverGroup::Others));
        ASSERT_TRUE((*bia)->OpRaiseEvent(2, {{"i", i}}, ReceiverGroup::Others));
        // Five rounds of 100 ms span several heartbeat intervals of 100 ms, so the match is played
        // well into the outage and not just at its first moment.
        PumpFor({&ana->realtime, &bia->realtime}, 100);
    }
    ASSERT_TRUE(Pump({ana.get(), bia.get()}, [&] { return ana->realtime.rec.events.size() == 5 && bia->realtime.rec.events.size() == 5; }));
    // A join across nodes says why it cannot be done now.
    ASSERT_TRUE((*caio)->OpJoinRoom("mesa"));
    ASSERT_TRUE(Pump({caio.get()}, [&] { return caio->realtime.rec.Has("joinFailed:cluster-unavailable"); }));

    // Restart uses the same port, so the URL the nodes were given still holds. Redis runs without
    // persistence and comes back empty, which is why the room may be unknown for a while.
    _redis->Restart();
    // Once Redis is back the nodes write their rooms again and the join works.
    bool joined = Pump({ana.get(), bia.get(), caio.get()}, [&] {
        if ((*caio)->InRoom()) return true;
        // Either refusal can be passing. The log is cleared before asking again, otherwise the old
        // entry would trigger another join on every check.
        if (caio->realtime.rec.Has("joinFailed:cluster-unavailable") || caio->realtime.rec.Has("joinFailed:room-not-found")) {
            caio->realtime.rec.log.clear();
            (*caio)->OpJoinRoom("mesa");
        }
        return false;
    });
    ASSERT_TRUE(joined) << N(3).Log();
    ASSERT_TRUE((*ana)->OpRaiseEvent(3, {}, ReceiverGroup::Others));
    // Bia had five events from the outage, so this is her sixth; for Caio, who joined after it, it
    // is the first.
    ASSERT_TRUE(Pump({ana.get(), bia.get(), caio.get()}, [&] { return bia->realtime.rec.events.size() == 6 && caio->realtime.rec.events.size() == 1; }));
}

TEST_F(Cluster, TwoNodesAskedForOneNameAtOnceMakeOneRoomAndTheNameIsFreeAgainWhenItCloses) {
    auto ana = Connected(1, "Ana");
    auto bia = Connected(2, "Bia");
    ASSERT_TRUE((*ana)->OpCreateRoom("mesa", Options(4)));
    ASSERT_TRUE((*bia)->OpCreateRoom("mesa", Options(4)));
    auto settled = [](Player& p) { return p->InRoom() || p.realtime.rec.Has("createFailed:room-exists"); };
    ASSERT_TRUE(Pump({ana.get(), bia.get()}, [&] { return settled(*ana) && settled(*bia); }));
    // Comparing the two flags fails both when the two got in, each with a room of its own, and
    // when neither did.
    EXPECT_NE((*ana)->InRoom(), (*bia)->InRoom()) << "exactly one of them made it";
    Player& loser = (*ana)->InRoom() ? *bia : *ana;
    Player& winner = (*ana)->InRoom() ? *ana : *bia;
    ASSERT_TRUE(loser->OpJoinLobby(""));
    ASSERT_TRUE(Pump({ana.get(), bia.get()}, [&] { return loser.lobby.Lists("mesa"); }));
    ASSERT_TRUE(loser->OpJoinRoom("mesa"));
    ASSERT_TRUE(Pump({ana.get(), bia.get()}, [&] { return loser->InRoom(); }));
    EXPECT_EQ(loser.Port(), winner.Port());

    ASSERT_TRUE(winner->OpLeaveRoom(false));
    ASSERT_TRUE(loser->OpLeaveRoom(false));
    ASSERT_TRUE(Pump({ana.get(), bia.get()}, [&] { return !winner->InRoom() && !loser->InRoom(); }));
    auto caio = Connected(3, "Caio");
    ASSERT_TRUE((*caio)->OpCreateRoom("mesa", Options(4)));
    ASSERT_TRUE(Pump({caio.get()}, [&] {
        if (caio->realtime.rec.Has("createFailed:room-exists")) {
            caio->realtime.rec.log.clear();  // the closing had not reached node 3 yet
            (*caio)->OpCreateRoom("mesa", Options(4));
        }
        return (*caio)->InRoom();
    }));
    EXPECT_EQ(caio->Port(), N(3).port);
}

// Every node's console lists the cluster's nodes with their loads, itself first.
class ConsoleNodes : public Cluster {
protected:
    std::vector<std::string> NodeSettings(int) const override { return {"--console-token", TOKEN}; }
    static constexpr const char* TOKEN = "an operator token for the cluster test";
};

TEST_F(ConsoleNodes, EveryNodesConsoleShowsEveryNodeWithItsPlayersAndRooms) {
    auto ana = Connected(1, "Ana");
    auto bia = Connected(2, "Bia");
    CreateListed(*ana, "mesa", {bia.get()});
    nlohmann::json cluster;
    ASSERT_TRUE(Pump({ana.get(), bia.get()}, [&] {
        auto state = QuilloTest::Get(N(2).port, "/console/state", QuilloTest::Bearer(TOKEN));
        if (state.status != 200) return false;
        cluster = nlohmann::json::parse(state.body)["cluster"];
        if (cluster.is_null() || cluster["nodes"].size() != 3) return false;
        for (const auto& n : cluster["nodes"])
            if (n["id"] == "n1" && n["rooms"] == 1) return true;
        return false;
    })) << cluster.dump();
    EXPECT_TRUE(cluster["redisReachable"].get<bool>());
    EXPECT_EQ(cluster["nodes"][0]["id"], "n2") << "the node asked comes first";
    EXPECT_TRUE(cluster["nodes"][0]["self"].get<bool>());
    EXPECT_EQ(cluster["nodes"][0]["url"], "ws://127.0.0.1:" + std::to_string(N(2).port));

    auto metrics = QuilloTest::Get(N(1).port, "/metrics", QuilloTest::Bearer(TOKEN));
    EXPECT_NE(metrics.body.find("quillo_cluster_nodes 3\n"), std::string::npos) << metrics.body;
    EXPECT_NE(metrics.body.find("quillo_cluster_node_rooms{node=\"n1\"} 1\n"), std::string::npos);
}

// Every node keeps accounts, each in a database of its own.
class AccountNodes : public Cluster {
protected:
    std::vector<std::string> NodeSettings(int node) const override {
        return {"--database", _folder + "/n" + std::to_string(node) + ".db", "--pending-matches-dir", _folder + "/pending-" + std::to_string(node)};
    }
    void TearDown() override {
        Cluster::TearDown();
        std::filesystem::remove_all(_folder);
    }
    static std::string Made(const std::string& folder) {
        std::filesystem::create_directories(folder);
        return folder;
    }
    std::string _folder = Made(ClusterTest::TempPath("accounts"));
};

// A player who signs in follows a redirect signed in: on the room's node it is signed in again
// before it asks for the room there, so the room knows its account from the moment it enters
// (a table the server deals rates the accounts it finds as the match begins).
TEST_F(AccountNodes, ASignedInPlayerEntersARoomOnAnotherNodeAlreadySignedInThere) {
    struct Entering : RealtimeListener {
        RealtimeClient* client = nullptr;
        std::optional<std::string> account;  // the account as the player entered the room
        void OnJoinedRoom() override { account = client->SignedInAccount(); }
    };
    auto ana = Connected(1, "Ana");
    auto bia = Connected(2, "Bia");
    const auto key = std::make_shared<const AccountKey>(*AccountKey::Generate());
    ASSERT_TRUE((*bia)->OpSignIn(key));
    ASSERT_TRUE(Pump({bia.get()}, [&] { return !(*bia)->SignedInAccount().empty(); })) << N(2).Log();
    CreateListed(*ana, "mesa", {bia.get()});
    Entering entering;
    entering.client = bia->realtime.client.get();
    (*bia)->AddCallbackTarget(&entering);
    ASSERT_TRUE((*bia)->OpJoinRoom("mesa"));
    ASSERT_TRUE(Pump({ana.get(), bia.get()}, [&] { return entering.account.has_value(); })) << N(1).Log();
    (*bia)->RemoveCallbackTarget(&entering);
    EXPECT_EQ(bia->Port(), N(1).port) << "the client moved to the room's node";
    EXPECT_EQ(*entering.account, key->PublicHex());
}

// Node 1 holds one room at most: a second room asked of it is made on another node.
class FullNode : public Cluster {
protected:
    // Only node 1 is limited, so nodes 2 and 3 can take what it turns away.
    std::vector<std::string> NodeSettings(int node) const override {
        return node == 1 ? std::vector<std::string>{"--max-rooms", "1"} : std::vector<std::string>{};
    }
};

TEST_F(FullNode, ANewRoomGoesToAnotherNode) {
    auto ana = std::make_unique<Player>(N(1).port, "Ana");
    ana->realtime->EnableLobbyStatistics = true;
    ASSERT_TRUE(Connect(ana->realtime));
    // With Ana this makes two on node 1; Caio and Dan add one each from nodes 2 and 3. The 4
    // awaited below is 2 + 1 + 1, which node 1 cannot reach from its own players.
    auto bia = Connected(1, "Bia");
    auto caio = Connected(2, "Caio");
    auto dan = Connected(3, "Dan");
    // Node 1 has heard of the other two once it counts their players.
    ASSERT_TRUE(Pump({ana.get()}, [&] { return (*ana)->PlayersOnMaster() == 4; }));
    CreateListed(*ana, "um", {});
    ASSERT_TRUE((*bia)->OpCreateRoom("dois", Options(4)));
    ASSERT_TRUE(Pump({ana.get(), bia.get()}, [&] { return (*bia)->InRoom(); })) << N(1).Log();
    EXPECT_TRUE(bia->realtime.rec.Has("created"));
    EXPECT_NE(bia->Port(), N(1).port);
    EXPECT_EQ((*bia)->CurrentRoom()->Name, "dois");
}

// A node killed outright says goodbye to nobody: the others must see its registration expire and
// forget it everywhere they use it. Node 1 is full, so its new rooms go to another node, and node 3
// would be its choice (it has fewer rooms than node 2) were it alive.
class KilledNode : public Cluster {
protected:
    std::vector<std::string> NodeSettings(int node) const override {
        std::vector<std::string> s{"--console-token", TOKEN};
        if (node == 1) s.insert(s.end(), {"--max-rooms", "1"});
        return s;
    }
    static constexpr const char* TOKEN = "an operator token for the cluster test";
    std::string Metrics(int node) { return QuilloTest::Get(N(node).port, "/metrics", QuilloTest::Bearer(TOKEN)).body; }
    std::set<std::string> ConsoleNodes(int node) {
        auto state = QuilloTest::Get(N(node).port, "/console/state", QuilloTest::Bearer(TOKEN));
        std::set<std::string> ids;
        if (state.status != 200) return ids;
        const auto body = nlohmann::json::parse(state.body);
        for (const auto& n : body["cluster"]["nodes"]) ids.insert(n["id"].get<std::string>());
        return ids;
    }
};

TEST_F(KilledNode, IsDroppedFromEveryNodesListsCountsConsoleAndMetricsAndItsNamesAreFreed) {
    auto watcher = std::make_unique<Player>(N(1).port, "Olho");
    watcher->realtime->EnableLobbyStatistics = true;
    ASSERT_TRUE(Connect(watcher->realtime));
    auto ana = Connected(1, "Ana");
    auto bia = Connected(2, "Bia");
    auto bea = Connected(2, "Bea");
    auto caio = Connected(3, "Caio");
    CreateListed(*ana, "um", {});
    CreateListed(*bia, "dois", {});
    CreateListed(*bea, "tres", {});
    CreateListed(*caio, "morre", {watcher.get()});
    const std::set<std::string> all{"n1", "n2", "n3"}, alive{"n1", "n2"};
    ASSERT_TRUE(Pump({watcher.get()}, [&] { return (*watcher)->PlayersOnMaster() == 1 && (*watcher)->PlayersInRooms() == 4; }));
    ASSERT_TRUE(Pump({watcher.get()}, [&] { return ConsoleNodes(1) == all && ConsoleNodes(2) == all; }))
        << ::testing::PrintToString(ConsoleNodes(1)) << ::testing::PrintToString(ConsoleNodes(2));

    N(3).Kill();
    // Its registration lives 1 s after the last heartbeat; the bound is generous for a loaded machine.
    ASSERT_TRUE(Pump({watcher.get()}, [&] { return ConsoleNodes(1) == alive && ConsoleNodes(2) == alive; }, 15000));
    ASSERT_TRUE(Pump({watcher.get()}, [&] { return (*watcher)->PlayersInRooms() == 3 && !watcher->lobby.Lists("morre"); }))
        << (*watcher)->PlayersInRooms() << " players in rooms";
    for (int node : {1, 2}) {
        std::string metrics = Metrics(node);
        EXPECT_NE(metrics.find("quillo_cluster_nodes 2\n"), std::string::npos) << metrics;
        EXPECT_EQ(metrics.find("node=\"n3\""), std::string::npos) << metrics;
    }
    // Node 1 is full: the new room goes to the live node, not to the dead one.
    auto dan = Connected(1, "Dan");
    ASSERT_TRUE((*dan)->OpCreateRoom("cinco", Options(4)));
    ASSERT_TRUE(Pump({dan.get()}, [&] { return (*dan)->InRoom() || dan->realtime.rec.Has("createFailed:redirect-failed"); }, 15000));
    EXPECT_TRUE((*dan)->InRoom()) << ::testing::PrintToString(dan->realtime.rec.log);
    EXPECT_EQ(dan->Port(), N(2).port);

    // The node comes back under its id: the name of the room that died with it is free again.
    N(3).Restart();
    ASSERT_TRUE(Pump({watcher.get()}, [&] { return ConsoleNodes(2) == all; }, 15000));
    auto eva = Connected(2, "Eva");
    ASSERT_TRUE((*eva)->OpCreateRoom("morre", Options(4)));
    ASSERT_TRUE(Pump({eva.get()}, [&] { return (*eva)->InRoom() || eva->realtime.rec.Has("createFailed:room-exists"); }));
    EXPECT_TRUE((*eva)->InRoom()) << ::testing::PrintToString(eva->realtime.rec.log);
}

// Node 3 tells the others a wrong address: a redirect there leads nowhere.
class UnreachableNode : public Cluster {
protected:
    // The false address is only what node 3 announces; it still listens on its own port, so Ana,
    // who connects there directly, gets in.
    std::vector<std::string> NodeSettings(int node) const override {
        return node == 3 ? std::vector<std::string>{"--public-url", "ws://127.0.0.1:" + std::to_string(ClusterTest::FreePort())}
                         : std::vector<std::string>{};
    }
};

TEST_F(UnreachableNode, ARedirectThatLeadsNowhereFailsTheJoinAndTheClientGoesBackToItsLobby) {
    auto ana = Connected(3, "Ana");
    auto bia = Connected(1, "Bia");
    std::string userId = (*bia)->UserId();
    CreateListed(*ana, "mesa", {bia.get()});
    ASSERT_TRUE((*bia)->OpJoinRoom("mesa"));
    // 15000 ms instead of the default 5000, as the client must first give up on the dead address.
    ASSERT_TRUE(Pump({ana.get(), bia.get()}, [&] { return bia->realtime.rec.Has("joinFailed:redirect-failed"); }, 15000));
    // Bia asked for this lobby in CreateListed and does not ask again here, so the client has to
    // return to it by itself.
    ASSERT_TRUE(Pump({ana.get(), bia.get()}, [&] { return (*bia)->InLobby(); }));
    EXPECT_EQ(bia->Port(), N(1).port);
    EXPECT_EQ((*bia)->UserId(), userId);
    EXPECT_EQ(bia->realtime.rec.cause, DisconnectCause::None) << "never disconnected";
    EXPECT_FALSE((*bia)->InRoom());
}

}  // namespace
}  // namespace QuilloTest
