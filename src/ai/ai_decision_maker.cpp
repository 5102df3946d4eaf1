// The values every bot decision shares, gathered from the match in one pass; the diagnostic voice of
// the bots; and the hand-of-eleven answer, which looks at the whole team's cards.
#include "ai/ai_decision_maker.h"

#include <vector>

#include "ai/ai_decision_context.h"
#include "core/log.h"
#include "core/random.h"
#include "engine/dealer.h"
#include "engine/game_host.h"
#include "engine/game_setup.h"
#include "engine/player.h"
#include "engine/rules.h"
#include "engine/team.h"
#include "engine/team_controller.h"

namespace ZQ {
namespace AI {
namespace {

// A static empty list, so both callers can bind a reference when there is no dealer, without
// building or copying a vector.
const std::vector<Card>& NoManilhas() {
    static const std::vector<Card> none;
    return none;
}

// Stable insertion of the hand's cards, strongest first: equal ranks keep their order in the hand.
void SortHand(DecisionContext& ctx, const Rules& rules, const Card& vira, const std::vector<Card>& manilhas) {
    const auto& cards = ctx.player->Hand().Cards();
    ctx.handSize = 0;
    for (const Card& card : cards) {
        // The context's arrays hold MAX_HAND entries, so cards beyond that are ignored rather than
        // written past the end.
        if (ctx.handSize == MAX_HAND) break;
        const int r = rules.GetCardRank(vira, card);
        int at = ctx.handSize;
        // The strict comparison keeps the sort stable. Ranks 4, 9, 4 become 9, 4, 4: the 9 shifts
        // the first 4 right, and the last 4 stops behind its equal.
        while (at > 0 && ctx.rank[at - 1] < r) {
            ctx.hand[at] = ctx.hand[at - 1];
            ctx.rank[at] = ctx.rank[at - 1];
            --at;
        }
        // Only the card's address is kept, so the context must not be used once the player's hand
        // has changed.
        ctx.hand[at] = &card;
        ctx.rank[at] = r;
        ++ctx.handSize;
    }
    for (int i = 0; i < ctx.handSize; ++i) ctx.chance[i] = rules.GetCardChanceToWin(ctx.rank[i], manilhas);
}

// The table's best card and the side that holds it now. Ranks are taken once per card; the seats of
// the top rank go to the dealer, which decides what they mean for the teams.
void ReadTable(DecisionContext& ctx, Dealer& dealer, const Round& round, const Card& vira,
               const std::vector<Card>& manilhas) {
    const auto& cards = round.RoundCards();
    ctx.tableSize = static_cast<int>(cards.size());
    // An empty table leaves the defaults: no first card, rank -1, chance 0 and no leader.
    if (cards.empty()) return;
    ctx.tableFirst = &cards.front();
    ctx.adversaryStrongestCardRank = ctx.rules->GetCardRank(vira, cards.front().GetCard());
    ctx.tableChance = ctx.rules->GetCardChanceToWin(ctx.adversaryStrongestCardRank, manilhas);

    // Reused between calls to spare a heap allocation per decision, and per thread so that
    // parallel matches never share it. It must be cleared first, as it still holds the last call's
    // seats.
    static thread_local std::vector<int> winners;
    winners.clear();
    int best = -99;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const RoundCard& rc = cards[i];
        const int r = i == 0 ? ctx.adversaryStrongestCardRank : ctx.rules->GetCardRank(vira, rc.GetCard());
        // A higher rank discards the seats gathered so far, while an equal one joins them. Ranks
        // 5, 9, 9 end with the two seats that played a 9.
        if (r > best) {
            winners.clear();
            best = r;
        }
        if (r == best) winners.push_back(rc.PlayerSeatId());
    }
    ctx.roundLeader = dealer.GetRoundResult(winners);
}

void ReadTurn(DecisionContext& ctx, Dealer& dealer, const Card& vira, const std::vector<Card>& manilhas) {
    // The dealer counts rounds from 1 and the context from 0; a dealer still at 0 also reads as
    // the first round.
    ctx.roundIndex = dealer.CurrentRoundIndex() > 0 ? dealer.CurrentRoundIndex() - 1 : 0;
    auto turn = dealer.CurrentTurn();
    if (!turn) return;
    ctx.truco = turn->GetTrucoState() != TrucoState::None;
    const auto& rounds = turn->Rounds();
    if (!rounds.empty()) ctx.firstRoundResult = rounds.front()->Result();
    for (const auto& round : rounds) {
        if (round->Result() == ctx.myRoundTeam) ++ctx.roundsWon;
    }
    const int current = dealer.CurrentRoundIndex();
    // Guards the index below: a dealer at round 0, or ahead of the turn's list, leaves the table
    // empty.
    if (current >= 1 && current <= static_cast<int>(rounds.size())) {
        ReadTable(ctx, dealer, *rounds[current - 1], vira, manilhas);
    }
}

}  // namespace

// The order matters: the rules and player must be set before the hand is sorted, and the bot's
// team before the turn is read, since won rounds are counted against it. The result borrows
// pointers to the match's objects, so it is meant for one decision and not for keeping.
DecisionContext PrepareDecision(IGameHost& game, const Player& player) {
    DecisionContext ctx;
    Dealer* dealer = game.GetDealer();
    const Rules& rules = game.GameRules();
    ctx.dealer = dealer;
    ctx.rules = &rules;
    ctx.player = &player;
    ctx.seatId = player.SeatId();
    ctx.debug = Core::Log::IsDebugBuild();
    ctx.myRoundTeam =
        game.GetTeamController().GetPlayerTeam(player) == TeamsName::B ? RoundResult::TeamB : RoundResult::TeamA;
    ctx.seatCount = static_cast<int>(game.Players().size());
    ctx.deckThreshold = game.MatchDeck() == DeckType::Dirty ? 0.7f : 0.5f;

    static const Card noVira;
    const Card& vira = dealer ? dealer->Vira() : noVira;
    const std::vector<Card>& manilhas = dealer ? dealer->Manilhas() : NoManilhas();
    SortHand(ctx, rules, vira, manilhas);
    // Without a dealer the hand is still ranked, against a default card, and the turn's fields
    // keep their defaults.
    if (dealer) ReadTurn(ctx, *dealer, vira, manilhas);
    return ctx;
}

bool DecisionContext::TableFirstIsMine() const { return tableFirst && tableFirst->PlayerSeatId() == seatId; }

// Past the end it gives the weakest card: with two cards held, position 2 returns the one at 1.
// The empty hand is answered first because Weakest() then asks for -1; otherwise the position must
// not be negative.
const Card& DecisionContext::CardAt(int i) const {
    static const Card none;
    if (handSize == 0) return none;
    return *hand[i < handSize ? i : handSize - 1];
}

int DecisionContext::CountChancesAtLeast(float threshold) const {
    int n = 0;
    for (int i = 0; i < handSize; ++i) n += chance[i] >= threshold;
    return n;
}

int DecisionContext::CountChancesAbove(float threshold) const {
    int n = 0;
    for (int i = 0; i < handSize; ++i) n += chance[i] > threshold;
    return n;
}

// The hand is sorted, so its first rank decides for all. The size check is needed because an empty
// hand's slot holds 0, which would beat an empty table's -1.
bool DecisionContext::AnyRankAbove(int rankToBeat) const { return handSize > 0 && rank[0] > rankToBeat; }
bool DecisionContext::AnyRankAtLeast(int rankToBeat) const { return handSize > 0 && rank[0] >= rankToBeat; }

// Positions are added in ascending order, which is what makes the selection's first entry its
// strongest and its last the weakest. Callers check Empty() before asking for either.
CardSelection CardsWithChanceAbove(const DecisionContext& ctx, float threshold) {
    CardSelection s;
    for (int i = 0; i < ctx.handSize; ++i) {
        if (ctx.chance[i] > threshold) s.Add(i);
    }
    return s;
}

CardSelection CardsWithRankAbove(const DecisionContext& ctx, int rankToBeat) {
    CardSelection s;
    for (int i = 0; i < ctx.handSize; ++i) {
        if (ctx.rank[i] > rankToBeat) s.Add(i);
    }
    return s;
}

CardSelection CardsWithRankAtLeast(const DecisionContext& ctx, int rankToBeat) {
    CardSelection s;
    for (int i = 0; i < ctx.handSize; ++i) {
        if (ctx.rank[i] >= rankToBeat) s.Add(i);
    }
    return s;
}

float Draw() { return Core::Random::Value(); }

}  // namespace AI

