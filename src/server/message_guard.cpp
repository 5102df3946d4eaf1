#include "server/message_guard.h"

namespace ZQ::Server {

int JsonNestingDepth(std::string_view text, int stopAbove) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > stopAbove) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

std::optional<ParsedMessage> ParseMessage(std::string_view text, int maxDepth, std::string& error) {
    if (JsonNestingDepth(text, maxDepth) > maxDepth) {
        error = "message nested too deeply";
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
    return ParsedMessage{std::move(j), std::move(*op)};
}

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

const nlohmann::json* GetArray(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_array() ? &*it : nullptr;
}

std::string ErrorText(std::string_view code, std::string_view message, std::string_view requestOp) {
    nlohmann::json j = {{"op", "error"}, {"code", code}, {"message", message}, {"request", requestOp}};
    return j.dump();
}

}  // namespace ZQ::Server
