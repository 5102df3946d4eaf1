// The multiplayer settings record "Game Settings/Game Settings Multiplayer": the time a player has
// for each decision of an online match (a move, a truco answer, a hand-of-eleven answer), in whole
// seconds, and a debug lock that stops the timers. Read through Global, which holds the record
// while a match runs.
#pragma once

#include <optional>

#include "core/json_fwd.h"

namespace ZQ::Multiplayer {

class GameSettingsMultiplayer {
public:
    static constexpr const char* RESOURCE_PATH = "Game Settings/Game Settings Multiplayer";
    // Used when the record is missing or unreadable, so a match still has a timer.
    static constexpr int DEFAULT_DECISION_SECONDS = 20;

    GameSettingsMultiplayer() = default;
    GameSettingsMultiplayer(int decisionSeconds, bool doNotRun) : _playerMoveDecisionTimer(decisionSeconds), _doNotRunMoveDecisionTimer(doNotRun) {}

    // The record held by Global (loaded on first use); the default, with a logged error, when it
    // cannot be read or holds no positive time.
    static GameSettingsMultiplayer Load();
    static void Unload();

    // Whether this copy came from the record Global holds (which the match then releases).
    bool FromGlobal() const { return _fromGlobal; }

    // -1 (the timers never run out) in a debug build with the lock set; the time otherwise.
    int PlayerMoveDecisionTimer() const;

    ZQ_JSON_FRIEND_RECORD(GameSettingsMultiplayer)

private:
    int _playerMoveDecisionTimer = DEFAULT_DECISION_SECONDS;
    bool _doNotRunMoveDecisionTimer = false;
    bool _fromGlobal = false;
};

}  // namespace ZQ::Multiplayer
