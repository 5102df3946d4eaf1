/*
 * Plays the vibration cues through one shared device record that every method reaches by State().
 * A cue first checks the player's setting, then lets Initialize() open the device once, then
 * drives it.
 */
#include "audio/vibrator.h"

#include "audio/audio_settings.h"
#include "core/log.h"

namespace ZQ::Audio {

namespace {

struct VibratorState {
    std::unique_ptr<Haptics> haptics = std::make_unique<NoHaptics>();
    bool initialized = false;
};

VibratorState& State() {
    static VibratorState state;
    return state;
}

}  // namespace

// A null argument becomes NoHaptics, so Device() can dereference without a check. Clearing the
// flag makes the next cue open the new device.
void Vibrator::UseHaptics(std::unique_ptr<Haptics> haptics) {
    State().haptics = haptics ? std::move(haptics) : std::make_unique<NoHaptics>();
    State().initialized = false;
}

bool Vibrator::Initialized() { return State().initialized; }

Haptics& Vibrator::Device() { return *State().haptics; }

void Vibrator::LogMessage(std::string_view message) { Core::Log::Debug(message); }

void Vibrator::Initialize() {
    if (State().initialized) return;
    LogMessage(fmt::format("Vibrator: mobile platform: {}", Device().IsMobilePlatform() ? "yes" : "no"));
    LogMessage(fmt::format("Vibrator: operating system version: {}", Device().OperatingSystemVersion()));
    // Set before the device is opened, so opening is tried once per device even if it throws.
    State().initialized = true;
    Device().Initialize();
}

void Vibrator::VibrateShort() {
    if (!AudioSettings::Vibrate()) return;
    Initialize();
    Device().Vibrate(SHORT_MS);
}

void Vibrator::VibrateThreeTimes() {
    if (!AudioSettings::Vibrate()) return;
    Initialize();
    Device().VibratePattern({SHORT_MS, SHORT_MS, SHORT_MS, SHORT_MS, SHORT_MS, SHORT_MS}, -1);
}

void Vibrator::VibratePop() {
    if (!AudioSettings::Vibrate()) return;
    Initialize();
    Device().Pop();
}

}  // namespace ZQ::Audio
