// The bot's move: which card, face down or not, and whether to ask truco first. A fixed tree of cases
// over the shared decision values; every leaf has its thresholds, its coins drawn in a fixed order
// (and only when the outcome still depends on them) and its own line in the bots' log.
#include <cstddef>

#include "ai/ai_decision_context.h"
#include "ai/ai_decision_maker.h"
#include "core/random.h"
#include "engine/dealer.h"
#include "engine/game_host.h"
#include "engine/player.h"

namespace ZQ {
namespace AI {
namespace {

// The argument order is card, face down, ask truco; the two flags are easy to swap because both
// are bool.
AIMoveDecision Play(const Card& card, bool hide, bool ask) { return AIMoveDecision(card, hide, ask); }

// The first round was tied: whoever takes a later round takes the turn.
AIMoveDecision AfterTiedFirstRound(const DecisionContext& ctx) {
    const float c0 = ctx.Chance(0);
    // The bands are tried from strong to weak and the first that fits decides. At 0.85 the bot
    // asks with no draw, at 0.75 it asks on a draw of 0.9 or less, at 0.65 on 0.5 or less, and at
    // 0.55 it does not ask.
    bool ask = false;
    if (c0 >= 0.8f) ask = true;
    else if (c0 >= 0.7f) ask = Draw() <= 0.9f;
    else if (c0 >= 0.6f) ask = Draw() <= 0.5f;
    // Against a table the bot cannot beat, asking would only raise the stake of a lost turn.
    if (!ctx.TableEmpty() && ctx.roundLeader != ctx.myRoundTeam) {
        // A tied table passes this test too, since a draw is not the bot's own team. An equal rank
        // does not count as beating it, so only a strictly higher card keeps the ask alive.
        ask = ask && ctx.AnyRankAbove(ctx.adversaryStrongestCardRank);
    }
    ctx.Say("First round was Tie, Player {0} chance to win is {1} / Ask truco? {2}", ctx.seatId, c0, ask);
    return Play(ctx.Strongest(), false, ask);
}

// MakeMoveDecision sends a tied first round elsewhere before it calls Lead, so "not won" can be
// read as "lost" here. A lost first round puts the strongest card down openly and draws no coins.
AIMoveDecision LeadSecondRound(const DecisionContext& ctx) {
    const float c0 = ctx.Chance(0);
    const bool lost = !ctx.FirstRoundWon();
    if (c0 >= 0.8f && lost) {
        ctx.Say("I'm the fist to play, Second Round, has a manilha most valuable cards wait to use on last round and my team lost the first round, Use strongest card, Player {0}", ctx.seatId);
        return Play(ctx.Strongest(), false, false);
    }
    if (c0 >= 0.8f) {
        // Once truco is on, the short circuit skips this draw and the card stays open. Moving or
        // adding a draw here shifts the random values that the next two lines receive.
        const bool hide = !ctx.truco && Draw() > 0.5f;
        const bool ask = Draw() <= 0.75f;
        const bool strongestIfShown = Draw() < 0.5f;
        // Hiding outranks the strongest-card coin. Without truco, draws of 0.6, 0.7 and 0.3 give
        // hide, ask and strongestIfShown all true, yet the second strongest card goes down,
        // because a hidden card is not worth the best one.
        const bool useStrongest = ctx.truco || (!hide && strongestIfShown);
        ctx.Say("I'm the fist to play, Second Round, has a manilha most valuable cards wait to use on last round and my team won the first round, Player {0}, hide card? {1} / Ask truco? {2} / Use strongest card {3}",
                ctx.seatId, hide, ask, strongestIfShown);
        return Play(useStrongest ? ctx.Strongest() : ctx.SecondStrongest(), hide, ask);
    }
    if (lost) {
        ctx.Say("I'm the fist to play, Second Round, normal cards, my team lost first round, Use strongest card, Player {0}", ctx.seatId);
        return Play(ctx.Strongest(), false, false);
    }
    // One draw serves two exclusive choices: below 0.25 it can hide the card, from 0.25 up it can
    // lead to an ask. With c0 at 0.78, a draw of 0.4 and then 0.3 plays the strongest card openly
    // and asks.
    const float v = Draw();
    const bool ask = v >= 0.25f && c0 > 0.75f && Draw() < 0.5f;
    // With truco on the card is not hidden, so a v below 0.25 only rules out the ask.
    if (ctx.truco) {
        ctx.Say("I'm the fist to play, Second Round, normal cards, my team won first round, Use strongest card chance to win 80%, Player {0}, Will Ask Truco", ctx.seatId);
        return Play(ctx.Strongest(), false, ask);
    }
    const bool hide = v < 0.25f;
    ctx.Say("I'm the fist to play, Second Round, normal cards, my team won first round, Use strongest card if not hiding, Player {0}, ask truco? {1} / hide card {2}", ctx.seatId, ask, hide);
    return Play(hide ? ctx.Weakest() : ctx.Strongest(), hide, ask);
}

AIMoveDecision LeadThirdRound(const DecisionContext& ctx) {
    const float c0 = ctx.Chance(0);
    // These starting values are the whole answer for c0 of 0.75 or more: ask, show the card, draw
    // nothing.
    bool ask = true;
    bool hide = false;
    if (c0 < 0.75f) {
        // c0 picks which bound the single draw is held against, so asking and hiding cannot both
        // happen. A c0 of 0.6 with a draw of 0.7 asks; a c0 of 0.4 with a draw of 0.2 hides; a c0
        // of 0.4 with a draw of 0.5 does neither.
        const float v = Draw();
        ask = c0 >= 0.5f && v <= 0.75f;
        hide = c0 < 0.5f && v <= 0.25f;
    }
    ctx.Say("I'm the fist to play, Last Round, use the last card, Player {0}, ask truco? {1} / hide card {2}", ctx.seatId, ask, hide);
    // front() needs a card in hand, which holds because MakeMoveDecision returns early on an empty
    // hand.
    return Play(ctx.player->Hand().Cards().front(), hide, ask);
}

// Nothing is ever hidden in the first round.
AIMoveDecision LeadFirstRound(const DecisionContext& ctx) {
    const float c0 = ctx.Chance(0);
    const float c1 = ctx.Chance(1);
    if (c0 >= 0.8f) {
        // Drawn once before the split and read against a different bound in each branch: 0.35 for
        // asking when the second card is strong as well, 0.1 for spending the strongest card when
        // it is not.
        const float v = Draw();
        if (c1 >= ctx.deckThreshold) {
            const bool ask = v <= 0.35f;
            ctx.Say("I'm the fist to play at first Round, I have strongest card in hand and a strong second card, Player {0}, 25% to ask truco? {1}", ctx.seatId, ask);
            return Play(ctx.SecondStrongest(), false, ask);
        }
        // Leading the second card nine times in ten or so keeps the strongest for a later round.
        const bool useStrongest = v <= 0.1f;
        ctx.Say("I'm the fist to play at first Round, I'll choose my strongest or second strongest card, Player {0}, use Strongest Card? {1}", ctx.seatId, useStrongest);
        return Play(useStrongest ? ctx.Strongest() : ctx.SecondStrongest(), false, false);
    }
    // With fewer than three seats there is no partner to rescue a weak lead, so the strongest card
    // goes first.
    if (ctx.seatCount < 3) {
        ctx.Say("I'm the fist to play at 1v1, Use strongest card, Player {0}", ctx.seatId);
        return Play(ctx.Strongest(), false, false);
    }
    // With partners at the table, a second card that reaches the deck threshold is good enough to
    // lead, and the strongest stays in hand.
    const bool useSecond = c1 >= ctx.deckThreshold;
    ctx.Say("I'm the fist to play at first Round 2v2 or 3v3, I have any other card with more than 50% chance to win, try to use it, Player {0}, use second strongest {1}", ctx.seatId, useSecond);
    return Play(useSecond ? ctx.SecondStrongest() : ctx.Strongest(), false, false);
}

// Round indexes count from zero, so 1 is the second round and 2 the third. Needs an empty table
// and a first round that was not tied.
AIMoveDecision Lead(const DecisionContext& ctx) {
    if (ctx.roundIndex == 1) return LeadSecondRound(ctx);
    if (ctx.roundIndex == 2) return LeadThirdRound(ctx);
    return LeadFirstRound(ctx);
}

// A partner holds the best card on the table.
AIMoveDecision PartnerLeads(const DecisionContext& ctx) {
    // The chance of the card already leading for the team, which the bot's own cards must exceed
    // to be worth playing over it.
    const float partner = ctx.tableChance;
    const bool laterRound = ctx.roundIndex >= 1;
    // When the bot is last nobody can overtake the partner, so this whole block is skipped and the
    // weakest card is thrown away.
    if (!ctx.LastToPlay()) {
        const CardSelection better = CardsWithChanceAbove(ctx, partner);
        if (!better.Empty()) {
            // After a lost first round this one cannot be given up, so the best card goes on top
            // of the partner's, without asking.
            if (laterRound && !ctx.FirstRoundWon()) {
                ctx.Say("Adversary won first round, Player {0} will be more cautelous and use the strongest card -- not last to discard --", ctx.seatId);
                return Play(ctx.CardAt(better.Strongest()), false, false);
            }
            if (laterRound && partner < 0.5f) {
                const float c0 = ctx.Chance(0);
                // A c0 of 0.75 or more asks without drawing. With c0 at 0.6 a draw of 0.6 asks and
                // a draw of 0.4 does not.
                const bool ask = c0 >= 0.75f || Draw() > 0.5f;
                // Truco being on changes only which of the better cards is spent, the strongest or
                // the weakest; the ask was settled above.
                if (ctx.truco) {
                    ctx.Say("my team won first round, Player {0} will be be bolder and use the strongest card -- Match is ON Truco --, chance to win: {1} / ask Truco? {2} -- not last to discard --", ctx.seatId, c0, ask);
                    return Play(ctx.CardAt(better.Strongest()), false, ask);
                }
                ctx.Say("my team won first round, Player {0} will be be bolder and use the weakest card that is strongest then my team card -- Match is NOT on Truco --, chance to win: {1} / ask Truco? {2} -- not last to discard --", ctx.seatId, c0, ask);
                return Play(ctx.CardAt(better.Weakest()), false, ask);
            }
            if (!laterRound && partner < 0.5f) {
                // The fallback here is the weakest card of the whole hand, not the weakest of
                // those that improve on the partner's, so a draw of 0.35 or more leaves the
                // partner's card to hold the round.
                const bool useStrongest = Draw() < 0.35f;
                ctx.Say("it is first round, Player {0} partner has less then 50% chance of win, will use strongest card? {1} -- not last to discard --", ctx.seatId, useStrongest);
                return Play(useStrongest ? ctx.CardAt(better.Strongest()) : ctx.Weakest(), false, false);
            }
        }
    }
    // Reached when the bot is last, has nothing better, or the partner's card is already good
    // enough. The order of the tests matters: the coin is drawn only in a later round and only if
    // the last card in rank order is below the adversary's best, so showing it would gain nothing.
    const bool hide = laterRound && ctx.Rank(ctx.handSize - 1) < ctx.adversaryStrongestCardRank && Draw() < 0.5f;
    ctx.Say("My team is winning, pick weakest card, Player {0}, will hide card? {1}", ctx.seatId, hide);
    return Play(ctx.Weakest(), hide, false);
}

// The best cards of both teams tie on the table.
AIMoveDecision TableTied(const DecisionContext& ctx) {
    const float c0 = ctx.Chance(0);
    // A strong card is worth more after a tied first round, where the next round taken decides, so
    // the bot throws its weakest and does not try to break the tie.
    if (ctx.roundIndex == 0 && c0 >= 0.8f) {
        const bool ask = Draw() <= 0.5f;
        ctx.Say("First Round is tied so let drawn so I can win the next round, Player {0} has 80% chance to win, ask truco? {1}", ctx.seatId, ask);
        return Play(ctx.Weakest(), false, ask);
    }
    // Strictly above, because an equal rank would only prolong the tie.
    const CardSelection beaters = CardsWithRankAbove(ctx, ctx.adversaryStrongestCardRank);
    if (beaters.Empty()) {
        ctx.Say("Round is tied, I lose to my oponnent then I use my weakest card, Player {0}", ctx.seatId);
        return Play(ctx.Weakest(), false, false);
    }
    // The ask is certain from 0.75 up; below that the same card is played and a coin decides the
    // ask.
    if (c0 >= 0.75f) {
        ctx.Say("Round is tied, I beat or tie with my oponent? then I use my strongest card, Player {0} has 80% chance of winning, will ask truco", ctx.seatId);
        return Play(ctx.CardAt(beaters.Strongest()), false, true);
    }
    const bool ask = Draw() <= 0.5f;
    ctx.Say("Round is tied, I beat or tie with my oponent? then I use my strongest card, Player {0} has 15% chance ask truco? {1}", ctx.seatId, ask);
    return Play(ctx.CardAt(beaters.Strongest()), false, ask);
}

// Needs a non-empty beaters, which OtherTeamLeads checks first; Strongest() and Weakest() are used
// as card positions with no further test.
AIMoveDecision TakeRound(const DecisionContext& ctx, const CardSelection& beaters) {
    // Nobody plays after the bot, so the cheapest card that does the job is enough and the better
    // ones are kept.
    if (ctx.roundIndex >= 1 && ctx.LastToPlay()) {
        bool ask = false;
        // With a round already won, taking this one as well settles the hand, so the bot asks
        // without a coin.
        if (ctx.roundsWon >= 1) {
            ask = true;
            ctx.Say("My team won a round");
        } else if (Draw() >= 0.25f) {
            // With no round won, passing the coin is not enough: two cards must have chances above
            // 0.5. Chances of 0.7 and 0.4 count as one, so no ask follows.
            ask = ctx.CountChancesAbove(0.5f) > 1;
        }
        ctx.Say("My team is losing and it's not the first round, I'm the last one to discard, Player {0}, will ask truco? {1}", ctx.seatId, ask);
        return Play(ctx.CardAt(beaters.Weakest()), false, ask);
    }
    bool ask = false;
    if (ctx.roundsWon >= 1) {
        // Two cards at 0.8 or more ask outright, and the coin is drawn only for a pair that
        // reaches 0.6. Chances of 0.85 and 0.65 fail the first count, pass the second, and then
        // need a draw of 0.5 or less.
        ask = ctx.CountChancesAtLeast(0.8f) > 1 || (ctx.CountChancesAtLeast(0.6f) > 1 && Draw() <= 0.5f);
    }
    const bool useStrongest = Draw() < 0.5f;
    ctx.Say("My team is losing and it's not the first round, Player {0}, use strongest card? {1} / ask truco? {2}", ctx.seatId, useStrongest, ask);
    return Play(ctx.CardAt(useStrongest ? beaters.Strongest() : beaters.Weakest()), false, ask);
}

// The other team holds the best card on the table.
AIMoveDecision OtherTeamLeads(const DecisionContext& ctx) {
    const int toBeat = ctx.adversaryStrongestCardRank;
    // After winning the first round a tie is enough to keep the turn.
    CardSelection beaters = ctx.FirstRoundWon() ? CardsWithRankAtLeast(ctx, toBeat) : CardsWithRankAbove(ctx, toBeat);
    if (ctx.roundIndex == 0) {
        // If the second card already ties or beats the table, it is played and the stronger one is
        // saved for the later rounds.
        if (ctx.Chance(0) >= 0.8f && ctx.Rank(1) >= toBeat) {
            const bool ask = Draw() <= 0.3f;
            ctx.Say("My team is losing the first round, I have a strongest card and my second strongest card beat this the current card, Player {0}, will ask truco? {1}", ctx.seatId, ask);
            if (ctx.debug) {
                AIDecisionMaker::LogAI("My second card is " + ctx.SecondStrongest().Name() + " vs " + ctx.tableFirst->GetCard().Name());
            }
            return Play(ctx.SecondStrongest(), false, ask);
        }
        // In the first round a tie is welcome, so the set is rebuilt to include equal ranks. With
        // a rank of 9 to match and a hand of 9, 5 and 3, the strict set would be empty while this
        // one holds the 9.
        beaters = CardsWithRankAtLeast(ctx, toBeat);
    }
    if (beaters.Empty()) {
        // The round test comes first, so the first round neither hides the card nor uses up a
        // draw.
        const bool hide = ctx.roundIndex >= 1 && Draw() < 0.5f;
        ctx.Say("My team is losing and i cant beat the oponnent card, Player {0}, hide card? {1}", ctx.seatId, hide);
        return Play(ctx.Weakest(), hide, false);
    }
    return TakeRound(ctx, beaters);
}

// Needs at least one card on the table. A leader that is neither the bot's team nor a draw is
// taken to be the other team.
AIMoveDecision Follow(const DecisionContext& ctx) {
    if (ctx.roundLeader == ctx.myRoundTeam) return PartnerLeads(ctx);
    if (ctx.roundLeader == RoundResult::Draw) return TableTied(ctx);
    return OtherTeamLeads(ctx);
}

}  // namespace
}  // namespace AI

// Filters out the empty hand and the iron hand, then prepares the shared values once and passes
// them to a single case function, whose result is returned unchanged.
AIMoveDecision AIDecisionMaker::MakeMoveDecision(IGameHost& game, const Player& player) {
    const auto& cards = player.Hand().Cards();
    if (cards.empty()) return AIMoveDecision();  // nothing to play: the caller should not have asked
    Dealer* dealer = game.GetDealer();
    // The iron hand is played blind: any card will do, and no stake can be raised.
    if (dealer && dealer->IsIronHand()) {
        // The hand size is passed as the upper bound, so the index relies on Range leaving that
        // bound out.
        const int index = Core::Random::Range(0, static_cast<int>(cards.size()));
        return AIMoveDecision(cards[static_cast<std::size_t>(index)], false, false);
    }
    // Prepared only after both early returns, so the case functions can count on at least one card
    // in hand.
    const AI::DecisionContext ctx = AI::PrepareDecision(game, player);
    // This test must stay ahead of the table test: AfterTiedFirstRound handles both an empty and a
    // filled table, while the later-round cases below assume the first round had a winner.
    if (ctx.roundIndex >= 1 && ctx.firstRoundResult == RoundResult::Draw) return AI::AfterTiedFirstRound(ctx);
    if (ctx.TableEmpty()) return AI::Lead(ctx);
    return AI::Follow(ctx);
}

}  // namespace ZQ
