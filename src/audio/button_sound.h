// The sounds of a button: one when it is pressed, one when it is released, each an effect at the
// player's sound-effect volume. An empty name plays nothing. The UI layer forwards pointer events.
#pragma once

#include <string>

namespace ZQ::Audio {

class ButtonSound {
public:
    ButtonSound() = default;
    ButtonSound(std::string pointerDownSound, std::string pointerUpSound)
        : _pointerDownSound(std::move(pointerDownSound)), _pointerUpSound(std::move(pointerUpSound)) {}

    void OnPointerDown() const;
    void OnPointerUp() const;

    const std::string& PointerDownSound() const { return _pointerDownSound; }
    const std::string& PointerUpSound() const { return _pointerUpSound; }

private:
    std::string _pointerDownSound;
    std::string _pointerUpSound;
};

}  // namespace ZQ::Audio
