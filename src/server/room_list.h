// The room list of a lobby as it travels: entries are packed into "roomList" messages that each
// stay under a size (the client refuses frames over 1 MiB, and a big lobby's whole list would be
// far larger), every part but the last of one list marked "more":true.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ZQ::Server {

// `entries` are the JSON texts of the rooms' list entries. An entry larger than `partBytes` travels
// alone. No entries give one message with an empty list.
std::vector<std::string> RoomListParts(const std::string& lobby, const std::vector<std::string>& entries, std::size_t partBytes);

}  // namespace ZQ::Server
