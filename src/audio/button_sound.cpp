/*
 * Passes a non-empty sound name to SoundManager::PlayEffect, which reads the effects volume at
 * that moment.
 */
#include "audio/button_sound.h"

#include "audio/sound_manager.h"

namespace ZQ::Audio {

void ButtonSound::OnPointerDown() const {
    if (!_pointerDownSound.empty()) SoundManager::PlayEffect(_pointerDownSound);
}

void ButtonSound::OnPointerUp() const {
    if (!_pointerUpSound.empty()) SoundManager::PlayEffect(_pointerUpSound);
}

}  // namespace ZQ::Audio
