// The receiving gate: events of other codes are ignored, a record whose claimed sender is not the
// player the service stamped is dropped, and the master's events must come from the master.
#include <gtest/gtest.h>

#include "core/log.h"
#include "online/messages/zq_dealer_requests.h"
#include "online/messages/zq_event_envelope.h"
#include "online/messages/zq_event_filter.h"
#include "online/messages/zq_player_requests.h"

namespace {

using namespace ZQ::Multiplayer::Messages;
using Norvane::Multiplayer::EventData;
using Norvane::Multiplayer::Player;
using Norvane::Multiplayer::Properties;
using Norvane::Multiplayer::Room;

// No server is used: the room is filled by hand, so each test decides who is master, who is
// present and who is inactive.
class EventFilter : public ::testing::Test {
protected:
    EventFilter() {
        // Three roles the tests rely on: actor 1 is the master, actor 2 an ordinary member, actor
        // 3 a member marked inactive but still in the room.
        AddPlayer(1, "master-id", "Ana", true, false);
        AddPlayer(2, "guest-id", "Bia", false, false);
        AddPlayer(3, "away-id", "Caio", false, true);
    }
    // The player is stored under its own actor number, so the key in Players and ActorNumber
    // agree.
    void AddPlayer(int actor, const std::string& userId, const std::string& nick, bool master, bool inactive) {
        Player p;
        p.ActorNumber = actor;
        p.UserId = userId;
        p.NickName = nick;
        p.IsMasterClient = master;
        p.IsInactive = inactive;
        room.Players[actor] = p;
    }
    // The sender is given apart from the record, as the actor number the service would stamp, so a
    // case can make it disagree with the user id written inside the record.
    template <typename Record>
    static EventData Event(std::uint8_t code, int sender, const char* key, const Record& record) {
        return EventData{code, MakeEventContent(key, record), sender};
    }
    Room room;
};

// The two events of a case share code, key and sender and differ only in the claimed user id. With
// code 13 from actor 2, "guest-id" is actor 2's own id and passes, while "master-id" belongs to
// actor 1 and is dropped.
TEST_F(EventFilter, ARecordClaimingAnotherSenderIsDroppedForEveryClaimingCode) {
    struct Case {
        EventData asOwn, asOther;
    };
    // The false claims vary on purpose: another member, an inactive one, an id nobody has and an
    // empty one. Codes 18 to 20 are sent by actor 1, so there the honest claim is the master's.
    // The last case, code 1, carries its id as a plain property instead of inside a record.
    const Case cases[] = {
        {Event(3, 2, "KG_PR", ZQ_ReadyRequest{1, "guest-id", "load"}), Event(3, 2, "KG_PR", ZQ_ReadyRequest{1, "master-id", "load"})},
        {Event(7, 2, "K_PIA", ZQ_PlayerIsAwayRequest{1, "guest-id"}), Event(7, 2, "K_PIA", ZQ_PlayerIsAwayRequest{1, "away-id"})},
        {Event(8, 2, "KD_AFMU", ZQ_DealerAskForMatchUpdateRequest{"guest-id", 0}),
         Event(8, 2, "KD_AFMU", ZQ_DealerAskForMatchUpdateRequest{"master-id", 0})},
        {Event(10, 2, "KD_NM_MU", ZQ_DealerAskForMatchUpdateRequest{"guest-id", 0}),
         Event(10, 2, "KD_NM_MU", ZQ_DealerAskForMatchUpdateRequest{"", 0})},
        {Event(13, 2, "KD_PUC", ZQ_DealerPlayerUseCardRequest{"guest-id", 1, ZQ::Card("A", u'S'), false, "", "", ""}),
         Event(13, 2, "KD_PUC", ZQ_DealerPlayerUseCardRequest{"master-id", 1, ZQ::Card("A", u'S'), false, "", "", ""})},
        {Event(18, 1, "KD_PMT", ZQ_DealerPlayerTimeoutRequest{"master-id", 1, ""}),
         Event(18, 1, "KD_PMT", ZQ_DealerPlayerTimeoutRequest{"guest-id", 1, ""})},
        {Event(19, 1, "KD_PTCT", ZQ_DealerPlayerTimeoutRequest{"master-id", 1, ""}),
         Event(19, 1, "KD_PTCT", ZQ_DealerPlayerTimeoutRequest{"nobody", 1, ""})},
        {Event(20, 1, "KD_PHo11CT", ZQ_DealerPlayerTimeoutRequest{"master-id", 1, ""}),
         Event(20, 1, "KD_PHo11CT", ZQ_DealerPlayerTimeoutRequest{"guest-id", 1, ""})},
        {Event(21, 2, "K_PSS", ZQ_PlayerSignalsRequest{1, "guest-id", {}}), Event(21, 2, "K_PSS", ZQ_PlayerSignalsRequest{1, "master-id", {}})},
        {EventData{1, Properties{{"KR_CT_TN", 1}, {"KR_CT_P", "guest-id"}}, 2},
         EventData{1, Properties{{"KR_CT_TN", 1}, {"KR_CT_P", "master-id"}}, 2}},
    };
    // The capture must exist before the loop, since the warnings are written while Accept runs.
    ZQ::Core::LogCapture log;
    // The accepted half matters as much as the refused one: a filter that dropped everything would
    // pass the second check alone.
    for (const auto& c : cases) {
        EXPECT_TRUE(ZQEventFilter::Accept(c.asOwn, &room)) << int(c.asOwn.Code);
        EXPECT_FALSE(ZQEventFilter::Accept(c.asOther, &room)) << int(c.asOther.Code);
    }
    EXPECT_TRUE(log.Contains(ZQ::Core::LogLevel::Warning, "Dropped event 13"));
}

TEST_F(EventFilter, UnknownCodesAreIgnoredAndRecordsWithoutAClaimPassFromAnyMember) {
    // Actor 1 is both a member and the master, so neither a strange sender nor a missing master
    // role explains the refusal.
    for (int code : {0, 24, 100, 200, 255})
        EXPECT_FALSE(ZQEventFilter::Accept(EventData{static_cast<std::uint8_t>(code), Properties::object(), 1}, &room)) << code;
    // Actor 2 is not the master, so this also shows that code 15 is not reserved for the master.
    EXPECT_TRUE(ZQEventFilter::Accept(Event(15, 2, "KD_PST", ZQ_DealerPlayerSkipTurnRequest{2, ""}), &room));
    // Code 6 names the returning player, not its sender.
    EXPECT_TRUE(ZQEventFilter::Accept(Event(6, 1, "K_PRB", ZQ_PlayerReplaceBotRequest{1, "away-id"}), &room));
}

TEST_F(EventFilter, MasterEventsFromAnotherMemberAndEventsFromStrangersAreDropped) {
    ZQ_DealerSendMatchUpdateRequest update;
    // The id in this record does not count as a claim about the sender: the event passes from
    // actor 1 although it names actor 2, and is dropped from actor 2 although the id is its own.
    update.netPlayerId = "guest-id";
    EXPECT_TRUE(ZQEventFilter::Accept(Event(9, 1, "KD_SMU", update), &room));
    EXPECT_FALSE(ZQEventFilter::Accept(Event(9, 2, "KD_SMU", update), &room));
    EXPECT_FALSE(ZQEventFilter::Accept(EventData{2, Properties::object(), 2}, &room));
    EXPECT_FALSE(ZQEventFilter::Accept(Event(11, 2, "KD_NS", ZQ_DealerStartNewSetMessageRequest{true, 1}), &room));
    // Sender 9 is not in the room; no room at all.
    EXPECT_FALSE(ZQEventFilter::Accept(Event(15, 9, "KD_PST", ZQ_DealerPlayerSkipTurnRequest{2, ""}), &room));
    // Actor 1 would be accepted as a member, so the missing room alone decides here. Accept must
    // check the pointer before it looks up the sender.
    EXPECT_FALSE(ZQEventFilter::Accept(Event(15, 1, "KD_PST", ZQ_DealerPlayerSkipTurnRequest{2, ""}), nullptr));
    // A claiming record whose text is not a record is dropped.
    EXPECT_FALSE(ZQEventFilter::Accept(EventData{13, Properties{{"KD_PUC", "{oops"}}, 2}, &room));
}

TEST_F(EventFilter, UserIdsAreFoundAmongAllRoomPlayersInactiveOnesIncluded) {
    // Asserted, not expected, because the next line dereferences the result.
    ASSERT_NE(ZQEventFilter::FindPlayerByUserId(room, "away-id"), nullptr);
    EXPECT_EQ(ZQEventFilter::FindPlayerByUserId(room, "away-id")->ActorNumber, 3);
    // No match gives null, so callers must test the pointer before using the player.
    EXPECT_EQ(ZQEventFilter::FindPlayerByUserId(room, "nobody"), nullptr);
    EXPECT_EQ(ZQEventFilter::FindPlayerByUserId(room, ""), nullptr);
}

}  // namespace
