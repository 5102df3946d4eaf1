// Three clients in one room on a real server: they meet in the lobby of their form, see each
// other's profiles and the room's properties, exchange every event of an online match (each read
// back into its record by its receivers), drop forged and foreign events, and follow the room's
// membership and master changes.
#include <map>
#include <set>

#include "app/player_profile.h"
#include "core/log.h"
#include "engine/game_setup.h"
#include "online/messages/room_team_list_prop.h"
#include "online/messages/zq_dealer_requests.h"
#include "online/messages/zq_event_filter.h"
#include "online/messages/zq_event_routes.h"
#include "online/messages/zq_event_sender.h"
#include "online/messages/zq_events_code.h"
#include "online/messages/zq_player_properties.h"
#include "online/messages/zq_player_requests.h"
#include "online/messages/zq_room_properties.h"
#include "online/online_harness.h"

namespace OnlineTest {
namespace {

using namespace ZQ::Multiplayer::Messages;
using ZQ::Card;
using ZQ::Core::ToJson;
using ZQ::QuilloTruco::Data::PlayerProfile;
using C = ZQEventsCode;

// The position here is the client number used throughout: `all`, `ids`, `accepted`, `arrived` and
// `Exchange::from` share it. Ana is 0 and creates the room, so 0 also stands for the master.
const char* const NICKS[] = {"Ana", "Bia", "Caio"};

// One event as sent: who sends it, the text of what it carries, and how a receiver reads it back.
struct Exchange {
    // Results are filed under this code per receiver, so a list of exchanges may hold each code
    // only once.
    std::uint8_t code;
    int from;
    // Compared as plain text with what `decode` returns, so both sides must be written in exactly
    // the same form.
    std::string sent;
    std::function<bool(NetworkController&)> send;
    std::function<std::string(const EventData&)> decode;
};

// Builds an exchange for an event that carries one record as JSON. Sending and reading back both
// go by the event's route, so the code must have one with a content key.
template <typename Record>
Exchange Json(std::uint8_t code, int from, const Record& record) {
    const char* key = RouteOf(code)->contentKey;
    // The record is captured by value because callers pass temporaries and the send runs later,
    // once the whole list is built.
    return {code, from, ToJson(record), [code, record](NetworkController& n) { return ZQEventSender::Send(n, code, record); },
            [key](const EventData& e) {
                auto read = ReadEventRecord<Record>(e, key);
                // An unreadable record becomes a text that no record serializes to, so it shows up
                // as a mismatch in the final comparison instead of stopping the callback.
                return read ? ToJson(*read) : std::string("unreadable");
            }};
}

// Puts the three clients in one room before each test and records what reaches each of them. The
// tests differ only in what they send or change afterwards.
class RoomExchange : public OnlineFixture {
protected:
    // Declared before `all` and `frame`, which take the addresses of these members.
    NetworkController a, b, c;
    std::vector<NetworkController*> all{&a, &b, &c};
    Frame frame{{&a, &b, &c}, {}};
    std::vector<std::string> ids;
    // Serves both as the lobby's name and as the GAME_MODE property, so it must be declared before
    // `roomProps`.
    const std::string lobby = ZQ::ToString(ZQ::GameMode::Mineiro);
    // The full set, as members of the room see it. The lobby shows only the part named by
    // `CreatedRoomLobbyKeys`.
    const Properties roomProps = {{ZQRoomProperties::PASSWORD, ""},        {ZQRoomProperties::SETS_COUNT, 3},
                                  {ZQRoomProperties::DECK_TYPE, 1},        {ZQRoomProperties::IRON_HAND, 0},
                                  {ZQRoomProperties::TABLE, 1},            {ZQRoomProperties::GAME_MODE, lobby},
                                  {ZQRoomProperties::Room_Locked_State, 0},
                                  {ZQRoomProperties::DEALT_BY, ZQRoomProperties::DEALT_BY_PLAYER}};
    // Copied from Bia's lobby list before she joins the room, so it holds what an outsider sees.
    RoomInfo listedToGuest;
    // Per receiver, the code and read-back text of every event that passed the gate.
    std::vector<std::map<int, std::string>> accepted{3};
    // The braces give three empty lists, because 3 does not convert implicitly to an inner vector.
    // Unlike `accepted`, this keeps duplicates and arrival order.
    std::vector<std::vector<int>> arrived{3};  // every event code that arrived, gate or not
    // Empty until a test calls `BuildEveryExchange`. The receiving callback reads it at each
    // event, so it can be filled after `SetUp` has subscribed, but must be filled before anything
    // is sent.
    std::vector<Exchange> exchanges;

    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            PlayerProfile profile(0, NICKS[i], "truco_avatar_000" + std::to_string(i));
            // Set before connecting, so the profile is already in place when the client enters the
            // room.
            all[i]->SetPlayerCustomProperties(ZQPlayerProperties::PLAYER_PROFILE, profile.ToJson());
            ASSERT_TRUE(Connect(*all[i], frame, NICKS[i]));
            ASSERT_TRUE(JoinLobby(*all[i], frame, lobby));
            ids.push_back(all[i]->ServerControl().storedUserID);
        }
        Result created;
        a.MatchmakingControl().CreateRoom("mesa", 3, roomProps, ZQRoomProperties::CreatedRoomLobbyKeys(), created.Callback());
        // The answer goes to Ana and the listing to Bia, so both are awaited; the `at("mesa")`
        // that follows needs the listing.
        ASSERT_TRUE(frame.Until([&] { return created.calls > 0 && b.LobbyControl().cachedRoomList.count("mesa") == 1; }));
        listedToGuest = b.LobbyControl().cachedRoomList.at("mesa");
        for (auto* guest : {&b, &c}) {
            // A fresh result for each guest, otherwise Bia's answer would end the wait for Caio's.
            Result joined;
            guest->MatchmakingControl().JoinRoom("mesa", joined.Callback());
            ASSERT_TRUE(frame.Until([&] { return joined.calls > 0; }));
            ASSERT_TRUE(joined.ok);
        }
        // A guest's own join answer does not show that the others have seen it. Waiting until each
        // client's copy of the room counts three lets the tests look up any player on any client.
        ASSERT_TRUE(frame.Until([&] {
            return std::all_of(all.begin(), all.end(), [](auto* n) { return n->RoomControl().CurrentRoom()->PlayerCount() == 3; });
        }));
        for (int i = 0; i < 3; ++i) {
            auto* n = all[i];
            // `i` and `n` are captured by value since they belong to a loop that ends long before
            // the events come.
            n->RoomControl().onEventCallback.Add([this, i, n](const EventData& e) {
                // Noted before the filter runs, so an event that is dropped still leaves proof
                // that it arrived.
                arrived[i].push_back(e.Code);
                if (!ZQEventFilter::Accept(e, n->RoomControl().CurrentRoom())) return;
                // A second event with the same code overwrites the first text, so a duplicate
                // shows only in `arrived`.
                for (const auto& x : exchanges)
                    if (x.code == e.Code) accepted[i][e.Code] = x.decode(e);
            });
        }
    }

