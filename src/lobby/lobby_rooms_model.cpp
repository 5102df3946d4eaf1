/*
 * The rows are worked out from the last delivered room map, the rows already built and the cap on
 * their number. A delivery or refresh first drops rows whose room no longer qualifies; CreateRooms
 * then filters the map, makes way for newcomers, renews the surviving rows and adds new ones up to
 * the cap. Because rows are kept between deliveries, their order depends on what was listed
 * before, unless removeAll empties them first. Inserting relies on the unlocked rows forming one
 * block at the front.
 */
#include "lobby/lobby_rooms_model.h"

#include <algorithm>

#include "online/messages/zq_room_properties.h"

namespace ZQ::Lobby {

using Norvane::Multiplayer::RoomInfo;
using ZQ::Multiplayer::Messages::ZQRoomProperties;

namespace {

// An absent filter accepts any value; a present one needs a value from its list. With {2, 4}, 4
// passes while 3 and a missing property fail, and an empty list lets nothing through.
bool Accepts(const std::optional<std::vector<int>>& filter, std::optional<int> value) {
    if (!filter) return true;
    return value && std::find(filter->begin(), filter->end(), *value) != filter->end();
}

}  // namespace

std::string LobbyRoomsModel::Lower(const std::string& text) {
    std::string out = text;
    // Bytes from 0x80 up pass unchanged, so UTF-8 sequences stay whole, but accented capitals do
    // not match their small letters. Taking the byte as unsigned keeps tolower from getting a
    // negative value.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return c < 0x80 ? char(std::tolower(c)) : char(c); });
    return out;
}

bool LobbyRoomsModel::RoomIsFiltered(const RoomInfo& room, const std::string& text, const LobbyRoomFilters& filters) {
    if (Lower(room.Name).find(Lower(text)) == std::string::npos) return true;
    if (!Accepts(filters.TeamsOpt, room.MaxPlayers)) return true;
    if (!Accepts(filters.SetsOption, IntProperty(room.CustomProperties, ZQRoomProperties::SETS_COUNT))) return true;
    if (!Accepts(filters.DeckType, IntProperty(room.CustomProperties, ZQRoomProperties::DECK_TYPE))) return true;
    // A room that says nothing of its lock passes the status criterion.
    auto locked = IntProperty(room.CustomProperties, ZQRoomProperties::Room_Locked_State);
    return filters.RoomStatus && locked && !Accepts(filters.RoomStatus, locked);
}

std::vector<RoomInfo> LobbyRoomsModel::FilterRoomsByText(const std::string& text, const std::vector<RoomInfo>& rooms) {
    if (text.empty()) return rooms;
    std::vector<RoomInfo> out;
    const std::string lowered = Lower(text);
    for (const auto& room : rooms)
        if (Lower(room.Name).find(lowered) != std::string::npos) out.push_back(room);
    return out;
}

std::vector<RoomInfo> LobbyRoomsModel::FilterRooms(const std::string& text, const std::vector<RoomInfo>& rooms,
                                                   const LobbyRoomFilters& filters) {
    std::vector<RoomInfo> out;
    for (const auto& room : FilterRoomsByText(text, rooms))
        if (!RoomIsFiltered(room, text, filters)) out.push_back(room);
    return out;
}

void LobbyRoomsModel::HandleUpdateRoomsList(const RoomMap& rooms) {
    _updatedRoomList = rooms;
    _received = true;
    RefreshLobby(false);
}

// Without removeAll the cap grown by ShowMore survives, so a delivery does not fold a longer list
// back to one page. Before the first delivery, and after Dispose, no row is made.
void LobbyRoomsModel::RefreshLobby(bool removeAll) {
    if (removeAll) _roomCountToCreate = _maxRoomsOnScreen;
    ClearRooms(removeAll);
    if (_received) CreateRooms(_roomCountToCreate);
}

void LobbyRoomsModel::ClearRooms(bool removeAll) {
    if (removeAll) {
        _spawnedRooms.clear();
        return;
    }
    // Names are gathered first, since erasing inside the loop would invalidate its iterator. The
    // public/private switch is not tested here, so flipping it calls for removeAll.
    std::vector<std::string> gone;
    for (const auto& row : _spawnedRooms) {
        auto it = _updatedRoomList.find(row.RoomName);
        if (it == _updatedRoomList.end() || !IsShowable(it->second) || RoomIsFiltered(it->second, _searchText, _lobbyFilters))
            gone.push_back(row.RoomName);
    }
    RemoveRooms(gone);
}

// Oldest first, as the lobby listed them (the list shows them the other way round).
std::vector<RoomInfo> LobbyRoomsModel::RoomsOfSwitch() const {
    std::vector<RoomInfo> rooms;
    // The two differ exactly for the wanted kind: with _public true, rooms without a password;
    // with it false, rooms that have one.
    for (const auto& [name, room] : _updatedRoomList)
        if (IsShowable(room) && HasPassword(room) != _public) rooms.push_back(room);
    std::stable_sort(rooms.begin(), rooms.end(), [](const RoomInfo& a, const RoomInfo& b) { return a.ListedOrder < b.ListedOrder; });
    return rooms;
}

int LobbyRoomsModel::ListedRoomCount() const { return static_cast<int>(RoomsOfSwitch().size()); }

void LobbyRoomsModel::CreateRooms(int limit) {
    std::vector<RoomInfo> filtered = FilterRooms(_searchText, RoomsOfSwitch(), _lobbyFilters);
    std::reverse(filtered.begin(), filtered.end());
    _showMore = false;

    std::vector<RoomInfo> fresh, shown;
    for (const auto& room : filtered) (IndexOf(room.Name) < 0 ? fresh : shown).push_back(room);
    // Unlocked newcomers move to the front to take the free places before locked ones; a stable
    // partition keeps both groups newest first.
    std::stable_partition(fresh.begin(), fresh.end(), [](const RoomInfo& r) { return !GetRoomConfig(r).isLocked; });
    const int unlocked = static_cast<int>(std::count_if(fresh.begin(), fresh.end(), [](const RoomInfo& r) { return !GetRoomConfig(r).isLocked; }));
    const int freshCount = static_cast<int>(fresh.size());

    // Locked rows at the end make way for fresh rooms when the page would overflow.
    const int rows = static_cast<int>(_spawnedRooms.size());
    // With limit 3, rows unlocked, locked, locked and one unlocked newcomer, this is 3 + 1 +
    // min(1, 0) = 4. The excess is 4 % 3 = 1, so the last locked row goes and the newcomer later
    // lands in second place.
    const int total = rows + unlocked + std::min(freshCount, limit - rows);
    if (total > limit && rows > 0 && limit > 0) {
        const int excess = total % limit;
        std::vector<std::string> marked;
        for (int i = rows - 1, walked = 0; i >= 0 && walked < excess; --i, ++walked) {
            if (!_spawnedRooms[i].isLocked) break;
            marked.push_back(_spawnedRooms[i].RoomName);
        }
        RemoveRooms(marked);
    }

    // This comes before adding, because a changed lock moves its row and so the end of the
    // unlocked block. Rooms whose row was just removed are still in this list and get skipped.
    UpdateRooms(shown);

    // The rows are counted again because some may just have been removed; a negative result adds
    // nothing.
    const int toAdd = std::min(freshCount, limit - static_cast<int>(_spawnedRooms.size()));
    for (int i = 0; i < toAdd; ++i) {
        if (IndexOf(fresh[i].Name) >= 0) continue;
        RoomConfig config = GetRoomConfig(fresh[i]);
        if ((config.privacy == RoomConfig::Privacy::Public) != _public) continue;
        if (config.isLocked) _spawnedRooms.push_back(config);
        else InsertUnlocked(config);
    }
    if (static_cast<int>(_spawnedRooms.size()) < static_cast<int>(filtered.size())) _showMore = true;
}

void LobbyRoomsModel::UpdateRooms(const std::vector<RoomInfo>& rooms) {
    for (const auto& room : rooms) {
        int index = IndexOf(room.Name);
        if (index < 0) continue;
        RoomConfig fresh = GetRoomConfig(room);
        const bool wasLocked = _spawnedRooms[index].isLocked;
        if (fresh.isLocked == wasLocked) {
            _spawnedRooms[index] = fresh;
        } else if (fresh.isLocked) {
            _spawnedRooms.erase(_spawnedRooms.begin() + index);
            _spawnedRooms.push_back(fresh);
        } else {
            // The old row goes first: the insert lands at or before its place and would push it to
            // index + 1, so a later erase would hit the wrong row.
            _spawnedRooms.erase(_spawnedRooms.begin() + index);
            InsertUnlocked(fresh);
        }
    }
}

void LobbyRoomsModel::InsertUnlocked(RoomConfig config) {
    // Without a leading unlocked row the index is -1 and the insert falls at the front. Two
    // unlocked rows before a locked one give 1, so the new row goes in at 2.
    _spawnedRooms.insert(_spawnedRooms.begin() + (GetLastUnlockedRoomIndex() + 1), std::move(config));
}

void LobbyRoomsModel::RemoveRooms(const std::vector<std::string>& names) {
    // The index is looked up afresh for each name, as an erase shifts the rows behind it; names
    // without a row are passed over.
    for (const auto& name : names)
        if (int index = IndexOf(name); index >= 0) _spawnedRooms.erase(_spawnedRooms.begin() + index);
}

void LobbyRoomsModel::ShowMore() {
    // Existing rows stay and only the cap grows: with pages of 3, from 3 to 6.
    _roomCountToCreate += _maxRoomsOnScreen;
    CreateRooms(_roomCountToCreate);
}

void LobbyRoomsModel::Dispose() {
    _updatedRoomList.clear();
    _received = false;
    _spawnedRooms.clear();
    _showMore = false;
}

int LobbyRoomsModel::IndexOf(const std::string& roomName) const {
    for (std::size_t i = 0; i < _spawnedRooms.size(); ++i)
        if (_spawnedRooms[i].RoomName == roomName) return static_cast<int>(i);
    return -1;
}

const RoomConfig* LobbyRoomsModel::Find(const std::string& roomName) const {
    int index = IndexOf(roomName);
    // The pointer leads into the row vector, so it must not be kept across a change to the rows.
    return index < 0 ? nullptr : &_spawnedRooms[index];
}

int LobbyRoomsModel::GetLastUnlockedRoomIndex() const {
    int last = -1;
    for (std::size_t i = 0; i < _spawnedRooms.size() && !_spawnedRooms[i].isLocked; ++i) last = static_cast<int>(i);
    return last;
}

}  // namespace ZQ::Lobby
