/*
 * Hands each sound or vibration request straight to the sink set on the calling thread; a sink
 * connected on one thread never hears another thread's requests.
 */
#include "engine/feedback.h"

namespace ZQ {
namespace {
thread_local Feedback::SoundSink tSound;
thread_local Feedback::VibrationSink tVibration;
}  // namespace

void Feedback::PlaySound(const std::string& soundName) {
    if (tSound) tSound(soundName);
}
void Feedback::Vibrate(VibrationCue cue) {
    if (tVibration) tVibration(cue);
}
void Feedback::SetSoundSink(SoundSink sink) { tSound = std::move(sink); }
void Feedback::SetVibrationSink(VibrationSink sink) { tVibration = std::move(sink); }

}  // namespace ZQ
