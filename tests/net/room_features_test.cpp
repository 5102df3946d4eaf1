// The room features the online match relies on, through the game's network controller against a
// real server: events sent to chosen actors and room properties only the master may write.
#include "net/controller/matchmaking_control.h"
#include "net/controller/network_controller.h"
#include "net/controller/network_settings.h"
#include "net/controller/room_control.h"
#include "net/controller/server_control.h"
#include "net/realtime_harness.h"

namespace QuilloTest {
namespace {

// Services every controller until `done` holds, within a bound.
bool Frames(const std::vector<NetworkController*>& networks, const std::function<bool()>& done, int maxMs = 5000) {
    // The deadline is fixed once on entry and uses the steady clock, so a change of the system
    // time can neither shorten nor stretch the wait.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (std::chrono::steady_clock::now() < until) {
        // All controllers get one Update before the condition is asked, so an exchange between two
        // of them can progress on this single thread.
        for (auto* n : networks) n->Update();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A server, and the network settings pointed at it before any controller reads them.
struct PointedServer {
    PointedServer() {
        // The settings are reached by reference and reset as a whole, so values left by an earlier
        // test do not carry over. The server member is already constructed when this body runs,
        // which is why its port can be read here.
        auto& s = NetworkSettings::Current();
        s = NetworkSettings{};
        s.serverPort = server.Port();
    }
    ServerThread server;
};

// PointedServer is a base class and not a member, so the server runs and the settings point at it
// before the controllers below are constructed, and the server is destroyed only after them.
class RoomFeatures : public ::testing::Test, protected PointedServer {
protected:
    void SetUp() override {
        for (auto* n : all) {
            bool ok = false;
            int calls = 0;
            // The callback writes to locals of this loop pass, so the wait below has to end before
            // the next controller is connected. A false answer ends the wait too and then fails on
            // ok.
            n->ServerControl().Connect([&](bool r) { ok = r, ++calls; });
            ASSERT_TRUE(Frames(all, [&] { return calls > 0; }) && ok);
        }
    }
    // The master creates the room and the others join it; every callback says true.
    void Gather(const std::vector<std::string>& masterOnly = {}) {
        // One true gives exactly 1, while a false adds 100 and a repeated true gives 2, so a
        // single comparison checks both the result and the number of calls.
        int created = 0;
        master.MatchmakingControl().CreateRoom("mesa", 3, {{"Teams", "{}"}, {"Is_Locked", 0}}, {"Is_Locked"}, masterOnly,
                                               [&](bool ok) { created += ok ? 1 : 100; });
        ASSERT_TRUE(Frames(all, [&] { return created > 0; }));
        ASSERT_EQ(created, 1);
        for (auto* n : {&guest, &other}) {
            int joined = 0;
            n->MatchmakingControl().JoinRoom("mesa", [&](bool ok) { joined += ok ? 1 : 100; });
            ASSERT_TRUE(Frames(all, [&] { return joined > 0; }));
            ASSERT_EQ(joined, 1);
        }
        // A joiner's callback does not tell that the master has heard of the join, so the master's
        // own copy of the room is awaited.
        ASSERT_TRUE(Frames(all, [&] { return master.RoomControl().CurrentRoom()->PlayerCount() == 3; }));
    }

    NetworkController master, guest, other;
    // The order matters to the tests that index this list: 0 is the master, 1 the guest, 2 the
    // other.
    std::vector<NetworkController*> all{&master, &guest, &other};
};

TEST_F(RoomFeatures, AHandSentToOneActorReachesThatActorOnly) {
    Gather();
    std::vector<std::vector<EventData>> got(3);
    // The index is captured by value because the loop variable changes, and got by reference
    // because the test reads it afterwards.
    for (int i = 0; i < 3; ++i) all[i]->RoomControl().onEventCallback.Add([&got, i](const EventData& e) { got[i].push_back(e); });
    int guestActor = guest.Player().ActorNumber;
    ASSERT_TRUE(master.SendEvent(12, {{"KD_NT", "guest's cards"}}, std::vector<int>{guestActor}));
    // Event 2 goes to everyone, the sender included, and serves as a marker: the guest should end
    // with two events and the others with one.
    ASSERT_TRUE(master.SendEvent(2, Properties::object(), RaiseEventOptions{ReceiverGroup::All}));
    ASSERT_TRUE(Frames(all, [&] { return got[0].size() == 1 && got[1].size() == 2 && got[2].size() == 1; }));
    // The condition is never true, so this just services the controllers for 30 ms and lets a
    // stray extra event show up in the checks below.
    Frames(all, [] { return false; }, 30);
    EXPECT_EQ(got[1][0].Code, 12);
    EXPECT_EQ(got[1][0].CustomData["KD_NT"], "guest's cards");
    EXPECT_EQ(got[1][0].Sender, master.Player().ActorNumber);
    EXPECT_EQ(got[0][0].Code, 2);
    EXPECT_EQ(got[2][0].Code, 2);
}

TEST_F(RoomFeatures, AMasterOnlyWriteFromAnotherMemberIsReportedAsRefused) {
    Gather({"Teams", "Is_Locked"});
    EXPECT_EQ(guest.RoomControl().CurrentRoom()->MasterOnlyProperties, (std::vector<std::string>{"Teams", "Is_Locked"}));
    std::vector<std::string> refusedToGuest, refusedToMaster;
    guest.RoomControl().onRoomPropertiesRefused.Add([&](const std::string& code) { refusedToGuest.push_back(code); });
    master.RoomControl().onRoomPropertiesRefused.Add([&](const std::string& code) { refusedToMaster.push_back(code); });
    int updates = 0;
    other.RoomControl().onRoomPropertiesUpdated.Add([&](const Properties&) { ++updates; });
    // The true result says only that the request went out; the refusal arrives later through the
    // callback.
    ASSERT_TRUE(guest.Client().OpSetRoomProperties({{"Teams", "{\"teamA\":[]}"}}));
    ASSERT_TRUE(Frames(all, [&] { return !refusedToGuest.empty(); }));
    EXPECT_EQ(refusedToGuest, std::vector<std::string>{"not-master"});
    ASSERT_TRUE(master.Client().OpSetRoomProperties({{"Teams", "{\"teamA\":[1]}"}}));
    // Had the guest's write been passed on, it would count as an update as well, and the value
    // checked next would be the empty teamA list instead of [1].
    ASSERT_TRUE(Frames(all, [&] { return updates == 1; }));
    EXPECT_EQ(other.RoomControl().CurrentRoom()->CustomProperties["Teams"], "{\"teamA\":[1]}");
    EXPECT_TRUE(refusedToMaster.empty());
    EXPECT_EQ(refusedToGuest.size(), 1u);
}

}  // namespace
}  // namespace QuilloTest
