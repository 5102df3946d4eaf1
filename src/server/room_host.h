// A room's host: a member the server runs itself, in-process (the table of a match it holds rather
// than a player's client). It holds no seat, is never listed among the players, and is the room's
// master for good. Every event a player raises reaches the host first; the host sends on, through
// RoomService::Forward, what it accepts, in the order it takes it up, and nothing else.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/peer.h"
#include "server/relay_latency.h"

namespace ZQ::Server {

struct RoomOptions;

// A player's event as the room would have relayed it.
struct RaisedEvent {
    int actor = 0;   // who raised it
    int code = 0;
    int receivers = 1;  // 0 Others, 1 All, 2 MasterClient
    std::vector<int> targets;
    SharedText frame;  // what each receiver gets, the sender stamped in it
};

class RoomHost {
public:
    virtual ~RoomHost() = default;
    // The host's connection: what the room sends its members reaches the host through it.
    virtual PeerPtr Connection() const = 0;
    // A player's event, not relayed yet. Runs on the room's shard.
    virtual void Screen(RaisedEvent event) = 0;
    // The room is gone (its players all left, or the server stops); the host ends with it.
    virtual void RoomClosed() = 0;
};

// What the hosts cost, for the operator: how many there are, the matches they started, and the
// CPU time their own work took (the relay of what they send is the rooms', not theirs).
struct HostFigures {
    int hosts = 0;
    uint64_t matchesStarted = 0;
    double cpuSeconds = 0;
    // From a player's action reaching its table to the table passing it on to the room, applied.
    RelayLatency::Totals actionLatency;
};

// Makes the host of a new room that asks for one, on the room's shard, before anyone enters it.
class RoomHostFactory {
public:
    virtual ~RoomHostFactory() = default;
    virtual bool WantsHost(const RoomOptions& options) const = 0;
    virtual std::shared_ptr<RoomHost> MakeHost(const std::string& room, int shard) = 0;
    virtual HostFigures Figures() const { return {}; }
};

// A room its host runs outlives its last player by this much at least: the host finishes what the
// players' last moves set going (the last turn of a match) before it goes.
inline constexpr int HOSTED_ROOM_EMPTY_GRACE_MS = 2000;

// The host's name in the room, as every member sees it.
inline constexpr const char* HOST_USER_ID = "server";
inline constexpr const char* HOST_NICKNAME = "Quillo";

}  // namespace ZQ::Server
