// The shards' teardown: work still queued when the loops stop (a room's task, a connection's
// handler) may hold what belongs to another shard's loop, such as a connection of that shard; it
// must be dropped while every loop still exists, whichever shard it waits on.
#include <gtest/gtest.h>

#include <boost/asio/post.hpp>

#include <memory>
#include <ostream>

#include "server/shards.h"
#include "server/shards_io.h"

namespace {

namespace asio = boost::asio;
using ZQ::Server::IoOf;
using ZQ::Server::Shards;

// Whether one loop still exists, and what the queued work saw of it when it was dropped.
struct Sightings {
    bool loopAlive = false;
    int dropped = 0;
    int droppedWithLoopGone = 0;
};

// A service of the watched loop: a loop's services go when the loop itself is destroyed.
struct LoopWatch : asio::execution_context::service {
    static inline asio::execution_context::id id;
    LoopWatch(asio::execution_context& context, std::shared_ptr<Sightings> s) : service(context), seen(std::move(s)) {
        seen->loopAlive = true;
    }
    ~LoopWatch() override { seen->loopAlive = false; }
    void shutdown() override {}
    std::shared_ptr<Sightings> seen;
};

// Stands for an object of the watched loop (a connection's socket) held by queued work.
struct HeldObject {
    explicit HeldObject(std::shared_ptr<Sightings> s) : seen(std::move(s)) {}
    ~HeldObject() {
        ++seen->dropped;
        if (!seen->loopAlive) ++seen->droppedWithLoopGone;
    }
    std::shared_ptr<Sightings> seen;
};

struct Case {
    const char* name;
    int watched;  // the shard whose loop the held objects belong to
    int queuedOn; // the shard where the work holding them waits
    bool started; // whether the loops ran (and were stopped) before the teardown
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ShardsTeardown : public ::testing::TestWithParam<Case> {};

TEST_P(ShardsTeardown, QueuedWorkIsDroppedWhileEveryLoopExists) {
    const Case& c = GetParam();
    auto seen = std::make_shared<Sightings>();
    {
        Shards shards(3);
        asio::make_service<LoopWatch>(IoOf(shards, c.watched), seen);
        if (c.started) {
            shards.Post(0, [&shards] { shards.Stop(); });
            shards.RunAll();
        }
        // One through the shard's mailbox, one straight on its loop; neither ever runs.
        shards.Post(c.queuedOn, [held = std::make_shared<HeldObject>(seen)] {});
        asio::post(IoOf(shards, c.queuedOn), [held = std::make_shared<HeldObject>(seen)] {});
    }
    EXPECT_EQ(seen->dropped, 2);
    EXPECT_EQ(seen->droppedWithLoopGone, 0);
    EXPECT_FALSE(seen->loopAlive);
}

INSTANTIATE_TEST_SUITE_P(Shards, ShardsTeardown,
                         ::testing::Values(Case{"LaterShardHoldsFirst", 0, 2, false}, Case{"FirstShardHoldsLater", 2, 0, false},
                                           Case{"MiddleHoldsFirstAfterRunning", 0, 1, true},
                                           Case{"SameShardAfterRunning", 1, 1, true}),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// The owner may drop the queued work earlier, before its own parts go; nothing is left to drop later.
TEST(ShardsTeardown, DiscardDropsEverythingOnceAndEarly) {
    auto seen = std::make_shared<Sightings>();
    Shards shards(2);
    asio::make_service<LoopWatch>(IoOf(shards, 0), seen);
    shards.Post(1, [held = std::make_shared<HeldObject>(seen)] {});
    shards.Every(1, std::chrono::milliseconds(1), [held = std::make_shared<HeldObject>(seen)](auto) {});
    shards.Stop();
    shards.Discard();
    EXPECT_EQ(seen->dropped, 2);
    EXPECT_TRUE(seen->loopAlive);
}

}  // namespace
