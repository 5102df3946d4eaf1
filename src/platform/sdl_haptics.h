// The vibration cues on SDL's haptic rumble: the first haptic device that can rumble (a phone's
// vibrator, a game pad) plays them; with none, each cue leaves a debug trace and does nothing.
// Patterns are played on the frame loop's clock, never by waiting in a thread.
#pragma once

#include <SDL.h>

#include <vector>

#include "audio/haptics.h"
#include "core/routines.h"

namespace ZQ::Platform {

class SdlHaptics : public Audio::Haptics {
public:
    static constexpr float STRENGTH = 0.75f;
    static constexpr int POP_MS = 40;

    SdlHaptics() = default;
    ~SdlHaptics() override;

    void Initialize() override;
    bool IsMobilePlatform() const override;
    std::string OperatingSystemVersion() const override;
    void Vibrate(int milliseconds) override;
    void VibratePattern(const std::vector<int>& milliseconds, int repeatFrom) override;
    void Pop() override;

    bool HasDevice() const { return _haptic != nullptr; }

private:
    void Rumble(float strength, int milliseconds);
    Core::Routine PlayPattern(std::vector<int> milliseconds, int repeatFrom);

    SDL_Haptic* _haptic = nullptr;
    bool _subsystem = false;
    Core::Routines _routines;
};

}  // namespace ZQ::Platform
