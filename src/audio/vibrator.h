// The three vibration cues of the game over the device's haptics. Each cue plays only while the
// vibration setting (AudioSettings) is on, so a player who switched it off never feels one; the device is opened
// on the first cue, never before.
#pragma once

#include <memory>
#include <string_view>

#include "audio/haptics.h"

namespace ZQ::Audio {

class Vibrator {
public:
    static constexpr int SHORT_MS = 200;

    // One 200 ms vibration: the local player's move buttons appear.
    static void VibrateShort();
    // Three 200 ms pulses 200 ms apart, once: the local player is challenged with truco.
    static void VibrateThreeTimes();
    // A short tap: a manilha lands on the table.
    static void VibratePop();

    static void Initialize();
    // Diagnostic lines; written in debug builds only.
    static void LogMessage(std::string_view message);

    // The device to use (NoHaptics until one is given); resets the first-use state.
    static void UseHaptics(std::unique_ptr<Haptics> haptics);
    static bool Initialized();

private:
    static Haptics& Device();
};

}  // namespace ZQ::Audio
