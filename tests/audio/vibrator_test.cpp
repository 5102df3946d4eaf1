// The vibration cues reach the device only while vibration is on, and open it once.
#include "audio/vibrator.h"

#include <gtest/gtest.h>

#include "app/global.h"
#include "audio_test_fixture.h"
#include "core/log.h"

using namespace ZQ::Audio;

namespace {

// Swaps the device behind Vibrator for a recorder and checks which device calls each cue leads to.
// The fixture installs the recorder before a test and takes it away afterwards. In between, each
// device call leaves its mark in one shared Calls, as a count of openings or a line of text, and
// the tests compare that with what they expect. One test removes the recorder to see what happens
// with no device.
struct Calls {
    int initialized = 0;
    std::vector<std::string> cues;
};

class RecordingHaptics : public Haptics {
public:
    explicit RecordingHaptics(Calls& calls) : _calls(calls) {}
    void Initialize() override { ++_calls.initialized; }
    bool IsMobilePlatform() const override { return true; }
    std::string OperatingSystemVersion() const override { return "Android 14"; }
    void Vibrate(int ms) override { _calls.cues.push_back("vibrate " + std::to_string(ms)); }
    void VibratePattern(const std::vector<int>& ms, int repeat) override {
        std::string text = "pattern";
        for (int m : ms) text += " " + std::to_string(m);
        _calls.cues.push_back(text + " repeat " + std::to_string(repeat));
    }
    void Pop() override { _calls.cues.push_back("pop"); }

private:
    // Refers to the fixture's record, so the calls can still be read after Vibrator has taken
    // ownership of this object.
    Calls& _calls;
};

class VibratorTest : public QuilloTest::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        Vibrator::UseHaptics(std::make_unique<RecordingHaptics>(_calls));
    }
    void TearDown() override {
        // The recorder refers to _calls, a member of this fixture, so it must leave Vibrator
        // before the fixture is destroyed.
        Vibrator::UseHaptics(nullptr);
        ZQ::Core::Log::SetDebugEnabled(false);
        AudioTest::TearDown();
    }
    Calls _calls;
};

TEST_F(VibratorTest, WithVibrationOffNoCueReachesTheDevice) {
    vibrate = false;
    Vibrator::VibrateShort();
    Vibrator::VibrateThreeTimes();
    Vibrator::VibratePop();
    EXPECT_TRUE(_calls.cues.empty());
    // The switch is checked before the device is opened, not just before it vibrates.
    EXPECT_EQ(_calls.initialized, 0);
    EXPECT_FALSE(Vibrator::Initialized());
}

TEST_F(VibratorTest, EachCueMapsToItsDeviceCallAndTheDeviceOpensOnce) {
    ZQ::Core::Log::SetDebugEnabled(true);
    ZQ::Core::LogCapture log;
    Vibrator::VibrateShort();
    Vibrator::VibrateThreeTimes();
    Vibrator::VibratePop();
    EXPECT_EQ(_calls.initialized, 1);
    EXPECT_EQ(_calls.cues, (std::vector<std::string>{"vibrate 200", "pattern 200 200 200 200 200 200 repeat -1", "pop"}));
    EXPECT_TRUE(log.Contains(ZQ::Core::LogLevel::Debug, "Android 14"));
    // Three cues leave two debug lines in all, so the trace is not one line per cue.
    EXPECT_EQ(log.Count(ZQ::Core::LogLevel::Debug), 2);
}

TEST_F(VibratorTest, ReleaseBuildsWriteNoDiagnostics) {
    ZQ::Core::Log::SetDebugEnabled(false);
    ZQ::Core::LogCapture log;
    Vibrator::VibratePop();
    EXPECT_EQ(_calls.cues.size(), 1u);
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(VibratorTest, ADeviceWithoutVibrationLeavesADebugTrace) {
    Vibrator::UseHaptics(nullptr);
    ZQ::Core::Log::SetDebugEnabled(true);
    ZQ::Core::LogCapture log;
    Vibrator::VibrateShort();
    EXPECT_TRUE(log.Contains(ZQ::Core::LogLevel::Debug, "No haptics device"));
}

}  // namespace
