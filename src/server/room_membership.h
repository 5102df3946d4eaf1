// What the chat service and the realtime rooms tell each other: a chat channel named after a room
// that exists belongs to that room's current active members, so the chat asks who they are and is
// told when a room appears or a member stops being active.
#pragma once

#include <string>

namespace ZQ::Server {

class RoomMembership {
public:
    virtual ~RoomMembership() = default;
    virtual bool RoomExists(const std::string& room) const = 0;
    virtual bool IsActiveMember(const std::string& room, const std::string& userId) const = 0;
};

class RoomMembershipListener {
public:
    virtual ~RoomMembershipListener() = default;
    // A room of that name now exists: its channel is for members only from here on.
    virtual void RoomCreated(const std::string& room) = 0;
    // The user left the room for good or became inactive.
    virtual void MemberLeft(const std::string& room, const std::string& userId) = 0;
    // A line the room's own host member says on the room's channel (already a chat record).
    virtual void RoomLine(const std::string& /*room*/, const std::string& /*senderUserId*/, const std::string& /*message*/) {}
};

}  // namespace ZQ::Server
