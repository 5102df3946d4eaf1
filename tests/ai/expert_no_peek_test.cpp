// The expert bot never looks at a card its seat cannot see. At every decision of an expert seat in
// whole matches, the cards hidden from that seat (the other hands it is not shown, the undealt deck,
// the vira where the form turns it down, its own hand when the iron hand is dealt blind) are dealt
// again among the same places, and the decision with the same seed must come out the same. The
// same holds for every play style the characters wear, their signals to partners included.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "ai/character_controller.h"
#include "ai/expert/expert_brain.h"
#include "ai/expert/expert_controller.h"
#include "expert_test_game.h"

namespace ZQ::Testing {
namespace {

struct Checks {
    int moves = 0;
    int answers = 0;
    int handsOf11 = 0;
    int blind = 0;
    int changedDecisions = 0;
};

// An expert (plain, or a character wearing its style) that, before each of its decisions, asks the
// same question of tables whose hidden cards were shuffled, and counts any answer that changed.
template <class Bot>
class Probe : public Bot {
public:
    template <class... Args>
    Probe(ExpertTestGame& game, Checks& checks, Seat& seat, Args&&... args)
        : Bot(game, seat, std::forward<Args>(args)...), _game(game), _checks(checks) {}

    AIMoveDecision MakeMoveDecision() override {
        auto decide = [this] {
            const Expert::ExpertMove m = Expert::ExpertBrain::DecideMove(_host, *_player, {}, SEED, this->GetPersona());
            // The card by its place in the hand: dealt blind, the seat's own cards are hidden from it too.
            return std::to_string(_player->Hand().IndexOf(m.decision.Card())) + (m.decision.HideCard() ? "h" : "") +
                   (m.decision.AskTruco() ? "t" : "") + (m.fold ? "f" : "");
        };
        Check(decide);
        ++_checks.moves;
        if (_host.GetDealer()->IsIronHand()) ++_checks.blind;
        return Bot::MakeMoveDecision();
    }
    TrucoResponse MakeTrucoChallengeDecision() override {
        Check([this] { return static_cast<int>(Expert::ExpertBrain::DecideTrucoAnswer(_host, *_player, {}, SEED, this->GetPersona()).response); });
        ++_checks.answers;
        return Bot::MakeTrucoChallengeDecision();
    }
    HandOfElevenResponse MakeHandOfElevenDecision() override {
        Check([this] { return static_cast<int>(Expert::ExpertBrain::DecideHandOf11(_host, *_player, {}, SEED, this->GetPersona())); });
        ++_checks.handsOf11;
        return Bot::MakeHandOfElevenDecision();
    }

private:
    using Bot::_host;
    using Bot::_player;
    static constexpr std::uint64_t SEED = 424242;

    template <typename Decide>
    void Check(Decide decide) {
        const auto before = decide();
        for (int shuffle = 0; shuffle < 3; ++shuffle) {
            Reshuffle(static_cast<unsigned>(shuffle + 1));
            const auto after = decide();
            Restore();
            if (after != before) ++_checks.changedDecisions;
            EXPECT_EQ(after, before) << "seat " << _player->SeatId() << " decided differently on other hidden cards";
        }
    }

    // The places whose cards this seat cannot see, dealt again from the same cards.
    void Reshuffle(unsigned salt) {
        Dealer& dealer = *_game.GetDealer();
        const int me = _player->SeatId();
        const int v = _game.Settings().HandOf11Value();
        GameSet& set = *dealer.CurrentSet();
        const int mine = me & 1 ? set.Team_B_Score() : set.Team_A_Score();
        const int theirs = me & 1 ? set.Team_A_Score() : set.Team_B_Score();
        const bool partnersShown = mine == v && theirs != v;
        _savedHands.clear();
        _places.clear();
        std::vector<Card> unseen;
        for (ZQ::Player* p : _game.Players()) {
            _savedHands.push_back(p->Hand());
            const bool partner = (p->SeatId() & 1) == (me & 1);
            const bool seen = p->SeatId() == me ? !dealer.IsIronHand() : partner && partnersShown;
            if (seen) continue;
            _places.push_back(p);
            for (const Card& c : p->Hand().Cards()) unseen.push_back(c);
        }
        _savedDeck = _game.GameDeck().ShuffledDeck();
        for (const Card& c : _savedDeck) unseen.push_back(c);
        _savedVira = dealer.Vira();
        const bool viraHidden = _game.Settings().FixedManilhas();
        if (viraHidden) unseen.push_back(_savedVira);

        std::mt19937 rng(salt * 7717u + static_cast<unsigned>(unseen.size()));
        std::shuffle(unseen.begin(), unseen.end(), rng);
        std::size_t next = 0;
        for (ZQ::Player* p : _places) {
            ZQ::Hand h;
            for (int i = 0; i < p->Hand().Size(); ++i) h.AddCard(unseen[next++]);
            p->SetHand(h);
        }
        std::vector<Card> deck(unseen.begin() + static_cast<long>(next), unseen.begin() + static_cast<long>(next + _savedDeck.size()));
        next += _savedDeck.size();
        _game.GameDeck().SetShuffledDeck(deck);
        if (viraHidden) _game.Watched().SetVira(unseen[next]);
    }

