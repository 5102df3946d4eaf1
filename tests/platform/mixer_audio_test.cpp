#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/mixer_audio_backend.h"

using namespace ZQ::Platform;

namespace {

// A mono 16-bit WAV of silence, `seconds` long.
std::filesystem::path WriteWav(const std::string& name, float seconds) {
    auto path = std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name);
    const std::uint32_t rate = 22050, samples = std::uint32_t(rate * seconds), bytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    std::string zeros(bytes, '\0');
    out.write(zeros.data(), bytes);
    return path;
}

class MixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        backend = MixerAudioBackend::Create();
        mixer = dynamic_cast<MixerAudioBackend*>(backend.get());
        if (!mixer) GTEST_SKIP() << "no audio device, even the dummy one";
    }
    void TearDown() override {
        backend.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::unique_ptr<ZQ::Audio::AudioBackend> backend;
    MixerAudioBackend* mixer = nullptr;
};

TEST_F(MixerAudioTest, ClipsLoadOnceAndKnowTheirLength) {
    auto file = WriteWav("quillo_click.wav", 0.5f);
    auto clip = mixer->LoadClip("click", file);
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->Length(), 0.5f, 0.02f);
    EXPECT_EQ(mixer->LoadClip("click", file), clip);
    EXPECT_EQ(mixer->FindClip("click"), clip);
    EXPECT_EQ(mixer->ClipNames(), std::vector<std::string>{"click"});
    EXPECT_EQ(mixer->LoadClip("missing", "/nonexistent/file.ogg"), nullptr);
}

TEST_F(MixerAudioTest, PlayerPositionPauseStopAndUnload) {
    auto clip = mixer->LoadClip("music", WriteWav("quillo_music.wav", 2.0f));
    ASSERT_TRUE(clip);
    auto player = mixer->CreatePlayer(clip);
    ASSERT_TRUE(player);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->Time(), 0);
    EXPECT_EQ(player->Volume(), 1);
    player->SetVolume(3);
    EXPECT_EQ(player->Volume(), 1) << "clamped";
    player->SetTime(1.5f);
    EXPECT_FLOAT_EQ(player->Time(), 1.5f) << "a stopped player keeps the new position";
    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    player->Pause();
    float held = player->Time();
    EXPECT_GE(held, 1.5f);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->Time(), held) << "paused position holds";
    player->Stop();
    EXPECT_EQ(player->Time(), 0) << "stop rewinds";
    player->SetTime(99);
    EXPECT_FLOAT_EQ(player->Time(), player->Length()) << "positions are clamped to the clip";
    player->Play();
    EXPECT_LT(player->Time(), 0.5f) << "playing a player at the end starts again";
    mixer->UnloadClip("music");
    EXPECT_EQ(player->Clip(), nullptr);
    EXPECT_FALSE(player->IsPlaying());
    player->Play();
    EXPECT_FALSE(player->IsPlaying()) << "silent for good once the clip is gone";
    EXPECT_EQ(mixer->CreatePlayer(clip), nullptr);
}

// A channel remembers the last chunk it played after that chunk is freed; unloading one clip after
// another (as the back end does at shutdown) must not read a chunk freed before: a clip's own, or
// the rest-of-clip chunk of a player that has ended.
TEST_F(MixerAudioTest, UnloadingOneClipAfterAnotherTouchesOnlyLiveChunks) {
    auto a = mixer->LoadClip("a", WriteWav("quillo_a.wav", 1.0f));
    auto b = mixer->LoadClip("b", WriteWav("quillo_b.wav", 1.0f));
    auto c = mixer->LoadClip("c", WriteWav("quillo_c.wav", 1.0f));
    ASSERT_TRUE(a && b && c);
    auto whole = mixer->CreatePlayer(a);
    auto part = mixer->CreatePlayer(b);
    auto last = mixer->CreatePlayer(c);
    whole->Play();
    part->Play();
    part->SetTime(0.5f);  // the rest of the clip, as a chunk of its own
    last->Play();
    mixer->UnloadClip("a");  // frees the chunk its channel last played
    EXPECT_FALSE(whole->IsPlaying());
    EXPECT_TRUE(part->IsPlaying());
    part.reset();  // frees the rest-of-clip chunk its channel last played
    mixer->UnloadClip("c");
    EXPECT_FALSE(last->IsPlaying());
    mixer->UnloadClip("b");
}

// A sound held past the back end's end (a screen's music at shutdown) is silent, its clip unloaded.
TEST_F(MixerAudioTest, ClipsAndPlayersOutlivingTheBackEndAreLetGo) {
    auto clip = mixer->LoadClip("loop", WriteWav("quillo_loop.wav", 1.0f));
    ASSERT_TRUE(clip);
    auto player = mixer->CreatePlayer(clip);
    player->SetLoop(true);
    player->Play();
    backend.reset();
    EXPECT_FALSE(clip->IsLoaded());
    EXPECT_EQ(player->Clip(), nullptr);
    EXPECT_FALSE(player->IsPlaying());
    player.reset();
    clip.reset();
}

}  // namespace
