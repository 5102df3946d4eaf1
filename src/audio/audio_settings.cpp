/*
 * Keeps the settings sources in one function-local static and calls them at every read, so a
 * changed setting counts from the next read on.
 */
#include "audio/audio_settings.h"

#include <utility>

namespace ZQ::Audio {

namespace {

AudioSettings::Sources& Current() {
    static AudioSettings::Sources sources;
    return sources;
}

}  // namespace

void AudioSettings::Use(Sources sources) { Current() = std::move(sources); }

float AudioSettings::EffectsVolume() { return Current().effectsVolume ? Current().effectsVolume() : 1.0f; }

bool AudioSettings::Vibrate() { return Current().vibrate ? Current().vibrate() : true; }

}  // namespace ZQ::Audio