    // Turns the route's receiver group into client numbers. A new turn dealt by 0 goes to the
    // others, giving {1, 2}; a team change sent by 1 goes to the master, giving {0}.
    std::set<int> ReceiversOf(const Exchange& x) const {
        switch (RouteOf(x.code)->receivers) {
            case ReceiverGroup::Others: {
                std::set<int> others{0, 1, 2};
                others.erase(x.from);
                return others;
            }
            // Right only while Ana is still the master, so this cannot be used after the role has
            // moved.
            case ReceiverGroup::MasterClient: return {0};
            default: return {0, 1, 2};
        }
    }

    // A match caught after one move, deep enough to send nested sets, turns, rounds and hands
    // through the JSON. Its parts agree: one movement made, seat 0's queen on the table and seat 1
    // to play.
    ZQ_DealerSendMatchUpdateRequest MatchUpdate() const {
        ZQ_DealerSendMatchUpdateRequest u;
        u.netPlayerId = ids[2];
        u.gameState = ZQ::GameLogicState::WaitingPlayerMove;
        u.vira = Card("4", u'S');
        u.currentPlayerTurn = 1;
        u.playersMovements = 1;
        auto set = std::make_shared<ZQ::GameSet>();
        auto turn = std::make_shared<ZQ::Turn>();
        auto round = std::make_shared<ZQ::Round>();
        round->_vira = u.vira;
        round->_roundCards = {{0, Card("Q", u'H')}};
        turn->_rounds = {round};
        turn->_trucoPoints = {1, 3, 6, 9, 12};
        set->_turns = {turn};
        u.gameMatch._sets = {set};
        u.playersReady = {{0, ids[0], "deal:1"}, {1, ids[1], "deal:1"}};
        for (int seat = 0; seat < 2; ++seat) {
            ZQ::SavedPlayerData d;
            d.seatId = seat;
            d.hand._cards = {Card("A", u'D')};
            // Seat 0 has the queen that the round also records; seat 1 gets an empty card because
            // it has not played yet.
            d.tableCard = seat == 0 ? Card("Q", u'H') : Card();
            d.isMyTurn = seat == 1;
            // 2.5 is exact in binary, so rounding cannot make the text differ after the round
            // trip.
            d.elapsedMoveTime = 2.5f;
            u.savedPlayerData.push_back(d);
        }
        return u;
    }

