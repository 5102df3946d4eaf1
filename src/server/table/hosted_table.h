// The table of a room the server holds: a client of the server's own, in-process, that is the
// room's master for good and holds no seat. Between matches it is the room's master (teams, the
// room's opening, the countdown and the start); during a match it runs the match with the same
// online match code every player's client runs, headless: it alone shuffles and deals, decides
// for bots and for players whose time ran out, and answers every returning client from its copy,
// which is the match. Every event a player raises comes here first: actions are taken up in the
// order they can be, and only those the table applies go on to the players; a player's event only
// the master may send never goes on.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <vector>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/routines.h"
#include "engine/game_setup.h"
#include "engine/match_enums.h"
#include "net/realtime_types.h"
#include "online/messages/room_team_list_prop.h"
#include "server/room_host.h"

namespace Norvane::Multiplayer {
class NetworkController;
}

namespace ZQ::Multiplayer {
class HeadlessOnlineTable;
class RoomMaster;
class TurnRecorder;
class ZQGameNetworkController;
}  // namespace ZQ::Multiplayer

namespace ZQ::Server {

class InProcessPipe;
class RealtimeService;
class Shards;
struct RoomSlot;
struct TableContext;  // table_context.h

class HostedTable : public RoomHost, public std::enable_shared_from_this<HostedTable> {
public:
    // An action the table cannot take up yet is dropped after this long.
    static constexpr double ACTION_WAIT_LIMIT_SECONDS = 30.0;
    // The most actions kept waiting; a player sending more is not believed.
    static constexpr std::size_t MAX_WAITING_ACTIONS = 64;

    static std::shared_ptr<HostedTable> Make(TableContext& context, std::string room, int shard);
    ~HostedTable() override;

    PeerPtr Connection() const override;
    void Screen(RaisedEvent event) override;
    void RoomClosed() override;

    // Takes in what the server sent the table, and what follows from it.
    void Service();
    bool InMatch() const { return _match != nullptr; }
    Multiplayer::HeadlessOnlineTable* Table() const { return _table.get(); }
    const std::string& RoomName() const { return _room; }

private:
    struct Waiting {
        RaisedEvent raised;
        Norvane::Multiplayer::EventData event;
        double since = 0;
        std::chrono::steady_clock::time_point arrived;
    };

    HostedTable(TableContext& context, std::string room, int shard);
    void Open();
    const Norvane::Multiplayer::Room* Room() const;
    void OnJoined();
    void OnEvent(const Norvane::Multiplayer::EventData& event);
    void SayOnChat(const std::string& key, const std::vector<std::string>& args, ZQ::TeamsName team);
    void StartMatch();
    void EndMatch();
    void TakeUp();
    void Pass(const RaisedEvent& event);
    void TurnUpBlindCard(RaisedEvent& raised, Norvane::Multiplayer::EventData& event);
    void RecordTurns();
    void NoteSeats();
    std::set<int> SeatsLeft(bool ended) const;
    // The ended match (or one all its players left), for the players' ratings and history where the
    // server keeps accounts.
    void RecordResult();
    Core::Routine KeepTakingUp();
    MatchOptions RoomOptionsOf(const Norvane::Multiplayer::Room& room) const;

    TableContext& _context;
    std::string _room;
    int _shard;
    std::weak_ptr<RoomSlot> _slot;
    std::shared_ptr<InProcessPipe> _pipe;
    std::unique_ptr<Norvane::Multiplayer::NetworkController> _network;
    std::unique_ptr<Multiplayer::RoomMaster> _roomMaster;
    std::unique_ptr<Multiplayer::ZQGameNetworkController> _match;
    std::unique_ptr<Multiplayer::HeadlessOnlineTable> _table;
    std::unique_ptr<Multiplayer::TurnRecorder> _recorder;
    MatchOptions _options;
    long long _matches = 0;
    int64_t _startedMs = 0;
    std::map<std::string, std::string> _accounts;  // each player's account (user id to key), as the match began
    std::vector<std::string> _turnLines;            // the match's turns in the trace format
    std::map<int, std::string> _seatNames;          // each seat's player's name, as the match seated it
    uint64_t _actionsApplied = 0;                   // the match's actions, as the table applied them
    std::map<std::string, uint64_t> _leftAfter;     // players who left the room, and after how many actions
    std::optional<Multiplayer::Messages::RoomTeamListProp> _lastTeams;
    std::deque<Waiting> _waiting;
    bool _joined = false, _closed = false, _ending = false;
    Core::RoutineId _takingUp = 0;
    Core::Routines _routines;
};

}  // namespace ZQ::Server
