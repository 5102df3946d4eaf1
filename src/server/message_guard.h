// The checks every incoming message passes before a service looks at it: bounded nesting (a deep
// document would otherwise cost stack in the JSON library), a JSON object with a string "op", and
// per-connection rate limits as token buckets.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "server/server_settings.h"

namespace ZQ::Server {

using Clock = std::chrono::steady_clock;

// Depth of the deepest array/object nesting, scanning the text without parsing it; strings are
// skipped so brackets inside them do not count. Stops early once the limit is passed.
int JsonNestingDepth(std::string_view text, int stopAbove);

struct ParsedMessage {
    nlohmann::json body;
    std::string op;
};

// Parses one message of at most `maxDepth` levels and `maxMembers` members per object; on failure
// gives nothing and says why in `error`.
std::optional<ParsedMessage> ParseMessage(std::string_view text, int maxDepth, std::size_t maxMembers, std::string& error);

class TokenBucket {
public:
    TokenBucket(double ratePerSecond, double burst) : _rate(ratePerSecond), _burst(burst), _tokens(burst) {}
    bool Take(Clock::time_point now) {
        if (_last != Clock::time_point{}) {
            double elapsed = std::chrono::duration<double>(now - _last).count();
            _tokens = std::min(_burst, _tokens + elapsed * _rate);
        }
        _last = now;
        if (_tokens < 1.0) return false;
        _tokens -= 1.0;
        return true;
    }
    // Whether a Take() at `now` would succeed, without taking anything.
    bool CanTake(Clock::time_point now) const {
        double elapsed = _last == Clock::time_point{} ? 0.0 : std::chrono::duration<double>(now - _last).count();
        return std::min(_burst, _tokens + elapsed * _rate) >= 1.0;
    }
    // Whether the bucket would be full at `now` (nothing taken lately).
    bool Full(Clock::time_point now) const {
        double elapsed = _last == Clock::time_point{} ? 0.0 : std::chrono::duration<double>(now - _last).count();
        return _tokens + elapsed * _rate >= _burst;
    }

private:
    double _rate;
    double _burst;
    double _tokens;
    Clock::time_point _last{};
};

// Watches what the rate limits drop on one connection. A client that keeps sending faster than
// its rate has most of its messages dropped, window after window, however often a refill lets one
// through; one that only bursts past the allowance has a few. The connection is closed when, in
// one window, at least `minDropped` messages were dropped and they were at least `share` of all
// that arrived.
class FloodWatch {
public:
    enum class Verdict { Accepted, Dropped, FirstDropped, Flood };
    FloodWatch(int windowMs, int minDropped, double share) : _windowMs(windowMs), _minDropped(minDropped), _share(share) {}
    Verdict Record(bool accepted, Clock::time_point now);

private:
    int _windowMs, _minDropped;
    double _share;
    Clock::time_point _windowStart{};
    int _arrived = 0, _dropped = 0;
};

// The rate limits of one connection: every message, and raised events besides, with the flood
// watch over what they drop.
class RateGuard {
public:
    explicit RateGuard(const ServerSettings& s)
        : _messages(s.messagesPerSecond, s.messageBurst), _events(s.eventsPerSecond, s.eventBurst),
          _flood(s.floodWindowMs, s.floodCloseAfter, s.floodDropShare) {}
    FloodWatch::Verdict Admit(bool isEvent, Clock::time_point now) {
        bool ok = _messages.Take(now) && (!isEvent || _events.Take(now));
        return _flood.Record(ok, now);
    }

private:
    TokenBucket _messages, _events;
    FloodWatch _flood;
};

// Reads the members of one request, each checked for its type and range: an absent member gives
// nothing; a member present with the wrong type or out of range gives nothing too and becomes the
// request's fault, so a handler reads what it needs and then asks Ok() once. Members a request
// does not know are never looked at.
class RequestReader {
public:
    explicit RequestReader(const nlohmann::json& body) : _body(body) {}

    std::optional<std::string> String(const char* key);
    std::optional<long long> Int(const char* key, long long min, long long max);
    std::optional<bool> Bool(const char* key);
    const nlohmann::json* Object(const char* key);
    const nlohmann::json* Array(const char* key);
    bool Has(const char* key) const { return _body.contains(key); }
    // A member that must be present.
    void Require(const char* key);
    void Fail(std::string why);
    bool Ok() const { return _error.empty(); }
    const std::string& Error() const { return _error; }

private:
    const nlohmann::json& _body;
    std::string _error;
};

// Whether a JSON number is an integer within [min, max] (floats like 2.5 or 1e30 are not).
bool IntegerIn(const nlohmann::json& j, long long min, long long max);

// Small typed readers for message fields; each gives nothing when the member is absent or of
// the wrong type.
std::optional<std::string> GetString(const nlohmann::json& j, const char* key);
std::optional<long long> GetInt(const nlohmann::json& j, const char* key);
std::optional<bool> GetBool(const nlohmann::json& j, const char* key);
const nlohmann::json* GetObject(const nlohmann::json& j, const char* key);

// {"op":"error","code":..,"message":..,"request":..} as one ready-to-send text.
std::string ErrorText(std::string_view code, std::string_view message, std::string_view requestOp);

}  // namespace ZQ::Server
