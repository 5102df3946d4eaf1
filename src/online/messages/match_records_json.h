// JSON forms of the match records that travel whole between the clients of a room: cards, the
// match down to its round cards, hands, seat snapshots, the answer records and partner signals.
// Members are the records' field names in field order; on reading, absent members keep their
// defaults and unknown ones are ignored. A card's suit is written as a one-character string.
#pragma once

#include "core/json_fwd.h"
#include "engine/card.h"
#include "engine/game_set.h"
#include "engine/hand.h"
#include "engine/match.h"
#include "engine/match_enums.h"
#include "engine/player.h"
#include "engine/player_action.h"
#include "engine/round.h"
#include "engine/round_card.h"
#include "engine/turn.h"

namespace ZQ {

// {"name":"S10","value":"10","suit":"S"}; the empty card has empty texts.
ZQ_JSON_RECORD(Card)

ZQ_JSON_RECORD(RoundCard)
ZQ_JSON_RECORD(Round)
ZQ_JSON_RECORD(Hand)
ZQ_JSON_RECORD(PlayerTrucoResponse)
ZQ_JSON_RECORD(PlayerHandOfElevenResponse)
ZQ_JSON_RECORD(SignalsMinigame)
ZQ_JSON_RECORD(SavedPlayerData)

// Turn, GameSet and Match hold their children behind shared pointers: a missing child is written
// as a record with default values, and reading always builds a fresh child.
ZQ_JSON_RECORD(Turn)
ZQ_JSON_RECORD(GameSet)
ZQ_JSON_RECORD(Match)

}  // namespace ZQ
