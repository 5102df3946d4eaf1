// One row of the lobby's room list: the room's name, its occupancy "players/seats", the sets and
// the deck (shown while the room is open to players), a lock marker while its match is on, and a
// key marker on a private room. It keeps the last record shown and tells when it is pressed.
#pragma once

#include "core/event.h"
#include "lobby/room_config.h"
#include "platform/ui_button.h"
#include "platform/ui_text.h"

namespace ZQ::Lobby {

class RoomBaseConfig : public Platform::UIButton {
public:
    static constexpr float HEIGHT = 170;

    explicit RoomBaseConfig(std::string name);

    void Init(const RoomConfig& config);
    void UpdateRoomInfo(const RoomConfig& config);
    const RoomConfig& GetRoomConfig() const { return _config; }

    Core::Event<const std::string& /*room name*/> OnPressedRoom;

private:
    RoomConfig _config;
    Platform::UIText* _name;
    Platform::UIText* _occupancy;
    Platform::UINode* _info;
    Platform::UIText* _sets;
    Platform::UIText* _deck;
    Platform::UINode* _lock;
    Platform::UINode* _key;
};

}  // namespace ZQ::Lobby
