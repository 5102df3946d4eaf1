// Settings files and the message guard's building blocks.
#include <gtest/gtest.h>

#include <fstream>

#include "core/log.h"
#include "server/message_guard.h"
#include "server/peer.h"
#include "server/text_rules.h"
#include "server/server_settings.h"

namespace {

using namespace ZQ::Server;

// The process id keeps test programs running side by side apart. Within one process each call
// overwrites the same file, so load it before writing the next.
std::string WriteTemp(const std::string& text) {
    std::string path = ::testing::TempDir() + "quillo-settings-" + std::to_string(::getpid()) + ".json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before anyone reads it.
    std::ofstream(path) << text;
    return path;
}

// LoadFile() gives something that tests true when there is a mistake, so EXPECT_FALSE means the
// file loaded. The address, absent from the file, keeps its default.
TEST(ServerSettingsFile, KnownKeysApplyAndMistakesAreReported) {
    ServerSettings s;
    EXPECT_FALSE(s.LoadFile(WriteTemp(R"({"port":9000,"regions":["sa"],"season-event-type":"easter"})")));
    EXPECT_EQ(s.port, 9000);
    EXPECT_EQ(s.regions, std::vector<std::string>{"sa"});
    EXPECT_EQ(s.seasonEventType, "easter");
    EXPECT_EQ(s.address, "127.0.0.1");
    // In turn: an unknown key, a value of the wrong type, JSON that is not an object, and text
    // that is not JSON.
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
    EXPECT_FALSE(ParseMessage(std::string(20, '[') + std::string(20, ']'), 16, 1000, error));
    EXPECT_TRUE(ParseMessage(R"({"op":"ping"})", 16, 1000, error));
}

TEST(MessageGuard, TokenBucketAllowsTheBurstThenTheRate) {
    // Ten tokens a second, at most three held. The loop passes the same instant each time, so
    // nothing refills: three pass and seven fail. After 50 ms half a token has come back, too
    // little; by 160 ms there is more than one.
    TokenBucket bucket(10.0, 3.0);
    auto t0 = Clock::now();
    int passed = 0;
    for (int i = 0; i < 10; ++i) passed += bucket.Take(t0) ? 1 : 0;
    EXPECT_EQ(passed, 3);
    EXPECT_FALSE(bucket.Take(t0 + std::chrono::milliseconds(50)));
    EXPECT_TRUE(bucket.Take(t0 + std::chrono::milliseconds(160)));
}

}  // namespace

namespace {

using namespace ZQ::Server;

struct RecordingPeer : Peer {
    void Send(SharedText text) override { sent.push_back(*text); }
    void Close(std::string_view reason) override { closes.emplace_back(reason); }
    uint64_t Id() const override { return 1; }
    std::string RemoteAddress() const override { return "10.0.0.1:5"; }
    std::vector<std::string> sent, closes;
};

struct ThrowingHandler : PeerHandler {
    void OnOpen(const PeerPtr&) override {}
    void OnMessage(const PeerPtr&, std::string_view text) override {
        if (text == "boom") throw std::runtime_error("broken");
    }
    void OnBinary(const PeerPtr&) override {}
    bool OnControl(const PeerPtr&) override { return true; }
    void OnClosed(const PeerPtr&) override { throw std::logic_error("also broken"); }
};

TEST(HandlerBarrier, AThrowingHandlerClosesThatConnectionAsInternalAndLogsOnce) {
    ZQ::Core::LogCapture log;
    auto peer = std::make_shared<RecordingPeer>();
    ThrowingHandler handler;
    HandleMessage(handler, peer, "fine");
    EXPECT_TRUE(peer->closes.empty());
    HandleMessage(handler, peer, "boom");
    EXPECT_EQ(peer->closes, std::vector<std::string>{"internal"});
    EXPECT_TRUE(log.Contains(ZQ::Core::LogLevel::Error, "broken"));
    EXPECT_EQ(log.Count(ZQ::Core::LogLevel::Error), 1);
    HandleClosed(handler, peer);  // nothing escapes the barrier
    EXPECT_EQ(peer->closes.size(), 1u);
}

TEST(TextRules, LengthsCountCharactersAndCutsFallBetweenThem) {
    // Characters of two, three and four bytes, so a count of bytes would give different results
    // below.
    const std::string e = "\xC3\xA9", euro = "\xE2\x82\xAC", face = "\xF0\x9F\x98\x80";
    EXPECT_EQ(Utf8Length(""), 0u);
    EXPECT_EQ(Utf8Length("abc" + e + euro + face), 6u);
    // Sixteen characters but seventeen bytes: cutting by bytes would split the last one.
    EXPECT_EQ(Utf8Prefix(std::string(15, 'a') + e, 16), std::string(15, 'a') + e);
    EXPECT_EQ(Utf8Prefix(std::string(16, 'a') + e, 16), std::string(16, 'a'));
    EXPECT_EQ(Utf8Prefix(e + euro + face, 2), e + euro);
    EXPECT_EQ(Utf8Prefix("ab", 0), "");
    // The explicit length keeps the zero byte inside the string. The last entry is U+0085, a
    // control character that takes two bytes in UTF-8; the no-break space below shares its first
    // byte yet is allowed.
    for (std::string bad : {std::string("a\0b", 3), std::string("\x1B[31m"), std::string("a\nb"), std::string("\x7F"),
                            std::string("\xC2\x85")})
        EXPECT_TRUE(HasControlCharacters(bad)) << bad;
    EXPECT_FALSE(HasControlCharacters("Jo" + e + "o " + face + " \xC2\xA0"));
    EXPECT_TRUE(ValidName(std::string(64, 'x'), 64));
    EXPECT_FALSE(ValidName(std::string(65, 'x'), 64));
    // Sixty-four characters in 128 bytes, still within a limit of 64.
    std::string wide;
    for (int i = 0; i < 64; ++i) wide += e;
    EXPECT_TRUE(ValidName(wide, 64));
    EXPECT_FALSE(ValidName("", 64));
    EXPECT_TRUE(ValidName("", 64, true));
}

TEST(TextRules, SecretsCompareWholeWithoutRegardToWhereTheyDiffer) {
    EXPECT_TRUE(SameSecret("", ""));
    EXPECT_TRUE(SameSecret("0123abcd", "0123abcd"));
    EXPECT_FALSE(SameSecret("0123abcd", "0123abce"));
    EXPECT_FALSE(SameSecret("0123abcd", "0123abc"));
    EXPECT_FALSE(SameSecret("", "x"));
    // The zero byte counts: a comparison that stopped at it would call these equal.
    EXPECT_FALSE(SameSecret(std::string("ab\0", 3), "ab"));
}

}  // namespace
