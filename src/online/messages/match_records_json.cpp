#include "online/messages/match_records_json.h"

#include <cstdint>
#include <string>

namespace ZQ {

namespace {

// The suit is one UTF-16 code unit; it travels as the UTF-8 text of that one character.
std::string SuitText(char16_t suit) {
    if (suit == 0) return {};
    std::string out;
    auto c = static_cast<unsigned>(suit);
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The first character of the text; 0 for an empty text or one that is not a BMP character.
char16_t SuitFromText(const std::string& text) {
    if (text.empty()) return 0;
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned c = b(0);
    if (c < 0x80) return static_cast<char16_t>(c);
    if ((c & 0xE0) == 0xC0 && text.size() >= 2) return static_cast<char16_t>(((c & 0x1F) << 6) | (b(1) & 0x3F));
    if ((c & 0xF0) == 0xE0 && text.size() >= 3)
        return static_cast<char16_t>(((c & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F));
    return 0;
}

std::string TextMember(const Core::Json& j, const char* name) {
    auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A suit written by another client as its character code is read too.
char16_t SuitMember(const Core::Json& j) {
    auto it = j.find("suit");
    if (it == j.end()) return 0;
    if (it->is_string()) return SuitFromText(it->get<std::string>());
    if (it->is_number_unsigned() && it->get<std::uint64_t>() <= 0xFFFF) return static_cast<char16_t>(it->get<std::uint64_t>());
    return 0;
}

}  // namespace

void to_json(Core::Json& j, const Card& card) {
    j = Core::Json::object();
    j["name"] = card.Name();
    j["value"] = card.Value();
    j["suit"] = SuitText(card.Suit());
}

void from_json(const Core::Json& j, Card& card) {
    if (!j.is_object()) return;
    std::string value = TextMember(j, "value");
    char16_t suit = SuitMember(j);
    std::string name = TextMember(j, "name");
    // A card given only by its name.
    card = (value.empty() && suit == 0) ? Card::FromName(name) : Card(value, suit);
}

ZQ_JSON_DEFINE_FIELDS(Turn, _turnIsCompleted, _turnPoints, _teamAPoints, _teamBPoints, _rounds, _trucoState,
                      _trucoPointIndex, _trucoPoints)
ZQ_JSON_DEFINE_FIELDS(GameSet, _isSetCompleted, _teamAScore, _teamBScore, _turns)
ZQ_JSON_DEFINE_FIELDS(Match, _sets, _currentSet)

}  // namespace ZQ
