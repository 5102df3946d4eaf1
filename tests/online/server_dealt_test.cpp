// Rooms the server deals: its table is the room's master and holds no seat. Hostile events from a
// client, written as the protocol describes them, never reach the other players and change
// nothing; no client is ever sent a card it may not see, in either form and in a blind iron hand;
// every deal opens the deck the server committed to; and the match survives players who leave
// before it is seated, who all drop at once, and a server that stops or closes a connection.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

#include "net/controller/room_control.h"
#include "online/match/dealer_multiplayer.h"
#include "online/match/hand_proofs.h"
#include "online/match/player_online.h"
#include "online/messages/zq_dealer_requests.h"
#include "online/messages/zq_event_envelope.h"
#include "online/messages/zq_events_code.h"
#include "online/messages/zq_events_keys.h"
#include "online/messages/zq_room_properties.h"
#include "online_match_harness.h"
#include "server/raw_peer.h"

// A namespace of its own: built in one batch with the recovery tests, whose DealerOf may give none.
namespace OnlineMatchTest::ServerDealt {
namespace {

using namespace ZQ::Multiplayer::Messages;
using ZQ::Card;
using ZQ::GameLogicState;
using ZQ::Multiplayer::DealerMultiplayer;
using ZQ::Multiplayer::HandProofs;
using ZQ::Multiplayer::PlayerOnline;
using Norvane::Multiplayer::EventData;
using Norvane::Multiplayer::ReceiverGroup;
using C = ZQEventsCode;
using Client = OnlineMatchDriver::Client;
using Json = nlohmann::json;

DealerMultiplayer& DealerOf(Client& c) { return *c.table->Game().MultiplayerDealer(); }
bool Seated(Client& c) { return c.table && c.table->Logic().MatchStarted() && c.table->Game().MultiplayerDealer(); }

// An event as a client of the protocol writes it: the record's JSON text under its content key.
void Raise(Client& c, std::uint8_t code, const char* key, const Json& record) {
    c.network->Client().OpRaiseEvent(code, Json{{key, record.dump()}}, ReceiverGroup::All);
}
Json CardJson(const Card& card) { return {{"name", card.Name()}}; }

// Four players who never act on their own, in a room the server deals.
class HostileClient : public OnlineMatchFixture {
protected:
    void SetUp() override {
        OnlineMatchFixture::SetUp();
        auto config = Config(ZQ::GameMode::Paulista, 4, 1, ZQ::DeckType::Clean, true);
        config.port = patientServer.Port();
        config.playerPause = {100000.0f, 100000.0f};
        config.decisionSeconds = 100000;
        driver = std::make_unique<OnlineMatchDriver>(config);
        driver->onEventReceived = [this](Client& c, const EventData& e) { received.push_back({c.index, e.Code, e.Sender}); };
        ASSERT_TRUE(Run(*driver, [&] { return EveryoneAt(GameLogicState::WaitingPlayerMove); })) << "the first move never came";
    }
    bool EveryoneAt(GameLogicState state) {
        std::string decision;
        for (int i = 0; i < 4; ++i) {
            Client& c = driver->ClientAt(i);
            if (!Seated(c) || DealerOf(c).GameState() != state) return false;
            if (i > 0 && DealerOf(c).MoveDecision() != decision) return false;
            decision = DealerOf(c).MoveDecision();
        }
        return true;
    }
    Client& OwnerOf(int seatId) {
        for (int i = 0; i < 4; ++i)
            if (driver->ClientAt(i).table->Game().LocalPlayerSeatId() == seatId) return driver->ClientAt(i);
        return driver->ClientAt(0);
    }
    int Mover() { return DealerOf(driver->ClientAt(0)).CurrentPlayerTurn(); }
    int Actor(Client& c) { return c.network->Client().LocalPlayer().ActorNumber; }
    std::string UserId(Client& c) { return c.network->Client().UserId(); }
    // The owner's card in hand at `index`, with its proof and secret, as its player would play it.
    Json Play(Client& owner, int index, bool faceDown = false) {
        auto& seat = *owner.table->Game().OnlineSeat(owner.table->Game().LocalPlayerSeatId());
        const Card card = seat.Hand().GetCard(index);
        const HandProofs::Entry* proof = DealerOf(owner).Proofs().FindByCard(seat.SeatId(), card);
        return {{"netPlayerId", UserId(owner)}, {"playerID", seat.SeatId()}, {"card", CardJson(faceDown ? Card::Hidden() : card)},
                {"isHided", faceDown}, {"at", DealerOf(owner).MoveDecision()}, {"proof", proof ? proof->commitment : ""},
                {"nonce", faceDown || !proof ? "" : proof->nonce}};
    }
    std::string Snapshot() {
        std::string s;
        for (int i = 0; i < 4; ++i) {
            DealerMultiplayer& d = DealerOf(driver->ClientAt(i));
            s += std::to_string(d.Progress()) + "/" + std::to_string(static_cast<int>(d.GameState())) + "/" +
                 std::to_string(d.PlayersMovements()) + "/" + std::to_string(d.CurrentPlayerTurn()) + "|";
        }
        return s;
    }
    // Sent by `from`: the server refuses it, so no other player ever receives it and nothing moves.
    void ExpectRefused(const char* name, Client& from, std::uint8_t code, const std::function<void()>& send) {
        SCOPED_TRACE(name);
        const std::string before = Snapshot();
        const std::size_t mark = received.size();
        send();
        Run(*driver, [] { return false; }, 0.3);
        EXPECT_EQ(Snapshot(), before);
        for (std::size_t i = mark; i < received.size(); ++i)
            EXPECT_FALSE(received[i].code == code && received[i].sender == Actor(from)) << "client " << received[i].client << " got it";
    }
    struct Received {
        int client;
        int code;
        int sender;
    };
    std::vector<Received> received;
    // Its tables never time a player out: the match moves only when a test says so.
    QuilloTest::ServerThread patientServer{FastServer(TIME_SCALE), [](ZQ::Server::QuilloServer& s) { HoldTables(s, TIME_SCALE, 100000); }};
    std::unique_ptr<OnlineMatchDriver> driver;
};

TEST_F(HostileClient, EveryForgedOrIllegalEventIsRefusedByTheServerAndTheMatchPlaysOn) {
    const int mover = Mover();
    Client& owner = OwnerOf(mover);
    Client& next = OwnerOf((mover + 1) % 4);
    const std::string key = ZQEventsKeys::KeyDealerPlayerUseCard;

    ExpectRefused("an action for another seat", next, C::EvtDealerPlayerUseCard, [&] {
        Json play = Play(owner, 0);
        play["netPlayerId"] = UserId(next);
        Raise(next, C::EvtDealerPlayerUseCard, key.c_str(), play);
    });
    ExpectRefused("an action out of turn", next, C::EvtDealerPlayerUseCard, [&] {
        Json play = Play(next, 0);
        Raise(next, C::EvtDealerPlayerUseCard, key.c_str(), play);
    });
    ExpectRefused("a card not held", owner, C::EvtDealerPlayerUseCard, [&] {
        Json play = Play(owner, 0);
        const Card made = Card::FromName(play["card"]["name"].get<std::string>() == "D7" ? "S7" : "D7");
        const std::string nonce = HandProofs::NewNonce();
        play["card"] = CardJson(made);
        play["nonce"] = nonce;
        play["proof"] = HandProofs::Commit(mover, made, nonce);
        Raise(owner, C::EvtDealerPlayerUseCard, key.c_str(), play);
    });
    ExpectRefused("a face-down card in the first round", owner, C::EvtDealerPlayerUseCard,
                  [&] { Raise(owner, C::EvtDealerPlayerUseCard, key.c_str(), Play(owner, 0, true)); });
    ExpectRefused("a forged deal", next, C::EvtDealerNewTurn, [&] {
        Raise(next, C::EvtDealerNewTurn, ZQEventsKeys::KeyDealerNewTurn,
              {{"playerToStart", 1}, {"dealId", DealerOf(next).DealId() + 1}, {"vira", CardJson(Card::FromName("S4"))}});
    });
    ExpectRefused("a timeout from a player", next, C::EvtDealerPlayerMoveTimeout, [&] {
        Raise(next, C::EvtDealerPlayerMoveTimeout, ZQEventsKeys::KeyDealerPlayerMoveTimeout,
              {{"userID", UserId(next)}, {"playerID", mover}, {"at", DealerOf(next).MoveDecision()}});
    });
    ExpectRefused("a bot put on a seat by a player", next, C::EvtBotReplacePlayer, [&] {
        Raise(next, C::EvtBotReplacePlayer, ZQEventsKeys::KeyRoomBotSetup, {{"playerToReplace", mover}});
    });
    // A claim to be the master: the room's master stays the server's, and its teams stay its own.
    const auto* room = next.network->Client().CurrentRoom();
    const int host = room->MasterClientId;
    const auto teams = room->CustomProperties.at(ZQRoomProperties::TEAMS_LIST);
    next.network->Client().OpSetMasterClient(Actor(next));
    next.network->Client().OpSetRoomProperties({{ZQRoomProperties::TEAMS_LIST, Json(R"({"teamA":[],"teamB":[]})")}});
    Run(*driver, [] { return false; }, 0.3);
    for (int i = 0; i < 4; ++i) {
        const auto* seen = driver->ClientAt(i).network->Client().CurrentRoom();
        EXPECT_EQ(seen->MasterClientId, host) << i;
        EXPECT_TRUE(seen->HeldByServer()) << i;
        EXPECT_EQ(seen->CustomProperties.at(ZQRoomProperties::TEAMS_LIST), teams) << i;
    }

    // The honest card is taken; the same seat's second card, and the same play again, are not.
    const Json honest = Play(owner, 0);
    Raise(owner, C::EvtDealerPlayerUseCard, key.c_str(), honest);
    ASSERT_TRUE(Run(*driver, [&] { return EveryoneAt(GameLogicState::WaitingPlayerMove) && Mover() != mover; }));
    ExpectRefused("a second card in the round", owner, C::EvtDealerPlayerUseCard, [&] { Raise(owner, C::EvtDealerPlayerUseCard, key.c_str(), Play(owner, 0)); });
    ExpectRefused("the same play again", owner, C::EvtDealerPlayerUseCard, [&] { Raise(owner, C::EvtDealerPlayerUseCard, key.c_str(), honest); });

    // Truco: the asker's own team may not answer, and nobody answers twice.
    const int asker = Mover();
    Client& askerClient = OwnerOf(asker);
    Raise(askerClient, C::EvtDealerPlayerAskTruco, ZQEventsKeys::KeyDealerPlayerAskTruco,
          {{"playerID", asker}, {"at", DealerOf(askerClient).MoveDecision() + ":0"}});
    ASSERT_TRUE(Run(*driver, [&] { return EveryoneAt(GameLogicState::WaitingTrucoAnswers); }, 10));
    const std::string answerKey = ZQEventsKeys::KeyDealerPlayerTrucoChallengeResponse;
    auto answer = [&](Client& c, int seat) {
        Raise(c, C::EvtDealerPlayerTrucoChallengeResponse, answerKey.c_str(),
              {{"playerID", seat}, {"trucoResponse", static_cast<int>(ZQ::TrucoResponse::Accept)}, {"at", DealerOf(c).TrucoDecision()}});
    };
    Client& askersPartner = OwnerOf((asker + 2) % 4);
    ExpectRefused("an answer from the challenging team", askersPartner, C::EvtDealerPlayerTrucoChallengeResponse,
                  [&] { answer(askersPartner, (asker + 2) % 4); });
    Client& challenged = OwnerOf((asker + 1) % 4);
    const std::string beforeAnswer = Snapshot();
    answer(challenged, (asker + 1) % 4);
    ASSERT_TRUE(Run(*driver, [&] { return Snapshot() != beforeAnswer; }, 10)) << "the first answer was not taken";
    ExpectRefused("a second answer", challenged, C::EvtDealerPlayerTrucoChallengeResponse, [&] { answer(challenged, (asker + 1) % 4); });
    // And the match plays on: the other opponent's answer settles the challenge everywhere.
    answer(OwnerOf((asker + 3) % 4), (asker + 3) % 4);
    ASSERT_TRUE(Run(*driver, [&] { return EveryoneAt(GameLogicState::WaitingPlayerMove); }, 10)) << Snapshot();
    const auto errors = Errors();
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

// Every event any client receives, in whole matches with drops (so match updates are sent), in both
// forms and at every table size, best of three with the iron hand blind so that some deals are.
struct SecretsCase {
    ZQ::GameMode mode;
    int seats;
    bool untilBlind;  // play on until a blind iron hand came (the two-seat tables, where it comes soonest)
};
class ServerSecrets : public OnlineMatchFixture, public ::testing::WithParamInterface<SecretsCase> {};

TEST_P(ServerSecrets, NoClientIsSentACardItMayNotSeeAndEveryDealOpensTheCommitment) {
    const auto p = GetParam();
    int deals = 0, blindDeals = 0, blindPlays = 0, updates = 0, checked = 0, failed = 0;
    // A blind iron hand needs both teams at eleven: enough matches until one came.
    for (int match = 0; match < (p.untilBlind ? 10 : 1) && (blindDeals == 0 || match < 1); ++match) {
        auto config = Config(p.mode, p.seats, 3, ZQ::DeckType::Clean, true);
        config.ironHand = ZQ::IronHandType::NotVisible;
        ZQ::GameSetup::SelectedIronHandMode = ZQ::IronHandType::NotVisible;
        config.dropRate = 0.1;
        config.offlineSeconds = {2.0f, 6.0f};
        OnlineMatchDriver driver(config);
        std::set<int> hooked;
        driver.onEventReceived = [&](Client& c, const EventData& e) {
            if (!Seated(c)) return;
            DealerMultiplayer& dealer = DealerOf(c);
            const int own = c.table->Game().LocalPlayerSeatId();
            const auto& teams = c.table->Game().GetTeamController();
            const bool live = c.match->Phase() == ZQ::Multiplayer::ZQGameNetworkController::UpdatePhase::Live;
            if (e.Code == C::EvtDealerNewTurn && live) {
                auto deal = ReadEventRecord<ZQ_DealerStartTurnMessageRequest>(e, ZQEventsKeys::KeyDealerNewTurn);
                ASSERT_TRUE(deal.has_value());
                ++deals;
                EXPECT_FALSE(deal->deckCommitment.empty());
                EXPECT_TRUE(deal->shuffledDeck.empty());
                if (p.mode == ZQ::GameMode::Mineiro) {
                    EXPECT_TRUE(deal->vira.IsHidden()) << "the Mineiro card turned up was sent";
                }
                const ZQ::GameSet* set = dealer.CurrentSet();
                const int eleven = c.table->Game().Settings().HandOf11Value();
                const bool blind = set && set->Team_A_Score() == eleven && set->Team_B_Score() == eleven;
                const bool ownTeamAtEleven = set && (teams.GetPlayerTeam(own) == ZQ::TeamsName::A ? set->Team_A_Score() : set->Team_B_Score()) == eleven;
                blindDeals += blind ? 1 : 0;
                auto mayShow = [&](int seat) { return !blind && (seat == own || (ownTeamAtEleven && teams.IsSameTeam(seat, own))); };
                for (const auto& h : deal->playerCardList) EXPECT_TRUE(mayShow(h.playerId)) << "seat " << h.playerId << " to " << own;
                for (const auto& proof : deal->proofs)
                    EXPECT_TRUE(mayShow(proof.playerId) || (proof.cards.empty() && proof.nonces.empty())) << "seat " << proof.playerId << " to " << own;
            } else if (e.Code == C::EvtDealerServerSendMatchUpdate) {
                auto u = ReadEventRecord<ZQ_DealerSendMatchUpdateRequest>(e, ZQEventsKeys::KeyDealerSendMatchUpdate);
                ASSERT_TRUE(u.has_value());
                ++updates;
                EXPECT_EQ(u->netPlayerId, c.network->Client().UserId()) << "an update for another player";
                if (p.mode == ZQ::GameMode::Mineiro) {
                    EXPECT_TRUE(u->vira.IsHidden());
                }
                for (const auto& s : u->savedPlayerData) {
                    if (teams.IsSameTeam(s.seatId, own)) continue;
                    for (const Card& card : s.hand.Cards()) EXPECT_TRUE(card.IsHidden()) << "seat " << s.seatId << " to " << own;
                }
            } else if (e.Code == C::EvtDealerPlayerUseCard) {
                auto play = ReadEventRecord<ZQ_DealerPlayerUseCardRequest>(e, ZQEventsKeys::KeyDealerPlayerUseCard);
                ASSERT_TRUE(play.has_value());
                if (play->isHided) {
                    EXPECT_TRUE(play->card.IsHidden());
                    EXPECT_TRUE(play->nonce.empty());
                } else {
                    // Face up, the card is turned up for everyone, a blind one by the server.
                    EXPECT_FALSE(play->card.IsHidden()) << "a face-up card without its face";
                    blindPlays += dealer.IsIronHand() ? 1 : 0;
                }
            }
        };
        bool dropped = false;
        ASSERT_TRUE(Run(driver, [&] {
            // A drop in the middle of the first deal: at least one match update is sent.
            Client& first = driver.ClientAt(0);
            if (!dropped && Seated(first) && DealerOf(first).GameState() == GameLogicState::WaitingPlayerMove &&
                DealerOf(first).PlayersMovements() == 1) {
                driver.Drop(1, 3.0f);
                dropped = true;
            }
            for (int i = 0; i < driver.ClientCount(); ++i) {
                Client& c = driver.ClientAt(i);
                if (!Seated(c) || hooked.count(i)) continue;
                hooked.insert(i);
                DealerOf(c).onDealChecked.Add([&](bool held, const std::string& why) {
                    ++checked;
                    if (!held) ADD_FAILURE() << why, ++failed;
                });
            }
            return driver.Finished();
        }, 90)) << "the match did not end";
        EXPECT_TRUE(driver.Stats().completed);
        EXPECT_EQ(driver.Stats().desyncs, 0);
        EXPECT_EQ(driver.Stats().forks, 0);
    }
    EXPECT_GT(deals, 0);
    EXPECT_GT(updates, 0);
    if (p.untilBlind) {
        EXPECT_GT(blindDeals, 0) << "no blind iron hand came up";
        EXPECT_GT(blindPlays, 0);
    }
    EXPECT_GT(checked, deals / 2) << "clients checked few of the deals they saw";
    EXPECT_EQ(failed, 0);
    const auto errors = Errors();
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

INSTANTIATE_TEST_SUITE_P(Tables, ServerSecrets,
                         ::testing::Values(SecretsCase{ZQ::GameMode::Paulista, 2, true}, SecretsCase{ZQ::GameMode::Mineiro, 2, true},
                                           SecretsCase{ZQ::GameMode::Mineiro, 4, false}, SecretsCase{ZQ::GameMode::Paulista, 6, false}),
                         [](const ::testing::TestParamInfo<SecretsCase>& i) {
                             return std::string(ZQ::ToString(i.param.mode)) + "_" + std::to_string(i.param.seats) + "_seats";
                         });

// A player leaves between the start signal and the table's set-up: the match starts with a bot in
// the seat, whoever deals, and nobody waits for a seat nobody will play.
class EarlyLeaver : public OnlineMatchFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(EarlyLeaver, TheMatchStartsWithABotInTheSeat) {
    auto config = Config(ZQ::GameMode::Paulista, 4, 1, ZQ::DeckType::Clean, GetParam());
    OnlineMatchDriver driver(config);
    bool left = false;
    ASSERT_TRUE(Run(driver, [&] {
        Client& leaver = driver.ClientAt(2);
        if (!left && leaver.phase == Client::Phase::Playing && !leaver.table->Logic().MatchStarted()) {
            leaver.network->Client().OpLeaveRoom(false);
            leaver.phase = Client::Phase::Left;
            left = true;
        }
        return driver.Finished();
    }, 90)) << "the match did not end";
    ASSERT_TRUE(left) << "the leaver never got the start";
    EXPECT_TRUE(driver.Stats().completed);
    EXPECT_FALSE(driver.Stats().stuck);
    EXPECT_EQ(driver.Stats().desyncs, 0);
    EXPECT_GE(driver.Stats().takeovers, 1);
}

INSTANTIATE_TEST_SUITE_P(Dealers, EarlyLeaver, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "server_deals" : "player_deals"; });

// Every player drops at once and comes back: the match goes on from the server's copy, with not a
// point lost.
TEST_F(OnlineMatchFixture, EveryPlayerDropsAtOnceAndTheMatchGoesOnFromTheServers) {
    auto config = Config(ZQ::GameMode::Mineiro, 4, 3, ZQ::DeckType::Clean, true);
    OnlineMatchDriver driver(config);
    ASSERT_TRUE(Run(driver, [&] { return driver.Stats().turns >= 2; }));
    const long long before = driver.Stats().turns;
    for (int i = 0; i < 4; ++i) driver.Drop(i, 3.0f);
    ASSERT_TRUE(Run(driver, [&] { return driver.Stats().turns >= before + 2; }, 90)) << driver.Describe();
    ASSERT_TRUE(Run(driver, nullptr, 120)) << "the match did not end";
    EXPECT_TRUE(driver.Stats().completed);
    EXPECT_EQ(driver.Stats().rejoins, 4);
    EXPECT_EQ(driver.Stats().desyncs, 0);
    EXPECT_EQ(driver.Stats().forks, 0);
    const auto errors = Errors();
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

// The server stops, or closes one player's connection (another connection of the same player took
// its place): each player so cut off is told why and leaves the table; nobody stays at a frozen one.
TEST_F(OnlineMatchFixture, APlayerTheServerCutsOffIsToldWhyAndLeavesCleanly) {
    OnlineMatchDriver driver(Config(ZQ::GameMode::Paulista, 2, 3, ZQ::DeckType::Clean, true));
    ASSERT_TRUE(Run(driver, [&] { return driver.Stats().turns >= 1; }));
    // A second connection of client 1's user replaces the first.
    QuilloTest::RawPeer intruder(server.Port());
    ASSERT_TRUE(intruder.WaitOpened());
    const auto& auth = driver.ClientAt(1).network->Client().AuthValues();
    intruder.SendJson({{"op", "connect"}, {"appId", "quillo-truco"}, {"appVersion", "1.7"}, {"region", "sa"}, {"userId", auth.UserId},
                       {"token", auth.Token}});
    auto& ui1 = driver.ClientAt(1).table->OnlineUI();
    ASSERT_TRUE(Run(driver, [&] {
        intruder.Poll();
        return ui1.PopupShown();
    }, 20)) << "the replaced client was not told";
    EXPECT_EQ(ui1.PopupBody(), "txt_game_connection_closed");
    ui1.ClosePopup();
    EXPECT_EQ(driver.ClientAt(1).phase, Client::Phase::Left);

    server.Server().Stop();
    auto& ui0 = driver.ClientAt(0).table->OnlineUI();
    ASSERT_TRUE(Run(driver, [&] { return ui0.PopupShown(); }, 20)) << "the client was not told the server stopped";
    EXPECT_EQ(ui0.PopupBody(), "txt_game_connection_server-stopped");
    ui0.ClosePopup();
    EXPECT_EQ(driver.ClientAt(0).phase, Client::Phase::Left);
}


// The server's log of the turns it dealt and what each player saw of them are the same turns:
// the same actions (a face-down card hidden to the players), votes and weights, rounds, stakes
// and scores, and each player's own hand.
TEST_F(OnlineMatchFixture, TheServersLogOfItsTurnsAgreesWithWhatEveryPlayerSaw) {
    const std::string path = ::testing::TempDir() + "quillo-match-log-" + std::to_string(::getpid()) + ".jsonl";
    std::remove(path.c_str());
    auto settings = FastServer(TIME_SCALE);
    settings.matchLog = path;
    auto logged = std::make_unique<QuilloTest::ServerThread>(settings, [&](ZQ::Server::QuilloServer& s) {
        s.SetHostFactory([&](ZQ::Server::Shards& shards, ZQ::Server::RealtimeService& realtime) {
            return std::make_unique<ZQ::Server::TableHostFactory>(shards, realtime, settings);
        });
    });
    auto config = Config(ZQ::GameMode::Paulista, 4, 3, ZQ::DeckType::Dirty, true);
    config.port = logged->Port();
    config.trace = true;
    // They stay at the end: the server's table finishes the last turn at its own pace, a few
    // frames from the players'.
    config.leaveAtEnd = false;
    OnlineMatchDriver driver(config);
    ASSERT_TRUE(Run(driver, nullptr, 120)) << "the match did not end";
    auto read = [&] {
        std::vector<Json> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
        return lines;
    };
    std::vector<Json> hosted = read();
    for (int i = 0; i < 500 && static_cast<long long>(hosted.size()) < driver.Stats().turns; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        hosted = read();
    }
    logged.reset();
    ASSERT_FALSE(hosted.empty());
    ASSERT_EQ(static_cast<long long>(hosted.size()), driver.Stats().turns);
    for (int i = 0; i < 4; ++i) {
        Client& c = driver.ClientAt(i);
        const int own = c.table->Game().LocalPlayerSeatId();
        ASSERT_EQ(c.seen.size(), hosted.size()) << "client " << i;
        for (std::size_t t = 0; t < hosted.size(); ++t) {
            SCOPED_TRACE("client " + std::to_string(i) + " turn " + std::to_string(t));
            Json seen = Json::parse(c.seen[t].ToJsonLine());
            const Json& h = hosted[t];
            EXPECT_EQ(h["room"], config.roomName);
            for (const char* key : {"set", "start", "rounds", "winner", "stake", "scoreA", "scoreB", "ironHand", "manilhas"})
                EXPECT_EQ(seen[key], h[key]) << key;
            EXPECT_EQ(seen["hands"][own], h["hands"][own]);
            ASSERT_EQ(seen["actions"].size(), h["actions"].size());
            for (std::size_t a = 0; a < h["actions"].size(); ++a) {
                Json expected = h["actions"][a];
                // A face-down card: known where the seat's hand was (its own player, partners in a
                // hand of eleven), hidden everywhere else.
                const auto& hand = seen["hands"][expected["seat"].get<int>()];
                const bool knew = std::any_of(hand.begin(), hand.end(), [](const Json& n) { return !n.get<std::string>().empty(); });
                if (expected.value("hidden", false) && !knew) expected["card"] = Card::Hidden().Name();
                EXPECT_EQ(seen["actions"][a], expected) << a;
                if (expected.contains("answer") || expected.contains("handOf11")) {
                    EXPECT_EQ(expected["weight"], 3) << "a person's vote";
                }
            }
        }
    }
    std::remove(path.c_str());
}

}  // namespace
}  // namespace OnlineMatchTest::ServerDealt
