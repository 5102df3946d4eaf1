// The cluster's small parts: sealed reconnect tokens (HMAC-SHA1, checked against the published
// test vectors) and the Redis address a node is given.
#include <gtest/gtest.h>

#include "server/cluster/redis_connection.h"
#include "server/cluster/token_seal.h"

namespace ZQ::Server {
namespace {

TEST(TokenSeal, IsHmacSha1OfTheUserIdUnderTheSecret) {
    // RFC 2202, test cases 2 and 6 (a key longer than a block is hashed first).
    EXPECT_EQ(TokenSeal("Jefe").TokenFor("what do ya want for nothing?"), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    EXPECT_EQ(TokenSeal(std::string(80, '\xaa')).TokenFor("Test Using Larger Than Block-Size Key - Hash Key First"),
              "aa4ae5e15272d00e95705637ce8a3b55ed402112");
}

TEST(TokenSeal, AcceptsOnlyTheTokenOfThatUserUnderThatSecret) {
    TokenSeal seal("the cluster's secret"), other("another cluster's secret");
    std::string token = seal.TokenFor("4f0c2a9e1b7d6a35");
    EXPECT_TRUE(seal.Verify("4f0c2a9e1b7d6a35", token));
    // The two ids differ only in their last digit, 35 against 36, so a seal that left out the tail
    // of the id would fail here.
    EXPECT_FALSE(seal.Verify("4f0c2a9e1b7d6a36", token));
    EXPECT_FALSE(other.Verify("4f0c2a9e1b7d6a35", token));
    // An HMAC-SHA1 in hex has 40 characters, so this drops just the last one. A check that
    // compared only as many characters as it was given would accept this token, and the empty one
    // below as well.
    EXPECT_FALSE(seal.Verify("4f0c2a9e1b7d6a35", token.substr(0, 39)));
    EXPECT_FALSE(seal.Verify("4f0c2a9e1b7d6a35", ""));
}

TEST(RedisUrl, GivesHostAndPortOrRefuses) {
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        uint16_t port;
    };
    // Without a port the result is 6379; the scheme may be left out, and a path after the port is
    // ignored. 70000 must be refused, not narrowed: in a uint16_t it would become 4464.
    const Case cases[] = {
        {"redis://127.0.0.1:6380", true, "127.0.0.1", 6380}, {"redis://cache.local", true, "cache.local", 6379},
        {"10.0.0.2:7000", true, "10.0.0.2", 7000},           {"redis://h:6381/0", true, "h", 6381},
        {"redis://:6379", false, "", 0},                     {"redis://h:0", false, "", 0},
        {"redis://h:70000", false, "", 0},                   {"redis://h:12x", false, "", 0},
        {"", false, "", 0},
    };
    for (const auto& c : cases) {
        std::string host;
        uint16_t port = 0;
        EXPECT_EQ(ParseRedisUrl(c.url, host, port), c.ok) << c.url;
        // After a refusal host and port are not looked at, so the empty host and 0 in those rows
        // are only fillers.
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.url;
            EXPECT_EQ(port, c.port) << c.url;
        }
    }
}

}  // namespace
}  // namespace ZQ::Server
