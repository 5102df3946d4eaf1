/*
 * Joins the engine, audio, interface and platform layers by handing them functions to call.
 * ConnectServices installs the sinks and sources, lambdas that look up their value when called, so
 * a later change is seen without connecting again, and hooks the network update to the frame
 * event. RegisterScenes maps scene ids to factories, so a scene is built only when its factory
 * runs.
 */
#include "app_main/client_wiring.h"

#include "ai/ai_profile.h"
#include "app/global.h"
#include "app/global_remote_vars.h"
#include "app/match_settings_link.h"
#include "app/quillo_truco_data.h"
#include "app_main/start_scene.h"
#include "audio/audio_settings.h"
#include "audio/sound_manager.h"
#include "audio/vibrator.h"
#include "chat/controller/global_network.h"
#include "engine/feedback.h"
#include "engine/game_controller.h"
#include "platform/app.h"
#include "platform/gallery_scene.h"
#include "table/game_offline_scene.h"
#include "ui/android_back_button.h"

namespace ZQ::Client {

void ConnectServices(Platform::App& app) {
    Audio::AudioSettings::Use({[] { return App::Global::SFX_VOLUME(); }, [] { return App::Global::VIBRATE(); }});
    Feedback::SetSoundSink([](const std::string& name) { Audio::SoundManager::PlayEffect(name); });
    // There is no default case: a cue added to the enum does nothing here until it gets its own
    // case.
    Feedback::SetVibrationSink([](VibrationCue cue) {
        switch (cue) {
            case VibrationCue::Short: Audio::Vibrator::VibrateShort(); break;
            case VibrationCue::ThreeTimes: Audio::Vibrator::VibrateThreeTimes(); break;
            case VibrationCue::Pop: Audio::Vibrator::VibratePop(); break;
        }
    });
    App::MatchSettingsLink::Connect();
    App::MatchSettingsLink::LoadStoredOptions();
    GameController::SetLocalProfileSource([] {
        const auto& profile = QuilloTruco::Data::QuilloTruco_Data::LocalPlayer();
        GameController::LocalProfile local;
        // An empty name or avatar isn't copied, so the value LocalProfile starts with stays.
        if (!profile.NickName().empty()) local.nickname = profile.NickName();
        if (!profile.Avatar().empty()) local.avatar = profile.Avatar();
        return local;
    });
    AIProfile::SetXmasSource([] { return App::GlobalRemoteVars::GetSeasonalEventsType() == App::SeasonalEventsType::Xmas; });
    // Holds app by reference, so app must outlive every use of this source. The size is in window
    // units, which can differ from pixels on high-density displays.
    App::Global::SetScreenSizeSource([&app] {
        int w = 0, h = 0;
        SDL_GetWindowSize(app.Window(), &w, &h);
        return std::pair<int, int>(w, h);
    });
    UI::AndroidBackButton::Instance();
    // The network and chat controllers, when online play has created them, are polled on the
    // main thread once per frame: every callback of theirs runs from here.
    app.OnFrame.Add([](float) { Chat::GlobalNetwork::Update(); });
}

void RegisterScenes(Platform::App& app) {
    auto& scenes = app.Scenes();
    scenes.Register(Platform::GalleryScene::SCENE_ID, [] { return std::make_unique<Platform::GalleryScene>(); });
    // Until the menus exist the start screen stands in for both the splash and the main menu.
    scenes.Register(ZQ_Scenes::SPLASH, [] { return std::make_unique<StartScene>(); });
    // A separate factory under its own id, so this entry can be replaced without touching the
    // splash.
    scenes.Register(ZQ_Scenes::MAIN_MENU, [] { return std::make_unique<StartScene>(); });
    scenes.Register(ZQ_Scenes::GAME_OFFLINE, [] { return std::make_unique<Table::GameOfflineScene>(); });
}

}  // namespace ZQ::Client
