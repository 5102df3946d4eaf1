// Rooms against a real server on loopback: create, join, join random, passwords, full rooms,
// properties, receiver groups, the master client and its hand-over.
#include "net/realtime_harness.h"
#include "server/raw_peer.h"

namespace QuilloTest {
namespace {

// Each test has its own server, so room names cannot clash between tests. Actor numbers follow the
// order of entry, with the creator as 1, and many checks below depend on that order.
class RealtimeRooms : public ::testing::Test {
protected:
    ServerThread server;
    TestClient a{server.Port(), "Ana"}, b{server.Port(), "Bia"}, c{server.Port(), "Caio"};
    // When a, b and c enter a room in this order, actor n is all[n - 1]. The event tests use this
    // to find a client by its actor number.
    std::vector<TestClient*> all{&a, &b, &c};

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can take three
        // connected clients for granted.
        for (auto* t : all) ASSERT_TRUE(Connect(*t));
    }
    // False means that the request was not sent or that the wait ran out. The wait looks only at
    // InRoom, so the client must have left its former room before calling this.
    bool Created(TestClient& t, const std::string& name, RoomOptions o) {
        return t->OpCreateRoom(name, o) && PumpUntil(all, [&] { return t->InRoom(); });
    }
    // Returns as soon as the joiner sees itself in the room. The other members may not have heard
    // of it yet, so tests that look at their side wait again.
    bool Joined(TestClient& t, const std::string& name, const std::string& password = "") {
        return t->OpJoinRoom(name, password) && PumpUntil(all, [&] { return t->InRoom(); });
    }
};

TEST_F(RealtimeRooms, ConnectGivesUserIdAndTokenAndCallsBothConnectCallbacks) {
    EXPECT_FALSE(a->UserId().empty());
    EXPECT_FALSE(a->AuthValues().Token.empty());
    EXPECT_NE(a->UserId(), b->UserId());
    // Comparing the whole log fixes the order as well as the presence of both callbacks, and rules
    // out anything extra.
    EXPECT_EQ(a.rec.log, (std::vector<std::string>{"connected", "master"}));
}

TEST_F(RealtimeRooms, CreateReportsCreatedAndJoinedAndOthersJoinWithActorsAndUserIds) {
    ASSERT_TRUE(Created(a, "mesa", Options(4, {{"Set_Count", 3}})));
    // The creator gets two callbacks, created and then joined, whereas a client that joins an
    // existing room gets only the second.
    EXPECT_EQ(a.rec.log, (std::vector<std::string>{"connected", "master", "created", "joined"}));
    ASSERT_TRUE(Joined(b, "mesa"));
    EXPECT_FALSE(b.rec.Has("created"));
    // Joined waited for b alone, so a's news of the entry needs a wait of its own.
    ASSERT_TRUE(PumpUntil(all, [&] { return a.rec.entered.size() == 1; }));
    const Room* room = b->CurrentRoom();
    // Fatal, because the checks that follow read through this pointer.
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->PlayerCount(), 2);
    EXPECT_EQ(room->MasterClientId, 1);
    EXPECT_EQ(b->LocalPlayer().ActorNumber, 2);
    EXPECT_EQ(room->GetPlayer(1)->UserId, a->UserId());
    EXPECT_EQ(room->GetPlayer(1)->NickName, "Ana");
    EXPECT_TRUE(room->GetPlayer(1)->IsMasterClient);
    EXPECT_EQ(room->CustomProperties["Set_Count"], 3);
    // The same facts from the other side: a learned about b from the entry event, while b learned
    // about a when it joined.
    EXPECT_EQ(a->CurrentRoom()->GetPlayer(2)->UserId, b->UserId());
}

TEST_F(RealtimeRooms, JoinFailuresCarryTheirReason) {
    ASSERT_TRUE(Created(a, "pair", Options(2)));
    // The call succeeds because the request could be sent. That the name is taken is known only
    // when the server answers.
    ASSERT_TRUE(b->OpCreateRoom("pair", Options(2)));
    ASSERT_TRUE(PumpUntil(all, [&] { return b.rec.Has("createFailed:room-exists"); }));
    ASSERT_TRUE(b->OpJoinRoom("nowhere"));
    ASSERT_TRUE(PumpUntil(all, [&] { return b.rec.Has("joinFailed:room-not-found"); }));
    // Neither failure above left b unable to join. Its entry also fills the room's two places,
    // which sets up the refusal of c.
    ASSERT_TRUE(Joined(b, "pair"));
    ASSERT_TRUE(c->OpJoinRoom("pair"));
    ASSERT_TRUE(PumpUntil(all, [&] { return c.rec.Has("joinFailed:room-full"); }));
    EXPECT_FALSE(c->InRoom());
}