    // Needs `ids` from `SetUp`. Senders are chosen to pass the filter: the new turn comes from the
    // master, and a played card carries its sender's own user ID.
    void BuildEveryExchange() {
        const std::string changeTeam = "team 1 by " + ids[1];
        exchanges.push_back({C::EvtRoomChangeTeam, 1, changeTeam,
                             [this](NetworkController& n) { return ZQEventSender::SendChangeTeam(n, 1, ids[1]); },
                             [](const EventData& e) {
                                 // A missing field falls back to -1 or an empty text, which cannot
                                 // match the text sent, so the loss is reported rather than
                                 // thrown.
                                 return "team " + std::to_string(e.CustomData.value("KR_CT_TN", -1)) + " by " +
                                        e.CustomData.value("KR_CT_P", std::string());
                             }});
        // This event carries no record, so the receiver must find an empty object, which dumps as
        // "{}".
        exchanges.push_back({C::EvtRoomStartGame, 0, "{}", [](NetworkController& n) { return ZQEventSender::SendStartGame(n); },
                             [](const EventData& e) { return e.CustomData.dump(); }});
        exchanges.push_back(Json(C::EvtGamePlayerReady, 2, ZQ_ReadyRequest{-1, ids[2], "load"}));
        exchanges.push_back(Json(C::EvtGameSetup, 1, RoomTeamListProp{{ids[0], ids[2]}, {ids[1]}}));
        // The accented name also takes text beyond ASCII through the round trip.
        exchanges.push_back(Json(C::EvtBotReplacePlayer, 0, ZQ_BotSetupRequest{1, PlayerProfile(0, "Bot Zé", "truco_avatar_0007")}));
        exchanges.push_back(Json(C::EvtPlayerReplaceBot, 0, ZQ_PlayerReplaceBotRequest{1, ids[1]}));
        exchanges.push_back(Json(C::EvtPlayerIsAway, 1, ZQ_PlayerIsAwayRequest{1, ids[1]}));
        exchanges.push_back(Json(C::EvtDealerPlayerJoiningAskForMatchUpdate, 2, ZQ_DealerAskForMatchUpdateRequest{ids[2], 0}));
        exchanges.push_back(Json(C::EvtDealerServerSendMatchUpdate, 0, MatchUpdate()));
        exchanges.push_back(Json(C::EvtDealerNotifyMasterMatchUpdated, 2, ZQ_DealerAskForMatchUpdateRequest{ids[2], 0}));
        exchanges.push_back(Json(C::EvtDealerNewSet, 0, ZQ_DealerStartNewSetMessageRequest{true, 1}));
        exchanges.push_back(Json(C::EvtDealerNewTurn, 0,
                                 ZQ_DealerStartTurnMessageRequest{2, {Card("5", u'C'), Card("K", u'D')},
                                                                  {{0, {Card("A", u'S')}}, {1, {Card("3", u'H')}}, {2, {Card("2", u'C')}}},
                                                                  Card("J", u'S'), 3, {}, -1, ""}));
        exchanges.push_back(Json(C::EvtDealerPlayerUseCard, 1, ZQ_DealerPlayerUseCardRequest{ids[1], 1, Card("3", u'H'), true, "", "", ""}));
        exchanges.push_back(Json(C::EvtDealerPlayerHandOf11Response, 2, ZQ_DealerPlayerHandOfElevenRequest{2, ZQ::HandOfElevenResponse::Accept, ""}));
        exchanges.push_back(Json(C::EvtDealerPlayerSkipTurn, 1, ZQ_DealerPlayerSkipTurnRequest{1, ""}));
        exchanges.push_back(Json(C::EvtDealerPlayerAskTruco, 2, ZQ_DealerPlayerAskTrucoRequest{2, ""}));
        exchanges.push_back(Json(C::EvtDealerPlayerTrucoChallengeResponse, 1, ZQ_DealerPlayerTrucoChallengeRequest{1, ZQ::TrucoResponse::Raise, ""}));
        // The three timeouts share one record type and differ by code and seat, so a mix-up
        // between them would show in the text.
        exchanges.push_back(Json(C::EvtDealerPlayerMoveTimeout, 0, ZQ_DealerPlayerTimeoutRequest{ids[0], 2, ""}));
        exchanges.push_back(Json(C::EvtDealerPlayerTrucoChallengeTimeout, 0, ZQ_DealerPlayerTimeoutRequest{ids[0], 1, ""}));
        exchanges.push_back(Json(C::EvtDealerPlayerHandOf11ChallengeTimeout, 0, ZQ_DealerPlayerTimeoutRequest{ids[0], 0, ""}));
        exchanges.push_back(Json(C::EvtPlayerSendSignal, 2,
                                 ZQ_PlayerSignalsRequest{2, ids[2], ZQ::SignalsMinigame(ZQ::Signals::Three, ZQ::SignalMinigameResult::Good)}));
    }
};

