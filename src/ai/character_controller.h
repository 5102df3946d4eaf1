// The controller of a character's seat: the expert with the character's persona (style and level),
// its pauses, its name and face on the panel, its lines in the bubble at the moments it cares about
// (the first deal, a truco it had a hand in won or lost, a bluff of its own taken up), and its
// signals to its partners on a new turn, as truthful as its style. The seat's saved data names the
// character, so its partners know how far to trust those signals.
#pragma once

#include <functional>
#include <string>

#include "ai/character.h"
#include "ai/expert/expert_controller.h"
#include "ai/expert/fast_random.h"

namespace ZQ {

class CharacterController : public ExpertBot<AIController> {
public:
    CharacterController(IGameHost& host, Seat& seat, const Character& character);

    const Character& GetCharacter() const { return _character; }

    void OnInitialize() override;
    void SetupPlayerInfo() override;
    void InitializeNewTurn() override;
    AIMoveDecision MakeMoveDecision() override;
    TrucoResponse MakeTrucoChallengeDecision() override;

    // The language of the lines (the client gives its current one); English without it.
    static void SetLanguageSource(std::function<std::string()> source);

    // How often a truco it had a hand in gets a line when the turn ends.
    static constexpr float TALK_CHANCE = 0.75f;
    // The greetings at the first deal follow one another round the table, this far apart.
    static constexpr float GREETING_GAP = 0.9f;

protected:
    void OwnChallengeAnswered(bool accepted, bool bluff) override;

private:
    void Say(CharacterMoment moment, float delay = 0.0f);
    // Its signal to its partners, once a turn at its first decision, when its style gives one.
    void Signal();

    const Character& _character;
    Expert::FastRandom _talk;
    bool _inTruco = false;    // it asked, accepted or raised a challenge this turn
    bool _signalled = false;  // its signal of this turn is given (or it chose to give none)
};

}  // namespace ZQ
