// Whole online matches in a test: a real quillo-server on a free loopback port in the test process,
// and the simulator's match driver, whose every seat is its own client of that server. The clocks
// run fast (the time scale) so a match takes seconds, and every run is bounded.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "core/log.h"
#include "core/random.h"
#include "core/routines.h"
#include "engine/game_setup.h"
#include "net/realtime_harness.h"
#include "server/table/table_host_factory.h"
#include "tools/sim/online_match_driver.h"

namespace OnlineMatchTest {

using ZQ::Sim::OnlineMatchConfig;
using ZQ::Sim::OnlineMatchDriver;

inline ZQ::Server::ServerSettings FastServer(float timeScale) {
    auto s = QuilloTest::ServerThread::Defaults();
    // Clocks run many times faster than the server's: the per-connection limits of real players
    // would throttle these clients.
    s.messagesPerSecond = s.eventsPerSecond = 1e6;
    s.messageBurst = s.eventBurst = 1e6;
    s.tableTimeScale = timeScale;
    return s;
}

// The server of the tests deals the rooms that ask it to, at the clients' pace, giving players the
// decision time `decisionSeconds` (0: the game's record's).
inline void HoldTables(ZQ::Server::QuilloServer& server, float timeScale, int decisionSeconds = 0) {
    ZQ::Server::ServerSettings settings;
    settings.tableTimeScale = timeScale;
    settings.tableDecisionSeconds = decisionSeconds;
    server.SetHostFactory([settings](ZQ::Server::Shards& shards, ZQ::Server::RealtimeService& realtime) {
        return std::make_unique<ZQ::Server::TableHostFactory>(shards, realtime, settings);
    });
}

class OnlineMatchFixture : public ::testing::Test {
protected:
    static constexpr float TIME_SCALE = 40.0f;

    void SetUp() override {
        ZQ::Core::Log::SetConsoleEnabled(false);
        _errors = ZQ::Core::Log::AddListener([this](ZQ::Core::LogLevel level, const std::string& text) {
            std::lock_guard lock(_errorsMutex);
            if (level == ZQ::Core::LogLevel::Error) errors.push_back(text);
        });
        ZQ::Core::Scheduler::Main().Reset();
        ZQ::Core::Scheduler::Main().SetTimeScale(TIME_SCALE);
    }
    void TearDown() override {
        ZQ::Core::Log::RemoveListener(_errors);
        ZQ::Core::Scheduler::Main().Reset();
        ZQ::Core::Scheduler::Main().SetTimeScale(1.0f);
    }

    // A room the master player's client deals unless `serverDeals`.
    OnlineMatchConfig Config(ZQ::GameMode mode, int seats, int sets = 1, ZQ::DeckType deck = ZQ::DeckType::Clean,
                             bool serverDeals = false) {
        ZQ::GameSetup::GameMode = mode;
        ZQ::GameSetup::RegisterSettings(seats, sets, deck, ZQ::IronHandType::Visible, ZQ::TableType::Classic, false);
        OnlineMatchConfig c;
        c.port = server.Port();
        c.serverDeals = serverDeals;
        c.seats = seats;
        c.sets = sets;
        c.deck = deck;
        c.roomName = "test-room-" + std::to_string(++_rooms);
        c.stuckSeconds = 400;
        return c;
    }

    // Polls the clients and runs their clocks until the match is over, `until` holds, or the
    // bound (real seconds) passes.
    bool Run(OnlineMatchDriver& driver, const std::function<bool()>& until = nullptr, double maxSeconds = 60) {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        auto last = start;
        auto& scheduler = ZQ::Core::Scheduler::Main();
        while (!driver.Finished()) {
            driver.Poll();
            if (until && until()) return true;
            const auto now = Clock::now();
            const float dt = std::min(0.02f, std::chrono::duration<float>(now - last).count());
            last = now;
            scheduler.Tick(dt, dt);
            if (std::chrono::duration<double>(now - start).count() > maxSeconds) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return !until;
    }

    // The match was played to its end with the clients agreeing on every turn, no table stuck on
    // the way, and no error logged by a client or by a table the server holds.
    void ExpectEndedInAgreement(const OnlineMatchDriver& driver) const {
        EXPECT_TRUE(driver.Stats().completed);
        EXPECT_FALSE(driver.Stats().stuck);
        EXPECT_EQ(driver.Stats().desyncs, 0);
        EXPECT_EQ(driver.Stats().forks, 0);
        const auto logged = Errors();
        EXPECT_TRUE(logged.empty()) << logged.front();
    }

    QuilloTest::ServerThread server{FastServer(TIME_SCALE), [](ZQ::Server::QuilloServer& s) { HoldTables(s, TIME_SCALE); }};
    // Errors of the test's clients and of the tables the server holds, on its threads.
    std::vector<std::string> Errors() const {
        std::lock_guard lock(_errorsMutex);
        return errors;
    }
    std::vector<std::string> errors;

private:
    mutable std::mutex _errorsMutex;
    int _errors = 0;
    int _rooms = 0;
};

}  // namespace OnlineMatchTest
