/*
 * Copies the record that Global holds into a settings object returned by value, putting the
 * default in place of a missing record or a time that is not positive. The decision time is then
 * read through a method that can switch the timers off.
 */
#include "online/match/game_settings_multiplayer.h"

#include "app/global.h"
#include "core/json_record.h"
#include "core/log.h"

namespace ZQ::Multiplayer {

GameSettingsMultiplayer GameSettingsMultiplayer::Load() {
    const auto& held = App::Global::MultiplayerGameSettings();
    if (!held || !held->is_object()) {
        Core::Log::Errorf("No multiplayer settings at \"{}\"; each decision gets {} seconds", RESOURCE_PATH, DEFAULT_DECISION_SECONDS);
        GameSettingsMultiplayer fallback;
        // The fallback is marked too, so ClickPlayAgain calls Unload after a failed load as well.
        fallback._fromGlobal = true;
        return fallback;
    }
    GameSettingsMultiplayer s;
    from_json(*held, s);
    // Set by hand, as it is not among the JSON fields listed below.
    s._fromGlobal = true;
    if (s._playerMoveDecisionTimer <= 0) {
        Core::Log::Errorf("The multiplayer decision time must be a positive number of seconds; using {}", DEFAULT_DECISION_SECONDS);
        s._playerMoveDecisionTimer = DEFAULT_DECISION_SECONDS;
    }
    return s;
}

void GameSettingsMultiplayer::Unload() { App::Global::UnloadMultiplayerGameSettings(); }

int GameSettingsMultiplayer::PlayerMoveDecisionTimer() const {
    if (Core::Log::IsDebugBuild() && _doNotRunMoveDecisionTimer) return -1;
    return _playerMoveDecisionTimer;
}

ZQ_JSON_DEFINE_FIELDS(GameSettingsMultiplayer, _playerMoveDecisionTimer, _doNotRunMoveDecisionTimer)

}  // namespace ZQ::Multiplayer