TEST_F(RoomExchange, PlayersMeetInTheLobbyOfTheirFormAndSeeEachOthersProperties) {
    // The lobby lists only the keys the room exposes.
    Properties listed = listedToGuest.CustomProperties;
    // The size is compared first because `listed[key]` would add a missing key. Equal size and
    // equal values together rule out extra properties.
    EXPECT_EQ(listed.size(), ZQRoomProperties::CreatedRoomLobbyKeys().size());
    for (const auto& key : ZQRoomProperties::CreatedRoomLobbyKeys()) EXPECT_EQ(listed[key], roomProps[key]) << key;
    EXPECT_FALSE(listed.contains(ZQRoomProperties::GAME_MODE));
    EXPECT_EQ(listedToGuest.MaxPlayers, 3);

    for (auto* n : all) {
        const Room* room = n->RoomControl().CurrentRoom();
        EXPECT_TRUE(SameTable(room->CustomProperties, roomProps));
        for (int i = 0; i < 3; ++i) {
            const Player* p = ZQEventFilter::FindPlayerByUserId(*room, ids[i]);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->NickName, NICKS[i]);
            EXPECT_EQ(p->IsMasterClient, i == 0);
            auto profile = PlayerProfile::FromJson(p->CustomProperties.value(ZQPlayerProperties::PLAYER_PROFILE, std::string()));
            ASSERT_TRUE(profile.has_value());
            EXPECT_EQ(profile->NickName(), NICKS[i]);
            EXPECT_EQ(profile->Avatar(), "truco_avatar_000" + std::to_string(i));
        }
    }

    // A player's status and the master's team lists reach every member.
    std::vector<RoomTeamListProp> teamsSeen;
    // Only the two guests subscribe, each adding one entry, so two entries mean both have heard.
    // Their order does not matter, as both are compared with the same lists.
    for (auto* n : {&b, &c})
        n->RoomControl().onRoomPropertiesUpdated.Add([&](const Properties& changed) {
            if (auto teams = ZQ::Core::FromJson<RoomTeamListProp>(changed.value(ZQRoomProperties::TEAMS_LIST, std::string())))
                teamsSeen.push_back(*teams);
        });
    const RoomTeamListProp teams{{ids[0], ids[2]}, {ids[1]}};
    // Starts before the changes are made, so the lines they cause are captured.
    ZQ::Core::LogCapture log;
    ASSERT_TRUE(b.SetPlayerCustomProperties(ZQPlayerProperties::STATUS, ZQPlayerProperties::STATUS_IN_ROOM));
    ASSERT_TRUE(a.Client().OpSetRoomProperties({{ZQRoomProperties::TEAMS_LIST, ToJson(teams)}}));
    auto statusSeenBy = [&](NetworkController& n) {
        const Player* bia = ZQEventFilter::FindPlayerByUserId(*n.RoomControl().CurrentRoom(), ids[1]);
        return bia && bia->CustomProperties.value(ZQPlayerProperties::STATUS, std::string()) == ZQPlayerProperties::STATUS_IN_ROOM;
    };
    // The status and the team lists come from different clients, so no order between them is
    // assumed and both are awaited.
    ASSERT_TRUE(frame.Until([&] { return teamsSeen.size() == 2 && statusSeenBy(a) && statusSeenBy(c); }));
    EXPECT_EQ(teamsSeen[0], teams);
    EXPECT_EQ(teamsSeen[1], teams);
    EXPECT_TRUE(log.Contains("OnPlayerPropertiesUpdate -> Bia"));
    EXPECT_TRUE(log.Contains("Prop Changed -> Status : In Room"));
    EXPECT_TRUE(log.Contains("Prop Changed -> Teams : " + ToJson(teams)));
}