TEST_F(RealtimeRooms, PrivateRoomShowsOnlyAMarkerAndChecksThePassword) {
    // The watcher enters the lobby before the room exists, so the room must reach it as a list
    // update.
    ASSERT_TRUE(c->OpJoinLobby(""));
    ASSERT_TRUE(PumpUntil(all, [&] { return c->InLobby(); }));
    // Password is deliberately among the listed properties, so that the room list carries it and
    // the marker can be checked.
    ASSERT_TRUE(Created(a, "secret", Options(4, {{"Password", "abcd"}, {"Set_Count", 1}}, {"Password", "Set_Count"})));
    ASSERT_TRUE(PumpUntil(all, [&] { return !c.rec.lastRoomList.empty(); }));
    EXPECT_EQ(c.rec.lastRoomList[0].CustomProperties["Password"], "*****");
    // Even the creator sees the marker in its own copy. It has five characters and the password
    // four, so it does not give away the length.
    EXPECT_EQ(a->CurrentRoom()->CustomProperties["Password"], "*****");
    // Differs from the real password in the last letter only, so a check of the beginning would
    // not be enough.
    ASSERT_TRUE(b->OpJoinRoom("secret", "abce"));
    ASSERT_TRUE(PumpUntil(all, [&] { return b.rec.Has("joinFailed:wrong-password"); }));
    ASSERT_TRUE(b->OpJoinRoom("secret"));
    // The first refusal is still in the log, so Has would be true at once. Counting to two waits
    // for the answer to the join without a password.
    ASSERT_TRUE(PumpUntil(all, [&] { return b.rec.Count("joinFailed:wrong-password") == 2; }));
    EXPECT_TRUE(Joined(b, "secret", "abcd"));
}

TEST_F(RealtimeRooms, JoinRandomMatchesMaxPlayersAndEveryPropertyElseFailsOrCreates) {
    // An empty Password is part of the filter too, which is how a search asks for rooms without
    // one.
    Properties quick = {{"Set_Count", 3}, {"Deck_Type", 1}, {"Password", ""}, {"Is_Locked", 0}};
    ASSERT_TRUE(Created(a, "quick-a", Options(4, quick)));
    // Same properties, other size: no match.
    ASSERT_TRUE(b->OpJoinRandomRoom(quick, 2));
    ASSERT_TRUE(PumpUntil(all, [&] { return b.rec.Has("randomFailed:no-match"); }));
    // One property differs: no match, so a room is created under the given name.
    Properties other = quick;
    other["Deck_Type"] = 0;
    // The options repeat the filter, so the room created when nothing matches is one that the same
    // search would find.
    ASSERT_TRUE(b->OpJoinRandomOrCreateRoom(other, 4, "quick-b", Options(4, other)));
    ASSERT_TRUE(PumpUntil(all, [&] { return b->InRoom(); }));
    EXPECT_EQ(b->CurrentRoom()->Name, "quick-b");
    EXPECT_TRUE(b.rec.Has("created"));
    // Everything matches: joins the existing room.
    ASSERT_TRUE(c->OpJoinRandomOrCreateRoom(quick, 4, "quick-c", Options(4, quick)));
    ASSERT_TRUE(PumpUntil(all, [&] { return c->InRoom(); }));
    // Two rooms exist by now, quick-a with Deck_Type 1 and quick-b with Deck_Type 0. The filter
    // asks for 1, so only quick-a fits and quick-c is not made.
    EXPECT_EQ(c->CurrentRoom()->Name, "quick-a");
    EXPECT_FALSE(c.rec.Has("created"));
}

