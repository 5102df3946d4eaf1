// The player's sound and vibration settings as the sound library reads them. The settings are kept
// above this library (the game's settings layer); the program gives their sources once at start-up.
// Until it does, effects play at full volume and the vibration cues are on, as a fresh install has
// them.
#pragma once

#include <functional>

namespace ZQ::Audio {

class AudioSettings {
public:
    struct Sources {
        std::function<float()> effectsVolume;  // 0 (silent) to 1
        std::function<bool()> vibrate;
    };
    // A source left empty keeps its default.
    static void Use(Sources sources);

    static float EffectsVolume();
    static bool Vibrate();
};

}  // namespace ZQ::Audio