TEST_F(RoomExchange, EveryEventReachesItsReceiverGroupReadBackIntoItsRecord) {
    BuildEveryExchange();
    // Guards against an event being lost from the list; adding one to `BuildEveryExchange` means
    // raising this number.
    ASSERT_EQ(exchanges.size(), 21u);
    std::vector<std::map<int, std::string>> expected(3);
    for (const auto& x : exchanges) {
        ASSERT_TRUE(x.send(*all[x.from])) << int(x.code);
        for (int r : ReceiversOf(x)) expected[r][x.code] = x.sent;
    }
    ASSERT_TRUE(frame.Until([&] {
        // Waits on counts, not contents, so a wrong text ends the wait and is shown by the
        // comparison below instead of as a timeout.
        for (int i = 0; i < 3; ++i)
            if (accepted[i].size() < expected[i].size()) return false;
        return true;
    }));
    frame.For(100);  // nothing more may come: no event to a member outside its group
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(accepted[i], expected[i]) << NICKS[i];
        // The maps cannot show an event delivered twice or one the filter refused; this count can.
        EXPECT_EQ(arrived[i].size(), expected[i].size()) << NICKS[i];
    }
    // Spot checks of the groups: the new turn skips the master that dealt it, only the master
    // hears the team change, and the sender of an event to All hears its own.
    EXPECT_FALSE(accepted[0].count(C::EvtDealerNewTurn));
    EXPECT_FALSE(accepted[1].count(C::EvtRoomChangeTeam));
    EXPECT_TRUE(accepted[1].count(C::EvtDealerPlayerUseCard));
}

