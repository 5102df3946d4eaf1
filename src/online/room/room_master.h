// The master's part of a room before and between matches, without a screen. It places every player
// in the room's two teams and publishes the list (only the master may write it), moves a player who
// asks for the other team, keeps the room open while it has space and closed once it is full, and,
// once the room is full and every player is back from the last match, counts down and sends the
// start signal. A master client's room screen runs one; so does the server for a room whose table
// it holds, where the master holds no seat and is never placed in a team.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/event.h"
#include "core/routines.h"
#include "engine/match_enums.h"
#include "net/realtime_types.h"
#include "online/messages/room_team_list_prop.h"

namespace Norvane::Multiplayer {
class NetworkController;
}

namespace ZQ::Multiplayer {

class RoomMaster {
public:
    using NetworkController = Norvane::Multiplayer::NetworkController;
    using RoomPlayer = Norvane::Multiplayer::Player;

    struct Timing {
        int countdownSeconds = 10;
        float returnCheckSeconds = 1.0f;
    };

    RoomMaster(NetworkController& network, Timing timing);
    ~RoomMaster();
    RoomMaster(const RoomMaster&) = delete;
    RoomMaster& operator=(const RoomMaster&) = delete;

    // Takes the room up: unlocks it, places every player in it and publishes the teams. Back from
    // a match, the match's teams are kept (without the players who are gone) and the start waits
    // until every player in the room is back in it.
    void Start(const std::optional<Messages::RoomTeamListProp>& finishedMatch = std::nullopt);
    // Lets the room go (the match starts, the master changes, the screen closes).
    void Stop();
    bool Running() const { return _running; }

    // The start signal itself, once the room is full and nobody is still coming back; false when
    // it cannot start now. The countdown calls it; a start button may too.
    bool SendStart();

    const Messages::RoomTeamListProp& Teams() const { return _teams; }
    bool Full() const;
    bool CountingDown() const { return _countdown != 0 && _routines.IsRunning(_countdown); }
    bool WaitingForReturn() const { return _returnWait != 0 && _routines.IsRunning(_returnWait); }
    // Seconds left on the countdown while it runs.
    int SecondsLeft() const { return _secondsLeft; }

    // The teams, the countdown or the wait changed.
    std::function<void()> onChanged;
    // A line for the room's chat: the text key, the player's name and its team.
    std::function<void(const std::string& key, const std::string& nickname, TeamsName team)> onSystemLine;

private:
    const Norvane::Multiplayer::Room* Room() const;
    int Capacity() const;
    int ActivePlayers() const;
    const RoomPlayer* FindPlayer(const std::string& userId, bool activeOnly) const;
    void Subscribe();
    void Unsubscribe();
    void OnEntered(const RoomPlayer& player);
    void OnLeft(const RoomPlayer& player);
    void OnEvent(const Norvane::Multiplayer::EventData& event);
    void Move(const RoomPlayer& player, TeamsName team);
    void Publish();
    void SetLocked(bool locked);
    // Open while there is space, closed once full; the countdown follows.
    void Follow();
    void Line(const std::string& key, const RoomPlayer& player);
    TeamsName TeamOf(const std::string& userId) const;
    Core::Routine Countdown();
    Core::Routine WaitForReturn();

    NetworkController& _network;
    Timing _timing;
    bool _running = false;
    Messages::RoomTeamListProp _teams;
    std::optional<bool> _publishedOpen;
    int _secondsLeft = 0;
    Core::Routines _routines;
    Core::RoutineId _countdown = 0, _returnWait = 0;
    Core::SubscriptionId _enteredSub = 0, _leftSub = 0, _eventSub = 0;
};

}  // namespace ZQ::Multiplayer
