// The sound manager over the silent back end: the game's sounds, unique ids, sounds ending by
// themselves, interrupting sounds, random variants, missing sounds and the music volume.
#include "audio/sound_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "app/global.h"
#include "audio_test_fixture.h"
#include "core/log.h"
#include "core/resources.h"

using namespace ZQ::Audio;
using ZQ::Core::LogCapture;
using ZQ::Core::LogLevel;

namespace {

using SoundManagerTest = QuilloTest::AudioTest;

// Drives the sound manager through the life of a sound: started by name, limited by its unique id,
// paused by an interrupting sound, and ended by itself, by request or by losing its clip. Time
// passes only when Run moves the test's clock and calls Update, so endings are noticed there and
// not while a test merely waits. A sound that has ended may stay listed until the next update,
// which is why the fixture's Live skips those marked for removal.
TEST_F(SoundManagerTest, EveryGameSoundIsRegisteredFromTheSoundsFolder) {
    const char* names[] = {"main_screen_music", "game_music", "your_turn", "truco", "truco_6", "truco_9", "truco_12",
                           "truco_button", "giving_card", "send_card", "card_hit", "manilha_card_hit", "end_hand",
                           "you_win", "you_lost"};
    for (const char* name : names) {
        ASSERT_TRUE(SoundManager::HasClip(name)) << name;
        auto clip = SoundManager::Instance().Backend().FindClip(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_GT(clip->Length(), 0.05f) << name;
        // Music may last up to two minutes, while an effect must end within three seconds.
        EXPECT_LT(clip->Length(), std::string(name).find("music") != std::string::npos ? 120.0f : 3.0f) << name;
    }
    // The loops play for minutes, so they must be long enough not to grate.
    EXPECT_GT(SoundManager::Instance().Backend().FindClip("main_screen_music")->Length(), 20.0f);
    EXPECT_GT(SoundManager::Instance().Backend().FindClip("game_music")->Length(), 20.0f);
    // Keeps the whole folder under 3 MB.
    std::uintmax_t bytes = 0;
    for (auto& f : std::filesystem::directory_iterator(ZQ::Core::Resources::Root() / "Sounds")) bytes += f.file_size();
    EXPECT_LT(bytes, 3u * 1024 * 1024);
}

TEST_F(SoundManagerTest, AUniqueIdRefusesASecondCopy) {
    auto music = SoundManager::PlaySoundLoop("main_screen_music", 1, 1, 1);
    ASSERT_TRUE(music);
    LogCapture log;
    // The id 1 is still in use, so the call returns nothing. It is an expected refusal, so it must
    // not log a warning either.
    EXPECT_FALSE(SoundManager::PlaySoundLoop("main_screen_music", 1, 1, 1));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(Live("main_screen_music"), 1);
    EXPECT_TRUE(music->Playing());
    // Another id is another copy; stopping by id leaves the rest.
    auto other = SoundManager::PlaySoundLoop("main_screen_music", 1, 1, 9);
    ASSERT_TRUE(other);
    SoundManager::StopSound("main_screen_music", 9);
    EXPECT_EQ(Live("main_screen_music"), 1);
    EXPECT_EQ(SoundManager::GetSound("main_screen_music"), music);
    // Stopping ends it at once and frees the id.
    SoundManager::StopSound("main_screen_music", 1);
    EXPECT_FALSE(SoundManager::GetSound("main_screen_music"));
    // The player is let go as soon as the sound is stopped, but the entry leaves the list only
    // when Run updates the manager.
    EXPECT_FALSE(music->source);
    Run(0.1);
    EXPECT_TRUE(SoundManager::Instance().Sounds().empty());
    EXPECT_TRUE(SoundManager::PlaySoundLoop("main_screen_music", 1, 1, 1));
}

TEST_F(SoundManagerTest, EffectsEndByThemselvesAndLoopsDoNot) {
    int ended = 0;
    // The callback runs once, when the sound ends, and is given the sound itself.
    auto hit = SoundManager::PlaySound("card_hit", true, 1, 1, 3, [&](Sound& s) {
        ++ended;
        EXPECT_EQ(s.name, "card_hit");
    });
    auto music = SoundManager::PlaySoundLoop("game_music", 1, 1, 2);
    ASSERT_TRUE(hit && music);
    // The clip lasts about 0.12 s, so 0.06 s is near its middle, and the further 0.1 s carries it
    // past the end.
    Run(0.06);
    EXPECT_GT(hit->Progress(), 0.3f);
    EXPECT_EQ(ended, 0);
    Run(0.1);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(hit->toRemove);
    EXPECT_EQ(Live("card_hit"), 0);
    // Its unique id was released with it.
    EXPECT_TRUE(SoundManager::PlaySound("card_hit", true, 1, 1, 3));
    // One and a half lengths take the music past its wrap. The position jumps back there, and for
    // a looping sound this must not be taken as an end.
    Run(music->source->Length() * 1.5);
    EXPECT_EQ(Live("game_music"), 1);
    EXPECT_TRUE(music->Playing());
    EXPECT_EQ(ended, 1);
}

TEST_F(SoundManagerTest, ASoundRewoundFromOutsideEndsAndAPausedOneWaits) {
    auto call = SoundManager::PlayEffect("you_lost");
    ASSERT_TRUE(call);
    // Pausing through the sound itself tells the manager that standing still is intended, so even
    // five seconds later it has not been dropped.
    call->SetPlaying(false);
    Run(5.0);
    EXPECT_EQ(Live("you_lost"), 1);  // paused: it keeps its place
    call->SetPlaying(true);
    Run(1.0);
    // After a second of play the position is set back to 0.1. The next update finds it behind
    // where it was and treats the sound as over, as this one does not loop.
    call->source->SetTime(0.1f);  // the position jumps back: someone stopped or rewound it
    Run(1.0 / 60.0);
    EXPECT_EQ(Live("you_lost"), 0);
}

TEST_F(SoundManagerTest, AnInterruptingSoundPausesExactlyTheSoundsThatWerePlaying) {
    auto music = SoundManager::PlaySoundLoop("game_music", 1, 1, 2);
    // The false creates the sound without starting it, so the interruption finds it not playing
    // and must leave it alone.
    auto paused = SoundManager::PlaySound("you_lost", false, 1, 1);
    ASSERT_TRUE(music && paused);
    // The last argument makes this sound interrupt: it pauses what is playing now and remembers
    // those sounds, so it can resume exactly them.
    auto fanfare = SoundManager::PlaySound("you_win", true, false, 1, 1, -1, true);
    ASSERT_TRUE(fanfare);
    EXPECT_FALSE(music->Playing());
    EXPECT_TRUE(music->interrupted);
    EXPECT_FALSE(paused->interrupted);
    float heldAt = music->source->Time();
    Run(0.5);
    EXPECT_FLOAT_EQ(music->source->Time(), heldAt);
    auto later = SoundManager::PlayEffect("your_turn");  // started after the interruption
    ASSERT_TRUE(later);
    // Pausing the interrupting sound ends the interruption at once. The music resumes and the list
    // is emptied, so nothing can be resumed twice.
    fanfare->SetPlaying(false);
    EXPECT_TRUE(music->Playing());
    EXPECT_FALSE(music->interrupted);
    EXPECT_FALSE(paused->Playing());  // it was not playing, so it is not resumed
    EXPECT_TRUE(later->Playing());
    EXPECT_TRUE(fanfare->interruptedSounds.empty());
}

TEST_F(SoundManagerTest, SoundsPausedByAnInterruptionResumeWhenItEndsByItself) {
    auto music = SoundManager::PlaySoundLoop("main_screen_music", 1, 1, 1);
    auto fanfare = SoundManager::PlaySound("you_win", true, false, 1, 1, -1, true);
    ASSERT_TRUE(music && fanfare);
    EXPECT_FALSE(music->Playing());
    // Longer than the fanfare, which has to stay under three seconds, so it ends by itself and the
    // music must come back without any call.
    Run(3.0);
    EXPECT_TRUE(fanfare->toRemove);
    EXPECT_TRUE(music->Playing());
}

TEST_F(SoundManagerTest, VariantsPickOneNameAtRandom) {
    struct Case { const char* name; std::set<std::string> allowed; };
    // One option is taken from each bracketed list, with the spaces around it removed.
    // "a[b]c[d;e]f" therefore gives abcdf or abcef. A bracket left open runs to the end of the
    // text, so "open[only" gives openonly.
    const Case cases[] = {
        {"hit_[a;b;c]", {"hit_a", "hit_b", "hit_c"}},
        {"[x; y ]_end", {"x_end", "y_end"}},
        {"a[b]c[d;e]f", {"abcdf", "abcef"}},
        {"plain", {"plain"}},
        {"odd[one]two]three", {"oddone"}},
        {"open[only", {"openonly"}},
    };
    for (const auto& c : cases) {
        std::set<std::string> seen;
        // Sixty draws make it next to impossible to miss one of three equally likely options, and
        // the fixture seeds the generator, so a run can be repeated.
        for (int i = 0; i < 60; ++i) seen.insert(SoundManager::ResolveVariants(c.name));
        EXPECT_EQ(seen, c.allowed) << c.name;
    }
    std::set<std::string> played;
    for (int i = 0; i < 40; ++i) {
        // Playing resolves the variants before looking for the clip, so the sound carries the
        // chosen name and not the pattern.
        auto s = SoundManager::PlayEffect("truco_[6;9;12]");
        ASSERT_TRUE(s);
        played.insert(s->name);
    }
    EXPECT_EQ(played, (std::set<std::string>{"truco_6", "truco_9", "truco_12"}));
}

TEST_F(SoundManagerTest, AMissingSoundWarnsAndPlaysNothing) {
    LogCapture log;
    EXPECT_FALSE(SoundManager::PlaySound("no_such_sound", true, 1, 1, 4));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Missing sound \"no_such_sound\"."));
    EXPECT_TRUE(SoundManager::Instance().Sounds().empty());
    EXPECT_TRUE(SoundManager::PlaySound("card_hit", true, 1, 1, 4));  // the id was not taken
}

