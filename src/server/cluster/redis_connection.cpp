/*
 * Parses a Redis address and runs commands over one blocking hiredis context. Pipeline queues
 * commands through Append and then collects one reply for each through Read, while Command is a
 * pipeline of one. NextPush takes replies nobody asked for, with poll bounding the wait. Copy
 * moves a reply into plain values, so the hiredis memory can be freed at once. A transport failure
 * ends in Drop, which leaves _context null, and Connect must succeed before commands can run
 * again.
 */
#include "server/cluster/redis_connection.h"

#include <hiredis/hiredis.h>
#include <poll.h>

#include <cerrno>

namespace ZQ::Server {

namespace {

// Recurses into arrays, so nested replies keep their shape. A type not listed here, nil included,
// stays Kind::Nil.
RedisValue Copy(const redisReply* r) {
    RedisValue v;
    switch (r->type) {
        case REDIS_REPLY_INTEGER:
            v.kind = RedisValue::Kind::Integer;
            v.integer = r->integer;
            break;
        case REDIS_REPLY_STRING:
        case REDIS_REPLY_STATUS:
            v.kind = RedisValue::Kind::Text;
            // The explicit length matters because a Redis string may contain NUL bytes.
            v.text.assign(r->str, r->len);
            break;
        case REDIS_REPLY_ERROR:
            v.kind = RedisValue::Kind::Error;
            v.text.assign(r->str, r->len);
            break;
        case REDIS_REPLY_ARRAY:
            v.kind = RedisValue::Kind::Array;
            for (std::size_t i = 0; i < r->elements; ++i) v.items.push_back(Copy(r->element[i]));
            break;
        default: break;
    }
    return v;
}

// Splits milliseconds into seconds and microseconds: 2500 becomes {2, 500000}.
timeval Timeval(int ms) { return {ms / 1000, (ms % 1000) * 1000}; }

}  // namespace

bool ParseRedisUrl(const std::string& url, std::string& host, uint16_t& port) {
    std::string rest = url;
    const std::string scheme = "redis://";
    if (rest.rfind(scheme, 0) == 0) rest = rest.substr(scheme.size());
    if (auto slash = rest.find('/'); slash != std::string::npos) rest = rest.substr(0, slash);
    auto colon = rest.rfind(':');
    // Without a colon the npos length takes the whole text as the host.
    host = rest.substr(0, colon);
    port = 6379;
    if (colon != std::string::npos) {
        std::string digits = rest.substr(colon + 1);
        // At most five digits get through, so stoul can neither throw nor overflow; 99999 is then
        // refused by the range check.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
        unsigned long p = std::stoul(digits);
        if (p == 0 || p > 65535) return false;
        port = static_cast<uint16_t>(p);
    }
    return !host.empty();
}

RedisConnection::RedisConnection(std::string host, uint16_t port, int timeoutMs)
    : _host(std::move(host)), _port(port), _timeoutMs(timeoutMs) {}

RedisConnection::~RedisConnection() { Drop(); }

bool RedisConnection::Connect() {
    // A reconnect frees the old context first, and a failed attempt leaves the object
    // disconnected.
    Drop();
    redisContext* c = redisConnectWithTimeout(_host.c_str(), _port, Timeval(_timeoutMs));
    if (!c || c->err) {
        // The message lives inside the context, so it is copied before redisFree.
        _error = c ? c->errstr : "cannot allocate a Redis connection";
        if (c) redisFree(c);
        return false;
    }
    // The connect time-out covers only connecting; this one bounds later reads and writes.
    redisSetTimeout(c, Timeval(_timeoutMs));
    _context = c;
    return true;
}

void RedisConnection::Drop() {
    if (_context) redisFree(_context);
    _context = nullptr;
}

// Only fills the hiredis output buffer; nothing is sent until Read. The context must not be null.
bool RedisConnection::Append(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const auto& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    return redisAppendCommandArgv(_context, static_cast<int>(args.size()), argv.data(), lengths.data()) == REDIS_OK;
}

std::optional<RedisValue> RedisConnection::Read() {
    void* raw = nullptr;
    // The first call also flushes the queued commands. A Redis error reply arrives as a normal
    // reply and does not drop the connection.
    if (redisGetReply(_context, &raw) != REDIS_OK || !raw) {
        _error = _context->errstr;
        Drop();
        return std::nullopt;
    }
    auto* reply = static_cast<redisReply*>(raw);
    RedisValue v = Copy(reply);
    freeReplyObject(reply);
    return v;
}

std::optional<std::vector<RedisValue>> RedisConnection::Pipeline(const std::vector<std::vector<std::string>>& commands) {
    if (!_context) return std::nullopt;
    for (const auto& c : commands)
        if (!Append(c)) {
            _error = _context->errstr;
            Drop();
            return std::nullopt;
        }
    std::vector<RedisValue> out;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        auto v = Read();
        // Replies already collected are discarded, yet the server may have run some or all of the
        // commands.
        if (!v) return std::nullopt;
        out.push_back(std::move(*v));
    }
    return out;
}

std::optional<RedisValue> RedisConnection::Command(const std::vector<std::string>& args) {
    auto replies = Pipeline({args});
    if (!replies) return std::nullopt;
    return std::move(replies->front());
}

std::optional<RedisValue> RedisConnection::NextPush(int waitMs, bool& failed) {
    failed = false;
    if (!_context) {
        failed = true;
        return std::nullopt;
    }
    void* raw = nullptr;
    // A reply already read into the buffer comes first; otherwise wait for the socket.
    if (redisGetReplyFromReader(_context, &raw) != REDIS_OK) {
        failed = true;
        Drop();
        return std::nullopt;
    }
    if (!raw) {
        pollfd p{_context->fd, POLLIN, 0};
        int ready = ::poll(&p, 1, waitMs);
        if (ready == 0) return std::nullopt;
        if (ready < 0 || redisBufferRead(_context) != REDIS_OK || redisGetReplyFromReader(_context, &raw) != REDIS_OK) {
            // errno counts only when poll itself failed. A wait interrupted by a signal is
            // reported as quiet and keeps the connection.
            failed = ready >= 0 || errno != EINTR;
            if (failed) Drop();
            return std::nullopt;
        }
        // The bytes read may be only part of a reply; the reader keeps them for the next call.
        if (!raw) return std::nullopt;
    }
    auto* reply = static_cast<redisReply*>(raw);
    RedisValue v = Copy(reply);
    freeReplyObject(reply);
    return v;
}

}  // namespace ZQ::Server
