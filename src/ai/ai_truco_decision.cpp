// The bot's answer to a truco challenge (or a raise): decline, accept or raise. Cases are tried in a
// fixed order over the shared decision values; coins are drawn only where the answer still depends on
// them, and each leaf has its line in the bots' log.
#include <optional>

#include "ai/ai_decision_context.h"
#include "ai/ai_decision_maker.h"
#include "engine/round_card.h"

namespace ZQ {
namespace AI {
namespace {

constexpr TrucoResponse DECLINE = TrucoResponse::Decline;
constexpr TrucoResponse ACCEPT = TrucoResponse::Accept;
constexpr TrucoResponse RAISE = TrucoResponse::Raise;

// A refusal outranks a raise: callers may draw both flags separately, and a raise drawn without an
// accept still ends as a decline.
TrucoResponse Answer(bool accept, bool raise) { return !accept ? DECLINE : (raise ? RAISE : ACCEPT); }

// The bot has played all its cards: only the table is left to judge.
TrucoResponse WithEmptyHand(const DecisionContext& ctx) {
    const float c = ctx.tableChance;
    // False on a tied table as well, so a tie with no cards left is answered as if the other team
    // led.
    const bool mine = ctx.roundLeader == ctx.myRoundTeam;
    if (c >= 0.75f) {
        if (mine) ctx.Say("My team has 75% or more chance to win, Player {0} Accept challenge", ctx.seatId);
        else ctx.Say("Adversary has 75% or more chance to win, Player {0} DECLINE challenge", ctx.seatId);
        return mine ? ACCEPT : DECLINE;
    }
    const float v = Draw();
    const bool strong = c >= 0.6f;
    // The flip reverses the default answer, which is to accept when the own team leads and to
    // decline otherwise. The weaker the table, the likelier the flip: at 0.65 a draw of 0.5 keeps
    // the default, at 0.55 the same draw reverses it.
    const bool flip = v <= (strong ? 0.35f : 0.75f);
    if (mine) {
        if (strong) ctx.Say("My team has 60% or more chance to win, Player {0} decline challenge? {1}", ctx.seatId, flip);
        else ctx.Say("My team has less then 60% chance to win, Player {0} decline challenge? {1}", ctx.seatId, flip);
        return flip ? DECLINE : ACCEPT;
    }
    if (strong) ctx.Say("Adversary has 60% or more chance to win, Player {0} accept challenge? {1}", ctx.seatId, flip);
    else ctx.Say("Adversary has less then 60% chance to win, Player {0} accept challenge? {1}", ctx.seatId, flip);
    return flip ? ACCEPT : DECLINE;
}

// The three strength bands shared by the tied-first-round case and a won first round: accept and
// raise each drawn in turn.
void StrengthBands(bool veryStrong, bool strong, bool fair, bool& accept, bool& raise) {
    // Both flags start cleared, so a hand below the fair band leaves here as a decline.
    accept = raise = false;
    if (veryStrong) {
        accept = true;
        raise = Draw() < 0.8f;
    } else if (strong) {
        // The two draws are separate, and the raise counts only if the accept came too. Draws of
        // 0.4 and 0.6 give a raise, 0.4 and 0.7 an accept, 0.6 and 0.1 a decline.
        accept = Draw() < 0.5f;
        raise = Draw() < 0.65f;
    } else if (fair) {
        accept = Draw() < 0.25f;
        raise = Draw() < 0.15f;
    }
}

TrucoResponse AnswerAfterTiedFirstRound(const DecisionContext& ctx) {
    const float c0 = ctx.Chance(0);
    bool accept = false;
    bool raise = false;
    // The bands overlap and the strongest match wins: 0.72 passes both the 0.7 and the 0.6 test
    // and is played as strong. This is the whole answer on an empty table; otherwise the cases
    // below may overrule it.
    StrengthBands(c0 >= 0.8f, c0 >= 0.7f, c0 >= 0.6f, accept, raise);
    if (!ctx.TableEmpty()) {
        const int top = ctx.adversaryStrongestCardRank;
        if (ctx.roundLeader != ctx.myRoundTeam) {
            // Equalling the other team's best card is enough to stay in. Passing this test does
            // not mean accepting: the flags drawn from the strength bands still decide.
            if (!ctx.AnyRankAtLeast(top)) {
                ctx.Say("First round was Tie, Player {0} do not beat other team, DECLINE challenge", ctx.seatId);
                return DECLINE;
            }
        } else if (!ctx.TableFirstIsMine()) {
            accept = accept && top > 0;  // a partner's face-down card promises nothing
        } else if (top > 0) {
            // With the bot's own card in front and a ranked card against it, fresh draws replace
            // the bands' result whatever the hand holds. Even a best chance of 0.3 raises on draws
            // of 0.7 and 0.4.
            accept = Draw() < 0.8f;
            raise = Draw() < 0.5f;
        }
    }
    ctx.Say("First round was Tie, Player {0}, accept truco? {1} / Ask truco? {2}", ctx.seatId, accept, raise);
    return Answer(accept, raise);
}

// A later round judged on the hand alone: with no round won, only three fair cards keep the turn;
// with one won, two strong cards raise, two fair ones raise on a coin, fewer decline. Nothing when
// the answer is to decline, else whether to raise.
std::optional<bool> LaterRoundByHand(const DecisionContext& ctx) {
    if (ctx.roundsWon == 0) {
        if (ctx.CountChancesAtLeast(0.65f) < 3) return std::nullopt;
        return false;
    }
    // With a round won, chances of 0.85 and 0.82 raise at once; 0.85 and 0.65 fail this test but
    // make two fair cards, so a draw decides between raise and accept; 0.85 and 0.4 decline.
    if (ctx.CountChancesAtLeast(0.8f) > 1) return true;
    if (ctx.CountChancesAtLeast(0.6f) <= 1) return std::nullopt;
    return Draw() < 0.5f;
}

TrucoResponse BeforePlaying(const DecisionContext& ctx) {
    // Nothing lies on the table, so the hand alone decides. Later rounds have their own measure,
    // because fewer cards remain to be counted.
    if (ctx.roundIndex >= 1) {
        const std::optional<bool> raise = LaterRoundByHand(ctx);
        if (!raise) {
            ctx.Say("First to Play, have no good cards, Player {0}, Decline truco", ctx.seatId);
            return DECLINE;
        }
        ctx.Say("First to Play, have good cards, Player {0}, Accept truco / Raise truco? {1}", ctx.seatId, *raise);
        return *raise ? RAISE : ACCEPT;
    }
    // The raise is tested first because two such cards would also satisfy the accept tests below.
    // The bound is strict: two cards at exactly 0.75 miss it and are accepted as a fair pair.
    if (ctx.CountChancesAbove(0.75f) > 1) {
        ctx.Say("First to Play, Player {0} has at least 2 strongest cards, Raise Truco challenge", ctx.seatId);
        return RAISE;
    }
    if (ctx.CountChancesAtLeast(0.8f) >= 1) {
        ctx.Say("First to Play, Player {0} has at least 1 strongest cards, Accept Truco challenge", ctx.seatId);
        return ACCEPT;
    }
    // One middling card is not enough: chances of 0.78, 0.4 and 0.3 fail all three tests and
    // decline.
    if (ctx.CountChancesAtLeast(0.5f) >= 2) {
        ctx.Say("First to Play, Player {0} has at least 2 acceptable cards, Accept Truco challenge", ctx.seatId);
        return ACCEPT;
    }
    ctx.Say("First to Play, Player {0} has nothing, Decline Truco challenge", ctx.seatId);
    return DECLINE;
}

// The bot's own card is the best on the table. Nothing when the answer is left to the later cases.
bool AfterOwnCard(const DecisionContext& ctx, TrucoResponse& answer) {
    const float c = ctx.tableChance;
    if (ctx.roundIndex >= 1) {
        // A tied first round is answered before this function is reached, so a first round not won
        // here was lost, and the bot declines without weighing its card.
        if (!ctx.FirstRoundWon()) {
            answer = DECLINE;
            return true;
        }
        // The only way out without an answer: the first round is won but the card on the table is
        // not strong enough to settle it, so the caller goes on to the cases by round leader.
        if (c <= 0.75f) return false;
        const bool accept = Draw() < 0.5f;
        ctx.Say("Player {0} already discard, accept truco? {1}", ctx.seatId, accept);
        answer = accept ? ACCEPT : DECLINE;
        return true;
    }
    // In the first round a weak card on the table declines at once, however good the cards still
    // held are.
    if (c < 0.6f) {
        answer = DECLINE;
        return true;
    }
    if (ctx.CountChancesAtLeast(0.8f) > 0) {
        const bool raise = Draw() < 0.75f;
        ctx.Say("Player {0} already discard and has used a acceptable cards, Raise truco? {1}", ctx.seatId, raise);
        answer = raise ? RAISE : ACCEPT;
        return true;
    }
    // No card of 0.8 or more is left at this point, so this counts those from 0.6 up to 0.8. Two,
    // such as 0.75 and 0.62, always accept and draw only for the raise; one draws between accept
    // and decline; none declines.
    const int fair = ctx.CountChancesAtLeast(0.6f);
    if (fair > 1) {
        const bool raise = Draw() < 0.5f;
        ctx.Say("Player {0} already discard and has 2 acceptable cards, Raise truco? {1}", ctx.seatId, raise);
        answer = raise ? RAISE : ACCEPT;
    } else if (fair == 0) {
        answer = DECLINE;
    } else {
        const bool accept = Draw() < 0.5f;
        ctx.Say("Player {0} already discard and has used a acceptable cards, accept truco? {1}", ctx.seatId, accept);
        answer = accept ? ACCEPT : DECLINE;
    }
    return true;
}

TrucoResponse AnswerOnTiedTable(const DecisionContext& ctx) {
    const float c0 = ctx.Chance(0);
    // Tested before the comparison with the other team's card, so a strong best card is never
    // declined in the first round, even if it cannot beat what lies there.
    if (ctx.roundIndex == 0 && c0 >= 0.8f) {
        const bool raise = Draw() < 0.25f;
        ctx.Say("First Round is tied so let drawn so I can win the next round, Player {0} has 80% chance to win, Raise truco? {1}", ctx.seatId, raise);
        return raise ? RAISE : ACCEPT;
    }
    // Only a higher rank counts here, since an equal one would leave the round tied.
    if (!ctx.AnyRankAbove(ctx.adversaryStrongestCardRank)) {
        ctx.Say("Round is tied, I lose to my oponnent, Player {0}, Decline truco", ctx.seatId);
        return DECLINE;
    }
    // Reached only in later rounds, because the first round with such a card was answered above.
    if (c0 >= 0.8f) {
        ctx.Say("Round is tied, I beat my oponent? Player {0} has 80% chance of winning, will Raise truco", ctx.seatId);
        return RAISE;
    }
    const bool raise = Draw() < 0.15f;
    ctx.Say("Round is tied, I beat my oponent? Player {0} has 15% chance ask truco? {1}", ctx.seatId, raise);
    return raise ? RAISE : ACCEPT;
}

TrucoResponse CanTakeRound(const DecisionContext& ctx) {
    // Playing last with a card that is good enough, the bot does not decline; the draws below only
    // choose between accept and raise.
    if (ctx.roundIndex >= 1 && ctx.LastToPlay()) {
        bool raise = false;
        if (ctx.roundsWon >= 1) {
            raise = Draw() < 0.9f;
            ctx.Say("My team won a round");
        } else if (Draw() > 0.5f) {
            // With no round won, a raise needs both the draw above 0.5 and two held cards over
            // 0.75.
            raise = ctx.CountChancesAbove(0.75f) > 1;
        }
        ctx.Say("My team is losing and it's not the first round, I'm the last one to discard and I beat or tie, Player {0}, will Raise truco? {1}, Accept truco", ctx.seatId, raise);
        return raise ? RAISE : ACCEPT;
    }
    // Others may still play after the bot, so being able to beat the table is not enough and the
    // whole hand is judged. This also covers the first round: with no round won, chances of 0.75,
    // 0.7 and 0.4 give two cards at 0.65 or more instead of three, and decline.
    const std::optional<bool> raise = LaterRoundByHand(ctx);
    if (!raise) {
        ctx.Say("My team is losing and it's not the first round, Player {0}, Decline truco", ctx.seatId);
        return DECLINE;
    }
    ctx.Say("My team is losing and it's not the first round, Player {0}, Accept truco / Raise truco? {1}", ctx.seatId, *raise);
    return *raise ? RAISE : ACCEPT;
}

TrucoResponse AnswerWhenOtherTeamLeads(const DecisionContext& ctx) {
    const int toBeat = ctx.adversaryStrongestCardRank;
    // After a won first round an equal rank is enough; otherwise the card must be higher. The
    // first round widens this again below, so the strict test remains only for later rounds after
    // a lost first one. Against rank 5, a 5 fails in that case alone.
    CardSelection beaters = ctx.FirstRoundWon() ? CardsWithRankAtLeast(ctx, toBeat) : CardsWithRankAbove(ctx, toBeat);
    if (ctx.roundIndex == 0) {
        // Strength in depth: the second card can already deal with the table, which leaves the
        // strongest one for a later round. The answer is then at least an accept.
        if (ctx.Chance(0) >= 0.8f && ctx.Rank(1) >= toBeat) {
            const bool raise = Draw() < 0.1f;
            ctx.Say("My team is losing the first round, I have a strongest card and my second strongest card beat this the current card, Player {0}, will raise truco? {1} / Accept truco", ctx.seatId, raise);
            if (ctx.debug) {
                AIDecisionMaker::LogAI("My second card is " + ctx.SecondStrongest().Name() + " vs " + ctx.tableFirst->GetCard().Name());
            }
            return raise ? RAISE : ACCEPT;
        }
        beaters = CardsWithRankAtLeast(ctx, toBeat);
    }
    if (!beaters.Empty()) return CanTakeRound(ctx);
    // This round cannot be taken with the cards held, so from here on the answer rests on what
    // they promise for the next ones.
    if (ctx.CountChancesAtLeast(0.75f) > 2) {
        ctx.Say("My team is losing and i cant beat the oponnent card this round, but i have good cards, Player {0}, Raise truco", ctx.seatId);
        return RAISE;
    }
    // The draw is made only when two cards of 0.8 are lacking: 0.85 and 0.82 accept outright,
    // while 0.79, 0.7 and 0.62 accept on a draw below 0.75.
    const bool accept =
        ctx.CountChancesAtLeast(0.8f) > 1 || (ctx.CountChancesAtLeast(0.6f) > 2 && Draw() < 0.75f);
    ctx.Say("My team is losing and i cant beat the oponnent card, Player {0}, accept truco? {1}", ctx.seatId, accept);
    return accept ? ACCEPT : DECLINE;
}

TrucoResponse MyTeamLeads(const DecisionContext& ctx) {
    const float c = ctx.tableChance;
    const float c0 = ctx.Chance(0);
    if (ctx.roundIndex == 0) {
        // Both the leading card and a held card must reach the level, as the team needs more than
        // this one round. With 0.85 on the table and 0.75 as the best held card, this raise fails
        // and the next test accepts.
        if (c >= 0.8f && ctx.CountChancesAtLeast(0.8f) > 0) {
            ctx.Say("Player {0} has at least 1 strongest cards, raise Truco challenge", ctx.seatId);
            return RAISE;
        }
        if (c >= 0.7f && ctx.CountChancesAbove(0.7f) > 0) {
            ctx.Say("Player {0} has at least 1 strongest cards, accept Truco challenge", ctx.seatId);
            return ACCEPT;
        }
        if (c >= 0.5f && ctx.CountChancesAtLeast(0.5f) > 0) {
            ctx.Say("Player {0} has at least 1 acceptable cards, Accept Truco challenge", ctx.seatId);
            return ACCEPT;
        }
        ctx.Say("Player {0} has nothing, Decline Truco challenge", ctx.seatId);
        return DECLINE;
    }
    if (!ctx.FirstRoundWon()) {
        const int good = ctx.CountChancesAbove(0.6f);
        ctx.Say("Adversary won first round, Player {0} has {1} with more than 60% chance of win, if 2 then Accept, otherwise Decline", ctx.seatId, good);
        return good > 1 ? ACCEPT : DECLINE;
    }
    bool accept = false;
    bool raise = false;
    // The better of the table and the strongest held card sets the band: 0.5 on the table with
    // 0.72 in hand counts as strong.
    StrengthBands(c >= 0.8f || c0 >= 0.8f, c >= 0.7f || c0 >= 0.7f, c >= 0.6f || c0 >= 0.6f, accept, raise);
    ctx.Say("my team won first round, Player {0}, Accept truco {1} / Ask truco? {2}", ctx.seatId, accept, raise);
    return Answer(accept, raise);
}

TrucoResponse WithCardsOnTable(const DecisionContext& ctx) {
    if (ctx.TableFirstIsMine()) {
        TrucoResponse answer = DECLINE;
        // The own card is judged before the round leader; when that gives no answer, the initial
        // value is dropped and the cases below decide.
        if (AfterOwnCard(ctx, answer)) return answer;
    }
    if (ctx.roundLeader == RoundResult::Draw) return AnswerOnTiedTable(ctx);
    if (ctx.roundLeader != ctx.myRoundTeam) return AnswerWhenOtherTeamLeads(ctx);
    return MyTeamLeads(ctx);
}

}  // namespace
}  // namespace AI

TrucoResponse AIDecisionMaker::MakeTrucoChallengeDecision(IGameHost& game, const Player& player) {
    const AI::DecisionContext ctx = AI::PrepareDecision(game, player);
    // The empty hand goes first because the other cases weigh held cards.
    if (ctx.handSize == 0) return AI::WithEmptyHand(ctx);
    // Must come before the table cases: they read a first round that was not won as lost, which
    // would be wrong after a tie.
    if (ctx.roundIndex >= 1 && ctx.firstRoundResult == RoundResult::Draw) return AI::AnswerAfterTiedFirstRound(ctx);
    if (ctx.TableEmpty()) return AI::BeforePlaying(ctx);
    return AI::WithCardsOnTable(ctx);
}

}  // namespace ZQ
