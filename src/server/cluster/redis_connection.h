// One blocking connection to Redis (hiredis), for the cluster's own threads only: commands with
// a time-out, pipelines, and the subscriber's wait for pushed messages that wakes up regularly so
// the thread can stop. A failed connection is dropped; the owner connects again when it likes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct redisContext;
struct redisReply;

namespace ZQ::Server {

// A reply, copied out of hiredis: nil, an integer, a text (status, error or bulk) or an array.
struct RedisValue {
    enum class Kind { Nil, Integer, Text, Error, Array };
    Kind kind = Kind::Nil;
    long long integer = 0;
    std::string text;
    std::vector<RedisValue> items;
};

// "redis://HOST:PORT" (or "HOST:PORT"); the port defaults to 6379.
bool ParseRedisUrl(const std::string& url, std::string& host, uint16_t& port);

class RedisConnection {
public:
    RedisConnection(std::string host, uint16_t port, int timeoutMs);
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    bool Connected() const { return _context != nullptr; }
    bool Connect();
    void Drop();
    const std::string& LastError() const { return _error; }

    // Sends every command, then reads every reply; nothing (and the connection dropped) when
    // the connection failed on the way. A Redis error reply is a value of kind Error.
    std::optional<std::vector<RedisValue>> Pipeline(const std::vector<std::vector<std::string>>& commands);
    std::optional<RedisValue> Command(const std::vector<std::string>& args);
    // For a subscriber: the next pushed reply within `waitMs`; nothing on a quiet wait (with
    // `failed` false) or a broken connection (`failed` true, the connection dropped).
    std::optional<RedisValue> NextPush(int waitMs, bool& failed);

private:
    bool Append(const std::vector<std::string>& args);
    std::optional<RedisValue> Read();

    std::string _host;
    uint16_t _port;
    int _timeoutMs;
    redisContext* _context = nullptr;
    std::string _error;
};

}  // namespace ZQ::Server
