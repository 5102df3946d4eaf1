// The base of components whose animations drive sounds through one text parameter:
//   "name"                                   an effect at full volume
//   "name, loop, int, unique(id), volume(v)" any of the markers, in any order, where
//     loop        makes it loop, int makes it pause every other sound while it plays,
//     unique(t)   gives it the unique id hashed from t (from the name when empty),
//     volume(v)   a volume, or volume(a~b) a random one between a and b, kept within 0..1.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "audio/sound_manager.h"

namespace ZQ::Audio {

class ComponentExtended {
public:
    static constexpr std::array<const char*, 4> specialSoundParams = {",loop", ",int", ",unique(", ",volume("};

    virtual ~ComponentExtended() = default;

    SoundPtr CreateSound(std::string_view parameters);
    void StopSound(std::string_view parameters);
    void SetVolume(std::string_view parameters);

    // What a parameter text says.
    struct SoundParams {
        std::string name;
        bool loop = false;
        bool interrupts = false;
        int unique = Sound::NO_UNIQUE;
        float volume = 1.0f;
        bool hasOptions = false;  // there was a comma
    };
    static SoundParams Parse(std::string_view parameters);
    // The stable, non-negative hash behind unique(...) ids.
    static int StableHash(std::string_view text);
};

}  // namespace ZQ::Audio
