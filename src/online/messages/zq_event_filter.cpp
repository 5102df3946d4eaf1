/*
 * Decides whether a received room event may go on to the listeners. Accept finds the route of the
 * event's code, then the room player behind its sender number, then applies the master rule and
 * last compares the sender the content claims; the first check to fail drops the event. Content is
 * parsed only in that last step, and only for routes that name a claimed sender.
 */
#include "online/messages/zq_event_filter.h"

#include "core/json_shape.h"
#include "core/log.h"
#include "online/messages/zq_event_envelope.h"
#include "online/messages/zq_event_routes.h"

namespace ZQ::Multiplayer::Messages {

using Norvane::Multiplayer::EventData;
using Norvane::Multiplayer::Player;
using Norvane::Multiplayer::Room;
using ZQ::Core::Log;

const Player* ZQEventFilter::FindPlayerByUserId(const Room& room, const std::string& userId) {
    // Without this, an empty id would match a player whose own UserId is empty.
    if (userId.empty()) return nullptr;
    for (const auto& [actor, player] : room.Players)
        if (player.UserId == userId) return &player;
    return nullptr;
}

bool ZQEventFilter::Accept(const EventData& event, const Room* room) {
    auto route = RouteOf(event.Code);
    if (!route) return false;  // not one of ours: ignored without a word
    // With no room there is no sender either, so every known code is dropped.
    const Player* sender = room ? room->GetPlayer(event.Sender) : nullptr;
    if (!sender) {
        Log::Warningf("Dropped event {}: its sender {} is not in the room", event.Code, event.Sender);
        return false;
    }
    if (route->masterOnly && !sender->IsMasterClient) {
        Log::Warningf("Dropped event {}: {} is not the master client", event.Code, sender->NickName);
        return false;
    }
    if (*route->claimedSenderMember != '\0' && !ClaimedSenderMatches(event, route->contentKey, route->claimedSenderMember, *sender)) {
        Log::Warningf("Dropped event {}: the sender it claims is not {}", event.Code, sender->NickName);
        return false;
    }
    return true;
}

// Code 1 carries the claim as a raw entry of the content; the JSON events inside their record.
bool ZQEventFilter::ClaimedSenderMatches(const EventData& event, const char* contentKey, const char* member,
                                         const Player& sender) {
    const ZQ::Core::Json* holder = &event.CustomData;
    // Declared outside the block below because holder may point to it until the function returns.
    ZQ::Core::Json record;
    if (*contentKey != '\0') {
        auto text = EventContentText(event, contentKey);
        // The member limit is tested on the raw text, before the parser builds anything from it.
        if (!text || ZQ::Core::HasObjectOver(*text, ZQ::Core::JSON_MAX_MEMBERS)) return false;
        // With exceptions turned off, malformed text gives a discarded value instead of throwing.
        record = ZQ::Core::Json::parse(*text, nullptr, false);
        if (record.is_discarded() || !record.is_object()) return false;
        holder = &record;
    }
    if (!holder->is_object()) return false;
    auto it = holder->find(member);
    return it != holder->end() && it->is_string() && !sender.UserId.empty() && it->get<std::string>() == sender.UserId;
}

}  // namespace ZQ::Multiplayer::Messages
