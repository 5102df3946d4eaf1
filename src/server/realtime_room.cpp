/*
 * Keeps one room's state in memory and renders it as JSON for members and lobby lists. Property
 * changes pass through one merge, which splits the password from the visible table, so matching
 * takes both pieces. Members sit in a map ordered by actor number, which the counts, searches and
 * snapshots walk. Nothing here locks or sends, so calls on one room must not overlap.
 */
#include "server/realtime_room.h"

#include <algorithm>

#include "server/text_rules.h"

namespace ZQ::Server {

using nlohmann::json;

Room::Room(std::string name, std::string lobby, uint64_t sequence, RoomOptions options)
    : _name(std::move(name)), _lobby(std::move(lobby)), _sequence(sequence), _options(std::move(options)) {
    // The initial properties are taken out and merged back into an empty table, so a password
    // given at creation is held aside like a later one.
    json initial = std::move(_options.props);
    _options.props = json::object();
    MergeProps(initial);
}

json Room::MergeProps(const json& changes) {
    // Keeps nulls, so members learn of removals: merging {"a":null,"Password":"x1"} into {"a":1}
    // stores only the marker under Password but returns a as null beside it.
    json seen = json::object();
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        json value = it.value();
        if (it.key() == PASSWORD_KEY) {
            _password = value.is_string() ? value.get<std::string>() : std::string();
            value = _password.empty() ? json("") : json(PASSWORD_MARKER);
        }
        if (value.is_null()) _options.props.erase(it.key());
        else _options.props[it.key()] = value;
        seen[it.key()] = value;
    }
    return seen;
}

std::size_t PropsBytes(const json& props) {
    std::size_t bytes = 0;
    // Braces, colons, commas and the quotes around keys are not counted: {"a":1,"b":"xy"} gives
    // 1+1 plus 1+4, so 7.
    for (auto it = props.begin(); it != props.end(); ++it) bytes += it.key().size() + it.value().dump().size();
    return bytes;
}

Room::PropsSize Room::SizeAfter(const json& changes) const {
    json after = _options.props;
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        // Works on a copy, so a refused change leaves the room untouched. A password weighs the
        // same whatever its length, because its marker is what gets stored.
        if (it.value().is_null()) after.erase(it.key());
        else after[it.key()] = it.key() == PASSWORD_KEY ? json(PASSWORD_MARKER) : it.value();
    }
    return {after.size(), PropsBytes(after)};
}

RoomMember& Room::Add(const std::string& userId, const std::string& nickname, const json& props) {
    RoomMember m;
    // Numbers only go up, so one freed by a removal is not given out again, and 0 stays free to
    // mean nobody.
    m.actor = _nextActor++;
    m.userId = userId;
    m.nickname = nickname;
    m.props = props;
    auto& stored = _members[m.actor];
    stored = std::move(m);
    return stored;
}

RoomMember& Room::AddHost(const std::string& userId, const std::string& nickname) {
    RoomMember& m = Add(userId, nickname, json::object());
    m.host = true;
    _hostActor = m.actor;
    _master = m.actor;
    return m;
}

void Room::Remove(int actor) {
    // Cleared together with the member, because StateJson looks this number up with at(), which
    // throws on a missing key, and SlotCount subtracts one while it is set. The master number is
    // left as it was.
    if (actor == _hostActor) _hostActor = 0;
    _members.erase(actor);
}

RoomMember* Room::Find(int actor) {
    auto it = _members.find(actor);
    return it == _members.end() ? nullptr : &it->second;
}

RoomMember* Room::FindUser(const std::string& userId) {
    for (auto& [actor, m] : _members)
        if (m.userId == userId) return &m;
    return nullptr;
}

const RoomMember* Room::FindUser(const std::string& userId) const {
    for (const auto& [actor, m] : _members)
        if (m.userId == userId) return &m;
    return nullptr;
}

int Room::ActiveCount() const {
    // Unlike SlotCount, this skips inactive members: a host, two active players and one inactive
    // give 2 here and 3 there.
    return static_cast<int>(std::count_if(_members.begin(), _members.end(), [](const auto& p) { return !p.second.inactive && !p.second.host; }));
}

int Room::FirstActive() const {
    // The map ascends by actor number, so the first hit is the lowest.
    for (const auto& [actor, m] : _members)
        if (!m.inactive && !m.host) return actor;
    return 0;
}

json Room::MemberJson(const RoomMember& m) const {
    json j = {{"actor", m.actor}, {"nickname", m.nickname}, {"props", m.props}, {"inactive", m.inactive}};
    if (_options.publishUserId) j["userId"] = m.userId;
    return j;
}

json Room::StateJson() const {
    json players = json::array();
    for (const auto& [actor, m] : _members)
        if (!m.host) players.push_back(MemberJson(m));
    json state = {{"name", _name},          {"lobby", _lobby},
                  {"maxPlayers", _options.maxPlayers}, {"isOpen", _options.isOpen},
                  {"isVisible", _options.isVisible},   {"playerTtl", _options.playerTtlMs},
                  {"emptyRoomTtl", _options.emptyRoomTtlMs}, {"props", _options.props},
                  {"lobbyProps", _options.lobbyProps}, {"masterOnlyProps", _options.masterOnlyProps}, {"master", _master},
                  {"players", std::move(players)}};
    if (_hostActor != 0) state["host"] = MemberJson(_members.at(_hostActor));
    return state;
}

json Room::ListEntry() const {
    json props = json::object();
    for (const auto& key : _options.lobbyProps) {
        auto it = _options.props.find(key);
        if (it != _options.props.end()) props[key] = *it;
    }
    // The player count includes inactive members, since their places are still taken.
    return {{"name", _name}, {"maxPlayers", _options.maxPlayers}, {"players", SlotCount()},
            {"isOpen", _options.isOpen}, {"props", std::move(props)}, {"removed", false}};
}

bool Room::IsMasterOnly(const std::string& key) const {
    return std::find(_options.masterOnlyProps.begin(), _options.masterOnlyProps.end(), key) != _options.masterOnlyProps.end();
}

bool PropsMatch(const json& props, const std::string& password, const json& wished) {
    for (auto it = wished.begin(); it != wished.end(); ++it) {
        // Tested before the table lookup, because the table holds only the marker, which would
        // otherwise match a wish for the marker itself.
        if (it.key() == PASSWORD_KEY) {
            if (!it.value().is_string() || !SameSecret(it.value().get_ref<const std::string&>(), password)) return false;
            continue;
        }
        auto mine = props.find(it.key());
        // A missing key fails even when the wished value is null; an empty wish matches every
        // room.
        if (mine == props.end() || *mine != it.value()) return false;
    }
    return true;
}

bool Room::Matches(const json& wished) const { return PropsMatch(_options.props, _password, wished); }

bool Room::Blocked(const std::string& userId, std::chrono::steady_clock::time_point now) const {
    auto it = _blocked.find(userId);
    // The end time is exclusive: at that exact moment the user is no longer blocked.
    return it != _blocked.end() && now < it->second;
}

}  // namespace ZQ::Server