TEST_F(RoomExchange, ForgedMasterOnlyAndForeignEventsAreDroppedOnArrival) {
    // Nothing from the list is sent here, but the callback needs its decoders: without them even
    // the honest event would never be put in `accepted`.
    BuildEveryExchange();
    ZQ::Core::LogCapture log;
    // Bia claims to be Ana, deals as if she were the master, and sends a code that is not ours;
    // then one honest event, which arrives after the others since one sender's events keep order.
    ASSERT_TRUE(ZQEventSender::Send(b, C::EvtDealerPlayerUseCard, ZQ_DealerPlayerUseCardRequest{ids[0], 0, Card("A", u'S'), false, "", "", ""}));
    // A default record is enough, since the event is refused for who sent it and not for what it
    // holds.
    ASSERT_TRUE(ZQEventSender::Send(b, C::EvtDealerNewTurn, ZQ_DealerStartTurnMessageRequest{}));
    ASSERT_TRUE(b.SendEvent(99, {{"KD_PUC", "{}"}}, {ReceiverGroup::All}));
    ASSERT_TRUE(ZQEventSender::Send(b, C::EvtDealerPlayerSkipTurn, ZQ_DealerPlayerSkipTurnRequest{1, ""}));
    // A seat action goes to All: its sender hears it too, and applies it in the room's order.
    ASSERT_TRUE(frame.Until([&] {
        for (int i = 0; i < 3; ++i)
            if (!accepted[i].count(C::EvtDealerPlayerSkipTurn)) return false;
        return true;
    }));
    for (int i = 0; i < 3; ++i) {
        const std::map<int, std::string> onlyHonest{{C::EvtDealerPlayerSkipTurn, R"({"playerID":1,"at":""})"}};
        EXPECT_EQ(accepted[i], onlyHonest) << NICKS[i];
    }
    // In the order sent: the forged card, the deal, the foreign code and the honest skip. Only
    // Ana's list is checked in full because the deal goes to the others, so Bia never receives her
    // own.
    EXPECT_EQ(arrived[0], (std::vector<int>{13, 12, 99, 15}));  // they did arrive; the gate stopped them
    EXPECT_TRUE(log.Contains(ZQ::Core::LogLevel::Warning, "Dropped event 13: the sender it claims is not Bia"));
    EXPECT_TRUE(log.Contains(ZQ::Core::LogLevel::Warning, "Dropped event 12: Bia is not the master client"));
}

TEST_F(RoomExchange, MembershipAndMasterChangesReachEverySubscriberInOrderUntilRemoved) {
    std::vector<std::string> seenByBia, leftSeenByAna;
    auto first = b.RoomControl().onMasterSwitched.Add([&](const Player& p) { seenByBia.push_back("first:" + p.NickName); });
    auto second = b.RoomControl().onMasterSwitched.Add([&](const Player& p) { seenByBia.push_back("second:" + p.NickName); });
    a.RoomControl().onPlayerLeftRoom.Add([&](const Player& p) { leftSeenByAna.push_back(p.NickName); });
    ZQ::Core::LogCapture log;

    const Player* caio = ZQEventFilter::FindPlayerByUserId(*a.RoomControl().CurrentRoom(), ids[2]);
    ASSERT_TRUE(a.RoomControl().SetPlayerAsNewMaster(*caio));
    // One switch calls both subscribers, hence two entries.
    ASSERT_TRUE(frame.Until([&] { return seenByBia.size() == 2; }));
    EXPECT_EQ(seenByBia, (std::vector<std::string>{"first:Caio", "second:Caio"}));
    EXPECT_TRUE(log.Contains("OnMasterClientSwitched -> Caio"));

    // Once a subscriber removes itself it hears nothing more; the master leaving hands the role on.
    b.RoomControl().onMasterSwitched.Remove(second);
    Result left;
    c.RoomControl().LeaveRoom(false, left.Callback());
    // The third entry comes from the first subscriber alone. Had the second stayed subscribed,
    // Ana's promotion would add two entries, making four.
    ASSERT_TRUE(frame.Until([&] { return left.calls > 0 && seenByBia.size() == 3 && leftSeenByAna.size() == 1; }));
    EXPECT_EQ(seenByBia.back(), "first:Ana");
    EXPECT_EQ(leftSeenByAna, std::vector<std::string>{"Caio"});
    EXPECT_TRUE(log.Contains("OnPlayerLeftRoom -> Caio"));
    b.RoomControl().onMasterSwitched.Remove(first);
}

}  // namespace
}  // namespace OnlineTest
