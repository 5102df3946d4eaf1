// Per seat, what a client is told of the cards a seat holds: the commitment of every card dealt to
// it (so any client can check a played card), and, only for the seats that client may see, the
// cards themselves with the secrets that open their commitments. SeatState says who holds a seat
// now (its player, a bot, or nobody present) and the name and avatar it shows.
#pragma once

#include <string>
#include <vector>

#include "online/messages/match_records_json.h"

namespace ZQ::Multiplayer::Messages {

struct SeatHandProof {
    int playerId = 0;
    std::vector<std::string> commitments;
    // Index for index with commitments; empty for a seat whose cards the receiver may not see.
    std::vector<ZQ::Card> cards;
    std::vector<std::string> nonces;
};
ZQ_JSON_RECORD(SeatHandProof)

struct SeatState {
    int seatId = 0;
    bool online = true;
    bool bot = false;
    std::string nickName;
    std::string avatar;
};
ZQ_JSON_RECORD(SeatState)

}  // namespace ZQ::Multiplayer::Messages
