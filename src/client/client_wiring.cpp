/*
 * Joins the parts of the game at startup by handing them functions, so that sound, vibration,
 * settings, adverts and menus reach each other without direct dependencies. ConnectServices
 * installs the sources and sinks, sets the language, then connects adverts, menu entries and the
 * online match, and last adds the per-frame network update. Most of what it installs runs later,
 * when a part asks for a value or reports an event. RegisterScenes separately ties scene ids to
 * the functions that build them.
 */
#include "client/client_wiring.h"

#include "client/online_wiring.h"

#include "ads/ad_service_controller.h"
#include "ads/analytics_controller.h"
#include "ai/ai_profile.h"
#include "ai/character_controller.h"
#include "app/global.h"
#include "app/global_remote_vars.h"
#include "app/match_settings_link.h"
#include "app/quillo_truco_data.h"
#include "audio/audio_settings.h"
#include "audio/sound_manager.h"
#include "audio/vibrator.h"
#include "chat/controller/global_network.h"
#include "debug/debug_gallery_scene.h"
#include "debug/ui_debug.h"
#include "engine/feedback.h"
#include "game/game_controller.h"
#include "i18n/language_manager.h"
#include "lobby/go_online.h"
#include "lobby/lobby_multiplayer_scene.h"
#include "platform/app.h"
#include "platform/gallery_scene.h"
#include "table/game_multiplayer_scene.h"
#include "table/game_offline_scene.h"
#include "table/ui_end_game.h"
#include "tutorial/tutorial_scene.h"
#include "ui/analytics_sink.h"
#include "ui/android_back_button.h"
#include "ui/button_sounds.h"
#include "ui/house_ads/house_ad_network.h"
#include "ui/house_ads/house_adverts.h"
#include "ui/menu/main_menu_scene.h"
#include "ui/menu/ui_main_menu.h"
#include "ui/menu/ui_menu_options.h"
#include "ui/splash/splash_scene.h"
#include "ui/splash/ui_loading.h"
#include "ui/splash/ui_splash_screen.h"
#include "tour/tour_flow.h"
#include "tour/tour_scenes.h"

