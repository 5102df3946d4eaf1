// Shared set-up of the interface tests: a clean clock for routines and animations, a small text
// sheet in place of the game's, and a way to let virtual time pass in frame-sized steps.
#pragma once

#include <gtest/gtest.h>

#include "core/routines.h"
#include "i18n/language_manager.h"
#include "platform/tween.h"
#include "platform/ui_node.h"

namespace ZQ::UI::Testing {

inline const char* TEST_SHEET =
    "keys,pt-BR,es,en\n"
    "txt_multiplayer_message_close,Fechar,Cerrar,Close\n"
    "txt_option_a,Alfa,Alfa,Alpha\n"
    "txt_option_b,Beta,Beta,Beta\n"
    "txt_option_c,Gama,Gamma,Gamma\n";

class UITest : public ::testing::Test {
protected:
    void SetUp() override {
        Core::Scheduler::Main().Reset();
        Platform::TweenManager::Main().Reset();
        I18n::LanguageManager::Reset();
        I18n::LanguageManager::SetResourcesPath("no-such-sheet-for-tests");
        ASSERT_TRUE(I18n::LanguageManager::LoadFromText(TEST_SHEET));
        I18n::LanguageManager::SetLanguage("en");
    }
    void TearDown() override {
        root.ClearChildren();
        Core::Scheduler::Main().Reset();
        Platform::TweenManager::Main().Reset();
        I18n::LanguageManager::Reset();
    }
    // Lets `seconds` of game time pass, frame by frame, for routines and animations alike.
    static void Advance(float seconds) {
        const float step = 1.0f / 60.0f;
        for (float t = 0; t < seconds - 1e-5f; t += step) {
            Core::Scheduler::Main().Tick(step);
            Platform::TweenManager::Main().Tick(step);
        }
    }

    Platform::UINode root{"Root"};
};

}  // namespace ZQ::UI::Testing
