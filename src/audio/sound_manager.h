// The one player of every sound in the game, music loops and effects alike. It knows the clips by
// name (every file under the assets' Sounds/ folder is registered by its file name when the
// manager is created), starts a Sound per request, refuses a second copy of a sound that holds a
// unique id, and drops sounds as they end. The frame loop calls Update() once per frame.
//
// A name may carry random variants: "hit_[a;b;c]" plays one of hit_a, hit_b, hit_c.
// An unknown name logs "Missing sound "<name>"." and plays nothing.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_backend.h"
#include "audio/sound.h"

namespace ZQ::Audio {

using SoundPtr = std::shared_ptr<Sound>;

class SoundManager {
public:
    // Creates the manager on first use (over the silent back end unless one was given).
    static SoundManager& Instance();
    static void Init() { Instance(); }
    // Gives the manager its back end; drops any existing manager, so call it before first use.
    static void UseBackend(std::unique_ptr<AudioBackend> backend);
    // Ends every sound and forgets the manager and its clips (tests, shutdown).
    static void Shutdown();
    static bool Exists();

    static SoundPtr PlaySound(std::string_view soundName, bool play, bool loop, float volume,
                              float volumeMultiplier, int unique, bool interrupts,
                              Sound::Callback callback = {});
    static SoundPtr PlaySound(std::string_view soundName, bool play, float volume, float volumeMultiplier,
                              int unique = Sound::NO_UNIQUE, Sound::Callback callback = {});
    static SoundPtr PlaySoundLoop(std::string_view soundName, float volume, float volumeMultiplier,
                                  int unique = Sound::NO_UNIQUE, Sound::Callback callback = {});
    // An effect at full volume times the player's sound-effect setting (AudioSettings).
    static SoundPtr PlayEffect(std::string_view soundName);

    static SoundPtr GetSound(std::string_view soundName);
    static void StopSound(std::string_view soundName, int uniqueId = Sound::NO_UNIQUE);
    static void SetVolume(std::string_view soundName, float volume, int uniqueId = Sound::NO_UNIQUE);

    static void RegisterClip(const ClipPtr& clip);
    static void UnregisterClip(const ClipPtr& clip);
    static bool HasClip(std::string_view clipName);

    // Each frame: updates every live sound and drops the ended ones.
    static void Update();

    // "hit_[a;b]" → "hit_a" or "hit_b", chosen with the game's random source.
    static std::string ResolveVariants(std::string_view soundName);

    AudioBackend& Backend() { return *_backend; }
    const std::vector<SoundPtr>& Sounds() const { return _sounds; }
    const std::vector<ClipPtr>& Clips() const { return _clips; }
    const std::vector<ClipPtr>& DefaultClips() const { return _defaultClips; }

    explicit SoundManager(std::unique_ptr<AudioBackend> backend);
    ~SoundManager();

private:
    void LoadDefaultClips();
    template <typename Fn>
    void ForSelection(std::string_view soundName, int uniqueId, Fn fn);

    std::unique_ptr<AudioBackend> _backend;
    std::map<AudioClip*, int> _clipsUseCount;
    std::map<std::string, ClipPtr, std::less<>> _clipsNames;
    std::vector<ClipPtr> _clips;
    std::vector<SoundPtr> _sounds;
    std::vector<ClipPtr> _defaultClips;
};

}  // namespace ZQ::Audio
