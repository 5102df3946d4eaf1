// The debug panel in a test tree: a fresh install (preferences of the test's own, no profile), the
// texts in English, the message popup and the panel made under the test's root, both switches off,
// and frames that advance timers, animations and whatever network controllers exist.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "ads/global_debug.h"
#include "app/global.h"
#include "app/quillo_truco_data.h"
#include "chat/controller/global_network.h"
#include "core/key_value_store.h"
#include "core/routines.h"
#include "debug/ui_debug.h"
#include "debug/ui_debug_profile.h"
#include "i18n/language_manager.h"
#include "platform/tween.h"
#include "ui/scene_loader.h"
#include "ui/ui_generic_popup_message.h"

namespace ZQ::QuilloTruco::DebugTool::Testing {

class DebugPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() /
               ("quillo-debug-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_dir);
        Core::KeyValueStore::SetDirectory(_dir);
        Data::QuilloTruco_Data::Forget();
        Core::Scheduler::Main().Reset();
        Platform::TweenManager::Main().Reset();
        I18n::LanguageManager::Reset();
        I18n::LanguageManager::SetLanguage("en");
        GlobalDebug::ADS_DISABLED = false;
        GlobalDebug::USE_DEV_LOBBY = false;
        UI::UIGenericPopupMessage::SetParent(&root);
        UIDebug::SetParent(&root);
        UI::SceneLoader::SetLoader([this](ZQ_Scenes scene, std::function<void()> done) {
            loaded.push_back(scene);
            if (done) done();
        });
    }
    void TearDown() override {
        App::Global::DeleteChatController();
        App::Global::DeleteNetworkController();
        root.ClearChildren();
        UI::SceneLoader::SetLoader(nullptr);
        UIDebug::SetParent(nullptr);
        UI::UIGenericPopupMessage::SetParent(nullptr);
        GlobalDebug::ADS_DISABLED = false;
        GlobalDebug::USE_DEV_LOBBY = false;
        I18n::LanguageManager::Reset();
        Core::Scheduler::Main().Reset();
        Platform::TweenManager::Main().Reset();
        Data::QuilloTruco_Data::Forget();
        Core::KeyValueStore::SetDirectory({});
        std::filesystem::remove_all(_dir);
    }

    void Frame(float step = 1.0f / 60.0f) {
        Chat::GlobalNetwork::Update();
        Core::Scheduler::Main().Tick(step);
        Platform::TweenManager::Main().Tick(step);
        root.UpdateTree(step);
    }
    void Advance(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60.0f) Frame();
    }
    // Frames (with a little real time for the network) until done holds; false when it did not.
    bool Until(const std::function<bool()>& done, int maxMs = 8000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (std::chrono::steady_clock::now() < until) {
            Frame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    Platform::UINode root{"Root"};
    std::vector<ZQ_Scenes> loaded;

private:
    std::filesystem::path _dir;
};

}  // namespace ZQ::QuilloTruco::DebugTool::Testing
