// The haptics interface: the few calls the vibration cues need from the device. The client's
// platform layer implements it over SDL's haptic rumble; a device without a rumble motor (and the
// headless build) uses NoHaptics, which does nothing.
#pragma once

#include <string>
#include <vector>

#include "core/log.h"

namespace ZQ::Audio {

class Haptics {
public:
    virtual ~Haptics() = default;

    // Opens the device. Called once, before any other call.
    virtual void Initialize() = 0;
    // True on phones and tablets.
    virtual bool IsMobilePlatform() const = 0;
    // The operating system's version as the device reports it.
    virtual std::string OperatingSystemVersion() const = 0;
    // One vibration of `milliseconds`.
    virtual void Vibrate(int milliseconds) = 0;
    // Durations alternating pause, vibration, pause... starting with a pause. `repeatFrom` is the
    // index to loop back to, or -1 to play the pattern once.
    virtual void VibratePattern(const std::vector<int>& milliseconds, int repeatFrom) = 0;
    // The short tap used for small impacts.
    virtual void Pop() = 0;
};

// A device with no vibration: every call is accepted, leaves a debug trace and does nothing else.
class NoHaptics : public Haptics {
public:
    void Initialize() override {}
    bool IsMobilePlatform() const override { return false; }
    std::string OperatingSystemVersion() const override { return "unknown"; }
    void Vibrate(int milliseconds) override {
        Core::Log::Debugf("No haptics device: vibration of {} ms skipped", milliseconds);
    }
    void VibratePattern(const std::vector<int>& milliseconds, int) override {
        Core::Log::Debugf("No haptics device: pattern of {} steps skipped", milliseconds.size());
    }
    void Pop() override { Core::Log::Debug("No haptics device: pop skipped"); }
};

}  // namespace ZQ::Audio
