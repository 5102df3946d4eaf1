/*
 * Carries one sound from its start to its end. PlayOrPause drives the player and can pause other
 * sounds, Update checks the progress each frame, and Finish releases what the sound holds: its
 * unique id, the sounds it paused, its callback and its player, in that order. The list of unique
 * ids is shared with SoundManager::PlaySound, which adds the ids that Finish takes out.
 */
#include "audio/sound.h"

#include <algorithm>

#include "audio/sound_manager.h"

namespace ZQ::Audio {

// The name is declared before the clip, so it is read from clipIn before the move empties it.
Sound::Sound(ClipPtr clipIn, std::unique_ptr<AudioPlayer> sourceIn)
    : name(clipIn ? clipIn->Name() : std::string()), clip(std::move(clipIn)), source(std::move(sourceIn)) {}

Sound::~Sound() = default;

std::vector<int>& Sound::Uniques() {
    static std::vector<int> uniques;
    return uniques;
}

float Sound::Progress() const {
    if (!source || !clip || !source->Clip()) return 1.0f;
    float length = source->Length();
    if (length <= 0) return 1.0f;
    return std::clamp(source->Time() / length, 0.0f, 1.0f);
}

bool Sound::Finished() const { return toRemove || (!loop && Progress() >= 1.0f); }

bool Sound::Playing() const { return source && source->IsPlaying() && !interrupted; }

float Sound::Volume() const { return source ? source->Volume() : 0.0f; }

void Sound::SetVolume(float value) {
    if (source) source->SetVolume(value);
}

void Sound::PlayOrPause(bool play, bool pauseOthers) {
    if (pauseOthers && play && SoundManager::Exists()) {
        for (auto& other : SoundManager::Instance().Sounds()) {
            // Sounds that are already paused are passed over and not recorded, so
            // ResumeInterrupted does not start one that was paused for another reason.
            if (!other || other.get() == this || !other->Playing()) continue;
            bool already = std::any_of(interruptedSounds.begin(), interruptedSounds.end(),
                                       [&](auto& w) { return w.lock() == other; });
            if (already) continue;
            other->source->Pause();
            other->interrupted = true;
            interruptedSounds.push_back(other);
        }
    } else if (pauseOthers && !play) {
        ResumeInterrupted();
    }
    if (!source) return;
    if (!play) source->Pause();
    else if (!source->IsPlaying()) source->Play();
}

void Sound::ResumeInterrupted() {
    for (auto& weak : interruptedSounds) {
        auto other = weak.lock();
        if (!other) continue;
        other->interrupted = false;
        if (other->source && !other->toRemove) other->source->Resume();
    }
    interruptedSounds.clear();
}

bool Sound::Update() {
    if (toRemove) return false;
    if (!source || !source->Clip()) {
        Finish();
        return false;
    }
    source->SetLoop(loop);
    if (loop) return true;
    float progress = Progress();
    // Progress that falls also means the end: a player that was stopped and rewound reads 0 after,
    // say, 0.8.
    if (progress < 1.0f && progress >= highestProgress) {
        highestProgress = progress;
        return true;
    }
    Finish();
    return false;
}

void Sound::Finish() {
    if (toRemove) return;
    // Set before anything else, so a callback that stops this same sound returns at once instead
    // of ending it twice.
    toRemove = true;
    if (unique != NO_UNIQUE) {
        auto& uniques = Uniques();
        auto it = std::find(uniques.begin(), uniques.end(), unique);
        if (it != uniques.end()) uniques.erase(it);
    }
    // Sounds this one paused must not stay paused for good once it is gone.
    ResumeInterrupted();
    if (callback) {
        // Moved out first so that it cannot run again; the player is still attached while it runs.
        auto call = std::move(callback);
        callback = nullptr;
        call(*this);
    }
    if (source) {
        source->Stop();
        source->DetachClip();
        source.reset();
    }
}

void Sound::Reset() {
    if (source) source->SetTime(0);
    // Otherwise the next Update would take the jump back to 0 for the end of the sound.
    highestProgress = 0;
}

}  // namespace ZQ::Audio
