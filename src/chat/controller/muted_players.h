// The players this player has muted, for as long as the game runs: their chat lines and their
// signals are not shown, in every room and at every table, until unmuted. Keyed by the realtime
// service's user id, which a player keeps for the whole of its session (it comes back with the same
// id after a drop). Also the reasons a player may give when reporting another.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace ZQ::Chat {

class MutedPlayers {
public:
    static void Mute(const std::string& userId);
    static void Unmute(const std::string& userId);
    static bool IsMuted(const std::string& userId);
    static void Clear();
};

// What a report says of a player: one of a short list, each with its text "txt_report_reason_" + it.
struct ReportReasons {
    static const std::vector<std::string>& All();
    static bool Known(const std::string& reason);
};

}  // namespace ZQ::Chat
