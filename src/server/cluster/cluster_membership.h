// Room channels across a cluster: a chat channel named after a room of this node or of any other
// node belongs to that room's active members.
#pragma once

#include "server/cluster/cluster_node.h"
#include "server/room_membership.h"

namespace ZQ::Server {

class ClusterMembership : public RoomMembership {
public:
    ClusterMembership(const RoomMembership& local, const ClusterNode& cluster) : _local(local), _cluster(cluster) {}
    bool RoomExists(const std::string& room) const override { return _local.RoomExists(room) || _cluster.RemoteRoomExists(room); }
    bool IsActiveMember(const std::string& room, const std::string& userId) const override {
        return _local.RoomExists(room) ? _local.IsActiveMember(room, userId) : _cluster.RemoteActiveMember(room, userId);
    }

private:
    const RoomMembership& _local;
    const ClusterNode& _cluster;
};

}  // namespace ZQ::Server
