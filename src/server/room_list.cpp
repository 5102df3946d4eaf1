/*
 * Packs ready JSON entries into roomList messages in two passes: the entries are first divided by
 * size, and the texts are written once it is known which part is the last.
 */
#include "server/room_list.h"

#include <nlohmann/json.hpp>

namespace ZQ::Server {

std::vector<std::string> RoomListParts(const std::string& lobby, const std::vector<std::string>& entries, std::size_t partBytes) {
    const std::string head = R"({"op":"roomList","lobby":)" + nlohmann::json(lobby).dump();
    // Reckoned with the longer, marked frame, and each entry with a comma, so the estimate doesn't
    // fall short: with a 51-byte frame and partBytes 100, 20-byte entries go two to a part (93),
    // as a third would make 114.
    const std::size_t frame = head.size() + std::string(R"(,"more":true,"rooms":[]})").size();
    std::vector<std::vector<const std::string*>> parts(1);
    std::size_t size = frame;
    for (const auto& e : entries) {
        if (!parts.back().empty() && size + e.size() + 1 > partBytes) {
            parts.emplace_back();
            size = frame;
        }
        parts.back().push_back(&e);
        size += e.size() + 1;
    }
    std::vector<std::string> out;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        std::string text = head + (p + 1 < parts.size() ? R"(,"more":true,"rooms":[)" : R"(,"rooms":[)");
        for (std::size_t i = 0; i < parts[p].size(); ++i) {
            if (i) text += ',';
            text += *parts[p][i];
        }
        text += "]}";
        out.push_back(std::move(text));
    }
    return out;
}

}  // namespace ZQ::Server
