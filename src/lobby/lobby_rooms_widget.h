// The lobby's room list on screen: the search field, the public/private switch, the statistics
// line, one row per record of the list model (in its order), the show-more button after the rows
// and a placeholder while no room is listed. A row's press hands on the row's current record, so
// a room that locked or filled since it was listed is judged as it is now.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lobby/lobby_rooms_model.h"
#include "lobby/room_base_config.h"
#include "platform/ui_input_field.h"
#include "platform/ui_scroll_view.h"
#include "ui/ui_toggle_animated.h"

namespace ZQ::Lobby {

class LobbyRoomsWidget : public Platform::UINode {
public:
    explicit LobbyRoomsWidget(int roomsPerPage);
    ~LobbyRoomsWidget() override;

    void HandleUpdateRoomsList(const RoomMap& rooms);
    void RefreshLobby(bool removeAll);
    void ShowMore();
    void FilterInputValueChanged(const std::string& text);
    void RefreshLobbyStatistics(const std::string& text);
    // The statistics line from the lobby's figures: `text` makes it from the number of rooms the
    // list holds, and makes it again whenever that number changes (a delivery, the switch).
    void ShowLobbyStatistics(std::function<std::string(int listedRooms)> text);
    void Dispose();

    LobbyRoomFilters LobbyFilters() const { return _model.Filters(); }
    void LobbyFilters(const LobbyRoomFilters& filters) { _model.SetFilters(filters); }

    std::function<void(const RoomConfig&)> onClickRoom;

    const LobbyRoomsModel& Model() const { return _model; }
    const std::vector<RoomBaseConfig*>& RowViews() const { return _rows; }
    Platform::UIInputField* SearchBar() const { return _searchBarFilter; }
    UI::UIToggleAnimated* TogglePublic() const { return _togglePublic; }
    Platform::UIText* StatisticsText() const { return _lobbyInformationTxt; }
    Platform::UIButton* ShowMoreButton() const { return _showMore; }
    Platform::UINode* Placeholder() const { return _placeholder; }

    void Update(float dt) override;

private:
    void Sync();
    void PressedRoom(const std::string& roomName);

    LobbyRoomsModel _model;
    std::vector<RoomBaseConfig*> _rows;
    Platform::UIScrollView* _scroll;
    Platform::UIButton* _showMore;
    Platform::UINode* _placeholder;
    Platform::UIInputField* _searchBarFilter;
    UI::UIToggleAnimated* _togglePublic;
    Platform::UIText* _publicLabel;
    Platform::UIText* _lobbyInformationTxt;
    std::function<std::string(int)> _statistics;
};

}  // namespace ZQ::Lobby
