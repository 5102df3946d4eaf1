// The clean state every table test starts from and leaves behind: a clean clock and animation
// list, a preferences folder of the test's own, the game's text sheet in English, the silent sound
// back end and the match options at their defaults. `root` holds the test's interface tree.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

#include "app/global.h"
#include "audio/silent_audio_backend.h"
#include "audio/sound_manager.h"
#include "core/key_value_store.h"
#include "core/routines.h"
#include "engine/game_setup.h"
#include "i18n/language_manager.h"
#include "platform/tween.h"
#include "platform/ui_node.h"

namespace ZQ::Table::Testing {

class TableStateTest : public ::testing::Test {
protected:
    explicit TableStateTest(std::string folderPrefix) : _folderPrefix(std::move(folderPrefix)) {}

    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() /
               (_folderPrefix + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_dir);
        Core::KeyValueStore::SetDirectory(_dir);
        Core::Scheduler::Main().Reset();
        Platform::TweenManager::Main().Reset();
        I18n::LanguageManager::Reset();
        I18n::LanguageManager::SetLanguage("en");
        Audio::SoundManager::UseBackend(std::make_unique<Audio::SilentAudioBackend>());
        GameSetup::GameMode = GameMode::Paulista;
        GameSetup::RegisterSettings(2, 1, DeckType::Clean, IronHandType::Visible, TableType::Classic, false);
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

    Platform::UINode root{"Root"};

private:
    std::string _folderPrefix;
    std::filesystem::path _dir;
};

}  // namespace ZQ::Table::Testing
