// The silent back end keeps time as a real player would.
#include "audio/silent_audio_backend.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/resources.h"
#include "core/routines.h"

using namespace ZQ::Audio;

namespace {

// Checks that the silent back end keeps a play position from a clock alone, and reads clip lengths
// from Ogg files. A player derives its position from the time passed since it was started or
// resumed, so the tests just move the clock and ask again. The clock can be given by the caller,
// or is otherwise the scheduler's real time.
TEST(SilentAudioBackendTest, PlayersFollowTheClock) {
    double now = 0;
    SilentAudioBackend backend([&] { return now; });
    auto clip = backend.AddClip("c", 2.0f);
    auto player = backend.CreatePlayer(clip);
    ASSERT_TRUE(player);
    EXPECT_FALSE(player->IsPlaying());
    player->Play();
    now = 0.5;
    EXPECT_FLOAT_EQ(player->Time(), 0.5f);
    player->Pause();
    now = 1.5;
    EXPECT_FLOAT_EQ(player->Time(), 0.5f);
    player->Resume();
    now = 2.0;
    // The second spent paused does not count: 0.5 held, plus 2.0 - 1.5 since resuming, makes 1.0.
    EXPECT_FLOAT_EQ(player->Time(), 1.0f);
    now = 9.0;  // past the end: stopped at the end
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FLOAT_EQ(player->Time(), 2.0f);
    player->Play();  // from the start again
    now = 9.25;
    EXPECT_FLOAT_EQ(player->Time(), 0.25f);
    player->SetLoop(true);
    now = 11.75;
    EXPECT_TRUE(player->IsPlaying());
    // Started at 9.0, so 2.75 s have passed; one full turn of the 2 s clip leaves 0.75.
    EXPECT_NEAR(player->Time(), 0.75f, 1e-4f);
    player->Stop();
    EXPECT_FLOAT_EQ(player->Time(), 0.0f);
    EXPECT_FALSE(player->IsPlaying());
    backend.UnloadClip("c");
    // Unloading takes the clip away from players that already exist, and the clip still held here
    // can no longer make a new one.
    EXPECT_FALSE(player->Clip());
    EXPECT_FALSE(backend.CreatePlayer(clip));
}

TEST(SilentAudioBackendTest, TheDefaultClockIsTheSchedulersRealTime) {
    SilentAudioBackend backend;
    auto player = backend.CreatePlayer(backend.AddClip("c", 10.0f));
    player->Play();
    ZQ::Core::Scheduler::Main().Advance(1.0f, 0.25f);
    // The position follows the 1.0 given to Advance, not the 0.25.
    EXPECT_NEAR(player->Time(), 1.0f, 1e-3f);
}

TEST(SilentAudioBackendTest, OggLengthsAreReadFromTheFiles) {
    auto sounds = ZQ::Core::Resources::Root() / "Sounds";
    EXPECT_NEAR(SilentAudioBackend::OggVorbisLength(sounds / "card_hit.ogg"), 0.12f, 0.01f);
    EXPECT_GT(SilentAudioBackend::OggVorbisLength(sounds / "main_screen_music.ogg"), 20.0f);
    auto bogus = std::filesystem::temp_directory_path() / "quillo-not-ogg.ogg";
    // Begins with the marker of an Ogg page, so the reader has to look further than the first four
    // bytes to refuse it. A negative length means failure, for a missing file too.
    std::ofstream(bogus) << "OggS but not really a vorbis stream at all, just text padding it out.";
    EXPECT_LT(SilentAudioBackend::OggVorbisLength(bogus), 0.0f);
    std::filesystem::remove(bogus);
    EXPECT_LT(SilentAudioBackend::OggVorbisLength(sounds / "no such file.ogg"), 0.0f);
    SilentAudioBackend backend;
    EXPECT_FALSE(backend.LoadClip("nothing", sounds / "no such file.ogg"));
}

}  // namespace
