// Shared set-up of the score panel, end screen and table popup tests: a clean clock, a preferences
// folder of their own, the game's text sheet in English, the silent sound back end, the match
// options back at their defaults, and the analytics events collected instead of sent.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/global.h"
#include "audio/silent_audio_backend.h"
#include "audio/sound_manager.h"
#include "core/key_value_store.h"
#include "core/routines.h"
#include "engine/game_setup.h"
#include "i18n/language_manager.h"
#include "platform/tween.h"
#include "platform/ui_node.h"
#include "ui/analytics_sink.h"

namespace ZQ::Table::Testing {

class InfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() /
               ("quillo-table-info-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_dir);
        Core::KeyValueStore::SetDirectory(_dir);
        Core::Scheduler::Main().Reset();
        Platform::TweenManager::Main().Reset();
        I18n::LanguageManager::Reset();
        I18n::LanguageManager::SetLanguage("en");
        Audio::SoundManager::UseBackend(std::make_unique<Audio::SilentAudioBackend>());
        GameSetup::GameMode = GameMode::Paulista;
        GameSetup::RegisterSettings(2, 1, DeckType::Clean, IronHandType::Visible, TableType::Classic, false);
        UI::AnalyticsSink::SetSender([this](const std::string& e) { events.push_back(e); });
    }
    void TearDown() override {
        root.ClearChildren();
        UI::AnalyticsSink::SetSender(nullptr);
        Audio::SoundManager::Shutdown();
        App::Global::BGMVolumeUpdated().Clear();
        Core::Scheduler::Main().Reset();
        Platform::TweenManager::Main().Reset();
        I18n::LanguageManager::Reset();
        Core::KeyValueStore::SetDirectory({});
        std::filesystem::remove_all(_dir);
    }
    // Lets `seconds` of game time pass, frame by frame, for routines and animations alike.
    static void Advance(float seconds) {
        const float step = 1.0f / 60.0f;
        for (float t = 0; t < seconds - 1e-5f; t += step) {
            Core::Scheduler::Main().Tick(step);
            Platform::TweenManager::Main().Tick(step);
        }
    }
    static bool Playing(const std::string& sound) {
        const auto& live = Audio::SoundManager::Instance().Sounds();
        return std::any_of(live.begin(), live.end(), [&](const auto& s) { return s && !s->toRemove && s->name == sound; });
    }
    bool Sent(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }

    Platform::UINode root{"Root"};
    std::vector<std::string> events;
    std::filesystem::path _dir;
};

}  // namespace ZQ::Table::Testing
