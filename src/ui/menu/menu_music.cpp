/*
 * Starts, stops and checks one looping track, which counts as playing while the sound manager
 * finds it by name.
 */
#include "ui/menu/menu_music.h"

#include <memory>

#include "app/global.h"
#include "audio/sound_manager.h"

namespace ZQ::UI {

void MenuMusic::Start() {
    if (IsPlaying()) return;
    Audio::SoundPtr music = Audio::SoundManager::PlaySoundLoop(NAME, 1.0f, App::Global::BGM_VOLUME(), UNIQUE_ID);
    if (!music) return;
    // A weak pointer keeps the volume handler from holding a stopped sound alive.
    std::weak_ptr<Audio::Sound> weak = music;
    App::Global::BGMVolumeUpdated().Set([weak](float volume) {
        if (auto sound = weak.lock()) sound->UpdateVolume(volume);
    });
}

void MenuMusic::Stop() { Audio::SoundManager::StopSound(NAME, UNIQUE_ID); }

bool MenuMusic::IsPlaying() { return Audio::SoundManager::GetSound(NAME) != nullptr; }

}  // namespace ZQ::UI
