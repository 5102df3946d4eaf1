// The vibration cues on SDL's haptics where there is no device to vibrate (the offscreen and dummy
// drivers): every cue is accepted, leaves a debug trace, and none reaches a device while the
// vibration setting is off.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>

#include "audio/audio_settings.h"
#include "audio/vibrator.h"
#include "core/key_value_store.h"
#include "core/log.h"
#include "core/routines.h"
#include "platform/sdl_haptics.h"

namespace {

using ZQ::Audio::Vibrator;
using ZQ::Platform::SdlHaptics;

// Settings, haptics, log level, scheduler and storage directory are shared by the whole process.
// SetUp points them at this fixture and TearDown puts them back, so nothing leaks into other
// tests.
class SdlHapticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The process id keeps test runs going on at the same time out of each other's directory.
        _dir = std::filesystem::temp_directory_path() / ("quillo-haptics-" + std::to_string(::getpid()));
        ZQ::Core::KeyValueStore::SetDirectory(_dir);
        ZQ::Core::Log::SetDebugEnabled(true);
        ZQ::Core::Scheduler::Main().Reset();
        // The switch is read through this function when asked for, so a test can flip vibrate
        // after SetUp. It refers to the fixture and must be dropped in TearDown.
        ZQ::Audio::AudioSettings::Use({{}, [this] { return vibrate; }});
    }
    void TearDown() override {
        ZQ::Audio::AudioSettings::Use({});
        Vibrator::UseHaptics(nullptr);
        ZQ::Core::Log::SetDebugEnabled(false);
        ZQ::Core::Scheduler::Main().Reset();
        ZQ::Core::KeyValueStore::SetDirectory({});
        // Deleted last, once the store no longer points at it.
        std::filesystem::remove_all(_dir);
    }
    std::filesystem::path _dir;
    bool vibrate = true;  // the player's vibration switch
};

TEST_F(SdlHapticsTest, WithoutADeviceEachCueLeavesATraceAndNothingElse) {
    auto haptics = std::make_unique<SdlHaptics>();
    // Taken before the move. It stays usable because Vibrator owns the object until TearDown
    // replaces it.
    SdlHaptics* device = haptics.get();
    Vibrator::UseHaptics(std::move(haptics));
    vibrate = true;
    ZQ::Core::LogCapture log;
    Vibrator::VibrateShort();
    Vibrator::VibrateThreeTimes();
    Vibrator::VibratePop();
    // Gives anything the cues left on the scheduler 1.5 s to run before the log is read.
    ZQ::Core::Scheduler::Main().Advance(1.5f);
    EXPECT_TRUE(Vibrator::Initialized());
    EXPECT_FALSE(device->HasDevice());
    EXPECT_TRUE(log.Contains(ZQ::Core::LogLevel::Debug, "vibration of 200 ms skipped"));
    EXPECT_TRUE(log.Contains(ZQ::Core::LogLevel::Debug, "pattern of 6 steps skipped"));
    EXPECT_TRUE(log.Contains(ZQ::Core::LogLevel::Debug, "vibration of 40 ms skipped"));
    EXPECT_EQ(log.Count(ZQ::Core::LogLevel::Error), 0);
}

TEST_F(SdlHapticsTest, SwitchedOffVibrationNeverOpensTheDevice) {
    Vibrator::UseHaptics(std::make_unique<SdlHaptics>());
    vibrate = false;
    Vibrator::VibrateShort();
    Vibrator::VibratePop();
    // In the case above this is true after the first cues, so a refused cue must stop before the
    // haptics are set up.
    EXPECT_FALSE(Vibrator::Initialized());
}

}  // namespace
