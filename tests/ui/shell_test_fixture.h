// The shell tests' common ground: a fresh install (an empty preferences folder), the game's own
// text sheet in English, a clean clock, no advert or analytics state from an earlier test, popups
// made under the test's root, scene loads recorded instead of run, and virtual time passed frame
// by frame through routines, animations and the tree's own steps.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ads/ad_service_controller.h"
#include "ads/analytics_controller.h"
#include "ads/global_debug.h"
#include "app/app_settings.h"
#include "app/avatar_catalog.h"
#include "app/global.h"
#include "app/global_remote_vars.h"
#include "app/match_settings_link.h"
#include "app/quillo_truco_data.h"
#include "audio/sound_manager.h"
#include "core/json_record.h"
#include "core/key_value_store.h"
#include "core/routines.h"
#include "engine/game_setup.h"
#include "i18n/language_manager.h"
#include "platform/tween.h"
#include "ui/analytics_sink.h"
#include "ui/android_back_button.h"
#include "ui/house_ads/house_ad_network.h"
#include "ui/scene_loader.h"
#include "ui/ui_generic_popup_message.h"

namespace QuilloTest {

using ZQ::ZQ_Scenes;

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() /
               ("quillo-shell-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_dir);
        ZQ::Core::KeyValueStore::SetDirectory(_dir);
        root.size = {1080, 1920};
        ZQ::Core::Scheduler::Main().Reset();
        ZQ::Platform::TweenManager::Main().Reset();
        ZQ::I18n::LanguageManager::Reset();
        ZQ::I18n::LanguageManager::SetResourcesPath("strings");
        ZQ::I18n::LanguageManager::SetLanguage("en");
        ZQ::QuilloTruco::Data::QuilloTruco_Data::Forget();
        ZQ::App::GlobalRemoteVars::Reset();
        ZQ::App::AppSettings::Reload();
        // Nothing answers there: no test reaches a server someone happens to run on this machine.
        ZQ::App::AppSettings::Current().remoteConfigUrl = "http://127.0.0.1:1/config";
        ZQ::App::AppSettings::Current().analyticsUrl = "http://127.0.0.1:1/analytics";
        ZQ::Ads::AnalyticsController::Shutdown();
        Norvane::Ads::AdServiceController::Reset();
        ZQ::GlobalDebug::ADS_DISABLED = false;
        ZQ::UI::UIGenericPopupMessage::SetParent(&root);
        ZQ::UI::HouseAdNetwork::SetParent(&root);
        ZQ::UI::SceneLoader::SetLoader([this](ZQ_Scenes scene, std::function<void()> done) {
            loads.push_back(scene);
            onLoaded = std::move(done);
        });
        ZQ::UI::AnalyticsSink::SetSender([](const std::string& name) { ZQ::Ads::AnalyticsController::OnLogEvent(name); });
        ZQ::App::MatchSettingsLink::Connect();
        ZQ::App::MatchSettingsLink::LoadStoredOptions();
        ZQ::App::Global::BGMVolumeUpdated().Clear();
    }
    void TearDown() override {
        root.ClearChildren();
        Norvane::Ads::AdServiceController::Reset();
        ZQ::Ads::AnalyticsController::Shutdown();
        ZQ::UI::AnalyticsSink::SetSender(nullptr);
        ZQ::UI::SceneLoader::SetLoader(nullptr);
        ZQ::UI::UIGenericPopupMessage::SetParent(nullptr);
        ZQ::UI::HouseAdNetwork::SetParent(nullptr);
        ZQ::App::GlobalRemoteVars::Reset();
        ZQ::App::MatchSettingsLink::Disconnect();
        ZQ::App::Global::BGMVolumeUpdated().Clear();
        ZQ::Audio::SoundManager::Shutdown();
        ZQ::QuilloTruco::Data::QuilloTruco_Data::Forget();
        ZQ::Core::Scheduler::Main().Reset();
        ZQ::Platform::TweenManager::Main().Reset();
        ZQ::I18n::LanguageManager::Reset();
        ZQ::Core::KeyValueStore::SetDirectory({});
        std::filesystem::remove_all(_dir);
    }

    // `seconds` of game time, frame by frame, for routines, animations and the tree alike.
    void Advance(float seconds) {
        const float step = 1.0f / 60.0f;
        for (float t = 0; t < seconds - 1e-5f; t += step) {
            ZQ::Core::Scheduler::Main().Tick(step);
            ZQ::Platform::TweenManager::Main().Tick(step);
            root.UpdateTree(step);
            if (ZQ::UI::AndroidBackButton::Initialized()) ZQ::UI::AndroidBackButton::Instance()->Tick(false);
        }
    }
    // The back key, as the frame loop hands it on.
    void Back() { ZQ::UI::AndroidBackButton::Instance()->Tick(true); }

    // The design events written on the device, in order (advert events left out).
    std::vector<std::string> RecordedEvents() const {
        std::vector<std::string> names;
        std::ifstream in(_dir / ZQ::Ads::AnalyticsController::EVENTS_FILE);
        std::string line;
        while (std::getline(in, line)) {
            auto name = ZQ::Core::Json::parse(line).value("name", "");
            if (name.rfind("Ad:", 0) != 0) names.push_back(name);
        }
        return names;
    }

    template <typename T>
    T* Shown(const std::string& path) {
        auto* node = dynamic_cast<T*>(root.Find(path));
        return node && node->IsShownInTree() ? node : nullptr;
    }

    ZQ::Platform::UINode root{"Root"};
    std::vector<ZQ_Scenes> loads;
    std::function<void()> onLoaded;
    std::filesystem::path _dir;
};

}  // namespace QuilloTest
