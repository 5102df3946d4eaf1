/*
 * Plays a character's seat by wrapping the expert bot's turn and decision calls with speech and
 * signals. Each decision first gives the turn's signal, then lets the expert choose, and records
 * whether the bot took part in a truco; the next new turn reads that record to comment on the
 * result, then clears it. Speech and signalling draw from _talk, a generator of their own.
 */
#include "ai/character_controller.h"

#include <functional>

#include "ai/expert/expert_brain.h"
#include "ai/expert/partner_signal.h"
#include "engine/dealer.h"
#include "engine/game_host.h"
#include "engine/game_settings.h"
#include "engine/player.h"

namespace ZQ {
namespace {

std::function<std::string()>& LanguageSource() {
    static std::function<std::string()> source;
    return source;
}

// The seat is mixed in so that the same character on two seats talks differently; the added 1
// keeps seat 0 from multiplying to nothing.
std::uint64_t TalkSeed(const Character& c, int seat) { return std::hash<std::string>{}(c.Id()) ^ (0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(seat + 1)); }

}  // namespace

CharacterController::CharacterController(IGameHost& host, Seat& seat, const Character& character)
    : ExpertBot<AIController>(host, seat), _character(character), _talk(TalkSeed(character, seat.id)) {
    SetPersona(character.Persona());
    const auto& think = character.Style()._think;
    _aiDecisionsTimeRange = {think[0], think[1]};
}

void CharacterController::SetLanguageSource(std::function<std::string()> source) { LanguageSource() = std::move(source); }

void CharacterController::OnInitialize() {
    ExpertBot<AIController>::OnInitialize();
    _player->SaveData(Character::SEAT_KEY, _character.Id());
}

void CharacterController::SetupPlayerInfo() { PlayerController::SetupPlayerInfo(_character.Name(), _character.Avatar()); }

void CharacterController::InitializeNewTurn() {
    Dealer* dealer = _host.GetDealer();
    if (dealer && MatchStarting(*dealer)) {
        // Greetings go round the table from the seat after the local player's.
        const int seats = static_cast<int>(_host.Players().size());
        // With four seats and the local player on 0, seat 1 gets order 0 and speaks after 0.5
        // seconds, seat 3 gets order 2 and speaks after 2.3. Adding seats keeps the value from
        // going negative.
        const int order = (_player->SeatId() - _host.LocalPlayerSeatId() - 1 + seats) % std::max(1, seats);
        Say(CharacterMoment::Greeting, 0.5f + GREETING_GAP * static_cast<float>(order));
    } else if (const Turn* last = dealer && _inTruco ? LastTurn(*dealer) : nullptr) {
        // Odd seats belong to team B, even ones to team A; points in the finished turn mean that
        // the team took it.
        const bool won = (_player->SeatId() & 1 ? last->TeamBScore() : last->TeamAScore()) > 0;
        if (_talk.Unit() < TALK_CHANCE) Say(won ? CharacterMoment::TrucoWon : CharacterMoment::TrucoLost);
    }
    // Cleared only now, because the comment on the last turn depends on it.
    _inTruco = false;
    _signalled = false;
    ExpertBot<AIController>::InitializeNewTurn();
}

AIMoveDecision CharacterController::MakeMoveDecision() {
    Signal();
    const AIMoveDecision decision = ExpertBot<AIController>::MakeMoveDecision();
    if (decision.AskTruco()) _inTruco = true;
    return decision;
}

TrucoResponse CharacterController::MakeTrucoChallengeDecision() {
    Signal();
    const TrucoResponse answer = ExpertBot<AIController>::MakeTrucoChallengeDecision();
    if (answer != TrucoResponse::Decline) _inTruco = true;
    return answer;
}

void CharacterController::OwnChallengeAnswered(bool accepted, bool bluff) {
    if (accepted && bluff) Say(CharacterMoment::BluffCalled);
}

void CharacterController::Say(CharacterMoment moment, float delay) {
    const std::string language = LanguageSource() ? LanguageSource()() : std::string("en");
    const std::string line = _character.Line(moment, language, _talk.Next());
    if (line.empty()) return;
    // The line is copied into the callback because it may run after this call has returned; the
    // panel is looked up only then.
    auto say = [this, line] {
        if (IPlayerUI* panel = _player->PlayerUI()) panel->SayLine(line);
    };
    if (delay > 0.0f) _routines.Delay(delay, say);
    else say();
}

void CharacterController::Signal() {
    // The flag is set before any check, so a turn in which no signal is given is not tried again
    // at the next decision.
    if (std::exchange(_signalled, true)) return;
    Dealer* dealer = _host.GetDealer();
    const auto& style = _character.Style();
    if (!dealer || !dealer->CurrentSet() || _host.Players().size() < 4 || dealer->IsIronHand()) return;
    // On the hand of eleven the team sees its cards: there is nothing to tell.
    const GameSet& set = *dealer->CurrentSet();
    const int own = _player->SeatId() & 1 ? set.Team_B_Score() : set.Team_A_Score();
    // The draw must fall below the style's rate, so a rate of 0 never signals. On the hand of
    // eleven no draw is used up.
    if (own == _host.Settings().HandOf11Value() || _talk.Unit() >= style._signalRate) return;
    const TurnRules& rules = Expert::ExpertBrain::RulesOf(_host);
    const CardId vira = _host.Settings().FixedManilhas() ? NO_CARD : IdOf(dealer->Vira());
    std::array<CardId, 3> cards{};
    int n = 0;
    for (const Card& c : _player->Hand().Cards())
        if (n < 3) cards[n++] = IdOf(c);
    const Signals truth = Expert::SignalOf(cards.data(), n, rules.RankRow(vira), rules.TopRank());
    // The true signal is worked out from the cards first; the style's honesty then bears on which
    // one is shown.
    const Signals given = Expert::ChooseSignal(truth, style._signalHonesty, _talk);
    const bool localTeam = (_player->SeatId() & 1) == (_host.LocalPlayerSeatId() & 1);
    _player->ShowSignal(given, SignalMinigameResult::Good, localTeam);
}

}  // namespace ZQ
