// quillo-sim --online as a whole run: against a server that does not answer it gives up, with
// pauses between its tries and a clear error; against a cluster with a node that does not answer
// it skips that node; and a second run of a seed on a server plays in rooms of its own.
#include <atomic>
#include <regex>
#include <set>
#include <thread>

#include "net/controller/network_controller.h"
#include "online_match_harness.h"
#include "tools/sim/online_sim.h"

namespace OnlineMatchTest {
namespace {

using ZQ::Sim::OnlineSim;
using ZQ::Sim::OnlineSimOptions;
using ZQ::Sim::OnlineSimStats;
using ZQ::Sim::SimOptions;

class OnlineSimRun : public ::testing::Test {
protected:
    void SetUp() override {
        ZQ::Core::Log::SetConsoleEnabled(false);
        _listener = ZQ::Core::Log::AddListener([this](ZQ::Core::LogLevel level, const std::string& text) {
            std::lock_guard lock(_mutex);
            if (level == ZQ::Core::LogLevel::Error) errors.push_back(text);
        });
        ZQ::GameSetup::GameMode = ZQ::GameMode::Paulista;
        ZQ::GameSetup::RegisterSettings(2, 1, ZQ::DeckType::Clean, ZQ::IronHandType::Visible, ZQ::TableType::Classic, false);
    }
    void TearDown() override {
        ZQ::Core::Log::RemoveListener(_listener);
        ZQ::Core::Log::SetConsoleEnabled(true);
    }
    static SimOptions Matches(long long n) {
        SimOptions o;
        o.seats = 2;
        o.sets = 1;
        o.matches = n;
        o.seed = 5;
        return o;
    }
    static OnlineSimOptions Online(std::vector<int> ports) {
        OnlineSimOptions o;
        o.online = true;
        o.ports = std::move(ports);
        o.parallel = 2;
        o.timeScale = 40;
        o.giveUpSeconds = 1;
        o.dealtBy = "player";  // the rooms need no table on the server
        return o;
    }
    static int DeadPort() {
        QuilloTest::ServerThread gone;
        return gone.Port();
    }

    // Every run's clients read this one instance, whichever run ends first.
    Norvane::Multiplayer::NetworkController anchor;
    std::mutex _mutex;
    std::vector<std::string> errors;

private:
    int _listener = 0;
};

TEST_F(OnlineSimRun, AServerThatDoesNotAnswerIsGivenUpAfterAFewPausedTries) {
    OnlineSimOptions online = Online({DeadPort()});
    online.parallel = 1;
    const auto start = std::chrono::steady_clock::now();
    const OnlineSimStats stats = OnlineSim::Run(Matches(3), online, nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(stats.completed, 0);
    EXPECT_EQ(stats.unreachable, 1);
    EXPECT_EQ(stats.matches, 1) << "no further match is begun";
    EXPECT_LT(seconds, 30) << "given up after the bound, not played to the stuck limit";
    std::lock_guard lock(_mutex);
    ASSERT_FALSE(errors.empty());
    std::smatch tries;
    ASSERT_TRUE(std::regex_search(errors.front(), tries, std::regex("could not reach quillo-server at 127\\.0\\.0\\.1:[0-9]+ in ([0-9]+) tries")))
        << errors.front();
    EXPECT_LE(std::stoi(tries[1]), 15) << "the tries are paused, not made in a loop";
}

TEST_F(OnlineSimRun, ANodeThatDoesNotAnswerIsSkipped) {
    QuilloTest::ServerThread live(FastServer(40));
    const OnlineSimStats stats = OnlineSim::Run(Matches(2), Online({DeadPort(), live.Port()}), nullptr);
    EXPECT_EQ(stats.matches, 2);
    EXPECT_EQ(stats.completed, 2);
    EXPECT_EQ(stats.stuck, 0);
    EXPECT_EQ(stats.unreachable, 0);
    std::lock_guard lock(_mutex);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The first run's room outlives it (its players dropped at the end and may still come back):
// a second run of the same seed must not need that name.
TEST_F(OnlineSimRun, ASecondRunOfTheSameSeedOnTheSameServerPlaysInRoomsOfItsOwn) {
    QuilloTest::ServerThread server(FastServer(40));
    QuilloTest::TestClient watcher(server.Port(), "watcher");
    ASSERT_TRUE(QuilloTest::Connect(watcher));
    ASSERT_TRUE(watcher->OpJoinLobby(""));
    ASSERT_TRUE(QuilloTest::PumpUntil({&watcher}, [&] { return watcher->InLobby(); }));
    std::set<std::string> names;
    std::atomic<bool> done{false};
    OnlineSimStats first;
    std::thread run([&] {
        first = OnlineSim::Run(Matches(1), Online({server.Port()}), nullptr);
        done = true;
    });
    QuilloTest::PumpUntil({&watcher}, [&] {
        for (const auto& r : watcher.rec.lastRoomList) names.insert(r.Name);
        return done.load();
    }, 60000);
    run.join();
    ASSERT_EQ(first.completed, 1);
    ASSERT_EQ(names.size(), 1u) << "the first run's room was seen in the lobby";
    const std::string taken = *names.begin();
    ASSERT_TRUE(QuilloTest::PumpUntil({&watcher}, [&] {
        if (watcher->InRoom()) return true;
        if (watcher.rec.Count("createFailed:room-exists") > 0 || watcher->InLobby()) {
            watcher.rec.log.clear();
            watcher->OpCreateRoom(taken, QuilloTest::Options(1));
        }
        return false;
    })) << "the name " << taken << " is held again";

    OnlineSimStats second;
    done = false;
    run = std::thread([&] {
        second = OnlineSim::Run(Matches(1), Online({server.Port()}), nullptr);
        done = true;
    });
    QuilloTest::PumpUntil({&watcher}, [&] { return done.load(); }, 60000);  // the name stays held throughout
    run.join();
    EXPECT_EQ(second.completed, 1);
    EXPECT_EQ(second.stuck, 0);
    std::lock_guard lock(_mutex);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace OnlineMatchTest