TEST_F(SoundManagerTest, VolumesMultiplyAndTheMusicListenerFollowsTheSetting) {
    auto music = SoundManager::PlaySoundLoop("main_screen_music", 0.5f, ZQ::App::Global::BGM_VOLUME(), 1);
    ASSERT_TRUE(music);
    // The two volumes are multiplied: 0.5 x 1.0.
    EXPECT_FLOAT_EQ(music->Volume(), 0.5f);
    // The listener keeps its own copy of the music handle, and the fixture clears it when the test
    // ends. UpdateVolume sets the final volume outright, so a setting of 1 gives 1.0 and not 0.5.
    ZQ::App::Global::BGMVolumeUpdated().Set([music](float v) { music->UpdateVolume(v); });
    ZQ::App::Global::BGM_VOLUME(0.0f);
    EXPECT_FLOAT_EQ(music->Volume(), 0.0f);
    ZQ::App::Global::BGM_VOLUME(1.0f);
    EXPECT_FLOAT_EQ(music->Volume(), 1.0f);
    // SetVolume, unlike the listener, works from the volume the sound was started with: 0.5 x 0.4
    // = 0.2.
    SoundManager::SetVolume("main_screen_music", 0.4f, 1);
    EXPECT_FLOAT_EQ(music->Volume(), 0.2f);
    SoundManager::SetVolume("main_screen_music", 1.0f, 5);  // another id: untouched
    EXPECT_FLOAT_EQ(music->Volume(), 0.2f);
    // Effects are scaled by the player's setting at the time they start, without the caller
    // passing it.
    effectsVolume = 0.0f;
    EXPECT_FLOAT_EQ(SoundManager::PlayEffect("card_hit")->Volume(), 0.0f);
}

