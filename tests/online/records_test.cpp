// The wire records of an online match: exact texts, every record written, read back and equal,
// absent members keeping their defaults, unknown members ignored, and a whole match in mid-turn.
#include <gtest/gtest.h>

#include "chat/controller/chat_message.h"
#include "online/messages/room_team_list_prop.h"
#include "online/messages/zq_dealer_requests.h"
#include "online/messages/zq_event_envelope.h"
#include "online/messages/zq_event_routes.h"
#include "online/messages/zq_events_code.h"
#include "online/messages/zq_events_keys.h"
#include "online/messages/zq_player_requests.h"

namespace {

using namespace ZQ::Multiplayer::Messages;
using ZQ::Card;
using ZQ::Core::FromJson;
using ZQ::Core::Json;
using ZQ::Core::OrderedJson;
using ZQ::Core::ToJson;

// Gives the names of the top-level members in the order the text has them; members of nested
// objects are not listed. It parses into OrderedJson because a plain Json sorts its names and
// would hide a changed order.
std::vector<std::string> Keys(const std::string& text) {
    std::vector<std::string> keys;
    OrderedJson j = OrderedJson::parse(text);
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    return keys;
}

// Written, read back, written again: the same text; and the members in the given order.
template <typename T>
void ExpectRoundTrip(const T& record, const std::vector<std::string>& members) {
    // Texts are compared instead of records, so T needs no equality operator. A member the reader
    // drops comes back as its default and shows only if the sample holds another value there. A
    // member the writer drops is missing from both texts alike, and only the list of names catches
    // it.
    std::string text = ToJson(record);
    auto back = FromJson<T>(text);
    // Must come before the dereference below. In a helper, ASSERT leaves only the helper: the
    // calling test goes on with its next record.
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(ToJson(*back), text);
    EXPECT_EQ(Keys(text), members) << text;
}

// An empty object gives the defaults; an unknown member beside a known one changes nothing else.
template <typename T>
void ExpectDefaultsAndUnknownIgnored(const T& record) {
    // The defaults are those of T{}, so a reader that put in its own value for an absent member
    // would differ here.
    auto empty = FromJson<T>("{}");
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(ToJson(*empty), ToJson(T{}));
    // A plain Json does not keep the writer's order, so the record is also read from members in
    // another order than ToJson gives them.
    Json j = Json::parse(ToJson(record));
    j["notAMember"] = Json::array({1, 2});
    auto withUnknown = FromJson<T>(j.dump());
    ASSERT_TRUE(withUnknown.has_value());
    EXPECT_EQ(ToJson(*withUnknown), ToJson(record));
}

// The name is the suit followed by the value, so Card("10", u'S') is "S10", although the
// constructor takes the value first. An empty card has three empty strings, while a hidden one is
// a card of its own, "#0", and so the two stay distinct on the wire.
TEST(OnlineCard, TravelsWithItsNameValueAndOneCharacterSuit) {
    EXPECT_EQ(ToJson(Card("10", u'S')), R"({"name":"S10","value":"10","suit":"S"})");
    EXPECT_EQ(ToJson(Card::Hidden()), R"({"name":"#0","value":"0","suit":"#"})");
    EXPECT_EQ(ToJson(Card()), R"({"name":"","value":"","suit":""})");

    struct Case {
        const char* text;
        Card expected;
    };
    // Reading never fails on these texts: what can't be used is left empty. 4294967364 is 2^32 +
    // 68, so cutting it to 32 bits would give 68, the 'D' of the case further up. 55296 is 0xD800,
    // the first UTF-16 surrogate, which means nothing without its second half. With only a name,
    // "C7", the first character becomes the suit and the rest the value.
    const Case cases[] = {
        {R"({"name":"HK","value":"K","suit":"H"})", Card("K", u'H')},
        {R"({"name":"","value":"","suit":""})", Card()},
        {R"({"value":"A","suit":68})", Card("A", u'D')},  // the suit as its character code
        {R"({"name":"C7"})", Card("7", u'C')},            // only the name
        {R"({"value":3,"suit":5.5})", Card()},            // wrong types: nothing usable
        {R"({"value":"A","suit":4294967364})", Card("A", 0)},  // a code beyond any character, not 68 cut short
        {R"({"value":"A","suit":1e300})", Card("A", 0)},        // as with no suit at all
        {R"({"value":"A","suit":55296})", Card("A", 0)},        // half a character is no suit either
        {R"({"value":"A","suit":"\u00e9"})", Card("A", u'\u00e9')},
        {R"({})", Card()},
    };
    // get throws when a conversion does, so a reader that threw on one of these texts would fail
    // the test as well.
    for (const auto& c : cases) {
        Card read = Json::parse(c.text).get<Card>();
        EXPECT_EQ(read, c.expected) << c.text;
        // Whatever was read can be sent on: written, it reads back as itself.
        EXPECT_EQ(Json::parse(ToJson(read)).get<Card>(), read) << c.text;
    }
}

// These texts are what travels between clients, so they are spelled out instead of being built
// from the code. Enums go as their numbers: TrucoResponse::Raise as 2, TeamsName::B as 1.
// Reordering the values of such an enum changes the wire.
TEST(OnlineRecords, ExactTextsOfSmallRecordsAndTheirEnvelope) {
    EXPECT_EQ(ToJson(ZQ_DealerPlayerSkipTurnRequest{2, "m:1:1:0"}), R"({"playerID":2,"at":"m:1:1:0"})");
    // The envelope is an object with one member, the event's key, whose value is the record's text
    // as a string, not a nested object. That is why the quotes inside are escaped, and why a
    // reader has to parse twice.
    auto content = MakeEventContent(ZQEventsKeys::KeyDealerPlayerSkipTurn, ZQ_DealerPlayerSkipTurnRequest{2, ""});
    EXPECT_EQ(content.dump(), R"({"KD_PST":"{\"playerID\":2,\"at\":\"\"}"})");

    EXPECT_EQ(ToJson(ZQ_ReadyRequest{-1, "u1", "load"}), R"({"seatID":-1,"netUserID":"u1","step":"load"})");
    EXPECT_EQ(ToJson(ZQ_DealerPlayerTrucoChallengeRequest{3, ZQ::TrucoResponse::Raise, "t:4:1"}), R"({"playerID":3,"trucoResponse":2,"at":"t:4:1"})");
    ZQ_BotSetupRequest bot{1, ZQ::QuilloTruco::Data::PlayerProfile(7, "Bot", "avatar-3")};
    EXPECT_EQ(ToJson(bot),
              R"({"playerToReplace":1,"profile":{"_userId":7,"_nickName":"Bot","_avatar":"avatar-3","_customProfile":false}})");
    EXPECT_EQ(ToJson(ZQ::Chat::ChatMessage{"Ana", "oi", ZQ::TeamsName::B, true}),
              R"({"sender":"Ana","message":"oi","senderTeam":1,"notify":true})");
}

// ReadEventRecord gives an empty optional instead of throwing, whether the key is absent or its
// value can't be read as a record.
TEST(OnlineRecords, ReadingAnEventSkipsMissingEntriesAndTextsThatAreNotRecords) {
    Norvane::Multiplayer::EventData e;
    // The text leaves out "at", which does not stop the record from being read.
    e.CustomData = {{"KD_PST", R"({"playerID":4})"}};
    ASSERT_TRUE(ReadEventRecord<ZQ_DealerPlayerSkipTurnRequest>(e, "KD_PST").has_value());
    EXPECT_EQ(ReadEventRecord<ZQ_DealerPlayerSkipTurnRequest>(e, "KD_PST")->playerID, 4);
    EXPECT_FALSE(ReadEventRecord<ZQ_DealerPlayerSkipTurnRequest>(e, "KD_PAT").has_value());
    // Three ways to fail, one at each stage: a value that is not a string, a string that is not
    // JSON, and JSON that is not an object.
    for (Json bad : {Json{{"KD_PST", 4}}, Json{{"KD_PST", "not json"}}, Json{{"KD_PST", "[1]"}}}) {
        e.CustomData = bad;
        EXPECT_FALSE(ReadEventRecord<ZQ_DealerPlayerSkipTurnRequest>(e, "KD_PST").has_value()) << bad.dump();
    }
}

// The names are the wire's spelling and differ between records, "playerID" in one and
// "playerSeatId" in another. Each is fixed here as it stands, "isHided" included, and making them
// uniform would change the format.
TEST(OnlineRecords, EveryRequestRecordRoundTripsInItsMemberOrder) {
    using ZQ::QuilloTruco::Data::PlayerProfile;
    ZQ::SignalsMinigame signal(ZQ::Signals::Three, ZQ::SignalMinigameResult::Good);

    ExpectRoundTrip(ZQ_ReadyRequest{2, "u2", "deal:3"}, {"seatID", "netUserID", "step"});
    // The "é" takes two bytes in UTF-8, so this also covers a name outside ASCII.
    ExpectRoundTrip(ZQ_BotSetupRequest{3, PlayerProfile(9, "Zé", "a1")}, {"playerToReplace", "profile"});
    ExpectRoundTrip(ZQ_PlayerReplaceBotRequest{3, "u3"}, {"playerToReplace", "netPlayerId"});
    ExpectRoundTrip(ZQ_PlayerIsAwayRequest{1, "u1"}, {"playerSeatId", "netPlayerId"});
    ExpectRoundTrip(ZQ_DealerAskForMatchUpdateRequest{"u4", 7}, {"netPlayerId", "progress"});
    ExpectRoundTrip(ZQ_DealerStartNewSetMessageRequest{true, 1}, {"updateSet", "set"});
    // The lists inside hold one entry or more, and the hands differ in length, one card for seat 0
    // and two for seat 1, so an entry lost or moved between seats changes the text.
    ExpectRoundTrip(ZQ_DealerStartTurnMessageRequest{1, {Card("4", u'C'), Card("J", u'D')},
                                                     {{0, {Card("A", u'S')}}, {1, {Card("7", u'H'), Card("3", u'C')}}},
                                                     Card("Q", u'H'), 4, {{1, {"c1"}, {Card("7", u'H')}, {"n1"}}}, -1, ""},
                    {"playerToStart", "shuffledDeck", "playerCardList", "vira", "dealId", "proofs", "voidDeal", "deckCommitment"});
    ExpectRoundTrip(ZQ_DealerPlayerUseCardRequest{"u5", 2, Card("K", u'S'), true, "m:2:1:0", "c", "n"},
                    {"netPlayerId", "playerID", "card", "isHided", "at", "proof", "nonce"});
    ExpectRoundTrip(ZQ_DealerPlayerHandOfElevenRequest{1, ZQ::HandOfElevenResponse::Accept, "h:2"}, {"playerID", "response", "at"});
    ExpectRoundTrip(ZQ_DealerPlayerSkipTurnRequest{5, "m:1:1:0"}, {"playerID", "at"});
    ExpectRoundTrip(ZQ_DealerPlayerAskTrucoRequest{4, "m:1:1:0"}, {"playerID", "at"});
    ExpectRoundTrip(ZQ_DealerPlayerTrucoChallengeRequest{3, ZQ::TrucoResponse::Accept, "t:1:1"}, {"playerID", "trucoResponse", "at"});
    // Here the string id goes as "userID", where the records above call it "netPlayerId".
    ExpectRoundTrip(ZQ_DealerPlayerTimeoutRequest{"m1", 2, "m:1:1:0"}, {"userID", "playerID", "at"});
    ExpectRoundTrip(ZQ_PlayerSignalsRequest{2, "u2", signal}, {"playerSeatId", "netPlayerId", "signalMinigameResult"});
    ExpectRoundTrip(ZQ_DealerRevealDeckRequest{3, {Card("4", u'C'), Card("J", u'D')}, "s1"}, {"dealId", "deck", "salt"});
    ExpectRoundTrip(RoomTeamListProp{{"a", "b"}, {"c"}}, {"teamA", "teamB"});
    ExpectRoundTrip(PlayerReady{0, "u0", "end:1:1:0"}, {"seatID", "netUserID", "step"});
    ExpectRoundTrip(DealerStartTurnPlayerCardList{3, {Card("2", u'D')}}, {"playerId", "cards"});
    // Markup in a message is plain text to the record: it comes back character for character.
    ExpectRoundTrip(ZQ::Chat::ChatMessage{"Ana", "<b>x</b>", ZQ::TeamsName::A, false}, {"sender", "message", "senderTeam", "notify"});

    // These samples hold values other than the defaults, so a member lost beside the unknown one
    // shows in the comparison of texts.
    ExpectDefaultsAndUnknownIgnored(ZQ_DealerPlayerUseCardRequest{"u5", 2, Card("K", u'S'), true, "m:1:2:1", "c", "n"});
    ExpectDefaultsAndUnknownIgnored(ZQ_PlayerSignalsRequest{2, "u2", signal});
    ExpectDefaultsAndUnknownIgnored(ZQ_BotSetupRequest{3, PlayerProfile(9, "Zé", "a1")});
    ExpectDefaultsAndUnknownIgnored(
        ZQ_DealerStartTurnMessageRequest{1, {Card("4", u'C')}, {{0, {Card("A", u'S')}}}, Card("Q", u'H'), 2, {{0, {"c"}, {}, {}}}, -1, ""});
    ExpectDefaultsAndUnknownIgnored(RoomTeamListProp{{"a"}, {"b"}});
    ExpectDefaultsAndUnknownIgnored(ZQ_ReadyRequest{4, "u4", "deal:1"});
    ExpectDefaultsAndUnknownIgnored(ZQ_DealerPlayerTimeoutRequest{"m1", 2, "t:1:1"});
    ExpectDefaultsAndUnknownIgnored(ZQ::Chat::ChatMessage{"Ana", "oi", ZQ::TeamsName::B, true});
}

// Keys sees only the top level, so each nested type has a case of its own. Default values are
// enough, as only the names and their order are compared. Some types write their names with a
// leading underscore and others without, and both spellings are part of the format.
TEST(OnlineRecords, MatchModelRecordsKeepTheirMemberOrder) {
    using namespace ZQ;
    auto turn = std::make_shared<Turn>();
    turn->_rounds = {std::make_shared<Round>()};
    auto set = std::make_shared<GameSet>();
    set->_turns = {turn};
    Match match;
    match._sets = {set};
    SavedPlayerData seat;
    const std::vector<std::pair<OrderedJson, std::vector<std::string>>> cases = {
        {OrderedJson(match), {"_sets", "_currentSet"}},
        {OrderedJson(*set), {"_isSetCompleted", "_teamAScore", "_teamBScore", "_turns"}},
        {OrderedJson(*turn),
         {"_turnIsCompleted", "_turnPoints", "_teamAPoints", "_teamBPoints", "_rounds", "_trucoState", "_trucoPointIndex", "_trucoPoints"}},
        {OrderedJson(Round{}), {"_vira", "_result", "_roundCards"}},
        {OrderedJson(RoundCard{}), {"_playerSeatId", "_card"}},
        {OrderedJson(Hand{}), {"_cards"}},
        {OrderedJson(PlayerTrucoResponse{}), {"playerSeatId", "response"}},
        {OrderedJson(PlayerHandOfElevenResponse{}), {"playerSeatId", "response"}},
        {OrderedJson(SignalsMinigame{}), {"signal", "result"}},
        {OrderedJson(seat), {"seatId", "hand", "tableCard", "tableCardIsVisible", "isMyTurn", "currentAction", "elapsedMoveTime"}},
        {OrderedJson(QuilloTruco::Data::PlayerProfile{}), {"_userId", "_nickName", "_avatar", "_customProfile"}},
    };
    for (const auto& [json, members] : cases) EXPECT_EQ(Keys(json.dump()), members) << json.dump();
}

// A match in the middle of a turn: the second set running, its second turn with one round decided
// and the next half played, a truco asked by team A.
ZQ_DealerSendMatchUpdateRequest MidTurnUpdate() {
    using namespace ZQ;
    // Indexes count from 0: _currentSet 1 is _sets[1], the only set given turns, and currentRound
    // 1 is the second entry of that turn's _rounds. The tests below look up single values by these
    // positions, so a change here has to be followed there.
    ZQ_DealerSendMatchUpdateRequest u;
    u.netPlayerId = "returning";
    u.gameState = GameLogicState::WaitingTrucoAnswers;
    u.vira = Card("5", u'H');
    u.playerToStart = 1;
    u.currentPlayerTurn = 3;
    u.playersMovements = 2;
    u.currentRound = 1;
    u.gameMatch._currentSet = 1;
    // Gives 12 to 7 for the completed set, then 1 to 0 and 2 to 0. Team A's score differs in each,
    // so sets that came back in another order would show.
    for (int s = 0; s < 3; ++s) {
        auto set = std::make_shared<GameSet>();
        set->_isSetCompleted = s == 0;
        set->_teamAScore = s == 0 ? 12 : s;
        set->_teamBScore = s == 0 ? 7 : 0;
        u.gameMatch._sets.push_back(set);
    }
    // The set is held by a shared pointer, so turns added through this reference land in the match
    // itself.
    auto& current = *u.gameMatch._sets[1];
    // Turn 0 is completed, worth 1 point, which team A has. Turn 1 is open and worth 3, which
    // agrees with _trucoPointIndex 1 set below: _trucoPoints[1] is 3.
    for (int t = 0; t < 2; ++t) {
        auto turn = std::make_shared<Turn>();
        turn->_turnIsCompleted = t == 0;
        turn->_turnPoints = t == 0 ? 1 : 3;
        turn->_teamAPoints = t == 0 ? 1 : 0;
        turn->_trucoPoints = {1, 3, 6, 9, 12};
        current._turns.push_back(turn);
    }
    auto& turn = *current._turns[1];
    turn._trucoState = TrucoState::TeamA_Asked;
    turn._trucoPointIndex = 1;
    auto first = std::make_shared<Round>();
    first->_vira = Card("5", u'H');
    first->_result = RoundResult::TeamB;
    // The cards stand in a sequence that is not seat order: 1, 3, 0, 2. Each entry names its seat,
    // so index 3 is seat 2's hidden card, and the list must keep its order on the trip.
    first->_roundCards = {{1, Card("3", u'C')}, {3, Card("K", u'D')}, {0, Card("Q", u'S')}, {2, Card::Hidden()}};
    auto second = std::make_shared<Round>();
    second->_vira = Card("5", u'H');
    // Two cards, in agreement with playersMovements 2 above.
    second->_roundCards = {{1, Card("6", u'C')}, {2, Card("J", u'H')}};
    turn._rounds = {first, second};
    // Seat 2 asks, and seats 1 and 3 are challenged and have each answered differently. The hand
    // of eleven list gets an entry too, so that no list of answers is empty and a dropped one
    // shows.
    u.challengingPlayerSeatId = 2;
    u.trucoChallengeResponses = {{1, TrucoResponse::Accept}, {3, TrucoResponse::Raise}};
    u.playersSeatIdBeingChallenged = {1, 3};
    u.handOfElevenChallengeResponses = {{0, HandOfElevenResponse::Accept}};
    u.playersReady = {{0, "a", "end:4:2:1"}, {1, "b", "end:4:2:1"}};
    u.state.dealId = 4;
    u.state.challengeCount = 2;
    u.state.turnInProgress = true;
    u.state.readyStep = "";
    // After the seat come online and bot: seat 0 is a player who is online, seat 1 a bot that is
    // not.
    u.state.seats = {{0, true, false, "Ana", "a0"}, {1, false, true, "Bot", "b1"}};
    // Seat 1's proof has a commitment but no cards or nonces, to show that empty lists inside a
    // filled record come back empty.
    u.state.proofs = {{0, {"c0", "c1"}, {Card("A", u'S'), Card("2", u'D')}, {"n0", "n1"}}, {1, {"c2"}, {}, {}}};
    // The seats differ so that a mix-up shows: the second card runs from 2 for seat 0 to 5 for
    // seat 3, only seats 0 and 1 have a card on the table, and only seat 1's is visible. The turn
    // is seat 3's, as currentPlayerTurn says. The times are multiples of 1.25, which a float holds
    // exactly, up to 3.75.
    for (int seat = 0; seat < 4; ++seat) {
        SavedPlayerData d;
        d.seatId = seat;
        d.hand._cards = {Card("A", u'S'), Card(std::to_string(seat + 2), u'D')};
        d.tableCard = seat < 2 ? Card("7", u'C') : Card();
        d.tableCardIsVisible = seat == 1;
        d.isMyTurn = seat == 3;
        d.currentAction = seat == 3 ? PlayerAction::Thinking_TrucoChallenge : PlayerAction::Idle;
        d.elapsedMoveTime = 1.25f * seat;
        u.savedPlayerData.push_back(d);
    }
    return u;
}

TEST(OnlineRecords, AWholeMatchInMidTurnSurvivesTheTripWithEveryField) {
    auto sent = MidTurnUpdate();
    std::string text = ToJson(sent);
    EXPECT_EQ(Keys(text), (std::vector<std::string>{"netPlayerId", "gameState", "vira", "playerToStart", "currentPlayerTurn",
                                                    "playersMovements", "currentRound", "gameMatch", "challengingPlayerSeatId",
                                                    "trucoChallengeResponses", "playersSeatIdBeingChallenged",
                                                    "handOfElevenChallengeResponses", "playersReady", "savedPlayerData", "state"}));
    auto got = FromJson<ZQ_DealerSendMatchUpdateRequest>(text);
    ASSERT_TRUE(got.has_value());
    // Equal texts prove that reading loses nothing that was written. A member the writer left out
    // would be missing from both, so the checks below compare single fields with the values
    // MidTurnUpdate set.
    EXPECT_EQ(ToJson(*got), text);

    EXPECT_EQ(got->gameState, ZQ::GameLogicState::WaitingTrucoAnswers);
    // The sizes are asserted before indexing, since [] on a vector does not check its range.
    ASSERT_EQ(got->gameMatch._sets.size(), 3u);
    EXPECT_EQ(got->gameMatch._currentSet, 1);
    EXPECT_TRUE(got->gameMatch._sets[0]->_isSetCompleted);
    EXPECT_EQ(got->gameMatch._sets[0]->_teamAScore, 12);
    const auto& turn = *got->gameMatch._sets[1]->_turns.at(1);
    EXPECT_EQ(turn._trucoState, ZQ::TrucoState::TeamA_Asked);
    EXPECT_EQ(turn._trucoPoints, (std::vector<int>{1, 3, 6, 9, 12}));
    EXPECT_EQ(turn._turnPoints, 3);
    ASSERT_EQ(turn._rounds.size(), 2u);
    EXPECT_EQ(turn._rounds[0]->_result, ZQ::RoundResult::TeamB);
    EXPECT_EQ(turn._rounds[0]->_roundCards[3]._card, Card::Hidden());
    EXPECT_EQ(turn._rounds[1]->_roundCards[1]._playerSeatId, 2);
    EXPECT_EQ(turn._rounds[1]->_roundCards[1]._card, Card("J", u'H'));
    EXPECT_EQ(got->trucoChallengeResponses[1].response, ZQ::TrucoResponse::Raise);
    // Compares whole entries with PlayerReady's own equality, the step included.
    EXPECT_EQ(got->playersReady, sent.playersReady);
    const auto& seat3 = got->savedPlayerData[3];
    EXPECT_EQ(seat3.currentAction, ZQ::PlayerAction::Thinking_TrucoChallenge);
    EXPECT_FLOAT_EQ(seat3.elapsedMoveTime, 3.75f);
    EXPECT_TRUE(seat3.tableCard.IsEmpty());  // no card on the table: an empty name
    EXPECT_EQ(seat3.hand._cards[1], Card("5", u'D'));
    EXPECT_TRUE(got->savedPlayerData[1].tableCardIsVisible);
    EXPECT_EQ(got->state.dealId, 4);
    EXPECT_EQ(got->state.challengeCount, 2);
    ASSERT_EQ(got->state.seats.size(), 2u);
    EXPECT_TRUE(got->state.seats[1].bot);
    EXPECT_FALSE(got->state.seats[1].online);
    ASSERT_EQ(got->state.proofs.size(), 2u);
    EXPECT_EQ(got->state.proofs[0].cards[1], Card("2", u'D'));
    EXPECT_TRUE(got->state.proofs[1].nonces.empty());
}

TEST(OnlineRecords, AMatchUpdateIgnoresUnknownMembersAtEveryDepth) {
    Json j = Json::parse(ToJson(MidTurnUpdate()));
    j["extra"] = true;
    // The path has to name entries MidTurnUpdate really fills, here the decided round of the
    // running turn: [] on a Json that isn't const adds a missing name instead of failing.
    j["gameMatch"]["_sets"][1]["_turns"][1]["_rounds"][0]["later"] = "x";
    j["savedPlayerData"][0]["hand"]["more"] = Json::object();
    auto got = FromJson<ZQ_DealerSendMatchUpdateRequest>(j.dump());
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(ToJson(*got), ToJson(MidTurnUpdate()));
    ExpectDefaultsAndUnknownIgnored(MidTurnUpdate());
}

TEST(OnlineRecords, AnUpdateWithoutChallengerAndWithMissingChildrenReadsAsNone) {
    ZQ_DealerSendMatchUpdateRequest none;
    none.netPlayerId = "x";
    auto got = FromJson<ZQ_DealerSendMatchUpdateRequest>(ToJson(none));
    ASSERT_TRUE(got.has_value());
    // No challenger is -1 and not 0, because 0 is a seat.
    EXPECT_EQ(got->challengingPlayerSeatId, -1);
    EXPECT_TRUE(got->playersSeatIdBeingChallenged.empty());
    // An empty list is written as [], neither left out nor null.
    EXPECT_EQ(Json::parse(ToJson(none))["playersSeatIdBeingChallenged"], Json::array());
    // Absent: still no challenger.
    EXPECT_EQ(FromJson<ZQ_DealerSendMatchUpdateRequest>(R"({"netPlayerId":"x"})")->challengingPlayerSeatId, -1);

    // A set the sender does not hold goes as a record of default values and reads back as one.
    ZQ::Match match;
    // One null pointer, not an empty list. Writing a default record in its place keeps the number
    // of sets, so _currentSet still points at the same set after the trip.
    match._sets = {nullptr};
    std::string text = ToJson(match);
    EXPECT_EQ(text, R"({"_sets":[{"_isSetCompleted":false,"_teamAScore":0,"_teamBScore":0,"_turns":[]}],"_currentSet":0})");
    ZQ::Match back = Json::parse(text).get<ZQ::Match>();
    ASSERT_EQ(back._sets.size(), 1u);
    ASSERT_NE(back._sets[0], nullptr);
    EXPECT_EQ(back._sets[0]->_teamAScore, 0);
}

TEST(OnlineRecords, TeamListsCountListAndRemoveFromTheFirstListHoldingTheId) {
    RoomTeamListProp teams{{"a1", "dup"}, {"b1", "dup", "b2"}};
    // Counts entries, not different ids: 2 + 3 = 5 with "dup" counted twice.
    EXPECT_EQ(teams.TotalPlayers(), 5);
    EXPECT_EQ(teams.GetAllPlayers(), (std::vector<std::string>{"a1", "dup", "b1", "dup", "b2"}));
    // A call removes one entry and looks in teamA first, so teamB keeps its "dup" until the second
    // call. An id in neither list gives false and changes nothing, which leaves 5 - 2 = 3.
    EXPECT_TRUE(teams.RemovePlayer("dup"));
    EXPECT_EQ(teams.teamA, (std::vector<std::string>{"a1"}));
    EXPECT_EQ(teams.teamB.size(), 3u);
    EXPECT_TRUE(teams.RemovePlayer("dup"));
    EXPECT_EQ(teams.teamB, (std::vector<std::string>{"b1", "b2"}));
    EXPECT_FALSE(teams.RemovePlayer("nobody"));
    EXPECT_EQ(teams.TotalPlayers(), 3);
}

TEST(OnlineRecords, ReadyReportsAreEqualExactlyWhenSeatAndUserIdAre) {
    EXPECT_EQ((PlayerReady{1, "u", "s"}), (PlayerReady{1, "u", "s"}));
    EXPECT_NE((PlayerReady{1, "u", "s"}), (PlayerReady{2, "u", "s"}));
    EXPECT_NE((PlayerReady{1, "u", "s"}), (PlayerReady{1, "v", "s"}));
    // The step counts too: the same player reporting another step is a different report.
    EXPECT_NE((PlayerReady{1, "u", "s"}), (PlayerReady{1, "u", "t"}));
    EXPECT_EQ(FromJson<ZQ_ReadyRequest>("{}")->seatID, -1);
}

TEST(OnlineRoutes, EveryCodeHasItsKeyAndReceiverGroupAndOthersAreUnknown) {
    using G = Norvane::Multiplayer::ReceiverGroup;
    // Codes 1 and 2 have a route but an empty content key, which is not the same as having no
    // route. A new event needs its row here, or the loop below fails at its code.
    const std::map<int, std::pair<std::string, G>> expected = {
        {1, {"", G::MasterClient}}, {2, {"", G::All}}, {3, {"KG_PR", G::All}}, {4, {"KG_S_P", G::All}},
        {5, {"KR_BS", G::All}}, {6, {"K_PRB", G::All}}, {7, {"K_PIA", G::All}}, {8, {"KD_AFMU", G::MasterClient}},
        {9, {"KD_SMU", G::All}}, {10, {"KD_NM_MU", G::MasterClient}}, {11, {"KD_NS", G::All}}, {12, {"KD_NT", G::Others}},
        {13, {"KD_PUC", G::All}}, {14, {"KD_PHo11R", G::All}}, {15, {"KD_PST", G::All}}, {16, {"KD_PAT", G::All}},
        {17, {"KD_PTCR", G::All}}, {18, {"KD_PMT", G::All}}, {19, {"KD_PTCT", G::All}}, {20, {"KD_PHo11CT", G::All}},
        {21, {"K_PSS", G::All}}, {22, {"KD_RD", G::All}}, {23, {"KR_HA", G::MasterClient}},
    };
    // Runs through every value a byte can hold. The counter is an int, since a std::uint8_t would
    // wrap from 255 to 0 and the loop would never end.
    for (int code = 0; code <= 255; ++code) {
        auto route = RouteOf(static_cast<std::uint8_t>(code));
        auto it = expected.find(code);
        // Code 0 and the codes from 24 to 255 are not in the table and must give no route.
        if (it == expected.end()) {
            EXPECT_FALSE(route.has_value()) << code;
            continue;
        }
        ASSERT_TRUE(route.has_value()) << code;
        EXPECT_EQ(route->code, code);
        EXPECT_EQ(route->contentKey, it->second.first) << code;
        EXPECT_EQ(route->receivers, it->second.second) << code;
    }
    // The table above uses bare numbers and texts; this ties one row, 13, to the named constants.
    EXPECT_EQ(ZQEventsCode::EvtDealerPlayerUseCard, 13);
    EXPECT_STREQ(ZQEventsKeys::KeyDealerPlayerUseCard, "KD_PUC");
}

}  // namespace