TEST_F(RealtimeRooms, JoinRandomNeverEntersPrivateClosedOrFullRooms) {
    Properties quick = {{"Set_Count", 1}, {"Password", ""}};
    // Size and Set_Count fit the search, so the password is the one thing that keeps this room
    // out.
    ASSERT_TRUE(Created(a, "private", Options(4, {{"Set_Count", 1}, {"Password", "hush"}})));
    ASSERT_TRUE(b->OpJoinRandomRoom(quick, 4));
    ASSERT_TRUE(PumpUntil(all, [&] { return b.rec.Has("randomFailed:no-match"); }));
    ASSERT_TRUE(a->OpLeaveRoom(false));
    // Without this wait the next Created could see a still in the old room and return before the
    // new one exists.
    ASSERT_TRUE(PumpUntil(all, [&] { return a.rec.Has("leftRoom"); }));
    ASSERT_TRUE(Created(a, "closed", Options(4, quick)));
    // Only the open flag changes; the two empty values leave the other options as they are.
    ASSERT_TRUE(a->OpSetRoomOptions(false, std::nullopt, std::nullopt));
    // The creator sees the change once the server has applied it, so the search that follows
    // cannot run against a room that is still open.
    ASSERT_TRUE(PumpUntil(all, [&] { return !a->CurrentRoom()->IsOpen; }));
    ASSERT_TRUE(b->OpJoinRandomRoom(quick, 4));
    ASSERT_TRUE(PumpUntil(all, [&] { return b.rec.Count("randomFailed:no-match") == 2; }));
    // Joining by name gives "room-closed" and not "room-not-found", which shows that the search
    // passed over a room that does exist.
    ASSERT_TRUE(b->OpJoinRoom("closed"));
    ASSERT_TRUE(PumpUntil(all, [&] { return b.rec.Has("joinFailed:room-closed"); }));
}

TEST_F(RealtimeRooms, PropertyChangesReachEveryMemberTheSetterIncluded) {
    ASSERT_TRUE(Created(a, "props", Options(4)));
    ASSERT_TRUE(Joined(b, "props"));
    ASSERT_TRUE(a->OpSetRoomProperties({{"Teams", "{\"teamA\":[]}"}, {"Is_Locked", 1}}));
    // The setter is told of its own change through the same callback as the others, so both
    // records must grow.
    ASSERT_TRUE(PumpUntil(all, [&] { return a.rec.roomPropChanges.size() == 1 && b.rec.roomPropChanges.size() == 1; }));
    EXPECT_EQ(b->CurrentRoom()->CustomProperties["Is_Locked"], 1);
    // Writing null removes the key. The check below therefore asks whether the key exists, not
    // what it holds.
    ASSERT_TRUE(a->OpSetRoomProperties({{"Is_Locked", nullptr}}));
    ASSERT_TRUE(PumpUntil(all, [&] { return b.rec.roomPropChanges.size() == 2; }));
    EXPECT_FALSE(b->CurrentRoom()->CustomProperties.contains("Is_Locked"));
    ASSERT_TRUE(b->SetLocalPlayerCustomProperties({{"Status", "In Room"}}));
    ASSERT_TRUE(PumpUntil(all, [&] { return a.rec.playerPropChanges.size() == 1 && b.rec.playerPropChanges.size() == 1; }));
    // The entry begins with the number of the actor whose properties changed, here b as actor 2.
    EXPECT_EQ(a.rec.playerPropChanges[0].first, 2);
    EXPECT_EQ(a->CurrentRoom()->GetPlayer(2)->CustomProperties["Status"], "In Room");
}

TEST_F(RealtimeRooms, PlayerPropertiesSetBeforeConnectingArePublishedInTheRoom) {
    // A fourth client outside the fixture's list, so the waits that involve it must name it
    // themselves.
    TestClient d(server.Port(), "Davi");
    // Set while there is no connection, so the value can reach a only as part of d's later entry
    // into the room.
    d->SetLocalPlayerCustomProperties({{"PlayerProfile", "{\"_nickName\":\"Davi\"}"}});
    ASSERT_TRUE(Connect(d));
    ASSERT_TRUE(Created(a, "profiles", Options(4)));
    ASSERT_TRUE(d->OpJoinRoom("profiles"));
    ASSERT_TRUE(PumpUntil({&a, &d}, [&] { return a->CurrentRoom()->PlayerCount() == 2; }));
    EXPECT_EQ(a->CurrentRoom()->GetPlayer(2)->CustomProperties["PlayerProfile"], "{\"_nickName\":\"Davi\"}");
    EXPECT_EQ(a->CurrentRoom()->GetPlayer(2)->NickName, "Davi");
}

