/*
 * Builds the lobby's settings in layers: compiled-in defaults, then the resource, then the
 * environment variable, with the numbers clamped at the end. They are loaded on first use and
 * shared by reference, so values written through Current() skip the clamping and last until
 * Reload.
 */
#include "lobby/lobby_settings.h"

#include <algorithm>
#include <cstdlib>

#include "core/json_record.h"
#include "core/log.h"
#include "core/resources.h"

namespace ZQ::Lobby {

namespace {

constexpr const char* RESOURCE = "Settings/Lobby Settings";

// Values that would stall or spin the flow are brought back into range.
void Sanitise(LobbySettings& s) {
    s.timeToAutoStart = std::clamp(s.timeToAutoStart, 0, 60);
    s.connectAttempts = std::clamp(s.connectAttempts, 1, 100);
    s.connectIntervalSeconds = std::clamp(s.connectIntervalSeconds, 0.05f, 30.0f);
    s.returnCheckSeconds = std::clamp(s.returnCheckSeconds, 0.05f, 30.0f);
    s.roomsPerPage = std::clamp(s.roomsPerPage, 1, 50);
    s.messageSeconds = std::clamp(s.messageSeconds, 0.1f, 60.0f);
}

LobbySettings Load() {
    LobbySettings settings;
    if (Core::Resources::Exists(RESOURCE))
        if (auto loaded = Core::Resources::LoadRecord<LobbySettings>(RESOURCE)) settings = *loaded;
    // An unset or empty variable is passed over without a warning; a set one is read onto the
    // record that already holds the resource's values.
    if (const char* text = std::getenv("QUILLO_LOBBY_SETTINGS"); text && *text) {
        if (auto json = Core::ParseJson(text, "QUILLO_LOBBY_SETTINGS"); json && json->is_object()) from_json(*json, settings);
        else Core::Log::Warning("QUILLO_LOBBY_SETTINGS is not a JSON object; keeping the lobby's settings");
    }
    // Clamping comes last so that it covers both sources: a roomsPerPage of 0 becomes 1, and 80
    // becomes 50.
    Sanitise(settings);
    return settings;
}

LobbySettings& Held() {
    static LobbySettings settings = Load();
    return settings;
}

}  // namespace

LobbySettings& LobbySettings::Current() { return Held(); }
// Assigns into the held object, so references taken earlier from Current() stay valid and see the
// new values.
void LobbySettings::Reload() { Held() = Load(); }

ZQ_JSON_DEFINE_FIELDS(LobbySettings, timeToAutoStart, connectAttempts, connectIntervalSeconds, returnCheckSeconds, roomsPerPage,
                      messageSeconds, serverDealt)

}  // namespace ZQ::Lobby
