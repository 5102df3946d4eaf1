// The envelope of a JSON event: a content table with one entry, the event's content key mapped to
// the JSON text of its record. Building and reading it, with every bad content turned into nothing.
#pragma once

#include <optional>
#include <string>

#include "core/json_fwd.h"
#include "net/realtime_types.h"

namespace ZQ::Multiplayer::Messages {

template <typename Record>
Norvane::Multiplayer::Properties MakeEventContent(const char* contentKey, const Record& record) {
    Norvane::Multiplayer::Properties content = Norvane::Multiplayer::Properties::object();
    content[contentKey] = ZQ::Core::ToJson(record);
    return content;
}

// The JSON text under the key, when the content holds one.
inline std::optional<std::string> EventContentText(const Norvane::Multiplayer::EventData& event, const char* contentKey) {
    const auto& content = event.CustomData;
    if (!content.is_object()) return std::nullopt;
    auto it = content.find(contentKey);
    if (it == content.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// The record under the key; nothing when the entry is missing or is not a JSON object's text.
template <typename Record>
std::optional<Record> ReadEventRecord(const Norvane::Multiplayer::EventData& event, const char* contentKey) {
    auto text = EventContentText(event, contentKey);
    if (!text) return std::nullopt;
    return ZQ::Core::FromJson<Record>(*text, contentKey);
}

}  // namespace ZQ::Multiplayer::Messages
