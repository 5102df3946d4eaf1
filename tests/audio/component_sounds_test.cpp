// Sounds started from one text parameter (animations) and from button presses.
#include <gtest/gtest.h>

#include "app/global.h"
#include "audio/button_sound.h"
#include "audio/component_extended.h"
#include "audio_test_fixture.h"
#include "core/log.h"

using namespace ZQ::Audio;

namespace {

using ComponentSoundsTest = QuilloTest::AudioTest;

// Turns the one text an animation passes along into a sound with its options, and plays the sounds
// of a button's press and release. The text is a sound name followed by comma-separated markers;
// Parse reads them, and CreateSound, SetVolume and StopSound use the same form to start a sound or
// pick out one already playing. The tests look at the parsed fields first and then at the effect
// in the shared SoundManager, which the fixture runs on a silent back end.
TEST_F(ComponentSoundsTest, ParameterTextsAreReadMarkerByMarker) {
    struct Case { const char* text; const char* name; bool loop, interrupts; int unique; float volume; };
    // An empty unique() takes the hash of the sound's own name as its id. Hashes must not be
    // negative, since -1 stands for "no id".
    const int hashX = ComponentExtended::StableHash("x");
    // Spaces inside a marker are dropped, so "l o o p" still loops, while those inside the name
    // are kept. Volumes are held between 0 and 1: -3 gives 0, and 7 or the range 2~3 gives 1. Text
    // that is no number, or a range with one end missing, leaves the volume at 1.
    const Case cases[] = {
        {"x", "x", false, false, -1, 1.0f},
        {"my sound", "my sound", false, false, -1, 1.0f},
        {"my sound , loop", "my sound", true, false, -1, 1.0f},
        {"x,int", "x", false, true, -1, 1.0f},
        {"x, l o o p ,int", "x", true, true, -1, 1.0f},
        {"x,unique()", "x", false, false, hashX, 1.0f},
        {"x,unique(music)", "x", false, false, ComponentExtended::StableHash("music"), 1.0f},
        {"x,volume( 0.5 )", "x", false, false, -1, 0.5f},
        {"x,volume(-3)", "x", false, false, -1, 0.0f},
        {"x,volume(7)", "x", false, false, -1, 1.0f},
        {"x,volume(loud)", "x", false, false, -1, 1.0f},
        {"x,volume(0.2~)", "x", false, false, -1, 1.0f},
        {"x,volume(2~3)", "x", false, false, -1, 1.0f},
    };
    for (const auto& c : cases) {
        auto p = ComponentExtended::Parse(c.text);
        EXPECT_EQ(p.name, c.name) << c.text;
        EXPECT_EQ(p.loop, c.loop) << c.text;
        EXPECT_EQ(p.interrupts, c.interrupts) << c.text;
        EXPECT_EQ(p.unique, c.unique) << c.text;
        EXPECT_FLOAT_EQ(p.volume, c.volume) << c.text;
    }
    EXPECT_GE(hashX, 0);
    EXPECT_NE(ComponentExtended::StableHash("music"), ComponentExtended::StableHash("musid"));
}

TEST_F(ComponentSoundsTest, ARandomVolumeRangeStaysWithinItsBounds) {
    ComponentExtended component;
    // Start at the opposite ends, so that the first sound sets both.
    float lowest = 1, highest = 0;
    for (int i = 0; i < 200; ++i) {
        auto sound = component.CreateSound("card_hit, volume(0.2~0.4)");
        ASSERT_TRUE(sound);
        lowest = std::min(lowest, sound->Volume());
        highest = std::max(highest, sound->Volume());
    }
    EXPECT_GE(lowest, 0.2f);
    EXPECT_LE(highest, 0.4f);
    // The range is 0.4 - 0.2 = 0.2 wide; the small addition allows for float rounding.
    EXPECT_LT(highest - lowest, 0.2f + 1e-6f);
    EXPECT_GT(highest - lowest, 0.1f);  // really random, not one value
    // The ends may be written either way round.
    auto reversed = ComponentExtended::Parse("x,volume(0.4~0.2)");
    EXPECT_GE(reversed.volume, 0.2f);
    EXPECT_LE(reversed.volume, 0.4f);
}

TEST_F(ComponentSoundsTest, AnimationsStartStopAndReLevelTheirSounds) {
    ComponentExtended component;
    auto loop = component.CreateSound("game_music, loop, unique(table), volume(0.8)");
    ASSERT_TRUE(loop);
    EXPECT_TRUE(loop->loop);
    EXPECT_FALSE(component.CreateSound("game_music,loop,unique(table)"));  // same id: refused
    component.SetVolume("game_music");  // no comma: nothing to set
    EXPECT_FLOAT_EQ(loop->Volume(), 0.8f);
    // The new volume multiplies the one the sound started with: 0.8 x 0.5 = 0.4.
    component.SetVolume("game_music, unique(table), volume(0.5)");
    EXPECT_FLOAT_EQ(loop->Volume(), 0.4f);
    // The name matches but the id does not, so the sound must go on.
    component.StopSound("game_music, unique(other)");
    EXPECT_EQ(Live("game_music"), 1);
    component.StopSound("game_music, unique(table)");
    EXPECT_EQ(Live("game_music"), 0);

    auto interrupting = component.CreateSound("you_win, int");
    ASSERT_TRUE(interrupting);
    EXPECT_TRUE(interrupting->interrupts);
}

TEST_F(ComponentSoundsTest, ButtonsPlayTheirPressAndReleaseSoundsAsEffects) {
    ButtonSound button("truco_button", "");
    button.OnPointerDown();
    EXPECT_EQ(Live("truco_button"), 1);
    ZQ::Core::LogCapture log;
    button.OnPointerUp();  // no release sound: nothing, not even a warning
    // The one sound listed is that of the press.
    EXPECT_EQ(ZQ::Audio::SoundManager::Instance().Sounds().size(), 1u);
    EXPECT_EQ(log.Count(ZQ::Core::LogLevel::Warning), 0);

    // The fixture hands this field over as the effects volume, so a button sound started from here
    // on is silent, yet it still exists.
    effectsVolume = 0.0f;
    ButtonSound release("", "end_hand");
    release.OnPointerDown();
    release.OnPointerUp();
    auto sound = SoundManager::GetSound("end_hand");
    ASSERT_TRUE(sound);
    EXPECT_FLOAT_EQ(sound->Volume(), 0.0f);
    EXPECT_FALSE(sound->loop);
}

}  // namespace
