// The room list of the lobby without its views: which rooms of the lobby's cache have a row and in
// what order, given the search text, the public/private switch, the four filters and the cap on
// rows (a page, grown a page at a time by "show more"). A list built afresh shows the newest rooms
// first (by the cache's ListedOrder); unlocked rooms come first, locked ones after; a room that
// opens while the list is up joins the end of the unlocked block, a room that locks moves to the
// end and one that unlocks rejoins the end of the unlocked block. The lobby's list widget draws
// one row per record of Rows().
#pragma once

#include <map>
#include <string>
#include <vector>

#include "lobby/room_config.h"
#include "net/realtime_types.h"

namespace ZQ::Lobby {

using RoomMap = std::map<std::string, Norvane::Multiplayer::RoomInfo>;

class LobbyRoomsModel {
public:
    explicit LobbyRoomsModel(int roomsPerPage = 3) : _maxRoomsOnScreen(roomsPerPage), _roomCountToCreate(roomsPerPage) {}

    // The room is hidden: its name does not hold the text (case ignored), or a present filter does
    // not accept its seats, sets, deck or (when it has one) lock state.
    static bool RoomIsFiltered(const Norvane::Multiplayer::RoomInfo& room, const std::string& text, const LobbyRoomFilters& filters);
    static std::vector<Norvane::Multiplayer::RoomInfo> FilterRoomsByText(const std::string& text,
                                                                        const std::vector<Norvane::Multiplayer::RoomInfo>& rooms);
    static std::vector<Norvane::Multiplayer::RoomInfo> FilterRooms(const std::string& text,
                                                                  const std::vector<Norvane::Multiplayer::RoomInfo>& rooms,
                                                                  const LobbyRoomFilters& filters);
    static std::string Lower(const std::string& text);

    // A new delivery of the lobby's rooms (the whole cache); the rows follow it.
    void HandleUpdateRoomsList(const RoomMap& rooms);
    // removeAll: back to one page and every row rebuilt.
    void RefreshLobby(bool removeAll);
    void ClearRooms(bool removeAll);
    void CreateRooms(int limit);
    void ShowMore();
    // Forgets the rooms and the rows (the filters and the switch stay).
    void Dispose();

    void SetSearchText(const std::string& text) { _searchText = text; }
    void SetPublic(bool on) { _public = on; }
    void SetFilters(const LobbyRoomFilters& filters) { _lobbyFilters = filters; }
    const std::string& SearchText() const { return _searchText; }
    bool Public() const { return _public; }
    const LobbyRoomFilters& Filters() const { return _lobbyFilters; }

    const std::vector<RoomConfig>& Rows() const { return _spawnedRooms; }
    // The row's current record, or null when the room has no row (any more).
    const RoomConfig* Find(const std::string& roomName) const;
    bool ShowMoreVisible() const { return _showMore; }
    bool PlaceholderVisible() const { return _spawnedRooms.empty(); }
    // The rooms of the switch's kind (public, or with a password) that the list holds over all its
    // pages before any search or filter: the lobby's count of active rooms says this number.
    int ListedRoomCount() const;
    int Cap() const { return _roomCountToCreate; }
    int PageSize() const { return _maxRoomsOnScreen; }
    bool HasRooms() const { return _received; }
    const RoomMap& Rooms() const { return _updatedRoomList; }
    // The last row of the leading run of unlocked rows; -1 when there is none.
    int GetLastUnlockedRoomIndex() const;

private:
    std::vector<Norvane::Multiplayer::RoomInfo> RoomsOfSwitch() const;
    void UpdateRooms(const std::vector<Norvane::Multiplayer::RoomInfo>& rooms);
    void RemoveRooms(const std::vector<std::string>& names);
    int IndexOf(const std::string& roomName) const;
    void InsertUnlocked(RoomConfig config);

    int _maxRoomsOnScreen;
    int _roomCountToCreate;
    std::vector<RoomConfig> _spawnedRooms;
    RoomMap _updatedRoomList;
    bool _received = false;
    LobbyRoomFilters _lobbyFilters;
    std::string _searchText;
    bool _public = true;
    bool _showMore = false;
};

}  // namespace ZQ::Lobby
