// One request to play a clip: the player that plays it, its loop, volume and "unique" id, whether
// it pauses the others while it plays, and the callback for when it ends. The sound manager keeps
// the live sounds and updates them every frame; a finished sound loses its player and is dropped.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_backend.h"

namespace ZQ::Audio {

class Sound : public std::enable_shared_from_this<Sound> {
public:
    using Callback = std::function<void(Sound&)>;
    static constexpr int NO_UNIQUE = -1;

    Sound(ClipPtr clip, std::unique_ptr<AudioPlayer> source);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    std::string name;
    ClipPtr clip;
    std::unique_ptr<AudioPlayer> source;
    Callback callback;
    int unique = NO_UNIQUE;
    bool loop = false;
    bool interrupts = false;
    bool interrupted = false;
    bool toRemove = false;
    float audioVolume = 1.0f;
    std::vector<std::weak_ptr<Sound>> interruptedSounds;
    float highestProgress = 0.0f;

    // The unique ids held by live sounds.
    static std::vector<int>& Uniques();

    // Position as a fraction of the clip, 0 to 1; 1 without a player or clip.
    float Progress() const;
    bool Finished() const;
    bool Playing() const;
    void SetPlaying(bool value) { PlayOrPause(value, interrupts); }
    float Volume() const;
    void SetVolume(float value);
    // The music listener's entry: the player's volume becomes `newVolume`.
    void UpdateVolume(float newVolume) { SetVolume(newVolume); }

    void PlayOrPause(bool play, bool pauseOthers);
    // One frame: false when the sound is over and must be dropped.
    bool Update();
    // Ends the sound: frees its unique id, calls the callback once, lets the player go.
    void Finish();
    // Back to the start of the clip.
    void Reset();

private:
    void ResumeInterrupted();
};

}  // namespace ZQ::Audio