    void Restore() {
        for (std::size_t i = 0; i < _game.Players().size(); ++i) _game.Players()[i]->SetHand(_savedHands[i]);
        _game.GameDeck().SetShuffledDeck(_savedDeck);
        _game.Watched().SetVira(_savedVira);
    }

    ExpertTestGame& _game;
    Checks& _checks;
    std::vector<ZQ::Hand> _savedHands;
    std::vector<ZQ::Player*> _places;
    std::vector<Card> _savedDeck;
    Card _savedVira;
};

using ExpertNoPeek = ExpertMatchTest<MatchForm>;
struct ExpertStyleNoPeek : ExpertMatchTest<int> {};

TEST_P(ExpertNoPeek, TheSameViewAndSeedGiveTheSameDecision) {
    const MatchForm f = GetParam();
    f.Choose();
    Checks checks;
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        Core::Random::Seed(seed * 31 + static_cast<std::uint64_t>(f.seats));
        HeadlessUIGame table;
        ExpertTestGame game([&checks](GameController& g, Seat& seat) -> std::unique_ptr<PlayerController> {
            if (seat.id % 2 == 1) return std::make_unique<AIController>(g, seat);
            return std::make_unique<Probe<ExpertController>>(static_cast<ExpertTestGame&>(g), checks, seat);
        });
        ASSERT_TRUE(game.Open(table));
        game.StartGame();
        ASSERT_TRUE(ExpertTestGame::RunToEnd(table));
    }
    EXPECT_GT(checks.moves, 20);
    EXPECT_GT(checks.answers, 0);
    EXPECT_EQ(checks.changedDecisions, 0);
}

TEST_F(ExpertStyleNoPeek, EveryStyleStillNeverPeeks) {
    // Four seats, so partners signal to each other: two characters of the style on team A.
    MatchForm{GameMode::Paulista, DeckType::Dirty, 4, 1, IronHandType::Visible}.Choose();
    std::map<std::string, std::vector<const Character*>> byStyle;
    for (const Character* c : Character::All()) byStyle[c->StyleId()].push_back(c);
    ASSERT_GE(byStyle.size(), 6u);
    int signals = 0;
    for (const auto& [style, wearers] : byStyle) {
        ASSERT_GE(wearers.size(), 2u) << style;
        Checks checks;
        for (std::uint64_t seed = 1; seed <= 2; ++seed) {
            Core::Random::Seed(std::hash<std::string>{}(style) + seed);
            HeadlessUIGame table;
            ExpertTestGame game([&](GameController& g, Seat& seat) -> std::unique_ptr<PlayerController> {
                if (seat.id % 2 == 1) return std::make_unique<AIController>(g, seat);
                return std::make_unique<Probe<CharacterController>>(static_cast<ExpertTestGame&>(g), checks, seat, *wearers[seat.id / 2]);
            });
            ASSERT_TRUE(game.Open(table));
            for (Player* p : game.Players()) {
                if (p->SeatId() % 2 == 1) continue;
                p->CallbackPlayerUseCard.Add([&signals, p](Player&, const Card&, bool) { signals += p->ShownSignal() != Signals::None; });
            }
            game.StartGame();
            ASSERT_TRUE(ExpertTestGame::RunToEnd(table));
        }
        EXPECT_GT(checks.moves, 15) << style;
        EXPECT_EQ(checks.changedDecisions, 0) << style;
    }
    EXPECT_GT(signals, 0) << "the partners signalled to each other";
}

INSTANTIATE_TEST_SUITE_P(EveryForm, ExpertNoPeek,
                         ::testing::Values(MatchForm{GameMode::Paulista, DeckType::Dirty, 2, 1, IronHandType::NotVisible},
                                           MatchForm{GameMode::Paulista, DeckType::Clean, 4, 1, IronHandType::Visible},
                                           MatchForm{GameMode::Mineiro, DeckType::Clean, 2, 1, IronHandType::Visible},
                                           MatchForm{GameMode::Mineiro, DeckType::Dirty, 6, 1, IronHandType::NotVisible}));

}  // namespace
}  // namespace ZQ::Testing
