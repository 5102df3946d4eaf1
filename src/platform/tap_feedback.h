// Told of every tap a control takes from the player: a button's click, a check box or a switch
// flipped. The shell plays its tap sound there (see ui/button_sounds.h); the platform only tells.
#pragma once

#include "core/event.h"

namespace ZQ::Platform {

class TapFeedback {
public:
    static Core::Event<>& OnTap() {
        static Core::Event<> event;
        return event;
    }
};

}  // namespace ZQ::Platform
