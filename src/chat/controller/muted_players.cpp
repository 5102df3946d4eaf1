/*
 * Keeps one process-wide set of muted user ids, with each access under the same mutex, and a fixed
 * list of report reasons.
 */
#include "chat/controller/muted_players.h"

#include <algorithm>
#include <mutex>

namespace ZQ::Chat {

namespace {
// The client's main thread and the simulator's table threads may both ask.
std::mutex& Lock() {
    static std::mutex m;
    return m;
}
std::set<std::string>& Muted() {
    static std::set<std::string> muted;
    return muted;
}
}  // namespace

void MutedPlayers::Mute(const std::string& userId) {
    // An empty id is ignored, so a line without a sender id cannot count as muted.
    if (userId.empty()) return;
    std::lock_guard lock(Lock());
    Muted().insert(userId);
}

void MutedPlayers::Unmute(const std::string& userId) {
    std::lock_guard lock(Lock());
    Muted().erase(userId);
}

bool MutedPlayers::IsMuted(const std::string& userId) {
    std::lock_guard lock(Lock());
    return Muted().count(userId) > 0;
}

void MutedPlayers::Clear() {
    std::lock_guard lock(Lock());
    Muted().clear();
}

// The list is built on the first call and does not change afterwards, so the reference stays valid
// and needs no lock.
const std::vector<std::string>& ReportReasons::All() {
    static const std::vector<std::string> reasons = {"abuse", "cheating", "spam", "name", "other"};
    return reasons;
}

bool ReportReasons::Known(const std::string& reason) {
    const auto& all = All();
    return std::find(all.begin(), all.end(), reason) != all.end();
}

}  // namespace ZQ::Chat
