// The master's part of a room before and between matches, without a screen. It places every player
// in the room's two teams and publishes the list (only the master may write it), moves a player who
// asks for the other team, keeps the room open while it has space and closed once it is full (or
// while its host locks it), and, once the room is full and every player is back from the last
// match, counts down and sends the start signal. It also keeps who the room's host is and carries
// out the host's tools for the host alone: moving a player to the other team, swapping two players,
// removing one before the start, handing the host role on, locking the room, and starting at once
// with bots in the empty seats. A master client's room screen runs one; so does the server for a
// room whose table it holds, where the master holds no seat and is never placed in a team.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/routines.h"
#include "engine/match_enums.h"
#include "net/realtime_types.h"
#include "online/messages/room_team_list_prop.h"
#include "online/messages/zq_room_requests.h"

namespace Norvane::Multiplayer {
class NetworkController;
}

namespace ZQ::Multiplayer {

class RoomMaster {
public:
    using NetworkController = Norvane::Multiplayer::NetworkController;
    using RoomPlayer = Norvane::Multiplayer::Player;
    using HostAction = Messages::ZQ_RoomHostActionRequest;

    struct Timing {
        int countdownSeconds = 10;
        float returnCheckSeconds = 1.0f;
    };

    // The user ids given to the seats a bot takes from the start; no player's id looks like one.
    static constexpr const char* BOT_SEAT_PREFIX = "bot-";
    static bool IsBotSeat(const std::string& userId);
    // Whether every active player of the room is back in it (status "In Room").
    static bool EveryoneBack(const Norvane::Multiplayer::Room& room);

    RoomMaster(NetworkController& network, Timing timing);
    ~RoomMaster();
    RoomMaster(const RoomMaster&) = delete;
    RoomMaster& operator=(const RoomMaster&) = delete;

    // Takes the room up: unlocks it (unless its host locked it), places every player in it and
    // publishes the teams. `teams`: the teams to keep (a master taking over, or the last match's),
    // without the players who are gone. `waitForReturn`: the start waits until every player in
    // the room is back in it from a match.
    void Start(const std::optional<Messages::RoomTeamListProp>& teams = std::nullopt, bool waitForReturn = false);
    // Lets the room go (the match starts, the master changes, the screen closes).
    void Stop();
    bool Running() const { return _running; }

    // The start signal itself, once the room is full and nobody is still coming back; false when
    // it cannot start now. The countdown calls it; a start button may too.
    bool SendStart();
    // One of the host's tools, asked by the player of `askerActor`; false (and a warning in the
    // log) when it is refused: the asker is not the host, the player named is not in the room or
    // not one it may be done to, or the room is in a match.
    bool Carry(int askerActor, const HostAction& action);

    const Messages::RoomTeamListProp& Teams() const { return _teams; }
    const std::string& HostId() const { return _hostId; }
    bool HostLocked() const { return _hostLocked; }
    bool Full() const;
    bool CountingDown() const { return _countdown != 0 && _routines.IsRunning(_countdown); }
    bool WaitingForReturn() const { return _returnWait != 0 && _routines.IsRunning(_returnWait); }
    // Seconds left on the countdown while it runs.
    int SecondsLeft() const { return _secondsLeft; }

    // The teams, the countdown or the wait changed.
    std::function<void()> onChanged;
    // A line for the room's chat: the text key, its arguments (players' names) and the team of the
    // player it is about.
    std::function<void(const std::string& key, const std::vector<std::string>& args, TeamsName team)> onSystemLine;

private:
    const Norvane::Multiplayer::Room* Room() const;
    bool HeldByServer() const;
    int Capacity() const;
    int ActivePlayers() const;
    const RoomPlayer* FindPlayer(const std::string& userId, bool activeOnly) const;
    const RoomPlayer* FirstActivePlayer() const;
    void Subscribe();
    void Unsubscribe();
    void OnEntered(const RoomPlayer& player);
    void OnLeft(const RoomPlayer& player);
    void OnEvent(const Norvane::Multiplayer::EventData& event);
    void Move(const RoomPlayer& player, TeamsName team);
    bool Refuse(const HostAction& action, const std::string& why) const;
    bool CarryMove(const RoomPlayer& target);
    bool CarrySwap(const RoomPlayer& a, const RoomPlayer& b);
    bool CarryRemove(const RoomPlayer& target);
    bool CarryHandOn(const RoomPlayer& target);
    bool CarryLock(bool locked);
    bool StartWithBots();
    void TakeHost(const std::string& userId);
    void PublishHost();
    void Publish();
    void SetLocked(bool locked);
    // Open while there is space and the host has not locked it, closed once full; the countdown follows.
    void Follow();
    void Line(const std::string& key, const RoomPlayer& player);
    void Line(const std::string& key, std::vector<std::string> args, const std::string& aboutUserId);
    TeamsName TeamOf(const std::string& userId) const;
    Core::Routine Countdown();
    Core::Routine WaitForReturn();

    NetworkController& _network;
    Timing _timing;
    bool _running = false;
    Messages::RoomTeamListProp _teams;
    std::string _hostId;
    bool _hostLocked = false;
    std::set<std::string> _removed;
    std::optional<bool> _publishedOpen;
    int _secondsLeft = 0;
    Core::Routines _routines;
    Core::RoutineId _countdown = 0, _returnWait = 0;
    Core::SubscriptionId _enteredSub = 0, _leftSub = 0, _eventSub = 0;
};

}  // namespace ZQ::Multiplayer
