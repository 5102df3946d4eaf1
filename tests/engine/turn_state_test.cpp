// The turn state's rules on hand-made deals (Mineiro, clean deck: Q J K A 2 3 weakest first, then the
// fixed manilhas D7 SA H7 C4; ladder 2 4 6 10 12): who takes rounds and turns, what each seat may do
// in each phase, challenges and raises, the team vote, the hand of eleven and the iron hand, folding,
// every kind of illegal action refused without a change, what one seat sees, and the score of sets
// and matches. The rank table is the dealer's ranking in every form.
#include <gtest/gtest.h>

#include <functional>

#include "engine/match_score.h"
#include "engine/rules.h"
#include "engine/turn_state.h"
#include "table_harness.h"

namespace ZQ::Testing {
namespace {

// Names put the suit letter first and the rank second, so "D7" is the seven of diamonds and "SA"
// the ace of spades.
CardId Id(const char* name) { return IdOf(Card::FromName(name)); }

// Every test starts from rules built afresh in SetUp. The settings are loaded for six seats, but
// the table size of a turn comes from the hands given to Deal, two or four in these tests.
class TurnStateRules : public ::testing::Test {
protected:
    void SetUp() override {
        _settings = TableHarness::LoadSettings(GameMode::Mineiro, DeckType::Clean, 6);
        // The priority has to be set before TurnRules::Build, which is handed these rules and
        // whose rank table must match them.
        _rules.SetCardsPriority(_settings.CardsPriority(), _settings.Manilhas(), _settings.FixedManilhas());
        _turnRules = TurnRules::Build(_settings, _rules);
    }
    // A turn with these hands (seat by seat), started by `starter` at these set scores.
    TurnState Deal(const std::vector<std::vector<const char*>>& hands, int starter, int scoreA = 0, int scoreB = 0,
                   bool blindIronHand = false) {
        // The scores choose the opening phase: 10 for one team opens the hand of eleven, 10 for
        // both the iron hand, and anything lower here an ordinary turn. Seat weights stay at their
        // defaults, so a test of the vote sets them on the returned state.
        TurnSetup setup;
        setup.seats = static_cast<int>(hands.size());
        setup.starter = starter;
        setup.score = {scoreA, scoreB};
        setup.blindIronHand = blindIronHand;
        // Starting from NO_HANDS leaves the seats beyond hands.size() without cards.
        SeatCards cards = NO_HANDS;
        for (std::size_t p = 0; p < hands.size(); ++p) {
            for (std::size_t i = 0; i < hands[p].size(); ++i) cards[p][i] = Id(hands[p][i]);
        }
        // DK may also be in a hand, as in the three-draw case. That does no harm here, because the
        // manilhas are fixed and do not follow the vira.
        return TurnState::Start(_turnRules, setup, cards, Id("DK"));
    }
    // The seat to move plays its first card until the turn is over.
    static void PlayFirstCards(TurnState& s) {
        // Slot 0 is the next card each time because a played card leaves the hand and the rest
        // close up, so a hand's written order is its order of play. The guard of 20 exceeds the 18
        // cards of six full hands and only stops a turn that fails to end. ASSERT_TRUE returns
        // from this helper alone, so the caller must still check the phase.
        for (int guard = 0; guard < 20 && s.phase == TurnPhase::Play; ++guard) ASSERT_TRUE(s.Apply(Action::Play(s.current, s.hand[s.current][0])));
    }
    // Copied to a vector so that a comparison covers the order of the actions as well as their
    // presence. Changing the order in which Legal lists them breaks these tests.
    static std::vector<Action> Listed(const TurnState& s, int seat) {
        const ActionList l = s.Legal(seat);
        return {l.begin(), l.end()};
    }