void AIDecisionMaker::LogAI(const std::string& message) { Core::Log::Debug(message); }

// Counts good cards over the whole team's hands, then tries the cases from strongest to weakest.
// Only the two middling cases draw a random number, so a clear answer leaves the shared random
// sequence untouched.
HandOfElevenResponse AIDecisionMaker::MakeHandOfElevenDecision(IGameHost& game, const Player& player) {
    Dealer* dealer = game.GetDealer();
    const Rules& rules = game.GameRules();
    static const Card noVira;
    const Card& vira = dealer ? dealer->Vira() : noVira;
    const std::vector<Card>& manilhas = dealer ? dealer->Manilhas() : AI::NoManilhas();
    const Team& team = game.GetTeamController().GetTeam(player);

    int acceptable = 0;
    int strong = 0;
    for (const Player* member : team.Players()) {
        for (const Card& card : member->Hand().Cards()) {
            const float chance = rules.GetCardChanceToWin(rules.GetCardRank(vira, card), manilhas);
            // A strong card counts in both totals: chances 0.8, 0.65 and 0.6 give three acceptable
            // and one strong, which accepts outright, while a lone 0.8 gives one of each and
            // accepts about half the time.
            acceptable += chance >= 0.6f;
            strong += chance >= 0.75f;
        }
    }
    const bool debug = Core::Log::IsDebugBuild();
    if (strong >= 2) {
        if (debug) LogAI(fmt::format("Players has 2 or more manilhas / manilhas {0}", strong));
        return HandOfElevenResponse::Accept;
    }
    if (acceptable >= 3 && strong >= 1) {
        if (debug) LogAI(fmt::format("Players has at least 2 acceptable card and 1 manilha / Acc {0} / manilhas {1}", acceptable, strong));
        return HandOfElevenResponse::Accept;
    }
    if (acceptable >= 1 && strong >= 1) {
        if (debug) LogAI(fmt::format("Players has at least 1 acceptable card and 1 manilha / Acc {0} / manilhas {1}", acceptable, strong));
        return AI::Draw() <= 0.5f ? HandOfElevenResponse::Accept : HandOfElevenResponse::Decline;
    }
    // No strong card is left from here on. Multiplying before the integer division gives 1 for a
    // team of one and 3 for a team of two.
    const int threshold = static_cast<int>(team.Players().size()) * 3 / 2;
    if (acceptable < threshold) {
        if (debug) LogAI("Players has nothing, Decline");
        return HandOfElevenResponse::Decline;
    }
    if (debug) LogAI(fmt::format("Players has at least {0} acceptable cards / Acc {1}", threshold, acceptable));
    return AI::Draw() <= 0.25f ? HandOfElevenResponse::Accept : HandOfElevenResponse::Decline;
}

}  // namespace ZQ
