/*
 * Keeps one table of lobbies, each holding its member connections and the latest summary of its
 * rooms, and turns changes to it into messages for clients. Room changes adjust running player
 * totals and mark the room's name as dirty; a later flush turns the dirty names into list updates
 * for the lobby's members and, when needed, fresh statistics for the watchers. Quick play reads
 * the same summaries to pick rooms, so its answer is only as recent as the last summary. One mutex
 * covers all of this state: texts and recipient lists are built under it, and sending waits until
 * it is released.
 */
#include "server/lobby_directory.h"

#include <algorithm>

#include "server/realtime_room.h"
#include "server/room_list.h"
#include "server/text_rules.h"

namespace ZQ::Server {

using nlohmann::json;

bool RoomSummary::Candidate(const json& expected, long long maxPlayersWanted) const {
    // A maxPlayers of 0 means no limit. Fullness goes by slots, not active players: with
    // maxPlayers 4, slots 4 and active 3 the room is refused. A room with nobody active is refused
    // even when it has space.
    if (!isOpen || !isVisible || (maxPlayers > 0 && slots >= maxPlayers) || active == 0) return false;
    // The wanted size must match exactly, so a wish for 4 rejects a room for 6; zero or less
    // accepts every size.
    if (maxPlayersWanted > 0 && maxPlayers != maxPlayersWanted) return false;
    return PropsMatch(props, password, expected);
}

void LobbyDirectory::Join(uint64_t connection, const PeerPtr& peer, const std::string& lobby) {
    std::vector<std::string> parts;
    {
        std::lock_guard lock(_mutex);
        if (auto it = _lobbyOf.find(connection); it != _lobbyOf.end()) {
            std::string old = it->second;
            _lobbies[old].members.erase(connection);
            DropIfEmpty(old);
        }
        // Looked up only after the old lobby was left: when a sole member rejoins the same empty
        // lobby, DropIfEmpty has just erased it, and a reference taken earlier would dangle.
        Lobby& l = _lobbies[lobby];
        l.members[connection] = peer;
        _lobbyOf[connection] = lobby;
        std::vector<std::string> entries;
        for (const auto& [seq, room] : l.rooms)
            if (room.isVisible) entries.push_back(room.listEntry);
        parts = RoomListParts(lobby, entries, _settings.roomListPartBytes);
        _statisticsDirty = true;
    }
    peer->Send(MakeText(json{{"op", "joinedLobby"}, {"lobby", lobby}}.dump()));
    for (auto& p : parts) peer->Send(MakeText(std::move(p)));
}

bool LobbyDirectory::Leave(uint64_t connection) {
    std::lock_guard lock(_mutex);
    auto it = _lobbyOf.find(connection);
    if (it == _lobbyOf.end()) return false;
    // Copied because the erase below destroys the string the iterator refers to.
    std::string name = it->second;
    _lobbyOf.erase(it);
    _lobbies[name].members.erase(connection);
    DropIfEmpty(name);
    _statisticsDirty = true;
    return true;
}

// The caller must hold the mutex, and any reference or iterator it has into this lobby is invalid
// afterwards. A lobby without members may still be needed for its rooms, and the reverse, so both
// must be gone.
void LobbyDirectory::DropIfEmpty(const std::string& name) {
    auto it = _lobbies.find(name);
    if (it != _lobbies.end() && it->second.members.empty() && it->second.rooms.empty()) _lobbies.erase(it);
}

void LobbyDirectory::UpdateRoom(RoomSummary summary) {
    std::lock_guard lock(_mutex);
    Lobby& l = _lobbies[summary.lobby];
    // A new room starts as a default summary with 0 active players, so the differences below work
    // for new and known rooms alike: a new room with 2 players adds 2, and a change from 5 to 3
    // adds -2.
    auto [it, created] = l.rooms.try_emplace(summary.sequence);
    if (created) {
        ++_rooms;
        l.sequenceOf[summary.name] = summary.sequence;
    }
    l.activePlayers += summary.active - it->second.active;
    _playersInRooms += summary.active - it->second.active;
    if (summary.node.empty()) _localPlayersInRooms += summary.active - it->second.active;
    // Without members there is nobody to update, and a later joiner gets the whole list from Join.
    if (!l.members.empty()) l.dirty.insert(summary.name);
    if (_observer && summary.node.empty()) _observer->LocalRoomChanged(summary);
    // This must come last: the totals need the previous summary, and the dirty mark and the
    // observer need the new one before it is moved away.
    it->second = std::move(summary);
    _statisticsDirty = true;
}

// The name must be the one the room was listed under. Otherwise its sequenceOf entry outlives the
// room, and the lookup with at() in Flush throws once that name is dirty.
void LobbyDirectory::RemoveRoom(const std::string& lobby, uint64_t sequence, const std::string& name) {
    std::lock_guard lock(_mutex);
    auto l = _lobbies.find(lobby);
    if (l == _lobbies.end()) return;
    auto it = l->second.rooms.find(sequence);
    if (_observer && it != l->second.rooms.end() && it->second.node.empty()) _observer->LocalRoomRemoved(lobby, name);
    if (it != l->second.rooms.end()) {
        l->second.activePlayers -= it->second.active;
        _playersInRooms -= it->second.active;
        if (it->second.node.empty()) _localPlayersInRooms -= it->second.active;
        l->second.rooms.erase(it);
        --_rooms;
    }
    // Only this room's own name entry: in a cluster another room may have taken the name meanwhile.
    if (auto seq = l->second.sequenceOf.find(name); seq != l->second.sequenceOf.end() && seq->second == sequence)
        l->second.sequenceOf.erase(seq);
    // With members present the lobby stays, so that Flush can tell them of the removal.
    if (!l->second.members.empty()) l->second.dirty.insert(name);
    else DropIfEmpty(lobby);
    _statisticsDirty = true;
}

std::vector<std::shared_ptr<RoomSlot>> LobbyDirectory::Candidates(const std::string& lobby, const json& expected,
                                                                  long long maxPlayers) const {
    std::vector<std::shared_ptr<RoomSlot>> out;
    std::lock_guard lock(_mutex);
    auto l = _lobbies.find(lobby);
    if (l == _lobbies.end()) return out;
    for (const auto& [seq, room] : l->second.rooms)
        if (room.slot && room.Candidate(expected, maxPlayers)) out.push_back(room.slot);
    return out;
}

std::optional<RemoteCandidate> LobbyDirectory::FirstRemoteCandidate(const std::string& lobby, const json& expected,
                                                                    long long maxPlayers) const {
    std::lock_guard lock(_mutex);
    auto l = _lobbies.find(lobby);
    if (l == _lobbies.end()) return std::nullopt;
    for (const auto& [seq, room] : l->second.rooms)
        if (!room.node.empty() && room.Candidate(expected, maxPlayers)) return RemoteCandidate{room.name, room.node, room.url};
    return std::nullopt;
}

void LobbyDirectory::SetRemotePresence(int online, std::map<std::string, int> lobbyMembers) {
    std::lock_guard lock(_mutex);
    // Unchanged figures leave the dirty flag alone, which spares Flush from rebuilding the
    // statistics.
    if (online == _remoteOnline && lobbyMembers == _remoteMembers) return;
    _remoteOnline = online;
    _remoteMembers = std::move(lobbyMembers);
    _statisticsDirty = true;
}

std::map<std::string, int> LobbyDirectory::LobbyMembers() const {
    std::lock_guard lock(_mutex);
    std::map<std::string, int> out;
    for (const auto& [name, lobby] : _lobbies)
        if (!lobby.members.empty()) out[name] = static_cast<int>(lobby.members.size());
    return out;
}

// Nothing is sent here: a new watcher hears from Flush only when the text changes or the flush is
// periodic, so SendStatistics serves one that needs the figures now.
void LobbyDirectory::Watch(uint64_t connection, const PeerPtr& peer) {
    std::lock_guard lock(_mutex);
    _watchers[connection] = peer;
}

void LobbyDirectory::Unwatch(uint64_t connection) {
    std::lock_guard lock(_mutex);
    _watchers.erase(connection);
}

void LobbyDirectory::SendStatistics(const PeerPtr& peer, int online) {
    std::string text;
    {
        std::lock_guard lock(_mutex);
        text = StatisticsText(online);
    }
    peer->Send(MakeText(std::move(text)));
}

// The busiest lobbies only: anyone may open a lobby by naming it, and the list of every one of
// them could outgrow what a client accepts in one frame.
std::string LobbyDirectory::StatisticsText(int online) const {
    struct Entry {
        const std::string* name;
        int players;
        std::size_t rooms;
    };
    std::vector<Entry> entries;
    for (const auto& [name, lobby] : _lobbies) {
        auto remote = _remoteMembers.find(name);
        int remoteMembers = remote == _remoteMembers.end() ? 0 : remote->second;
        // Members here, members on other nodes and active players in rooms are added up: 3, 2 and
        // 5 give 10.
        entries.push_back({&name, static_cast<int>(lobby.members.size()) + remoteMembers + lobby.activePlayers, lobby.rooms.size()});
    }
    // Lobbies whose only members are on other nodes.
    for (const auto& [name, members] : _remoteMembers)
        if (!_lobbies.count(name)) entries.push_back({&name, members, 0});
    online += _remoteOnline;
    // A negative setting counts as 0, which gives an empty list.
    std::size_t listed = std::min(entries.size(), static_cast<std::size_t>(std::max(0, _settings.maxListedLobbies)));
    // Only the listed front part is sorted. Ties go by name, so equal figures give the same text,
    // which the comparison in Flush relies on.
    std::partial_sort(entries.begin(), entries.begin() + static_cast<long>(listed), entries.end(),
                      [](const Entry& a, const Entry& b) { return a.players != b.players ? a.players > b.players : *a.name < *b.name; });
    json lobbies = json::array();
    for (std::size_t i = 0; i < listed; ++i)
        lobbies.push_back({{"name", *entries[i].name}, {"players", entries[i].players}, {"rooms", entries[i].rooms}});
    return json{{"op", "lobbyStats"}, {"lobbies", std::move(lobbies)}, {"playersOnMaster", online - _playersInRooms},
                {"playersInRooms", _playersInRooms}, {"rooms", _rooms}}
        .dump();
}

void LobbyDirectory::Flush(int online, bool periodic) {
    std::vector<std::pair<SharedText, std::vector<PeerPtr>>> out;
    {
        std::lock_guard lock(_mutex);
        for (auto& [name, lobby] : _lobbies) {
            if (lobby.dirty.empty()) continue;
            std::vector<std::string> entries;
            // Names are kept in a set, so several changes to one room between flushes become one
            // entry with its latest state.
            for (const auto& roomName : lobby.dirty) {
                auto seq = lobby.sequenceOf.find(roomName);
                const RoomSummary* room = seq == lobby.sequenceOf.end() ? nullptr : &lobby.rooms.at(seq->second);
                // A hidden room is reported as removed, so clients that listed it while it was
                // visible drop it.
                if (room && room->isVisible) entries.push_back(room->listEntry);
                else entries.push_back(json{{"name", roomName}, {"removed", true}}.dump());
            }
            lobby.dirty.clear();
            std::vector<PeerPtr> members;
            for (const auto& [id, peer] : lobby.members) members.push_back(peer);
            for (auto& part : RoomListParts(name, entries, _settings.roomListPartBytes)) out.emplace_back(MakeText(std::move(part)), members);
        }
        for (auto it = _lobbies.begin(); it != _lobbies.end();)
            it = it->second.members.empty() && it->second.rooms.empty() ? _lobbies.erase(it) : std::next(it);
        if (_statisticsDirty || periodic) {
            _statisticsDirty = false;
            std::string text = StatisticsText(online);
            // Dirty only means something may have changed; an identical text is not sent again
            // unless the flush is periodic.
            if (periodic || text != _lastStatistics) {
                _lastStatistics = text;
                std::vector<PeerPtr> watchers;
                for (const auto& [id, peer] : _watchers) watchers.push_back(peer);
                out.emplace_back(MakeText(std::move(text)), std::move(watchers));
            }
        }
    }
    // The recipients were copied under the lock, so a peer that leaves in the meantime may still
    // get this update.
    for (auto& [text, peers] : out)
        for (auto& p : peers) p->Send(text);
}

int LobbyDirectory::PlayersInRooms() const {
    std::lock_guard lock(_mutex);
    return _localPlayersInRooms;
}

}  // namespace ZQ::Server
