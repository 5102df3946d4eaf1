// Keys of the room's custom properties and the room lock states. The lobby-visible key lists are
// the ones a created room and a quick-play room give at creation, in that order.
#pragma once

#include <string>
#include <vector>

namespace ZQ::Multiplayer::Messages {

enum class RoomStatus { Unlocked = 0, Locked = 1 };

struct ZQRoomProperties {
    static constexpr const char* PASSWORD = "Password";
    static constexpr const char* SETS_COUNT = "Set_Count";
    static constexpr const char* DECK_TYPE = "Deck_Type";
    static constexpr const char* IRON_HAND = "IronHand_Type";
    static constexpr const char* TABLE = "Table_Type";
    static constexpr const char* GAME_MODE = "Game_Mode";
    static constexpr const char* Room_Locked_State = "Is_Locked";
    static constexpr const char* TEAMS_LIST = "Teams";
    // The level of the bots that take the seats of players who leave: 0 Normal, 1 Expert.
    static constexpr const char* BOT_LEVEL = "Bot_Level";
    // Who deals the room's matches: the server (it holds the table; nobody sees a hidden card) or
    // the master player's client. Written at creation, and only the master may change it.
    static constexpr const char* DEALT_BY = "Dealt_By";
    static constexpr const char* DEALT_BY_SERVER = "server";
    static constexpr const char* DEALT_BY_PLAYER = "player";
    // The user id of the room's host: the player whose word the room's master takes for the host's
    // tools (its creator, or whom the host handed the role to). Only the master writes it.
    static constexpr const char* HOST_PLAYER = "Host_Player";

    // What a reader of the room's settings uses when the key is missing.
    static constexpr int IRON_HAND_WHEN_MISSING = 1;
    static constexpr int TABLE_WHEN_MISSING = 0;

    static std::vector<std::string> CreatedRoomLobbyKeys() {
        return {SETS_COUNT, DECK_TYPE, PASSWORD, IRON_HAND, TABLE, Room_Locked_State, DEALT_BY};
    }
    static std::vector<std::string> QuickPlayLobbyKeys() { return {SETS_COUNT, DECK_TYPE, PASSWORD, Room_Locked_State, DEALT_BY}; }
};

}  // namespace ZQ::Multiplayer::Messages