TEST_F(RealtimeRooms, EventsGoToTheirReceiverGroupStampedWithTheTrueSender) {
    ASSERT_TRUE(Created(a, "events", Options(4)));
    ASSERT_TRUE(Joined(b, "events"));
    ASSERT_TRUE(Joined(c, "events"));
    // Receivers are actor numbers. The rows also cover the edges: Others leaves out the sender,
    // All includes it, and a master that sends to the master group gets its own event back.
    struct Case { ReceiverGroup group; int sender; std::vector<int> receivers; };
    // b (actor 2) sends; a (actor 1) is the master.
    for (Case k : {Case{ReceiverGroup::Others, 2, {1, 3}}, Case{ReceiverGroup::All, 2, {1, 2, 3}},
                   Case{ReceiverGroup::MasterClient, 2, {1}}, Case{ReceiverGroup::MasterClient, 1, {1}}}) {
        // Records are emptied for each row so that the counts below belong to that row alone.
        for (auto* t : all) t->rec.events.clear();
        TestClient& sender = k.sender == 1 ? a : b;
        ASSERT_TRUE(sender->OpRaiseEvent(13, {{"KD_PUC", "{\"playerID\":1}"}}, k.group));
        ASSERT_TRUE(sender->OpRaiseEvent(14, {}, k.group));  // a marker: order per sender is kept
        std::vector<TestClient*> expected;
        for (int actor : k.receivers) expected.push_back(all[actor - 1]);
        // Waits for the expected receivers only; a client that should get nothing has no event to
        // wait for.
        ASSERT_TRUE(PumpUntil(all, [&] {
            return std::all_of(expected.begin(), expected.end(), [](auto* t) { return t->rec.events.size() == 2; });
        }));
        // A little more pumping gives a wrongly delivered event time to arrive before the counts
        // are checked.
        PumpFor(all, 30);
        for (int actor = 1; actor <= 3; ++actor) {
            auto& got = all[actor - 1]->rec.events;
            bool wanted = std::count(k.receivers.begin(), k.receivers.end(), actor) > 0;
            // Two for a receiver, the event and its marker, and none for anyone else. Fatal
            // because the entries are read by index next.
            ASSERT_EQ(got.size(), wanted ? 2u : 0u) << "group " << static_cast<int>(k.group) << " actor " << actor;
            if (!wanted) continue;
            EXPECT_EQ(got[0].Code, 13);
            // OpRaiseEvent takes no sender, so this number was not supplied by the test.
            EXPECT_EQ(got[0].Sender, k.sender);
            EXPECT_EQ(got[0].CustomData["KD_PUC"], "{\"playerID\":1}");
            EXPECT_EQ(got[1].Code, 14);
        }
    }
}

// A peer's event of 6,000 keys (53 KB) relayed by a server that lets it through (here one whose
// bound on members is raised past it): the other client drops the message unread, with a warning,
// rather than spend seconds reading it, and the next event arrives as ever.
TEST(RealtimeWideObjects, AClientDropsAServerMessageWithAnObjectOfThousandsOfMembers) {
    auto settings = ServerThread::Defaults();
    // Above the 6,000 keys sent below, so the server passes the event on and the limit under test
    // is the client's own.
    settings.maxObjectMembers = 10000;
    ServerThread server(settings);
    TestClient a{server.Port()}, b{server.Port()};
    ASSERT_TRUE(Connect(a));
    ASSERT_TRUE(Connect(b));
    ASSERT_TRUE(a->OpCreateRoom("wide", Options(2)));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a->InRoom(); }));
    ASSERT_TRUE(b->OpJoinRoom("wide"));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b->InRoom(); }));
    Properties wide = Properties::object();
    // Keys "0" to "5999", six times the 1,000 members named in the warning.
    for (int i = 0; i < 6000; ++i) wide[std::to_string(i)] = 0;
    // Capture starts before the event is raised, so the warning cannot be missed.
    ZQ::Core::LogCapture log;
    ASSERT_TRUE(a->OpRaiseEvent(13, wide, ReceiverGroup::Others));
    ASSERT_TRUE(a->OpRaiseEvent(14, {}, ReceiverGroup::Others));
    // Events of one sender arrive in order, so once 14 is here the wide event has already been
    // dealt with and no fixed wait is needed.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return !b.rec.events.empty(); }));
    // Exactly one event, with code 14, means that 13 was dropped and that the connection outlived
    // it.
    ASSERT_EQ(b.rec.events.size(), 1u);
    EXPECT_EQ(b.rec.events[0].Code, 14);
    EXPECT_TRUE(log.Contains(ZQ::Core::LogLevel::Warning, "more than 1000 members"));
}

