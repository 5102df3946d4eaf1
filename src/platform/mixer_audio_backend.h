// The sound manager's back end on SDL_mixer: clips are decoded whole into mixer chunks (OGG Vorbis
// or WAV), and each player plays its chunk on a free mixer channel. SDL_mixer cannot tell a
// chunk's position, so a player keeps time itself (start position plus the clock since) and starts
// from a position by playing the rest of the decoded data. Create() gives the silent back end when
// no audio device can be opened, so the game plays on without sound.
#pragma once

#include <SDL_mixer.h>

#include <map>
#include <memory>

#include "audio/audio_backend.h"

namespace ZQ::Platform {

class MixerAudioBackend : public Audio::AudioBackend {
public:
    // The mixer back end when the device opens, else the silent one.
    static std::unique_ptr<Audio::AudioBackend> Create();

    MixerAudioBackend();
    ~MixerAudioBackend() override;

    Audio::ClipPtr LoadClip(const std::string& name, const std::filesystem::path& file) override;
    Audio::ClipPtr FindClip(const std::string& name) const override;
    void UnloadClip(const std::string& name) override;
    std::vector<std::string> ClipNames() const override;
    std::unique_ptr<Audio::AudioPlayer> CreatePlayer(const Audio::ClipPtr& clip) override;
    void Update() override;

    // Decoded bytes per second of the opened device format.
    static double BytesPerSecond();

private:
    std::map<std::string, Audio::ClipPtr> _clips;
};

}  // namespace ZQ::Platform
