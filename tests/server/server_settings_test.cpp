// Settings files and the message guard's building blocks.
#include <gtest/gtest.h>

#include <fstream>

#include "server/message_guard.h"
#include "server/server_settings.h"

namespace {

using namespace ZQ::Server;

std::string WriteTemp(const std::string& text) {
    std::string path = ::testing::TempDir() + "quillo-settings-" + std::to_string(::getpid()) + ".json";
    std::ofstream(path) << text;
    return path;
}

TEST(ServerSettingsFile, KnownKeysApplyAndMistakesAreReported) {
    ServerSettings s;
    EXPECT_FALSE(s.LoadFile(WriteTemp(R"({"port":9000,"regions":["sa"],"season-event-type":"easter"})")));
    EXPECT_EQ(s.port, 9000);
    EXPECT_EQ(s.regions, std::vector<std::string>{"sa"});
    EXPECT_EQ(s.seasonEventType, "easter");
    EXPECT_EQ(s.address, "127.0.0.1");
    for (const char* bad : {R"({"prot":9000})", R"({"port":"nine"})", "[1]", "not json"}) {
        ServerSettings t;
        EXPECT_TRUE(t.LoadFile(WriteTemp(bad))) << bad;
    }
    EXPECT_TRUE(s.LoadFile("/nonexistent/quillo.json"));
}

TEST(MessageGuard, NestingDepthIgnoresBracketsInsideStrings) {
    EXPECT_EQ(JsonNestingDepth(R"({"a":[1,{"b":2}]})", 99), 3);
    EXPECT_EQ(JsonNestingDepth(R"({"a":"[[[[\"[["})", 99), 1);
    EXPECT_EQ(JsonNestingDepth("", 99), 0);
    std::string error;
    EXPECT_FALSE(ParseMessage(std::string(20, '[') + std::string(20, ']'), 16, error));
    EXPECT_TRUE(ParseMessage(R"({"op":"ping"})", 16, error));
}

TEST(MessageGuard, TokenBucketAllowsTheBurstThenTheRate) {
    TokenBucket bucket(10.0, 3.0);
    auto t0 = Clock::now();
    int passed = 0;
    for (int i = 0; i < 10; ++i) passed += bucket.Take(t0) ? 1 : 0;
    EXPECT_EQ(passed, 3);
    EXPECT_FALSE(bucket.Take(t0 + std::chrono::milliseconds(50)));
    EXPECT_TRUE(bucket.Take(t0 + std::chrono::milliseconds(160)));
}

}  // namespace
