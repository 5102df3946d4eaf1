#include "ui/button_sounds.h"

#include "audio/button_sound.h"
#include "platform/tap_feedback.h"

namespace ZQ::UI {

namespace {
Core::SubscriptionId& Subscription() {
    static Core::SubscriptionId id = 0;
    return id;
}
}  // namespace

void ButtonSounds::Install() {
    if (Subscription()) return;
    // Played as the click happens: on the release inside the button, so a press that turns into a
    // scroll or slides off stays silent.
    Subscription() = Platform::TapFeedback::OnTap().Add([] {
        static const Audio::ButtonSound tap("", TAP_SOUND);
        tap.OnPointerUp();
    });
}

void ButtonSounds::Uninstall() {
    Platform::TapFeedback::OnTap().Remove(Subscription());
    Subscription() = 0;
}

}  // namespace ZQ::UI
