// The silent audio back end: it plays nothing, but its players keep time exactly as real ones
// would, following a clock (by default the main scheduler's real time, so tests on virtual time
// see sounds progress and end). Used by the headless build and the tests. Clip lengths are read
// from the Ogg Vorbis files themselves; AddClip makes a clip of a given length with no file.
#pragma once

#include <functional>
#include <map>

#include "audio/audio_backend.h"

namespace ZQ::Audio {

class SilentAudioBackend : public AudioBackend {
public:
    using Clock = std::function<double()>;
    explicit SilentAudioBackend(Clock clock = {});

    ClipPtr LoadClip(const std::string& name, const std::filesystem::path& file) override;
    ClipPtr FindClip(const std::string& name) const override;
    void UnloadClip(const std::string& name) override;
    std::vector<std::string> ClipNames() const override;
    std::unique_ptr<AudioPlayer> CreatePlayer(const ClipPtr& clip) override;

    // Registers a clip of `lengthSeconds` that has no file behind it.
    ClipPtr AddClip(const std::string& name, float lengthSeconds);

    // The length in seconds of an Ogg Vorbis file, or a negative value when it cannot be read.
    static float OggVorbisLength(const std::filesystem::path& file);

private:
    Clock _clock;
    std::map<std::string, ClipPtr> _clips;
};

}  // namespace ZQ::Audio
