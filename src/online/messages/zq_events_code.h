// The byte codes of the custom events of an online room, 1 to 23. Any other code is not ours and
// is ignored by every receiver.
#pragma once

#include <cstdint>

namespace ZQ::Multiplayer::Messages {

struct ZQEventsCode {
    static constexpr std::uint8_t EvtRoomChangeTeam = 1;
    static constexpr std::uint8_t EvtRoomStartGame = 2;
    static constexpr std::uint8_t EvtGamePlayerReady = 3;
    static constexpr std::uint8_t EvtGameSetup = 4;
    static constexpr std::uint8_t EvtBotReplacePlayer = 5;
    static constexpr std::uint8_t EvtPlayerReplaceBot = 6;
    static constexpr std::uint8_t EvtPlayerIsAway = 7;
    static constexpr std::uint8_t EvtDealerPlayerJoiningAskForMatchUpdate = 8;
    static constexpr std::uint8_t EvtDealerServerSendMatchUpdate = 9;
    static constexpr std::uint8_t EvtDealerNotifyMasterMatchUpdated = 10;
    static constexpr std::uint8_t EvtDealerNewSet = 11;
    static constexpr std::uint8_t EvtDealerNewTurn = 12;
    static constexpr std::uint8_t EvtDealerPlayerUseCard = 13;
    static constexpr std::uint8_t EvtDealerPlayerHandOf11Response = 14;
    static constexpr std::uint8_t EvtDealerPlayerSkipTurn = 15;
    static constexpr std::uint8_t EvtDealerPlayerAskTruco = 16;
    static constexpr std::uint8_t EvtDealerPlayerTrucoChallengeResponse = 17;
    static constexpr std::uint8_t EvtDealerPlayerMoveTimeout = 18;
    static constexpr std::uint8_t EvtDealerPlayerTrucoChallengeTimeout = 19;
    static constexpr std::uint8_t EvtDealerPlayerHandOf11ChallengeTimeout = 20;
    static constexpr std::uint8_t EvtPlayerSendSignal = 21;
    // After a turn the server dealt: the deck it committed to, and the salt that opens it.
    static constexpr std::uint8_t EvtDealerRevealDeck = 22;
    // A player asks the room's master for one of the host's tools (move, swap, remove, hand the
    // host role on, lock, start with bots); the master carries it out only for the room's host.
    static constexpr std::uint8_t EvtRoomHostAction = 23;

    static constexpr std::uint8_t FIRST = EvtRoomChangeTeam;
    static constexpr std::uint8_t LAST = EvtRoomHostAction;
    // Both ends are included: 1 and 21 pass, 0 and 22 do not.
    static constexpr bool IsKnown(std::uint8_t code) { return code >= FIRST && code <= LAST; }
};

}  // namespace ZQ::Multiplayer::Messages
