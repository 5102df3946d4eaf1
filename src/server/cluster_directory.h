// What the realtime front asks of the cluster this node may belong to: where a room of another
// node lives, which node may take a new room, and whether the shared directory can be reached
// right now. A single server has no cluster and never asks.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace ZQ::Server {

// A node of the cluster as a client reaches it.
struct NodeAddress {
    std::string node, url;
};

class ClusterDirectory {
public:
    virtual ~ClusterDirectory() = default;
    virtual const std::string& NodeId() const = 0;
    // Whether the shared directory answers now; while it does not, nothing crosses nodes.
    virtual bool Reachable() const = 0;
    // The node a room of that name lives on, when it is another live node.
    virtual std::optional<NodeAddress> RoomNode(const std::string& room) const = 0;
    // Another live node that may take a new room (the least busy), when there is one.
    virtual std::optional<NodeAddress> NodeForNewRoom() const = 0;
    // Claims a room name across the cluster for a room about to be made here: `done(true)` when
    // it is this node's now (also while the directory cannot be reached: the name is then this
    // node's to check alone), false when another live node holds it. `done` may run on any thread.
    virtual void ClaimName(const std::string& room, std::function<void(bool)> done) = 0;
    // A claimed name whose room was not made after all.
    virtual void ReleaseName(const std::string& room) = 0;
};

}  // namespace ZQ::Server
