/*
 * Turns a room's loosely typed properties into a RoomConfig. A missing or wrongly typed property
 * gives a fallback instead of an exception, so GetRoomConfig also accepts rooms that IsShowable
 * rejects.
 */
#include "lobby/room_config.h"

#include "online/messages/zq_room_properties.h"

namespace ZQ::Lobby {

using Norvane::Multiplayer::Properties;
using Norvane::Multiplayer::RoomInfo;
using ZQ::Multiplayer::Messages::ZQRoomProperties;

std::optional<int> IntProperty(const Properties& props, const char* key) {
    if (!props.is_object()) return std::nullopt;
    auto it = props.find(key);
    // The text "2" or the number 2.0 counts as absent.
    if (it == props.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int>();
}

bool HasPassword(const RoomInfo& room) {
    const auto& props = room.CustomProperties;
    if (!props.is_object()) return false;
    auto it = props.find(ZQRoomProperties::PASSWORD);
    return it != props.end() && it->is_string() && !it->get<std::string>().empty();
}

bool IsShowable(const RoomInfo& room) {
    // Tests presence, not value: a property holding 0 still counts.
    return IntProperty(room.CustomProperties, ZQRoomProperties::SETS_COUNT) &&
           IntProperty(room.CustomProperties, ZQRoomProperties::DECK_TYPE);
}

RoomConfig GetRoomConfig(const RoomInfo& room) {
    RoomConfig config;
    config.RoomName = room.Name;
    if (HasPassword(room)) {
        config.privacy = RoomConfig::Privacy::Private;
        // Indexing a const object needs an existing key, which HasPassword has just proved.
        config.Password = room.CustomProperties[ZQRoomProperties::PASSWORD].get<std::string>();
    }
    config.MaxPlayers = room.MaxPlayers;
    config.Players = room.PlayerCount;
    config.SetCount = IntProperty(room.CustomProperties, ZQRoomProperties::SETS_COUNT).value_or(1);
    // Anything but 1 becomes 0, so a value such as 7 never reaches the enum.
    config.Deck = static_cast<DeckType>(IntProperty(room.CustomProperties, ZQRoomProperties::DECK_TYPE).value_or(0) == 1 ? 1 : 0);
    config.isLocked = IntProperty(room.CustomProperties, ZQRoomProperties::Room_Locked_State).value_or(0) == 1;
    return config;
}

}  // namespace ZQ::Lobby
