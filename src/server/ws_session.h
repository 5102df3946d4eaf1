// One upgraded WebSocket connection, as the services see it through Peer: its frames are read
// from the socket straight by a FrameReader (no buffer of its own while idle), and every byte it
// writes (the handshake's answer, the services' frames, pongs, the close frame) goes through its
// OutGate, one write at a time, in the order queued. Only the network layer includes this.
#pragma once

#include <boost/asio/basic_stream_socket.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <string_view>

#include "server/connection_budget.h"
#include "server/out_gate.h"
#include "server/peer.h"
#include "server/server_settings.h"
#include "server/shards.h"

namespace ZQ::Server {

using ShardSocket = boost::asio::basic_stream_socket<boost::asio::ip::tcp, boost::asio::io_context::executor_type>;

// Answers the upgrade whose `key` the caller checked and serves the connection on `shard` (the
// socket's), its queued bytes counted in `meter`, until it ends.
void ServeWebSocket(ShardSocket socket, ConnectionBudget::Ticket ticket, std::string_view key, PeerHandler& handler,
                    const ServerSettings& settings, Shards& shards, int shard, ByteMeter& meter);

}  // namespace ZQ::Server
