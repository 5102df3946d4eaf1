// The JSON types and what a record's header needs to declare its JSON form, without the JSON
// library itself (only its forward declarations), so the many files that include a record see no
// JSON code. A record is written in its field order and read by member name:
//
//   // in the record's header, after the record (ZQ_JSON_FRIEND_RECORD inside a class whose
//   // fields are private)
//   ZQ_JSON_RECORD(ChatMessage)
//   // in its one .cpp, which includes core/json_record.h
//   ZQ_JSON_DEFINE_FIELDS(ChatMessage, sender, message, senderTeam, notify)
//
// ToJson and FromJson below turn any such record into text and back; core/json_record.h has the
// JSON values themselves.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ZQ::Core {

// Most members of one object in JSON text read by ParseJson or FromJson (files, records, replies):
// far above any record of the game, and a bound on what a hostile text can make the reader build.
inline constexpr std::size_t JSON_MAX_MEMBERS = 1000;

// What is read (files, other players, the server) and values whose member order means nothing:
// members are kept by name, so an object of many members is read in n log n, never n squared.
using Json = nlohmann::json;
// What is written where member order is part of the format: records in their field order.
using OrderedJson = nlohmann::ordered_json;

namespace JsonDetail {
using WriteRecord = void (*)(OrderedJson&, const void*);
using ReadRecord = void (*)(const Json&, void*);
std::string WriteText(WriteRecord write, const void* record);
bool ReadText(std::string_view text, std::string_view what, ReadRecord read, void* record);
}  // namespace JsonDetail

// Writes a record as compact JSON text in field order. A text member that is not valid UTF-8 is
// written with U+FFFD in place of its bad bytes rather than stopping the write.
template <typename T>
std::string ToJson(const T& record) {
    return JsonDetail::WriteText([](OrderedJson& j, const void* r) { to_json(j, *static_cast<const T*>(r)); }, &record);
}
std::string ToJson(const OrderedJson& value);
std::string ToJson(const Json& value);

// Reads a record from JSON text; a text that is not a JSON object gives nothing, with the reason
// logged (`what` names the source). Objects of more members than JSON_MAX_MEMBERS are refused.
template <typename T>
std::optional<T> FromJson(std::string_view text, std::string_view what = "JSON text") {
    T record{};
    if (!JsonDetail::ReadText(text, what, [](const Json& j, void* r) { from_json(j, *static_cast<T*>(r)); }, &record))
        return std::nullopt;
    return record;
}

}  // namespace ZQ::Core

// The declarations of a record's to_json and from_json, at namespace scope after the record.
#define ZQ_JSON_RECORD(Type)                                    \
    void to_json(::ZQ::Core::OrderedJson& j, const Type& r);    \
    void from_json(const ::ZQ::Core::Json& j, Type& r);
// The same inside the class, for a record whose fields are private.
#define ZQ_JSON_FRIEND_RECORD(Type)                                    \
    friend void to_json(::ZQ::Core::OrderedJson& j, const Type& r);    \
    friend void from_json(const ::ZQ::Core::Json& j, Type& r);
