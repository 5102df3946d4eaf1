// What a client of an online match believes: forged and stale events change nothing on any client
// (another seat's card, a card not held, a second card, an answer from the challenging team, an
// event from a room member without a seat, a deal or a bot from a client that is not the master, a
// play for a seat that changed hands on its way), seats change hands on the master's word alone,
// and no client is ever sent a hand it may not see.
#include <algorithm>
#include <map>
#include <set>

#include "online/match/dealer_multiplayer.h"
#include "online/match/hand_proofs.h"
#include "online/match/player_online.h"
#include "online/messages/zq_event_envelope.h"
#include "online/messages/zq_event_sender.h"
#include "online/messages/zq_events_code.h"
#include "online/messages/zq_events_keys.h"
#include "online_match_harness.h"

// A namespace of its own: built in one batch with the recovery tests, whose DealerOf may give none.
namespace OnlineMatchTest::Trust {
namespace {

using namespace ZQ::Multiplayer::Messages;
using ZQ::Card;
using ZQ::GameLogicState;
using ZQ::Multiplayer::DealerMultiplayer;
using ZQ::Multiplayer::HandProofs;
using ZQ::Multiplayer::PlayerOnline;
using C = ZQEventsCode;
using Client = OnlineMatchDriver::Client;

DealerMultiplayer& DealerOf(Client& c) { return *c.table->Game().MultiplayerDealer(); }

// What every client holds of the match, to tell that an event changed nothing.
std::string Snapshot(OnlineMatchDriver& d, int players) {
    std::string s;
    for (int i = 0; i < players; ++i) {
        Client& c = d.ClientAt(i);
        DealerMultiplayer& dealer = DealerOf(c);
        s += std::to_string(dealer.Progress()) + "/" + std::to_string(static_cast<int>(dealer.GameState())) + "/" +
             std::to_string(dealer.PlayersMovements()) + "/" + std::to_string(dealer.CurrentPlayerTurn()) + ":";
        for (ZQ::Player* p : c.table->Game().Players()) s += std::to_string(p->Hand().Size()) + (p->IsMyTurn() ? "*" : "") + ",";
        s += "|";
    }
    return s;
}

// Four players who never act on their own, and a fifth member of the room without a seat.
class ForgedEvents : public OnlineMatchFixture {
protected:
    void SetUp() override {
        OnlineMatchFixture::SetUp();
        auto config = Config(ZQ::GameMode::Paulista, 4);
        config.playerPause = {100000.0f, 100000.0f};
        config.decisionSeconds = 100000;
        config.extraMembers = 1;
        driver = std::make_unique<OnlineMatchDriver>(config);
        ASSERT_TRUE(Run(*driver, [&] { return EveryoneAt(GameLogicState::WaitingPlayerMove); })) << "the first move never came";
    }
    bool EveryoneAt(GameLogicState state) {
        std::string decision;
        for (int i = 0; i < 4; ++i) {
            Client& c = driver->ClientAt(i);
            if (!c.table || !c.table->Logic().MatchStarted() || DealerOf(c).GameState() != state) return false;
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
    PlayerOnline& OwnSeat(Client& c) { return *c.table->Game().OnlineSeat(c.table->Game().LocalPlayerSeatId()); }
    // A card the seat's own client holds, with its proof and secret, as an honest play would carry.
    ZQ_DealerPlayerUseCardRequest HonestPlay(Client& owner, int index = 0) {
        PlayerOnline& seat = OwnSeat(owner);
        const Card card = seat.Hand().GetCard(index);
        const HandProofs::Entry* proof = DealerOf(owner).Proofs().FindByCard(seat.SeatId(), card);
        return {owner.network->Client().UserId(), seat.SeatId(), card, false, DealerOf(owner).MoveDecision(),
                proof ? proof->commitment : "", proof ? proof->nonce : ""};
    }
    // Sends the event, lets it reach everyone, and checks that nothing changed and that each
    // seated client said why it refused it.
    void ExpectNothingChanges(const char* name, const std::function<void()>& send, const std::string& reason, int refusers = 4) {
        SCOPED_TRACE(name);
        const std::string before = Snapshot(*driver, 4);
        ZQ::Core::LogCapture log;
        send();
        Run(*driver, [] { return false; }, 0.3);
        EXPECT_EQ(Snapshot(*driver, 4), before);
        int refusals = 0;
        for (const auto& line : log.Lines()) refusals += line.text.find(reason) != std::string::npos ? 1 : 0;
        EXPECT_GE(refusals, refusers) << "expected every seated client it reached to refuse it (" << reason << ")";
    }

    std::unique_ptr<OnlineMatchDriver> driver;
};

TEST_F(ForgedEvents, ForgedAndStaleEventsChangeNothingOnAnyClient) {
    const int mover = Mover();
    Client& owner = OwnerOf(mover);
    Client& other = OwnerOf((mover + 1) % 4);
    Client& partner = OwnerOf((mover + 2) % 4);
    Client& stranger = driver->ClientAt(4);

    // Another client plays the mover's card: it does not own the seat.
    ExpectNothingChanges("another seat's card", [&] {
        auto play = HonestPlay(owner);
        play.netPlayerId = other.network->Client().UserId();
        ZQEventSender::Send(*other.network, C::EvtDealerPlayerUseCard, play);
    }, "does not own the seat");
    // The owner plays a card it was not dealt, with a proof made up for it.
    ExpectNothingChanges("a card not held", [&] {
        auto play = HonestPlay(owner);
        play.card = Card("7", play.card.Suit() == u'D' ? u'S' : u'D');
        play.nonce = HandProofs::NewNonce();
        play.proof = HandProofs::Commit(mover, play.card, play.nonce);
        ZQEventSender::Send(*owner.network, C::EvtDealerPlayerUseCard, play);
    }, "not one of the seat's cards");
    // The owner plays a partner's card, with the partner's proof: not its seat's.
    ExpectNothingChanges("another seat's card by its owner", [&] {
        auto play = HonestPlay(partner);
        play.netPlayerId = owner.network->Client().UserId();
        play.playerID = mover;
        ZQEventSender::Send(*owner.network, C::EvtDealerPlayerUseCard, play);
    }, "not one of the seat's cards");
    // A member of the room without a seat plays for the mover.
    ExpectNothingChanges("an event from a non-member of the match", [&] {
        auto play = HonestPlay(owner);
        play.netPlayerId = stranger.network->Client().UserId();
        ZQEventSender::Send(*stranger.network, C::EvtDealerPlayerUseCard, play);
    }, "does not own the seat");
    // A client that is not the master deals.
    ExpectNothingChanges("a deal from a client that is not the master", [&] {
        ZQ_DealerStartTurnMessageRequest deal;
        deal.dealId = DealerOf(other).DealId() + 1;
        Client& notMaster = driver->Master() == &other ? partner : other;
        ZQEventSender::Send(*notMaster.network, C::EvtDealerNewTurn, deal);
    }, "is not the master client", 3);  // a deal goes to the others only

    // The real card goes through; a second card of that seat, and the same play again, do not.
    const auto first = HonestPlay(owner);
    ZQEventSender::Send(*owner.network, C::EvtDealerPlayerUseCard, first);
    ASSERT_TRUE(Run(*driver, [&] { return EveryoneAt(GameLogicState::WaitingPlayerMove) && Mover() != mover; }));
    ExpectNothingChanges("a second card in the round", [&] {
        auto second = HonestPlay(owner);
        ZQEventSender::Send(*owner.network, C::EvtDealerPlayerUseCard, second);
    }, "it is not that seat's move");
    ExpectNothingChanges("the same play again", [&] { ZQEventSender::Send(*owner.network, C::EvtDealerPlayerUseCard, first); },
                         "Refused the card");

    // The next mover asks truco; the asker's partner answers for its own team.
    const int asker = Mover();
    Client& askerClient = OwnerOf(asker);
    ZQ::Core::LogCapture askLog;
    ZQEventSender::Send(*askerClient.network, C::EvtDealerPlayerAskTruco,
                        ZQ_DealerPlayerAskTrucoRequest{asker, DealerOf(askerClient).MoveDecision() + ":0"});
    ASSERT_TRUE(Run(*driver, [&] { return EveryoneAt(GameLogicState::WaitingTrucoAnswers); }, 10))
        << "the truco was not asked: " << (askLog.Lines().empty() ? std::string() : askLog.Lines().back().text) << " " << Snapshot(*driver, 4);
    Client& askersPartner = OwnerOf((asker + 2) % 4);
    ExpectNothingChanges("an answer from the challenging team", [&] {
        ZQEventSender::Send(*askersPartner.network, C::EvtDealerPlayerTrucoChallengeResponse,
                            ZQ_DealerPlayerTrucoChallengeRequest{(asker + 2) % 4, ZQ::TrucoResponse::Accept, DealerOf(askersPartner).TrucoDecision()});
    }, "not one that must answer");
    ExpectNothingChanges("a timeout from a client that is not the master", [&] {
        Client& notMaster = driver->Master() == &askersPartner ? askerClient : askersPartner;
        ZQEventSender::Send(*notMaster.network, C::EvtDealerPlayerTrucoChallengeTimeout,
                            ZQ_DealerPlayerTimeoutRequest{notMaster.network->Client().UserId(), (asker + 1) % 4, DealerOf(notMaster).TrucoDecision()});
    }, "is not the master client");
}

// The master plays for a seat whose player is away, while the seat is given back on the way and
// its player's own card reaches the room first. Every client applies the player's card; the
// master takes its own play back (the card returns to the hand it came from) and refuses it when
// it comes.
TEST_F(ForgedEvents, APlayForASeatThatChangedHandsOnTheWayIsTakenBack) {
    // A mover whose client is not the master (an away master would hand its role on).
    while (&OwnerOf(Mover()) == driver->Master()) {
        const int mover = Mover();
        ZQEventSender::Send(*OwnerOf(mover).network, C::EvtDealerPlayerUseCard, HonestPlay(OwnerOf(mover)));
        ASSERT_TRUE(Run(*driver, [&] { return EveryoneAt(GameLogicState::WaitingPlayerMove) && Mover() != mover; }));
    }
    const int seat = Mover();
    Client& owner = OwnerOf(seat);
    Client& master = *driver->Master();
    auto seatOn = [&](Client& c) { return c.table->Game().OnlineSeat(seat); };
    auto othersSee = [&](const std::function<bool(Client&)>& test) {
        for (int i = 0; i < 4; ++i)
            if (&driver->ClientAt(i) != &owner && &driver->ClientAt(i) != &master && !test(driver->ClientAt(i))) return false;
        return true;
    };
    // Only the clients other than the master hear the room for now.
    auto pumpOthers = [&](const std::function<bool()>& until) {
        for (int i = 0; i < 20000 && !until(); ++i) {
            for (int c = 0; c < driver->ClientCount(); ++c)
                if (&driver->ClientAt(c) != &master) driver->ClientAt(c).network->Update();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return until();
    };
    driver->Pause(owner.index, true);
    ASSERT_TRUE(Run(*driver, [&] { return !seatOn(master)->IsOnline() && othersSee([&](Client& c) { return !seatOn(c)->IsOnline(); }); }));

    const std::string ownerId = owner.network->Client().UserId();
    const auto play = HonestPlay(owner);
    const int held = seatOn(master)->Hand().Size();
    const int moves = DealerOf(master).PlayersMovements();
    ZQEventSender::Send(*master.network, C::EvtPlayerReplaceBot, ZQ_PlayerReplaceBotRequest{seat, ownerId});
    ASSERT_TRUE(pumpOthers([&] { return othersSee([&](Client& c) { return seatOn(c)->IsOnline(); }); }));
    ZQEventSender::Send(*owner.network, C::EvtDealerPlayerUseCard, play);
    ASSERT_TRUE(pumpOthers([&] { return othersSee([&](Client& c) { return DealerOf(c).PlayersMovements() == moves + 1; }); }));
    // The master, still deciding for the away seat, plays the same card for it.
    ASSERT_EQ(DealerOf(master).PlayersMovements(), moves);
    seatOn(master)->ForceUseCard(play.card, false);
    ASSERT_EQ(seatOn(master)->Hand().Size(), held - 1) << "the master's play did not go out";

    ZQ::Core::LogCapture log;
    ASSERT_TRUE(Run(*driver, [&] { return DealerOf(master).PlayersMovements() == moves + 1; }, 10)) << Snapshot(*driver, 4);
    // Its own play comes back after the player's, and is refused; nothing more changes.
    Run(*driver, [] { return false; }, 0.5);
    EXPECT_TRUE(log.Contains(ZQ::Core::LogLevel::Warning, "Refused the card for seat " + std::to_string(seat)));
    EXPECT_EQ(DealerOf(master).PlayersMovements(), moves + 1);
    EXPECT_EQ(seatOn(master)->Hand().Size(), held - 1);
    EXPECT_TRUE(othersSee([&](Client& c) { return DealerOf(c).PlayersMovements() == moves + 1 && seatOn(c)->Hand().Size() == held - 1; }));
    for (int i = 0; i < 4; ++i) {
        if (&driver->ClientAt(i) == &owner) continue;
        const auto& round = DealerOf(driver->ClientAt(i)).Rounds().front()->RoundCards();
        ASSERT_EQ(static_cast<int>(round.size()), moves + 1);
        const int played = static_cast<int>(std::count_if(round.begin(), round.end(), [&](const auto& rc) {
            return rc.PlayerSeatId() == seat && rc.GetCard() == play.card;
        }));
        EXPECT_EQ(played, 1) << "client " << i;
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A bot takes a seat, and its player takes it back, on the master's word alone, on every client
// alike, whatever each client sees of the room at that moment; nobody else's word counts.
TEST_F(ForgedEvents, WhoHoldsASeatFollowsTheMastersWordOnEveryClient) {
    Client& master = *driver->Master();
    Client* holder = nullptr;
    for (int i = 0; i < 4 && !holder; ++i)
        if (&driver->ClientAt(i) != &master) holder = &driver->ClientAt(i);
    const int seat = holder->table->Game().LocalPlayerSeatId();
    auto everyoneElse = [&](const std::function<bool(Client&)>& test) {
        for (int i = 0; i < 4; ++i)
            if (&driver->ClientAt(i) != holder && !test(driver->ClientAt(i))) return false;
        return true;
    };
    ZQ_BotSetupRequest bot;
    bot.playerToReplace = seat;
    ExpectNothingChanges("a bot set up by a client that is not the master", [&] {
        ZQEventSender::Send(*holder->network, C::EvtBotReplacePlayer, bot);
    }, "is not the master client", 3);
    EXPECT_TRUE(everyoneElse([&](Client& c) { return !c.table->Game().IsBotSeat(seat); }));

    // The player is in the room, but the master's word stands: the seat is a bot's everywhere else.
    ZQEventSender::Send(*master.network, C::EvtBotReplacePlayer, bot);
    ASSERT_TRUE(Run(*driver, [&] { return everyoneElse([&](Client& c) { return c.table->Game().IsBotSeat(seat); }); }, 10));
    EXPECT_TRUE(everyoneElse([&](Client& c) { return !c.table->Game().OnlineSeat(seat)->IsOnline(); }));
    EXPECT_FALSE(holder->table->Game().IsBotSeat(seat)) << "a client keeps its own seat";

    ZQEventSender::Send(*master.network, C::EvtPlayerReplaceBot, ZQ_PlayerReplaceBotRequest{seat, holder->network->Client().UserId()});
    ASSERT_TRUE(Run(*driver, [&] {
        return everyoneElse([&](Client& c) { return !c.table->Game().IsBotSeat(seat) && c.table->Game().OnlineSeat(seat)->IsOnline(); });
    }, 10));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Every deal, every match update and every face-down card that reaches any client, in whole
// matches with drops (so that updates are sent), across both forms and the three table sizes.
class Secrets : public OnlineMatchFixture, public ::testing::WithParamInterface<int> {};

TEST_P(Secrets, NoClientIsEverSentAHandItMayNotSee) {
    const int seats = GetParam();
    auto config = Config(seats == 4 ? ZQ::GameMode::Mineiro : ZQ::GameMode::Paulista, seats);
    config.dropRate = 0.15;
    config.offlineSeconds = {2.0f, 8.0f};
    OnlineMatchDriver driver(config);
    int deals = 0, updates = 0, hidden = 0;
    driver.onEventReceived = [&](Client& c, const Norvane::Multiplayer::EventData& e) {
        if (!c.table || !c.table->Logic().MatchStarted()) return;
        DealerMultiplayer& dealer = DealerOf(c);
        const int own = c.table->Game().LocalPlayerSeatId();
        const auto& teams = c.table->Game().GetTeamController();
        // A client waiting for its update judges deals against its old match: only live ones.
        const bool live = c.match->Phase() == ZQ::Multiplayer::ZQGameNetworkController::UpdatePhase::Live;
        if (e.Code == C::EvtDealerNewTurn && live) {
            auto deal = ReadEventRecord<ZQ_DealerStartTurnMessageRequest>(e, ZQEventsKeys::KeyDealerNewTurn);
            ASSERT_TRUE(deal.has_value());
            if (deal->voidDeal >= 0) return;
            ++deals;
            EXPECT_TRUE(deal->shuffledDeck.empty());
            for (const auto& p : deal->playerCardList) {
                EXPECT_TRUE(dealer.MayShowHand(own, p.playerId)) << "seat " << p.playerId << " to " << own;
            }
            for (const auto& p : deal->proofs) {
                const bool secret = p.cards.empty() && p.nonces.empty();
                EXPECT_TRUE(dealer.MayShowHand(own, p.playerId) || secret) << "seat " << p.playerId << " to " << own;
            }
        } else if (e.Code == C::EvtDealerServerSendMatchUpdate) {
            auto u = ReadEventRecord<ZQ_DealerSendMatchUpdateRequest>(e, ZQEventsKeys::KeyDealerSendMatchUpdate);
            ASSERT_TRUE(u.has_value());
            ++updates;
            EXPECT_EQ(u->netPlayerId, c.network->Client().UserId()) << "an update for another player";
            // Only partners may see each other's cards (in a hand of eleven); opponents never.
            for (const auto& s : u->savedPlayerData) {
                if (teams.IsSameTeam(s.seatId, own)) continue;
                for (const Card& card : s.hand.Cards()) {
                    EXPECT_TRUE(card.IsHidden()) << "seat " << s.seatId << " to " << own;
                }
            }
            for (const auto& p : u->state.proofs) {
                EXPECT_TRUE(teams.IsSameTeam(p.playerId, own) || p.cards.empty()) << "seat " << p.playerId << " to " << own;
            }
        } else if (e.Code == C::EvtDealerPlayerUseCard) {
            auto play = ReadEventRecord<ZQ_DealerPlayerUseCardRequest>(e, ZQEventsKeys::KeyDealerPlayerUseCard);
            if (play && play->isHided) {
                ++hidden;
                EXPECT_TRUE(play->card.IsHidden());
                EXPECT_TRUE(play->nonce.empty());
            }
        }
    };
    // One client drops in the middle of the first deal, so that at least one match update is sent
    // (a drop after a turn may find the match over: a deal raised to the top can end a set of one).
    ASSERT_TRUE(Run(driver, [&] {
        Client* m = driver.Master();
        return m && m->table && m->table->Logic().MatchStarted() && DealerOf(*m).GameState() == GameLogicState::WaitingPlayerMove &&
               DealerOf(*m).PlayersMovements() == 1;
    }));
    driver.Drop((driver.Master()->index + 1) % seats, 3.0f);
    ASSERT_TRUE(Run(driver));
    EXPECT_TRUE(driver.Stats().completed);
    EXPECT_GT(deals, 0);
    EXPECT_GT(updates, 0);
    (void)hidden;
}

INSTANTIATE_TEST_SUITE_P(Tables, Secrets, ::testing::Values(2, 4, 6));

}  // namespace
}  // namespace OnlineMatchTest::Trust
