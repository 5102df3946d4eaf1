/*
 * Turns incoming text into a JSON object with a string "op", and reads typed fields from such
 * objects. ParseMessage measures the raw text first, so a message too deep or too wide is refused
 * before a tree is built for it. RequestReader notes the first complaint and carries on, which
 * lets a caller read several fields before looking for an error, while the free Get functions
 * treat a wrong type just like a missing key. FloodWatch separately judges, per time window,
 * whether dropped messages have become a flood.
 */
#include "server/message_guard.h"

#include <limits>

#include "core/json_shape.h"

namespace ZQ::Server {

// With the member limit at the largest size_t no object can exceed it, so only the depth limit
// matters here.
int JsonNestingDepth(std::string_view text, int stopAbove) {
    return Core::MeasureJson(text, stopAbove, std::numeric_limits<std::size_t>::max()).depth;
}

// An object of many members costs every reader time, and every client the server relays it to.
std::optional<ParsedMessage> ParseMessage(std::string_view text, int maxDepth, std::size_t maxMembers, std::string& error) {
    const Core::JsonShape shape = Core::MeasureJson(text, maxDepth, maxMembers);
    if (shape.depth > maxDepth) {
        error = "message nested too deeply";
        return std::nullopt;
    }
    // The limit itself is allowed: with maxMembers 64, an object of 64 members passes and one of
    // 65 is refused.
    if (shape.members > maxMembers) {
        error = "message has an object of more than " + std::to_string(maxMembers) + " members";
        return std::nullopt;
    }
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "message is not JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = "message is not a JSON object";
        return std::nullopt;
    }
    auto op = GetString(j, "op");
    if (!op) {
        error = "message has no string \"op\"";
        return std::nullopt;
    }
    // GetString returned a copy, so moving the tree leaves `op` intact; the body still holds its
    // own "op" member.
    return ParsedMessage{std::move(j), std::move(*op)};
}

// Both bounds are inclusive. The library stores a parsed 5 as unsigned and -5 as signed, hence the
// two branches; 5.0 is a float and is refused.
bool IntegerIn(const nlohmann::json& j, long long min, long long max) {
    if (j.is_number_unsigned()) {
        auto v = j.get<unsigned long long>();
        // Checked before the cast, which would turn 18446744073709551615 into -1 and let it pass a
        // range that includes -1.
        if (v > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return false;
        return static_cast<long long>(v) >= min && static_cast<long long>(v) <= max;
    }
    if (!j.is_number_integer()) return false;
    long long v = j.get<long long>();
    return v >= min && v <= max;
}

// Accepted messages raise the total, so they dilute the dropped share, but never bring a Flood
// verdict themselves. With _minDropped 10 and _share 0.5, the tenth drop among 20 arrivals is a
// flood, among 21 it is not, as 10 is below 10.5.
FloodWatch::Verdict FloodWatch::Record(bool accepted, Clock::time_point now) {
    // A default time_point means no window has begun. Windows do not slide: the first message
    // after one expires starts the next with both counts at zero.
    if (_windowStart == Clock::time_point{} || now - _windowStart >= std::chrono::milliseconds(_windowMs)) {
        _windowStart = now;
        _arrived = _dropped = 0;
    }
    ++_arrived;
    if (accepted) return Verdict::Accepted;
    ++_dropped;
    if (_dropped >= _minDropped && _dropped >= _share * _arrived) return Verdict::Flood;
    return _dropped == 1 ? Verdict::FirstDropped : Verdict::Dropped;
}

// Later complaints are ignored, so the error names the first problem in the order the caller read
// the fields.
void RequestReader::Fail(std::string why) {
    if (_error.empty()) _error = std::move(why);
}

void RequestReader::Require(const char* key) {
    if (!Has(key)) Fail(std::string(key) + " is missing");
}

// A missing key gives nothing without complaint, so a mandatory one needs Require as well. An
// explicit null counts as present and fails the type check; the other getters follow the same
// pattern.
std::optional<std::string> RequestReader::String(const char* key) {
    auto it = _body.find(key);
    if (it == _body.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    Fail(std::string(key) + " must be a string");
    return std::nullopt;
}

std::optional<long long> RequestReader::Int(const char* key, long long min, long long max) {
    auto it = _body.find(key);
    if (it == _body.end()) return std::nullopt;
    if (IntegerIn(*it, min, max)) return it->get<long long>();
    Fail(std::string(key) + " must be an integer from " + std::to_string(min) + " to " + std::to_string(max));
    return std::nullopt;
}

std::optional<bool> RequestReader::Bool(const char* key) {
    auto it = _body.find(key);
    if (it == _body.end()) return std::nullopt;
    if (it->is_boolean()) return it->get<bool>();
    Fail(std::string(key) + " must be true or false");
    return std::nullopt;
}

// The pointer leads into the body itself, so it must not be used after the body is changed or
// destroyed.
const nlohmann::json* RequestReader::Object(const char* key) {
    auto it = _body.find(key);
    if (it == _body.end()) return nullptr;
    if (it->is_object()) return &*it;
    Fail(std::string(key) + " must be an object");
    return nullptr;
}

const nlohmann::json* RequestReader::Array(const char* key) {
    auto it = _body.find(key);
    if (it == _body.end()) return nullptr;
    if (it->is_array()) return &*it;
    Fail(std::string(key) + " must be a list");
    return nullptr;
}

// find on a value that is not an object gives end(), so a list or a number yields nothing rather
// than an exception.
std::optional<std::string> GetString(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<long long> GetInt(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<long long>();
}

std::optional<bool> GetBool(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

const nlohmann::json* GetObject(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_object() ? &*it : nullptr;
}

// dump() escapes quotes and line breaks in the arguments, but throws if one is not valid UTF-8.
std::string ErrorText(std::string_view code, std::string_view message, std::string_view requestOp) {
    nlohmann::json j = {{"op", "error"}, {"code", code}, {"message", message}, {"request", requestOp}};
    return j.dump();
}

}  // namespace ZQ::Server
