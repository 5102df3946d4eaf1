// JSON forms of the match records that travel whole between the clients of a room: cards, the
// match down to its round cards, hands, seat snapshots, the answer records and partner signals.
// Members are the records' field names in field order; on reading, absent members keep their
// defaults and unknown ones are ignored. A card's suit is written as a one-character string.
#pragma once

#include <memory>

#include "core/json_record.h"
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
void to_json(Core::Json& j, const Card& card);
void from_json(const Core::Json& j, Card& card);

ZQ_JSON_FIELDS(RoundCard, _playerSeatId, _card)
ZQ_JSON_FIELDS(Round, _vira, _result, _roundCards)
ZQ_JSON_FIELDS(Hand, _cards)
ZQ_JSON_FIELDS(PlayerTrucoResponse, playerSeatId, response)
ZQ_JSON_FIELDS(PlayerHandOfElevenResponse, playerSeatId, response)
ZQ_JSON_FIELDS(SignalsMinigame, signal, result)
ZQ_JSON_FIELDS(SavedPlayerData, seatId, hand, tableCard, tableCardIsVisible, isMyTurn, currentAction, elapsedMoveTime)

// Turn, GameSet and Match hold their children behind shared pointers; see the serializer below.
void to_json(Core::Json& j, const Turn& turn);
void from_json(const Core::Json& j, Turn& turn);
void to_json(Core::Json& j, const GameSet& set);
void from_json(const Core::Json& j, GameSet& set);
void to_json(Core::Json& j, const Match& match);
void from_json(const Core::Json& j, Match& match);

}  // namespace ZQ

namespace nlohmann {

// A child record held behind a shared pointer travels as the record itself; a missing child is
// written as a record with default values, and reading always builds a fresh child.
template <typename T>
struct ZQSharedRecordSerializer {
    static void to_json(ZQ::Core::Json& j, const std::shared_ptr<T>& p) {
        if (p) {
            j = *p;
        } else {
            const T empty;
            j = empty;
        }
    }
    static void from_json(const ZQ::Core::Json& j, std::shared_ptr<T>& p) {
        auto fresh = std::make_shared<T>();
        from_json_into(j, *fresh);
        p = std::move(fresh);
    }

private:
    static void from_json_into(const ZQ::Core::Json& j, T& record) { ZQ::from_json(j, record); }
};

template <>
struct adl_serializer<std::shared_ptr<ZQ::Round>> : ZQSharedRecordSerializer<ZQ::Round> {};
template <>
struct adl_serializer<std::shared_ptr<ZQ::Turn>> : ZQSharedRecordSerializer<ZQ::Turn> {};
template <>
struct adl_serializer<std::shared_ptr<ZQ::GameSet>> : ZQSharedRecordSerializer<ZQ::GameSet> {};

}  // namespace nlohmann
