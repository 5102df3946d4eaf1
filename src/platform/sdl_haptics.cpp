/*
 * Opens one rumble device and sends the single cues and the patterns through Rumble, which drops
 * the cue when there is no device. Initialize has to run first, since until then no device is
 * held. A pattern is a coroutine owned by _routines that alternates pauses and vibrations;
 * starting another one stops it.
 */
#include "platform/sdl_haptics.h"

#include <cstring>

#include "core/log.h"

namespace ZQ::Platform {

SdlHaptics::~SdlHaptics() {
    // Patterns stop before the device closes, because PlayPattern uses _haptic each time it
    // resumes.
    _routines.StopAll();
    if (_haptic) SDL_HapticClose(_haptic);
    if (_subsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHaptics::Initialize() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        Core::Log::Debugf("Haptics: not available ({})", SDL_GetError());
        return;
    }
    // Recorded so the destructor quits the subsystem only if it was started here.
    _subsystem = true;
    for (int i = 0; i < SDL_NumHaptics() && !_haptic; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            _haptic = h;
            Core::Log::Infof("Haptics: vibration through {}", SDL_HapticName(i) ? SDL_HapticName(i) : "a haptic device");
        } else {
            // A device that opens but cannot rumble is closed again before the next index is
            // tried.
            SDL_HapticClose(h);
        }
    }
    if (!_haptic) Core::Log::Debug("Haptics: no device that can vibrate; the vibration cues do nothing");
}

bool SdlHaptics::IsMobilePlatform() const {
    const char* platform = SDL_GetPlatform();
    return std::strcmp(platform, "Android") == 0 || std::strcmp(platform, "iOS") == 0;
}

std::string SdlHaptics::OperatingSystemVersion() const { return SDL_GetPlatform(); }

void SdlHaptics::Rumble(float strength, int milliseconds) {
    if (!_haptic) {
        Core::Log::Debugf("Haptics: vibration of {} ms skipped (no device)", milliseconds);
        return;
    }
    if (SDL_HapticRumblePlay(_haptic, strength, Uint32(milliseconds)) != 0)
        Core::Log::Debugf("Haptics: vibration failed ({})", SDL_GetError());
}

void SdlHaptics::Vibrate(int milliseconds) { Rumble(STRENGTH, milliseconds); }

void SdlHaptics::Pop() { Rumble(STRENGTH * 0.6f, POP_MS); }

void SdlHaptics::VibratePattern(const std::vector<int>& milliseconds, int repeatFrom) {
    // Stopping comes before the device check, so a new pattern always replaces the old one, which
    // may be looping.
    _routines.StopAll();
    if (!_haptic) {
        Core::Log::Debugf("Haptics: pattern of {} steps skipped (no device)", milliseconds.size());
        return;
    }
    _routines.Start(PlayPattern(milliseconds, repeatFrom));
}

// The vector is taken by value because the coroutine outlives the call that started it.
Core::Routine SdlHaptics::PlayPattern(std::vector<int> milliseconds, int repeatFrom) {
    // Pause, vibration, pause... from the first entry; `repeatFrom` loops back, -1 plays once.
    std::size_t i = 0;
    while (i < milliseconds.size()) {
        const int ms = std::max(0, milliseconds[i]);
        // Odd positions vibrate and even ones are silent; the wait below covers both, so the next
        // entry starts when this one is over.
        if (i % 2 == 1) Rumble(STRENGTH, ms);
        co_await Core::WaitRealSeconds{float(ms) / 1000.0f};
        ++i;
        // With four entries and `repeatFrom` 2, the positions played are 0, 1, 2, 3, 2, 3 and so
        // on until the routine is stopped.
        if (i == milliseconds.size() && repeatFrom >= 0 && std::size_t(repeatFrom) < milliseconds.size()) i = std::size_t(repeatFrom);
    }
}

}  // namespace ZQ::Platform
