#include "online/messages/match_records_json.h"

#include <cstdint>
#include <memory>
#include <string>

#include "core/json_record.h"

// A child record held behind a shared pointer travels as the record itself.
namespace nlohmann {

template <typename T>
struct ZQSharedRecordSerializer {
    static void to_json(ZQ::Core::OrderedJson& j, const std::shared_ptr<T>& p) {
        if (p) {
            j = *p;
        } else {
            const T empty;
            j = empty;
        }
    }
    static void from_json(const ZQ::Core::Json& j, std::shared_ptr<T>& p) {
        auto fresh = std::make_shared<T>();
        from_json_into(j, *fresh);
        p = std::move(fresh);
    }

private:
    static void from_json_into(const ZQ::Core::Json& j, T& record) { ZQ::from_json(j, record); }
};

template <>
struct adl_serializer<std::shared_ptr<ZQ::Round>> : ZQSharedRecordSerializer<ZQ::Round> {};
template <>
struct adl_serializer<std::shared_ptr<ZQ::Turn>> : ZQSharedRecordSerializer<ZQ::Turn> {};
template <>
struct adl_serializer<std::shared_ptr<ZQ::GameSet>> : ZQSharedRecordSerializer<ZQ::GameSet> {};

}  // namespace nlohmann

namespace ZQ {

namespace {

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
    if (!it->is_number_unsigned() || it->get<std::uint64_t>() > 0xFFFF) return 0;
    const auto code = static_cast<char16_t>(it->get<std::uint64_t>());
    return code >= 0xD800 && code <= 0xDFFF ? 0 : code;  // a surrogate is half a character: no suit
}

}  // namespace

void to_json(Core::OrderedJson& j, const Card& card) {
    j = Core::OrderedJson::object();
    j["name"] = card.Name();
    j["value"] = card.Value();
    j["suit"] = Card::SuitText(card.Suit());  // the UTF-8 text of its one character
}

void from_json(const Core::Json& j, Card& card) {
    if (!j.is_object()) return;
    std::string value = TextMember(j, "value");
    char16_t suit = SuitMember(j);
    std::string name = TextMember(j, "name");
    // A card given only by its name.
    card = (value.empty() && suit == 0) ? Card::FromName(name) : Card(value, suit);
}

ZQ_JSON_DEFINE_FIELDS(RoundCard, _playerSeatId, _card)
ZQ_JSON_DEFINE_FIELDS(Round, _vira, _result, _roundCards)
ZQ_JSON_DEFINE_FIELDS(Hand, _cards)
ZQ_JSON_DEFINE_FIELDS(PlayerTrucoResponse, playerSeatId, response)
ZQ_JSON_DEFINE_FIELDS(PlayerHandOfElevenResponse, playerSeatId, response)
ZQ_JSON_DEFINE_FIELDS(SignalsMinigame, signal, result)
ZQ_JSON_DEFINE_FIELDS(SavedPlayerData, seatId, hand, tableCard, tableCardIsVisible, isMyTurn, currentAction, elapsedMoveTime)
ZQ_JSON_DEFINE_FIELDS(Turn, _turnIsCompleted, _turnPoints, _teamAPoints, _teamBPoints, _rounds, _trucoState,
                      _trucoPointIndex, _trucoPoints)
ZQ_JSON_DEFINE_FIELDS(GameSet, _isSetCompleted, _teamAScore, _teamBScore, _turns)
ZQ_JSON_DEFINE_FIELDS(Match, _sets, _currentSet)

}  // namespace ZQ
