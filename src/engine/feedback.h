// Sounds and vibrations that the game's flow asks for and never waits on. The engine only names
// them; whoever owns the sound manager and the haptics connects the sinks. With no sink connected a
// request does nothing.
#pragma once

#include <functional>
#include <string>

namespace ZQ {

enum class VibrationCue { Short, ThreeTimes, Pop };

class Feedback {
public:
    using SoundSink = std::function<void(const std::string& soundName)>;
    // The sink decides whether vibration is on.
    using VibrationSink = std::function<void(VibrationCue cue)>;

    static void PlaySound(const std::string& soundName);
    static void Vibrate(VibrationCue cue);
    static void SetSoundSink(SoundSink sink);
    static void SetVibrationSink(VibrationSink sink);
};

}  // namespace ZQ
