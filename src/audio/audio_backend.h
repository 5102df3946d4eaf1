// The audio back-end interface: what the sound manager needs from whatever actually makes noise.
// A back end keeps a registry of clips by name (loaded from files, usually OGG Vorbis) and makes
// players, each playing one clip with its own volume, loop flag and position. Two back ends exist:
// the silent one (headless builds and tests, playback advances with the clock) and SDL_mixer's on
// the client. Everything here is called from the main thread only.
//
// Player behaviour every back end keeps, because the sound manager relies on it:
// - A new player is stopped at position 0, volume 1, not looping.
// - Play() starts from the current position; on a player that reached the end of a non-looping
//   clip it starts again from 0. Play() on a playing player does nothing.
// - Pause() holds the position; Resume() goes on from it (Resume on a stopped player is Play).
// - Stop() halts and rewinds to 0.
// - A non-looping player that reaches the end stops by itself and reports Time() == Length()
//   until it is played, stopped or repositioned. A looping one wraps around and keeps playing.
// - Once its clip is unloaded or detached, Clip() is null, the player is silent and stays so.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ZQ::Audio {

// A loaded sound, shared by the registry and the players that use it.
class AudioClip {
public:
    virtual ~AudioClip() = default;
    virtual const std::string& Name() const = 0;
    // Length in seconds; 0 when the back end cannot tell.
    virtual float Length() const = 0;
    // False once the back end has unloaded the clip's data.
    virtual bool IsLoaded() const = 0;
};

using ClipPtr = std::shared_ptr<AudioClip>;

// One playing (or paused, or stopped) instance of a clip.
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;

    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;

    virtual void SetLoop(bool loop) = 0;
    virtual bool IsLooping() const = 0;

    // 0 (silent) to 1 (full); values outside are clamped.
    virtual void SetVolume(float volume) = 0;
    virtual float Volume() const = 0;

    // Playback position in seconds, from 0 to Length().
    virtual float Time() const = 0;
    virtual void SetTime(float seconds) = 0;
    // The clip's length in seconds; 0 without a clip.
    virtual float Length() const = 0;

    // The clip being played; null once detached or unloaded.
    virtual ClipPtr Clip() const = 0;
    // Drops the clip: the player falls silent for good.
    virtual void DetachClip() = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Loads the file as the clip `name`, or gives the clip already registered under that name.
    // Null (and an error in the log) when the file cannot be read.
    virtual ClipPtr LoadClip(const std::string& name, const std::filesystem::path& file) = 0;
    // The registered clip of that name, or null.
    virtual ClipPtr FindClip(const std::string& name) const = 0;
    // Forgets the clip and frees its data; players of it lose their clip.
    virtual void UnloadClip(const std::string& name) = 0;
    // Every registered clip name, sorted.
    virtual std::vector<std::string> ClipNames() const = 0;

    // A new player for the clip (stopped, at 0); null when the clip is null or unloaded.
    virtual std::unique_ptr<AudioPlayer> CreatePlayer(const ClipPtr& clip) = 0;

    // Once per frame from the main thread, for back ends that need to notice ends of playback.
    virtual void Update() {}
};

}  // namespace ZQ::Audio