// The server too busy to relay some of a client's events says so without saying which: the
// client sends again what it raised in the last moment, and only that.
TEST_F(RealtimeRooms, ABusyServersRefusalSendsTheRecentEventsAgain) {
    ASSERT_TRUE(Created(a, "busy", Options(2)));
    ASSERT_TRUE(Joined(b, "busy"));
    ASSERT_TRUE(b->OpRaiseEvent(13, {{"n", 1}}, ReceiverGroup::Others));
    ASSERT_TRUE(b->OpRaiseEvent(14, {{"n", 2}}, ReceiverGroup::Others));
    // Both events must have arrived once before the refusal is played, so that any later arrival
    // is a repeat.
    ASSERT_TRUE(PumpUntil(all, [&] { return a.rec.events.size() == 2; }));
    // The refusal is handed to b directly, as the server would word it. It names the kind of
    // request but not which events were lost.
    b->HandleServerMessage(R"({"op":"error","code":"server-busy","message":"busy","request":"raiseEvent"})");
    ASSERT_TRUE(PumpUntil(all, [&] { return a.rec.events.size() == 4; }));
    // The repeats keep their order: a now holds n as 1, 2, 1, 2. A receiver can therefore get the
    // same event twice.
    EXPECT_EQ(a.rec.events[2].CustomData["n"], 1);
    EXPECT_EQ(a.rec.events[3].CustomData["n"], 2);
    // Another refusal names nothing to send again (a property write): nothing is.
    b->HandleServerMessage(R"({"op":"error","code":"server-busy","message":"busy","request":"setRoomProps"})");
    // Nothing is expected, so there is no condition to wait for; a short stretch of pumping gives
    // a wrong repeat time to show.
    PumpFor(all, 30);
    EXPECT_EQ(a.rec.events.size(), 4u);
}