    GameSettings _settings;
    Rules _rules;
    TurnRules _turnRules;
};

// Hands are given seat by seat, each in order of play. Even seats are team A (0) and odd seats
// team B (1). `rounds` holds just the rounds that get played, so a turn decided in two lists two.
struct TurnCase {
    std::vector<std::vector<const char*>> hands;
    int starter;
    std::vector<RoundResult> rounds;
    int winner;
};

TEST_F(TurnStateRules, RoundsAndTurnsAreDecidedAsTheDealerDecidesThem) {
    using R = RoundResult;
    // Order of play matters when checking a case by hand, since the winner of a round leads the
    // next. In the last case seat 1 opens with S3 and D7 beats it; seat 0 then leads DQ into SA,
    // itself a manilha, and B takes the second round; S2 over DJ gives B the third and the turn.
    const std::vector<TurnCase> cases{
        // A, Draw: decided after two rounds for A.
        {{{"DA", "D2", "DQ"}, {"SK", "S2", "SJ"}}, 0, {R::TeamA, R::Draw}, 0},
        // Draw, B: decided after two rounds for B.
        {{{"DA", "DQ", "DJ"}, {"HA", "H2", "HK"}}, 0, {R::Draw, R::TeamB}, 1},
        // A, B, Draw: the first round's winner takes it.
        {{{"D2", "DQ", "D3"}, {"SK", "HA", "S3"}}, 0, {R::TeamA, R::TeamB, R::Draw}, 0},
        // Three draws: the team of the seat that started the turn.
        {{{"DQ", "DJ", "DK"}, {"SQ", "SJ", "SK"}}, 1, {R::Draw, R::Draw, R::Draw}, 1},
        // Partners tying at the top take the round for their team; A then wins the second.
        {{{"DA", "D3", "DQ"}, {"SK", "SQ", "SJ"}, {"HA", "H2", "HQ"}, {"CQ", "CJ", "CK"}}, 0, {R::TeamA, R::TeamA}, 0},
        // A manilha beats any ordinary card.
        {{{"D7", "DQ", "DJ"}, {"S3", "SA", "S2"}}, 1, {R::TeamA, R::TeamB, R::TeamB}, 1},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        TurnState s = Deal(cases[i].hands, cases[i].starter);
        PlayFirstCards(s);
        // Stops here if PlayFirstCards gave up early, since the results below mean nothing for an
        // unfinished turn.
        ASSERT_EQ(s.phase, TurnPhase::TurnOver);
        for (std::size_t r = 0; r < cases[i].rounds.size(); ++r) EXPECT_EQ(s.result[r], cases[i].rounds[r]) << "round " << r;
        EXPECT_EQ(s.winner, cases[i].winner);
        // Nobody asks for truco in these cases, so each turn pays the first ladder step, 2.
        EXPECT_EQ(s.points, 2);
    }
}

TEST_F(TurnStateRules, TheLatestOfTiedTopCardsLeadsAndCardsGoFaceDownFromTheSecondRound) {
    TurnState s = Deal({{"DA", "DQ", "DJ"}, {"HA", "H2", "HK"}}, 0);
    ASSERT_TRUE(s.Apply(Action::Play(0, Id("DA"))));
    ASSERT_TRUE(s.Apply(Action::Play(1, Id("HA"))));
    EXPECT_EQ(s.result[0], RoundResult::Draw);
    // Both aces rank the same, and seat 1 played the later one, so it leads although the round is
    // a draw.
    EXPECT_EQ(s.current, 1);
    ASSERT_TRUE(s.Apply(Action::Play(1, Id("H2"), true)));
    // The second index is the place in the order of play, not the seat: seat 1 led this round, so
    // its card lies in slot 0. The table shows only HIDDEN_CARD, while faceDownCard keeps the real
    // card beside it.
    EXPECT_EQ(s.tableCard[1][0], HIDDEN_CARD);
    EXPECT_EQ(s.faceDownCard[1][0], Id("H2"));
    // A face-down card loses to any card: seat 0 takes the round, and the turn with it.
    ASSERT_TRUE(s.Apply(Action::Play(0, Id("DJ"))));
    // H2 would beat DJ face up. Face down it counts as HIDDEN_CARD, which ranks -1, so even a jack
    // wins. After a drawn first round, this one decides the turn.
    EXPECT_EQ(s.result[1], RoundResult::TeamA);
    EXPECT_EQ(s.phase, TurnPhase::TurnOver);
    EXPECT_EQ(s.winner, 0);
}

TEST_F(TurnStateRules, EachPhaseListsItsChoices) {
    TurnState s = Deal({{"DA", "DQ", "DJ"}, {"SA", "S2", "SK"}}, 0);
    // Deciding is a mask with bit n for seat n, so 0b01 is seat 0 alone.
    EXPECT_EQ(s.Deciding(), 0b01);
    // The expected order is cards face up, then cards face down, then truco, then the fold. The
    // first round has no face-down entries.
    EXPECT_EQ(Listed(s, 0), (std::vector<Action>{Action::Play(0, Id("DA")), Action::Play(0, Id("DQ")), Action::Play(0, Id("DJ")),
                                                 Action::AskTruco(0), Action::Fold(0)}));
    EXPECT_TRUE(Listed(s, 1).empty()) << "not its move";
    ASSERT_TRUE(s.Apply(Action::AskTruco(0)));
    EXPECT_EQ(s.Deciding(), 0b10);
    EXPECT_EQ(Listed(s, 1), (std::vector<Action>{Action::Answer(1, TrucoResponse::Accept), Action::Answer(1, TrucoResponse::Decline),
                                                 Action::Answer(1, TrucoResponse::Raise)}));
    EXPECT_TRUE(Listed(s, 0).empty()) << "the challenger waits for the answer";
    ASSERT_TRUE(s.Apply(Action::Answer(1, TrucoResponse::Accept)));
    ASSERT_TRUE(s.Apply(Action::Play(0, Id("DQ"))));
    // SA is a manilha and beats DQ, so seat 1 takes the round and leads the next, where face-down
    // cards become legal.
    ASSERT_TRUE(s.Apply(Action::Play(1, Id("SA"))));
    // Second round, team A's challenge taken up: B may ask, and cards may go face down.
    ASSERT_EQ(s.current, 1);
    EXPECT_EQ(Listed(s, 1), (std::vector<Action>{Action::Play(1, Id("S2")), Action::Play(1, Id("SK")), Action::Play(1, Id("S2"), true),
                                                 Action::Play(1, Id("SK"), true), Action::AskTruco(1), Action::Fold(1)}));
    ASSERT_TRUE(s.Apply(Action::Fold(1)));
    EXPECT_EQ(s.Deciding(), 0);
    EXPECT_TRUE(Listed(s, 0).empty() && Listed(s, 1).empty()) << "nothing once the turn is over";

    // Team B stands at 10, the score that opens the hand of eleven in this form. Both its seats, 1
    // and 3, owe an answer, hence 0b1010, and team A has nothing to do until they have given it.
    TurnState eleven = Deal({{"DA", "DQ", "DJ"}, {"SA", "S2", "SK"}, {"HA", "HQ", "HJ"}, {"CA", "C2", "CK"}}, 1, 4, 10);
    EXPECT_EQ(eleven.Deciding(), 0b1010) << "team B answers its hand of eleven";
    EXPECT_EQ(Listed(eleven, 3), (std::vector<Action>{Action::HandOf11(3, HandOfElevenResponse::Accept),
                                                      Action::HandOf11(3, HandOfElevenResponse::Decline)}));
    EXPECT_TRUE(Listed(eleven, 0).empty());
}

TEST_F(TurnStateRules, AStackTooSmallForTheTableDealsNothing) {
    TurnSetup setup;
    setup.seats = 4;
    // Four hands of three use up all twelve cards and leave none for the vira, so the deal must
    // fail. It does so by returning a turn that is already over, with nobody to decide.
    const std::vector<CardId> twelve(_turnRules.Deck().begin(), _turnRules.Deck().begin() + 12);
    const TurnState none = TurnState::Deal(_turnRules, setup, twelve);
    EXPECT_EQ(none.phase, TurnPhase::TurnOver);
    EXPECT_EQ(none.Deciding(), 0);
    std::vector<CardId> thirteen = twelve;
    // The top of the stack is its back. A card inserted at the front is therefore drawn last,
    // after the twelve hand cards, and becomes the vira.
    thirteen.insert(thirteen.begin(), _turnRules.Deck()[12]);
    const TurnState dealt = TurnState::Deal(_turnRules, setup, thirteen);
    EXPECT_EQ(dealt.phase, TurnPhase::Play);
    EXPECT_EQ(dealt.vira, _turnRules.Deck()[12]) << "the vira is drawn after the hands, from what is left";
    EXPECT_EQ(dealt.hand[0][0], _turnRules.Deck()[11]) << "the first card off the top goes to seat 0";
}

TEST_F(TurnStateRules, ChallengesClimbTheLadderAndAlternate) {
    TurnState s = Deal({{"DA", "DQ", "DJ"}, {"SA", "S2", "SK"}}, 0);
    ASSERT_TRUE(s.Apply(Action::AskTruco(0)));
    EXPECT_EQ(s.challenger, 0);
    // A raise takes up the open challenge and makes a new one: the stake moves from 2 to 4 while 6
    // is being asked, and the challenger becomes the seat that raised.
    ASSERT_TRUE(s.Apply(Action::Answer(1, TrucoResponse::Raise)));
    EXPECT_EQ(s.Stake(), 4);
    EXPECT_EQ(s.challenger, 1);
    ASSERT_TRUE(s.Apply(Action::Answer(0, TrucoResponse::Raise)));
    EXPECT_EQ(s.Stake(), 6);
    ASSERT_TRUE(s.Apply(Action::Answer(1, TrucoResponse::Accept)));
    // Seat 0's raise settled 6 and asked for 10, so accepting it brings the stake to 10.
    EXPECT_EQ(s.Stake(), 10);
    EXPECT_EQ(s.phase, TurnPhase::Play);
    EXPECT_EQ(s.current, 0) << "the same seat moves on";
    EXPECT_FALSE(s.CanAskTruco(0)) << "A challenged last, so only B may ask";
    ASSERT_TRUE(s.Apply(Action::Play(0, Id("DA"))));
    // This asks for 12, the top of the ladder. Declining leaves the stake at the 10 already
    // settled, and that is what the challenger's team wins.
    ASSERT_TRUE(s.Apply(Action::AskTruco(1)));
    EXPECT_FALSE(s.canRaise) << "one step below the top there is nothing to raise to";
    ASSERT_TRUE(s.Apply(Action::Answer(0, TrucoResponse::Decline)));
    EXPECT_EQ(s.phase, TurnPhase::TurnOver);
    EXPECT_EQ(s.winner, 1);
    EXPECT_EQ(s.points, 10) << "a declined challenge pays the stake before it";
}

TEST_F(TurnStateRules, TheTeamVoteWeighsEachAnswer) {
    // Seats 1 and 3 answer a challenge from seat 0, each with its own weight. With weights 3 and 1
    // the heavier seat decides alone; with 1 and 1 a split vote counts as accepted.
    struct VoteCase {
        std::uint8_t weight1, weight3;
        TrucoResponse answer1, answer3;
        bool accepted;
    };
    const std::vector<VoteCase> cases{
        {3, 1, TrucoResponse::Decline, TrucoResponse::Accept, false},  // the person declines
        {3, 1, TrucoResponse::Accept, TrucoResponse::Decline, true},
        {1, 1, TrucoResponse::Accept, TrucoResponse::Decline, true},  // two bots disagree: a tie accepts
        {1, 1, TrucoResponse::Decline, TrucoResponse::Decline, false},
    };
    for (const VoteCase& c : cases) {
        TurnState s = Deal({{"DA", "DQ", "DJ"}, {"SA", "S2", "SK"}, {"HA", "HQ", "HJ"}, {"CA", "C2", "CK"}}, 0);
        // Weights are set on the dealt state because the fixture's Deal takes none. They must be
        // in place before the answers are weighed.
        s.weight[1] = c.weight1;
        s.weight[3] = c.weight3;
        ASSERT_TRUE(s.Apply(Action::AskTruco(0)));
        // Seat 3 answers before seat 1 to show that answers may come in any seat order and that
        // the vote waits for the whole team.
        ASSERT_TRUE(s.Apply(Action::Answer(3, c.answer3)));
        EXPECT_EQ(s.phase, TurnPhase::TrucoAnswer) << "the team is not complete yet";
        EXPECT_EQ(s.Deciding(), 0b0010);
        ASSERT_TRUE(s.Apply(Action::Answer(1, c.answer1)));
        EXPECT_EQ(s.phase == TurnPhase::Play, c.accepted);
        // An accepted challenge moves the stake one step, from 2 to 4. A declined one leaves it at
        // 2.
        EXPECT_EQ(s.Stake(), c.accepted ? 4 : 2);
    }
}

TEST_F(TurnStateRules, TheHandOfElevenIsPlayedForTheNextStepOrGivenUp) {
    // Seat 0 answers first although seat 1 starts the turn: the question goes to the team at 10,
    // and the starter moves once it is settled.
    TurnState played = Deal({{"D7", "SA", "DQ"}, {"S2", "SK", "SJ"}}, 1, 10, 4);
    ASSERT_EQ(played.phase, TurnPhase::HandOf11);
    ASSERT_TRUE(played.Apply(Action::HandOf11(0, HandOfElevenResponse::Accept)));
    EXPECT_EQ(played.phase, TurnPhase::Play);
    EXPECT_EQ(played.current, 1) << "the starter moves first";
    // Accepting raises the stake one ladder step, from 2 to 4, without any challenge. Declining,
    // as below, gives the other team the first step, 2.
    EXPECT_EQ(played.Stake(), 4);
    EXPECT_FALSE(played.CanAskTruco(1)) << "no truco in a hand of eleven";

    TurnState given = Deal({{"DQ", "DJ", "DK"}, {"S2", "SK", "SJ"}}, 1, 10, 4);
    ASSERT_TRUE(given.Apply(Action::HandOf11(0, HandOfElevenResponse::Decline)));
    EXPECT_EQ(given.phase, TurnPhase::TurnOver);
    EXPECT_EQ(given.winner, 1);
    EXPECT_EQ(given.points, 2);
}

TEST_F(TurnStateRules, BothTeamsOnTheHandOfElevenPlayTheIronHand) {
    for (bool blind : {false, true}) {
        SCOPED_TRACE(blind ? "dealt face down" : "dealt face up");
        TurnState iron = Deal({{"DQ", "DJ", "DK"}, {"S2", "SK", "SJ"}}, 1, 10, 10, blind);
        EXPECT_EQ(iron.phase, TurnPhase::Play) << "no question: an ordinary turn";
        EXPECT_EQ(iron.blind, blind);
        EXPECT_FALSE(iron.CanAskTruco(1));
        // Compared with `blind` so that one line checks both modes: the card must be hidden when
        // blind and visible when not.
        EXPECT_EQ(iron.ViewOf(1).hand[1][0] == NO_CARD, blind) << "a blind iron hand hides a seat's own cards";
        // Face up, the four choices are three cards and the fold, as truco is barred in the iron
        // hand.
        EXPECT_EQ(iron.ViewOf(1).Legal(1).Size(), blind ? 1 : 4) << "of its cards unseen the view names none: only the fold";
    }
}

TEST_F(TurnStateRules, AFoldGivesTheCurrentStakeAway) {
    TurnState s = Deal({{"DA", "DQ", "DJ"}, {"SA", "S2", "SK"}}, 0);
    ASSERT_TRUE(s.Apply(Action::AskTruco(0)));
    ASSERT_TRUE(s.Apply(Action::Answer(1, TrucoResponse::Accept)));
    ASSERT_TRUE(s.Apply(Action::Play(0, Id("DA"))));
    ASSERT_TRUE(s.Apply(Action::Fold(1)));
    EXPECT_EQ(s.winner, 0);
    // The accepted challenge had already lifted the stake to 4, so the fold pays 4 and not the
    // opening 2.
    EXPECT_EQ(s.points, 4);
}

TEST_F(TurnStateRules, IllegalActionsAreRefusedAndChangeNothing) {
    const std::vector<std::vector<const char*>> four{{"DA", "DQ", "DJ"}, {"SA", "S2", "SK"}, {"HA", "HQ", "HJ"}, {"CA", "C2", "CK"}};
    // `at` builds the position afresh for each case, so no case sees what another did to its
    // state.
    struct Case {
        const char* name;
        std::function<TurnState()> at;
        Action action;
    };
    // These lambdas use EXPECT_TRUE because ASSERT_TRUE expands to a bare return, which does not
    // compile in a function that returns a value.
    auto opening = [&] { return Deal(four, 0); };
    auto challenged = [&] {
        TurnState s = Deal(four, 0);
        EXPECT_TRUE(s.Apply(Action::AskTruco(0)));
        EXPECT_TRUE(s.Apply(Action::Answer(1, TrucoResponse::Accept)));
        return s;  // seat 3 still to answer
    };
    auto accepted = [&] {
        TurnState s = challenged();
        EXPECT_TRUE(s.Apply(Action::Answer(3, TrucoResponse::Accept)));
        return s;  // seat 0 moves on, team A asked last
    };
    auto lastStep = [&] {
        TurnState s = Deal(four, 0);
        // Index 3 is the 10 of the ladder 2 4 6 10 12. Setting it directly skips the climb, so the
        // next challenge asks for 12 and leaves nothing to raise to.
        s.trucoIndex = 3;
        EXPECT_TRUE(s.Apply(Action::AskTruco(0)));
        return s;  // asked for the top of the ladder
    };
    auto eleven = [&] {
        TurnState s = Deal(four, 1, 10, 4);
        EXPECT_TRUE(s.Apply(Action::HandOf11(0, HandOfElevenResponse::Accept)));
        return s;  // seat 2 still to answer
    };
    auto over = [&] {
        TurnState s = Deal(four, 0);
        EXPECT_TRUE(s.Apply(Action::Fold(0)));
        return s;
    };
    // Each action is paired with a position where a single rule forbids it, mostly by a wrong
    // seat, phase or card. The raise on the hand of eleven is written field by field to carry a
    // TrucoResponse. Seat 5 does not exist at this table of four, so Legal and Apply must both
    // cope with a seat number out of range.
    const std::vector<Case> cases{
        {"a card out of turn", opening, Action::Play(1, Id("SA"))},
        {"a card not held", opening, Action::Play(0, Id("SA"))},
        {"no card at all", opening, Action::Play(0, NO_CARD)},
        {"face down in the first round", opening, Action::Play(0, Id("DA"), true)},
        {"a card while a challenge is answered", challenged, Action::Play(0, Id("DA"))},
        {"truco out of turn", opening, Action::AskTruco(1)},
        {"truco by the team that asked last", accepted, Action::AskTruco(0)},
        {"truco while a challenge is answered", challenged, Action::AskTruco(3)},
        {"truco in a hand of eleven", [&] {
             // Seat 2 completes the team's answer, so play is open and seat 1 is to move. The
             // refusal then comes from the hand of eleven and not from the phase or the turn
             // order.
             TurnState s = eleven();
             EXPECT_TRUE(s.Apply(Action::HandOf11(2, HandOfElevenResponse::Accept)));
             return s;
         },
         Action::AskTruco(1)},
        {"a fold out of turn", opening, Action::Fold(2)},
        {"a fold while a challenge is answered", challenged, Action::Fold(3)},
        {"an answer by the challenging team", challenged, Action::Answer(2, TrucoResponse::Accept)},
        {"a second answer", challenged, Action::Answer(1, TrucoResponse::Decline)},
        {"a raise past the last step", lastStep, Action::Answer(1, TrucoResponse::Raise)},
        {"an answer with no challenge open", opening, Action::Answer(1, TrucoResponse::Accept)},
        {"a hand-of-eleven answer by the other team", eleven, Action::HandOf11(1, HandOfElevenResponse::Accept)},
        {"a second hand-of-eleven answer", eleven, Action::HandOf11(0, HandOfElevenResponse::Decline)},
        {"a hand-of-eleven raise", eleven, Action{2, ActionKind::HandOf11, NO_CARD, false, TrucoResponse::Raise}},
        {"a hand-of-eleven answer in an ordinary turn", opening, Action::HandOf11(0, HandOfElevenResponse::Accept)},
        {"a card after the turn is over", over, Action::Play(1, Id("SA"))},
        {"a seat that is not at the table", opening, Action::Fold(5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TurnState before = c.at();
        TurnState s = before;
        // Legal and Apply must agree: an action left out of the list is also refused when applied.
        EXPECT_FALSE(s.Legal(c.action.seat).Contains(c.action));
        EXPECT_FALSE(s.Apply(c.action));
        // The whole state is compared, so a refusal that had already altered some field would show
        // up here.
        EXPECT_EQ(s, before);
    }
}

TEST_F(TurnStateRules, ASeatSeesItsOwnCardsItsFaceDownCardsAndItsPartnersOnTheHandOfEleven) {
    const std::vector<std::vector<const char*>> four{{"DA", "DQ", "DJ"}, {"SA", "S2", "SK"}, {"HA", "HQ", "HJ"}, {"CA", "C2", "CK"}};
    TurnState s = Deal(four, 0);
    // Four plays make one full round. SA is a manilha and beats the three plain aces, so seat 1
    // leads next and `down` is its S2.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(s.Apply(Action::Play(s.current, s.hand[s.current][0])));
    // Seat 0 (or whoever took the round) leads the second round face down.
    const int lead = s.current;
    const CardId down = s.hand[lead][0];
    ASSERT_TRUE(s.Apply(Action::Play(lead, down, true)));
    const TurnState own = s.ViewOf(lead);
    // The next seat round the table belongs to the other team. It sees that a card lies face down
    // but not which one.
    const TurnState other = s.ViewOf((lead + 1) % 4);
    EXPECT_EQ(own.faceDownCard[1][0], down);
    EXPECT_EQ(other.faceDownCard[1][0], NO_CARD);
    EXPECT_EQ(other.tableCard[1][0], HIDDEN_CARD);
    for (int p = 0; p < 4; ++p) {
        // In an ordinary turn a seat sees its own hand only, and its partner's cards are hidden
        // too.
        EXPECT_EQ(own.HandSeen(p), p == lead);
        EXPECT_EQ(own.hand[p][0] == NO_CARD, p != lead) << "seat " << p;
        EXPECT_EQ(own.handSize[p], s.handSize[p]) << "every hand's size is seen";
    }
    EXPECT_EQ(own.vira, NO_CARD) << "the fixed form turns the vira down";
    // Ranks stay readable in the view even though the vira is hidden, so a seat can still compare
    // cards.
    EXPECT_EQ(own.rank[Id("C4")], s.rank[Id("C4")]);

    // The view is taken before anyone has answered, so the partners see each other's cards while
    // they decide.
    const TurnState eleven = Deal(four, 1, 10, 4).ViewOf(0);
    EXPECT_TRUE(eleven.HandSeen(0) && eleven.HandSeen(2)) << "the team on the hand of eleven sees its cards";
    EXPECT_FALSE(eleven.HandSeen(1) || eleven.HandSeen(3));
    EXPECT_FALSE(Deal(four, 1, 10, 4).ViewOf(1).HandSeen(3)) << "the other team sees only its own";

    TurnSetup setup;
    Rules paulista;
    const GameSettings p = TableHarness::LoadSettings(GameMode::Paulista, DeckType::Clean, 2);
    paulista.SetCardsPriority(p.CardsPriority(), p.Manilhas(), p.FixedManilhas());
    // In this form the manilhas follow the vira, so a seat needs to see it. The fixture's rules
    // are for the fixed form, hence a separate set here.
    const TurnRules open = TurnRules::Build(p, paulista);
    SeatCards hands = NO_HANDS;
    hands[0] = {Id("DA"), Id("D2"), Id("D3")};
    hands[1] = {Id("SA"), Id("S2"), Id("S3")};
    EXPECT_EQ(TurnState::Start(open, setup, hands, Id("HK")).ViewOf(1).vira, Id("HK")) << "the following form shows it";
}

// `score` is that of the last set played, even if that set is over, while `setsWon` runs over the
// whole match.
struct ScoreCase {
    const char* name;
    int sets;
    std::vector<std::pair<int, int>> turns;  // (team, points), in order
    std::array<int, 2> score;
    std::array<int, 2> setsWon;
    bool setOver, matchOver;
};

TEST(MatchScoreRules, SetsEndAtTheTargetAndMatchesByTheMajority) {
    const std::vector<ScoreCase> cases{
        {"a set ends past the target and keeps the excess", 1, {{0, 10}, {0, 3}}, {13, 0}, {1, 0}, true, true},
        {"one set of three is not a match", 3, {{1, 12}}, {0, 12}, {0, 1}, true, false},
        {"sets A, B: not over", 3, {{0, 12}, {1, 12}}, {0, 12}, {1, 1}, true, false},
        {"sets A, B, A: over", 3, {{0, 12}, {1, 12}, {0, 12}}, {12, 0}, {2, 1}, true, true},
        {"two sets of three", 3, {{0, 12}, {0, 12}}, {12, 0}, {2, 0}, true, true},
        {"points short of the target", 5, {{0, 11}, {1, 6}}, {11, 6}, {0, 0}, false, false},
    };
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        MatchScore m = MatchScore::Start(12, c.sets);
        for (const auto& [team, points] : c.turns) {
            // NextSet before each turn clears the score only when the last set has ended: 11 and
            // then 6 stay as 11 to 6 in one set, while two wins of 12 fall in separate sets and
            // leave 0 to 12.
            m = m.NextSet().After(team, points);
        }
        EXPECT_EQ(m.score, c.score);
        EXPECT_EQ(m.setsWon, c.setsWon);
        EXPECT_EQ(m.setOver, c.setOver);
        EXPECT_EQ(m.matchOver, c.matchOver);
    }
    MatchScore tie = MatchScore::Start(12, 1);
    EXPECT_EQ(tie.Winner(), TeamsName::B) << "an even score reads as B";
    EXPECT_EQ(tie.After(0, 12).Winner(), TeamsName::A);
    // With one set to play, the first 12 points end the match, and the later award to B must leave
    // every field as it was.
    EXPECT_EQ(tie.After(0, 12).After(1, 12), tie.After(0, 12)) << "nothing moves a finished match";
}

struct Form {
    GameMode mode;
    DeckType deck;
};

// Runs once for each mode and deck listed at the end.
class TurnRulesRanks : public ::testing::TestWithParam<Form> {};

TEST_P(TurnRulesRanks, AreTheDealersRanks) {
    const GameSettings settings = TableHarness::LoadSettings(GetParam().mode, GetParam().deck, 6);
    Rules rules;
    rules.SetCardsPriority(settings.CardsPriority(), settings.Manilhas(), settings.FixedManilhas());
    const TurnRules table = TurnRules::Build(settings, rules);
    // An empty deck would make both loops run zero times and the test pass without comparing a
    // card.
    ASSERT_FALSE(table.Deck().empty());
    // Every card is tried as the vira, since in the following form the vira decides which cards
    // are manilhas and so changes the ranks.
    for (CardId vira : table.Deck()) {
        for (CardId card : table.Deck()) {
            ASSERT_EQ(table.RankRow(vira)[card], rules.GetCardRank(CardOf(vira), CardOf(card)))
                << CardOf(card).Name() << " under " << CardOf(vira).Name();
        }
        // The two markers are valid indexes into a rank row. Their -1 is what makes a face-down
        // card lose to a card played face up.
        EXPECT_EQ(table.RankRow(vira)[HIDDEN_CARD], -1);
        EXPECT_EQ(table.RankRow(vira)[NO_CARD], -1);
    }
    EXPECT_EQ(table.Stake(0), settings.TrucoPoints()[0]);
    EXPECT_EQ(table.LadderSize(), static_cast<int>(settings.TrucoPoints().size()));
    EXPECT_EQ(table.HandOf11Value(), settings.HandOf11Value());
}

// A new mode or deck is not picked up on its own: its pair has to be added here for its ranks to
// be compared.
INSTANTIATE_TEST_SUITE_P(EveryForm, TurnRulesRanks,
                         ::testing::Values(Form{GameMode::Paulista, DeckType::Clean}, Form{GameMode::Paulista, DeckType::Dirty},
                                           Form{GameMode::Mineiro, DeckType::Clean}, Form{GameMode::Mineiro, DeckType::Dirty}));

}  // namespace
}  // namespace ZQ::Testing
