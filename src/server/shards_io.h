// The event loops behind the shards, for the network layer, which opens its sockets on them.
#pragma once

#include <boost/asio/io_context.hpp>

#include "server/shards.h"

namespace ZQ::Server {

boost::asio::io_context& IoOf(Shards& shards, int shard);

}  // namespace ZQ::Server