TEST_F(RealtimeRooms, TargetedEventsReachOnlyTheActiveActorsListed) {
    // The time-to-live keeps the fourth player's place after it leaves as inactive, and the size
    // of five leaves room for all four actors.
    ASSERT_TRUE(Created(a, "hands", [] {
        RoomOptions o = Options(5);
        o.PlayerTtl = 60000;
        return o;
    }()));
    ASSERT_TRUE(Joined(b, "hands"));
    ASSERT_TRUE(Joined(c, "hands"));
    // Actor 4 is a bare peer kept as an inactive player: whatever reaches its socket shows.
    QuilloTest::RawPeer away(server.Port());
    // This peer sends its messages as plain text and keeps what it receives, so nothing is
    // filtered before the test looks at it.
    ASSERT_NE(away.Connect(), nullptr);
    away.Send(R"({"op":"joinRoom","room":"hands"})");
    ASSERT_NE(away.WaitOp("joinedRoom"), nullptr);
    away.Send(R"({"op":"leaveRoom","inactive":true})");
    ASSERT_NE(away.WaitOp("leftRoom"), nullptr);
    // Once a sees -4, the server has marked actor 4 inactive, and the rounds below run against
    // that state.
    ASSERT_TRUE(PumpUntil(all, [&] { return a.rec.left == std::vector<int>{-4}; }));
    struct Case { std::vector<int> targets; std::vector<int> receivers; };
    const std::vector<Case> cases = {
        {{2}, {2}},          // one player's hand reaches that player alone
        {{3, 1}, {1, 3}},    // the sender too when it lists itself
        {{4, 2}, {2}},       // an inactive actor gets nothing
        {{9, 3}, {3}},       // nor an actor the room never had
    };
    for (const auto& k : cases) {
        for (auto* t : all) t->rec.events.clear();
        ASSERT_TRUE(a->OpRaiseEvent(20, {{"hand", "secret"}}, k.targets));
        // The marker gives even the clients that are not targeted something to wait for.
        ASSERT_TRUE(a->OpRaiseEvent(21, {}, ReceiverGroup::All));  // a marker after it, to everyone
        // The marker was sent second, so when it is the last entry the targeted event would
        // already be there. Its absence is then final.
        ASSERT_TRUE(PumpUntil(all, [&] {
            return std::all_of(all.begin(), all.end(), [](auto* t) { return !t->rec.events.empty() && t->rec.events.back().Code == 21; });
        }));
        for (int actor = 1; actor <= 3; ++actor) {
            const auto& got = all[actor - 1]->rec.events;
            bool wanted = std::count(k.receivers.begin(), k.receivers.end(), actor) > 0;
            // The marker reaches everyone, so a client that was not targeted holds one event and
            // not zero.
            ASSERT_EQ(got.size(), wanted ? 2u : 1u) << "actor " << actor;
            if (!wanted) continue;
            EXPECT_EQ(got[0].Code, 20);
            EXPECT_EQ(got[0].Sender, 1);
            EXPECT_EQ(got[0].CustomData["hand"], "secret");
        }
    }
    // Collects whatever came in during all four rounds, so a single check afterwards covers every
    // one of them.
    away.Poll();
    EXPECT_TRUE(std::none_of(away.received.begin(), away.received.end(), [](const auto& j) { return j.value("op", "") == "event"; }));
    // Lists the server would refuse are not sent at all.
    EXPECT_FALSE(a->OpRaiseEvent(20, {}, std::vector<int>{}));
    // A repeated actor is refused by the client itself; false means that nothing was sent.
    EXPECT_FALSE(a->OpRaiseEvent(20, {}, std::vector<int>{2, 2}));
    // Actor numbers start at 1 with the creator, so 0 names nobody.
    EXPECT_FALSE(a->OpRaiseEvent(20, {}, std::vector<int>{0}));
}

TEST_F(RealtimeRooms, MasterOnlyPropertiesAreRefusedWholeFromAnyoneButTheMaster) {
    RoomOptions o = Options(4, {{"Teams", "{}"}, {"Is_Locked", 0}, {"Status", "open"}});
    // Password is listed although the room has none, so the rule can be tested on a key that does
    // not exist yet.
    o.MasterOnlyProperties = {"Teams", "Is_Locked", "Password"};
    ASSERT_TRUE(Created(a, "teams", o));
    ASSERT_TRUE(Joined(b, "teams"));
    ASSERT_TRUE(Joined(c, "teams"));
    EXPECT_EQ(b->CurrentRoom()->MasterOnlyProperties, (std::vector<std::string>{"Teams", "Is_Locked", "Password"}));
    // One master-only key in a write refuses all of it.
    ASSERT_TRUE(b->OpSetRoomProperties({{"Status", "mine"}, {"Teams", "{\"teamA\":[\"b\"]}"}}));
    ASSERT_TRUE(PumpUntil(all, [&] { return b.rec.Has("error:setRoomProps:not-master"); }));
    // Adding a listed key is refused just like changing one.
    ASSERT_TRUE(b->OpSetRoomProperties({{"Password", "taken"}}));
    ASSERT_TRUE(PumpUntil(all, [&] { return b.rec.Count("error:setRoomProps:not-master") == 2; }));
    // Other keys stay open to every member, and the master writes its own keys.
    ASSERT_TRUE(b->OpSetRoomProperties({{"Status", "mine"}}));
    // The accepted write must be the first change that c sees, since neither refused write may
    // reach a member.
    ASSERT_TRUE(PumpUntil(all, [&] { return c.rec.roomPropChanges.size() == 1; }));
    ASSERT_TRUE(a->OpSetRoomProperties({{"Teams", "{\"teamA\":[\"a\"]}"}, {"Is_Locked", 1}}));
    ASSERT_TRUE(PumpUntil(all, [&] { return c.rec.roomPropChanges.size() == 2; }));
    // A refused write let through whole would stand here instead, with Teams or Password in it.
    EXPECT_EQ(c.rec.roomPropChanges[0], (Properties{{"Status", "mine"}}));
    const Properties& seen = c->CurrentRoom()->CustomProperties;
    EXPECT_EQ(seen["Teams"], "{\"teamA\":[\"a\"]}");
    EXPECT_EQ(seen["Is_Locked"], 1);
    EXPECT_EQ(seen["Status"], "mine");
    // The refused write left no trace, not even an empty key.
    EXPECT_FALSE(seen.contains("Password"));
    // The right follows the master role.
    ASSERT_TRUE(a->OpSetMasterClient(2));
    // The role must have arrived at b before the writes below, which expect the rights to have
    // changed hands.
    ASSERT_TRUE(PumpUntil(all, [&] { return b->LocalPlayer().IsMasterClient; }));
    // The same key that a could write a moment ago is now refused to it.
    ASSERT_TRUE(a->OpSetRoomProperties({{"Is_Locked", 0}}));
    ASSERT_TRUE(PumpUntil(all, [&] { return a.rec.Has("error:setRoomProps:not-master"); }));
    ASSERT_TRUE(b->OpSetRoomProperties({{"Is_Locked", 0}}));
    // The value was 1 after a's write as master, so seeing 0 proves that b's write was the one
    // accepted.
    ASSERT_TRUE(PumpUntil(all, [&] { return c->CurrentRoom()->CustomProperties["Is_Locked"] == 0; }));
}

