/*
 * Keeps a single unfinished match as JSON under one key of the main store, so saving replaces the
 * previous one. Readers go through Load, which decides whether the record is usable.
 */
#include "lobby/match_in_progress.h"

#include "core/json_record.h"
#include "core/key_value_store.h"

namespace ZQ::Lobby {

ZQ_JSON_DEFINE_FIELDS(MatchInProgress, userId, token, room, form)

std::optional<MatchInProgress> MatchInProgress::Load() {
    auto& store = Core::KeyValueStore::Main();
    if (!store.HasKey(KEY)) return std::nullopt;
    auto match = Core::FromJson<MatchInProgress>(store.GetString(KEY), "Match in progress");
    // A record that fails to parse or lacks the user, token or room counts as no match, but it
    // stays stored until Clear or the next Save.
    if (!match || match->userId.empty() || match->token.empty() || match->room.empty()) return std::nullopt;
    return match;
}

void MatchInProgress::Save(const MatchInProgress& match) { Core::KeyValueStore::Main().SetString(KEY, Core::ToJson(match)); }

void MatchInProgress::Clear() {
    auto& store = Core::KeyValueStore::Main();
    if (store.HasKey(KEY)) store.DeleteKey(KEY);
}

bool MatchInProgress::In(const std::string& roomName) {
    const auto match = Load();
    return match && match->room == roomName;
}

}  // namespace ZQ::Lobby
