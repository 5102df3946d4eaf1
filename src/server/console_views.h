// What the operator's console sees of the lobbies, rooms and chat channels: plain copies, taken
// where each thing lives, holding nothing secret (no password, no token, no chat text).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ZQ::Server {

struct LobbyView {
    std::string name;
    int members = 0;  // connections in the lobby itself
    int rooms = 0;
    int players = 0;  // active players in its rooms
};

struct MemberView {
    int actor = 0;
    std::string userId, nickname;
    bool inactive = false;
    double rejoinSeconds = 0;  // while inactive: time left to come back
};

struct RoomView {
    std::string name, lobby, form;  // form: the room's "Game_Mode" property, else its lobby
    int maxPlayers = 0, seats = 0, active = 0;
    bool isOpen = true, isVisible = true, isPrivate = false, isLocked = false;
    int master = 0;
    std::string masterNickname;
    double ageSeconds = 0;
    unsigned long long sequence = 0;
    std::vector<MemberView> members;
    std::string text;  // as the console shows it, when the views were asked with a renderer
};
// Turns a view into its text on the room's own shard, so that the shards share the work.
using RoomRenderer = std::function<std::string(const RoomView&)>;

struct RoomViews {
    std::vector<RoomView> rooms;  // the oldest first
    std::size_t total = 0;        // rooms on the server, shown or not
};

struct ChannelView {
    std::string name;
    int subscribers = 0;
    bool roomChannel = false;  // named after a room: its members only
};

}  // namespace ZQ::Server
