// Shared set-up of the table tests: a clean clock and animation list, a preferences folder of
// their own, the text sheet in English, the silent sound back end and the match options at their
// defaults; and a way to let game time pass frame by frame for routines, animations and the tree.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/global.h"
#include "audio/silent_audio_backend.h"
#include "audio/sound_manager.h"
#include "core/key_value_store.h"
#include "core/random.h"
#include "core/routines.h"
#include "engine/game_setup.h"
#include "i18n/language_manager.h"
#include "platform/tween.h"
#include "platform/ui_node.h"

namespace ZQ::Table::Testing {

class TableTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() /
               ("quillo-table-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_dir);
        Core::KeyValueStore::SetDirectory(_dir);
        Core::Scheduler::Main().Reset();
        Platform::TweenManager::Main().Reset();
        I18n::LanguageManager::Reset();
        I18n::LanguageManager::SetLanguage("en");
        Audio::SoundManager::UseBackend(std::make_unique<Audio::SilentAudioBackend>());
        GameSetup::GameMode = GameMode::Paulista;
        GameSetup::RegisterSettings(2, 1, DeckType::Clean, IronHandType::Visible, TableType::Classic, false);
        Core::Random::Seed(11);
    }
    void TearDown() override {
        root.ClearChildren();
        Audio::SoundManager::Shutdown();
        App::Global::BGMVolumeUpdated().Clear();
        Core::Scheduler::Main().Reset();
        Platform::TweenManager::Main().Reset();
        I18n::LanguageManager::Reset();
        Core::KeyValueStore::SetDirectory({});
        std::filesystem::remove_all(_dir);
    }
    // Lets `seconds` of game time pass in frames of `step`: routines, animations and node steps.
    void Advance(float seconds, float step = 1.0f / 60.0f) {
        for (float t = 0; t < seconds - 1e-5f; t += step) Frame(step);
    }
    void Frame(float step) {
        Core::Scheduler::Main().Tick(step);
        Platform::TweenManager::Main().Tick(step);
        root.UpdateTree(step);
    }

    Platform::UINode root{"Root"};

private:
    std::filesystem::path _dir;
};

}  // namespace ZQ::Table::Testing
