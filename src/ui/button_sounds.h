// The tap of the menus' and the table's controls: every click of a button that makes no sound of its
// own, and every check box or switch flipped, plays the shell's tap sound through the audio layer's
// ButtonSound, as an effect at the player's effects volume. The client installs it once at start-up.
#pragma once

namespace ZQ::UI {

class ButtonSounds {
public:
    static constexpr const char* TAP_SOUND = "button_tap";

    static void Install();
    static void Uninstall();
};

}  // namespace ZQ::UI