TEST_F(RealtimeRooms, MasterPassesOnWhenItLeavesAndCanBeSetExplicitlyOnlyByTheMaster) {
    ASSERT_TRUE(Created(a, "master", Options(4)));
    ASSERT_TRUE(Joined(b, "master"));
    ASSERT_TRUE(Joined(c, "master"));
    ASSERT_TRUE(b->OpSetMasterClient(3));  // not the master: refused
    ASSERT_TRUE(PumpUntil(all, [&] { return b.rec.Has("error:setMaster:not-master"); }));
    ASSERT_TRUE(a->OpSetMasterClient(3));
    // Exactly one hand-over is recorded, so the refused attempt by b caused none.
    ASSERT_TRUE(PumpUntil(all, [&] { return b.rec.masters == std::vector<int>{3} && c.rec.masters == std::vector<int>{3}; }));
    EXPECT_TRUE(c->LocalPlayer().IsMasterClient);
    ASSERT_TRUE(c->OpLeaveRoom(false));
    // When the master leaves, the role goes from 3 to 1 and not to 2, and both remaining members
    // record the same sequence.
    ASSERT_TRUE(PumpUntil(all, [&] { return a.rec.masters == std::vector<int>{3, 1} && b.rec.masters == std::vector<int>{3, 1}; }));
    EXPECT_EQ(b->CurrentRoom()->MasterClientId, 1);
    // A positive 3 means that c left for good, so it no longer counts as a player.
    EXPECT_EQ(b.rec.left, std::vector<int>{3});
    EXPECT_EQ(b->CurrentRoom()->PlayerCount(), 2);
}

TEST_F(RealtimeRooms, OptionChangesAreForTheMasterAndReachEveryone) {
    ASSERT_TRUE(Created(a, "opts", Options(2)));
    ASSERT_TRUE(Joined(b, "opts"));
    // The time-to-live of 5000 differs from the value that the master sets below, so the two
    // attempts cannot be confused.
    ASSERT_TRUE(b->OpSetRoomOptions(false, std::nullopt, 5000));
    ASSERT_TRUE(PumpUntil(all, [&] { return b.rec.Has("error:setRoomOptions:not-master"); }));
    ASSERT_TRUE(a->OpSetRoomOptions(false, true, 120000));
    // Waiting for 120000 on b's side shows that the change reached a member who did not make it.
    // The open flag from the same call must be there by then too.
    ASSERT_TRUE(PumpUntil(all, [&] { return b->CurrentRoom()->PlayerTtl == 120000; }));
    EXPECT_FALSE(b->CurrentRoom()->IsOpen);
}

}  // namespace
}  // namespace QuilloTest