// Until the program gives the settings' sources, effects play as a fresh install has them.
TEST_F(SoundManagerTest, WithoutSettingsEffectsPlayAtFullVolumeAndCuesVibrate) {
    // Takes away the sources the fixture installed, leaving the built-in defaults.
    ZQ::Audio::AudioSettings::Use({});
    EXPECT_FLOAT_EQ(SoundManager::PlayEffect("card_hit")->Volume(), 1.0f);
    EXPECT_TRUE(ZQ::Audio::AudioSettings::Vibrate());
    ZQ::Audio::AudioSettings::Use({[] { return 0.25f; }, {}});
    EXPECT_FLOAT_EQ(SoundManager::PlayEffect("card_hit")->Volume(), 0.25f);
    EXPECT_TRUE(ZQ::Audio::AudioSettings::Vibrate()) << "an empty source keeps its default";
}

TEST_F(SoundManagerTest, ASoundWhoseClipIsUnloadedEndsOnTheNextFrame) {
    int ended = 0;
    auto music = SoundManager::PlaySound("game_music", true, true, 1, 1, 2, false, [&](Sound&) { ++ended; });
    ASSERT_TRUE(music);
    auto clip = music->clip;
    // The clip is removed from the manager, so its name can no longer be played, and then from the
    // back end, which takes it from the running player. The next update finds the sound without a
    // clip, ends it and runs its callback, even though it loops.
    SoundManager::UnregisterClip(clip);
    Silent().UnloadClip("game_music");
    Run(1.0 / 60.0);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(Live("game_music"), 0);
    LogCapture log;
    EXPECT_FALSE(SoundManager::PlaySoundLoop("game_music", 1, 1, 2));
    EXPECT_TRUE(log.Contains("Missing sound \"game_music\"."));
}

TEST_F(SoundManagerTest, AClipRegisteredTwiceStaysUntilUnregisteredTwice) {
    auto clip = Silent().AddClip("extra", 1.0f);
    // Registrations are counted, while the list shows the clip once. Each user must unregister as
    // often as it registered, and the clip goes with the last one.
    SoundManager::RegisterClip(clip);
    SoundManager::RegisterClip(clip);
    auto clips = SoundManager::Instance().Clips();
    EXPECT_EQ(std::count(clips.begin(), clips.end(), clip), 1);
    SoundManager::UnregisterClip(clip);
    clips = SoundManager::Instance().Clips();
    EXPECT_EQ(std::count(clips.begin(), clips.end(), clip), 1);
    SoundManager::UnregisterClip(clip);
    clips = SoundManager::Instance().Clips();
    EXPECT_EQ(std::count(clips.begin(), clips.end(), clip), 0);
    EXPECT_FALSE(SoundManager::HasClip("extra"));
}

}  // namespace
