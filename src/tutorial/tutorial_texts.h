// The words of the fifteen tutorial screens, by localisation key: each screen's title and message
// (two screens say something else in the Mineiro form, which has no vira), and the words of the
// controls. Messages with {0} are completed with the stake when the screen shows.
#pragma once

#include <array>

#include "engine/game_setup.h"

namespace ZQ::Tutorial {

inline constexpr const char* KEY_CONTINUE = "txt_tutorial_continue";
inline constexpr const char* KEY_SKIP = "txt_tutorial_skip";
inline constexpr const char* KEY_MENU_ENTRY = "txt_tutorial_menu-entry";

struct StepText {
    const char* title;
    const char* message;
    const char* titleMineiro = nullptr;  // none: the same as the Paulista one
    const char* messageMineiro = nullptr;

    const char* Title(GameMode form) const { return form == GameMode::Mineiro && titleMineiro ? titleMineiro : title; }
    const char* Message(GameMode form) const { return form == GameMode::Mineiro && messageMineiro ? messageMineiro : message; }
};

inline const std::array<StepText, 15>& StepTexts() {
    static const std::array<StepText, 15> texts{{
        {"txt_tutorial_step-1_title", "txt_tutorial_step-1_message"},
        {"txt_tutorial_step-2_title", "txt_tutorial_step-2_message"},
        {"txt_tutorial_step-3_title", "txt_tutorial_step-3_message"},
        {"txt_tutorial_step-4_title", "txt_tutorial_step-4_message"},
        {"txt_tutorial_step-5_title", "txt_tutorial_step-5_message", "txt_tutorial_step-5_title-mineiro", "txt_tutorial_step-5_message-mineiro"},
        {"txt_tutorial_step-6_title", "txt_tutorial_step-6_message"},
        {"txt_tutorial_step-7_title", "txt_tutorial_step-7_message"},
        {"txt_tutorial_step-8_title", "txt_tutorial_step-8_message"},
        {"txt_tutorial_step-9_title", "txt_tutorial_step-9_message"},
        {"txt_tutorial_step-10_title", "txt_tutorial_step-10_message"},
        {"txt_tutorial_step-11_title", "txt_tutorial_step-11_message"},
        {"txt_tutorial_step-12_title", "txt_tutorial_step-12_message"},
        {"txt_tutorial_step-13_title", "txt_tutorial_step-13_message", nullptr, "txt_tutorial_step-13_message-mineiro"},
        {"txt_tutorial_step-14_title", "txt_tutorial_step-14_message"},
        {"txt_tutorial_step-15_title", "txt_tutorial_step-15_message"},
    }};
    return texts;
}

}  // namespace ZQ::Tutorial