namespace ZQ::Client {

namespace {

using Norvane::Ads::AdServiceController;

// The end screen's banner and its interstitial after leaving, through the advert layer.
void ConnectEndScreenAdverts() {
    // The callbacks below are set on the end screen object itself, so there is nothing to do until
    // one exists.
    if (!Table::UIEndGame::Exists()) return;
    Table::UIEndGame* end = Table::UIEndGame::Instance();
    end->LoadBanner = [](const std::string& placement, std::function<void(Platform::Vec2)> shown) {
        auto& ads = AdServiceController::Instance();
        // The placement name is turned into an advert unit through the settings at the time of the
        // call. The shown callback is captured by value because it may be needed after this
        // function has returned, and the banner's width and height reach it as one Vec2.
        ads.GetBannerController().LoadAd(ads.AdsSettings().UnitFor(placement), [shown](float w, float h) {
            if (shown) shown({w, h});
        });
    };
    end->RemoveBanner = [] { AdServiceController::Instance().GetBannerController().DestroyAd(); };
    end->ShowInterstitial = [] { AdServiceController::Instance().GetInterstitialAdController().ShowAd(nullptr); };
}

void ConnectAdvertsAndAnalytics(Platform::App& app) {
    // Static because SetShared is given its address, which has to stay valid after this function
    // returns. The quit handler takes the pointer back.
    static UI::HouseAdverts matchAdverts;
    AdServiceController::UseNetwork(std::make_unique<UI::HouseAdNetwork>());
    IAdverts::SetShared(&matchAdverts);
    UI::HouseAdNetwork::OnPromoChosen = [](UI::HousePromo promo) { UI::UIMainMenu::QueuePromo(promo); };
    UI::AnalyticsSink::SetSender([](const std::string& name) { Ads::AnalyticsController::OnLogEvent(name); });
    // Runs on every scene activation, because the end screen's callbacks have to be set again
    // whenever a table scene brings a new one. The offline, online and tour tables qualify; other
    // scenes are left alone.
    app.Scenes().OnSceneActivated.Add([](int scene) {
        if (scene == int(ZQ_Scenes::GAME_OFFLINE) || scene == int(ZQ_Scenes::GAME_MULTIPLAYER) || scene == int(ZQ_Scenes::TOUR_TABLE))
            ConnectEndScreenAdverts();
    });
    // The advert service goes before the window does: its panels live in the window's overlay.
    app.OnApplicationQuit.Add([] {
        // The shared pointer is cleared before the service is reset, so game code no longer finds
        // the adverts while the service is being taken down.
        IAdverts::SetShared(nullptr);
        AdServiceController::Reset();
        Ads::AnalyticsController::Shutdown();
    });
}

// The menu's entries to the parts of the game that sit above the menus: the tutorials, the
// hidden debug panel and online play (after the menu's own version check).
void ConnectMenuEntries() {
    UI::UIMenuOptions::OpenTutorial = &Tutorial::OpenTutorial;
    UI::UIMainMenu::OnDebugTaps().Add([] { QuilloTruco::DebugTool::UIDebug::Open(); });
    // GameMode is read when the player taps, so the tour opens with the mode chosen by then and
    // not the one set at startup. GoOnline below does the same.
    UI::UIMainMenu::OpenTour = [] { UI::TourFlow::Open(GameSetup::GameMode); };
    UI::UIMainMenu::GoOnline = [] {
        UI::AnalyticsSink::Send("Menu:Play:Online");
        Lobby::GoOnline(GameSetup::GameMode);
    };
}

}  // namespace

void ConnectServices(Platform::App& app) {
    // Functions are passed instead of values, so a volume or vibration setting changed during play
    // is seen the next time it is asked for.
    Audio::AudioSettings::Use({[] { return App::Global::SFX_VOLUME(); }, [] { return App::Global::VIBRATE(); }});
    Feedback::SetSoundSink([](const std::string& name) { Audio::SoundManager::PlayEffect(name); });
    // Each cue maps to one vibrator call, so game code names the kind of feedback without knowing
    // the device. A new cue needs a case here, or it does nothing.
    Feedback::SetVibrationSink([](VibrationCue cue) {
        switch (cue) {
            case VibrationCue::Short: Audio::Vibrator::VibrateShort(); break;
            case VibrationCue::ThreeTimes: Audio::Vibrator::VibrateThreeTimes(); break;
            case VibrationCue::Pop: Audio::Vibrator::VibratePop(); break;
        }
    });
    App::MatchSettingsLink::Connect();
    App::MatchSettingsLink::LoadStoredOptions();
    // Only filled-in fields are copied, and an empty one leaves the default of LocalProfile. A
    // player with a nickname but no avatar gets their own name and the default picture.
    GameController::SetLocalProfileSource([] {
        const auto& profile = QuilloTruco::Data::QuilloTruco_Data::LocalPlayer();
        GameController::LocalProfile local;
        if (!profile.NickName().empty()) local.nickname = profile.NickName();
        if (!profile.Avatar().empty()) local.avatar = profile.Avatar();
        return local;
    });
    AIProfile::SetXmasSource([] { return App::GlobalRemoteVars::GetSeasonalEventsType() == App::SeasonalEventsType::Xmas; });
    CharacterController::SetLanguageSource([] { return I18n::LanguageManager::CurrentLanguage(); });
    // The app is captured by reference, so it has to outlive this source. The size is read from
    // the window on each call and so follows a resize.
    App::Global::SetScreenSizeSource([&app] {
        int w = 0, h = 0;
        SDL_GetWindowSize(app.Window(), &w, &h);
        return std::pair<int, int>(w, h);
    });
    // The splash sets the language again on its way; a run that opens straight on the table
    // speaks the same language from the first frame.
    I18n::LanguageManager::Init();
    I18n::LanguageManager::SetLanguage(UI::UISplashScreen::GetDeviceLanguage());
    UI::AndroidBackButton::Instance();
    UI::ButtonSounds::Install();
    UI::UILoading::Install();
    ConnectAdvertsAndAnalytics(app);
    ConnectMenuEntries();
    // Online play's own connections are kept in a separate function and made after the menu
    // entries.
    ConnectOnlineMatch();
    // The network and chat controllers, when online play has created them, are polled on the
    // main thread once per frame: every callback of theirs runs from here.
    app.OnFrame.Add([](float) { Chat::GlobalNetwork::Update(); });
}

void RegisterScenes(Platform::App& app) {
    auto& scenes = app.Scenes();
    // Each scene is registered as a function that makes it, so none is built here and each
    // activation can start from a new object.
    scenes.Register(Platform::GalleryScene::SCENE_ID, [] { return std::make_unique<Platform::GalleryScene>(); });
    scenes.Register(ZQ_Scenes::SPLASH, [] { return std::make_unique<UI::SplashScene>(); });
    scenes.Register(ZQ_Scenes::MAIN_MENU, [] { return std::make_unique<UI::MainMenuScene>(); });
    scenes.Register(ZQ_Scenes::GAME_OFFLINE, [] { return std::make_unique<Table::GameOfflineScene>(); });
    scenes.Register(ZQ_Scenes::GAME_MULTIPLAYER, [] { return std::make_unique<Table::GameMultiplayerScene>(); });
    // The tutorial, tour, debug and lobby parts register their own scenes. The lobby is given the
    // app itself, the others only the scene list.
    Tutorial::RegisterScenes(scenes);
    UI::RegisterTourScenes(scenes);
    QuilloTruco::DebugTool::RegisterScenes(scenes);
    Lobby::LobbyMultiplayerScene::Register(app);
}

}  // namespace ZQ::Client
