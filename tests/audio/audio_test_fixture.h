// Audio tests run the sound manager over the silent back end on a clock the test moves, with the
// game's real sounds registered, the player's settings as fields the test sets, and a preferences
// folder of their own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/global.h"
#include "audio/audio_settings.h"
#include "audio/silent_audio_backend.h"
#include "audio/sound_manager.h"
#include "core/key_value_store.h"
#include "core/random.h"

namespace QuilloTest {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() /
               ("quillo-audio-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_dir);
        ZQ::Core::KeyValueStore::SetDirectory(_dir);
        ZQ::Core::Random::Seed(7);
        ZQ::Audio::SoundManager::UseBackend(
            std::make_unique<ZQ::Audio::SilentAudioBackend>([this] { return _now; }));
        ZQ::Audio::AudioSettings::Use({[this] { return effectsVolume; }, [this] { return vibrate; }});
    }
    void TearDown() override {
        ZQ::Audio::AudioSettings::Use({});
        ZQ::Audio::SoundManager::Shutdown();
        ZQ::App::Global::BGMVolumeUpdated().Clear();
        ZQ::Core::KeyValueStore::SetDirectory({});
        std::filesystem::remove_all(_dir);
    }
    // Moves the clock frame by frame, updating the manager as the frame loop would.
    void Run(double seconds, double frame = 1.0 / 60.0) {
        for (double t = 0; t < seconds - 1e-9; t += frame) {
            _now += std::min(frame, seconds - t);
            ZQ::Audio::SoundManager::Update();
        }
    }
    static ZQ::Audio::SilentAudioBackend& Silent() {
        return static_cast<ZQ::Audio::SilentAudioBackend&>(ZQ::Audio::SoundManager::Instance().Backend());
    }
    static int Live(const std::string& name) {
        int n = 0;
        for (auto& s : ZQ::Audio::SoundManager::Instance().Sounds()) n += (s && !s->toRemove && s->name == name);
        return n;
    }

    float effectsVolume = 1.0f;
    bool vibrate = true;
    double _now = 0;
    std::filesystem::path _dir;
};

}  // namespace QuilloTest
