#include "ui/splash/ui_splash_screen.h"

#include "ads/ad_service_controller.h"
#include "ads/analytics_controller.h"
#include "app/app_settings.h"
#include "app/global.h"
#include "app/global_remote_vars.h"
#include "app/global_save.h"
#include "core/log.h"
#include "i18n/language_choice.h"
#include "i18n/language_manager.h"
#include "platform/app.h"
#include "platform/device.h"
#include "ui/house_ads/privacy_choice.h"
#include "ui/menu/menu_music.h"
#include "ui/rotate.h"
#include "ui/scene_loader.h"
#include "ui/splash/analytics_transport.h"
#include "ui/splash/ui_seasonal_images_settings.h"
#include "ui/ui_style.h"

namespace ZQ::UI {

using namespace Platform;
namespace App = ZQ::App;  // not Platform::App, the window, which the line above also brings in
using Norvane::Ads::AdServiceController;

UISplashScreen::UISplashScreen() : UIScreenBase("Splash", UIScreen::SPLASH) {
    Stretch();
    _logo = Add<UIImage>("Logo", UISeasonalImagesSettings::Current().GetSeasonalLogo());
    _logo->SetAnchors({0.5f, 0.38f}, {0.5f, 0.38f});
    _logo->size = {860, 430};
    _spinner = Add<UIImage>("Spinner", "Cards/Default/back");
    _spinner->SetAnchors({0.5f, 0.7f}, {0.5f, 0.7f});
    _spinner->size = {120, 168};
    // Under its picture, so that it turns (and has frames drawn) only while the picture shows.
    _spinner->Add<Rotate>(_spinner);
    _version = Add<UIText>("Version");
    _version->SetAnchors({0, 1}, {1, 1});
    _version->pivot = {0.5f, 1};
    _version->position = {0, -60};
    _version->size = {-80, 60};
    _version->fontSize = 34;
    _version->color = Style::TEXT_MUTED;
    // The configuration is fetched from the start, beside the sequence and never awaited by it.
    App::GlobalRemoteVars::Initialize();
}

UISplashScreen::~UISplashScreen() { _routines.StopAll(); }

std::string UISplashScreen::GetDeviceLanguage() {
    return I18n::LanguageChoice::StartupLanguage(App::GlobalSave::LANGUAGE(), Device::SystemLanguage());
}

void UISplashScreen::OnInitialize() {
    UIScreenBase::OnInitialize();
    _version->SetText(App::Global::GameVersion());
    // A second initialization restarts the sequence instead of running two side by side.
    _routines.StopAll();
    _routines.Start(InitializeSplash());
}

void UISplashScreen::OnDispose() {
    UIScreenBase::OnDispose();
    // The sequence works on this screen's members, so it must not run on after the screen is
    // disposed.
    _routines.StopAll();
}

void UISplashScreen::StartAdverts() {
    Ads::AnalyticsController::Options analytics;
    const auto& settings = App::AppSettings::Current();
    analytics.transport = MakeAnalyticsTransport(settings.analyticsUrl, settings.analyticsTimeoutSeconds);
    Ads::AnalyticsController::Initialize(std::move(analytics));
    Ads::AnalyticsController::SetUploadAllowed(PrivacyChoice::ShareUsage());

    // The answer may come after this screen is gone (it waited long enough): it must not reach it.
    _advertAnswered = std::make_shared<bool>(false);
    // The result passed in is ignored: a failure counts as an answer too and ends the wait.
    AdServiceController::Instance().Initialize([answered = _advertAnswered](bool) {
        // The first launch ever shows no start-up advert; every later one does.
        if (App::GlobalSave::FIRST_TIME()) {
            // Cleared only when the service answers, so a launch that ends before that leaves the
            // next one still counted as the first.
            App::GlobalSave::FIRST_TIME(0);
        } else {
            auto& ads = AdServiceController::Instance();
            ads.GetAppOpenAdController().LoadAndShowAd(ads.AdsSettings().AppOpen_StartApp());
        }
        *answered = true;
    });
}

Core::Routine UISplashScreen::InitializeSplash() {
    MenuMusic::Start();
    if (!Device::IsDevelopmentBuild())
        if (Platform::App* app = Platform::App::Current()) app->Logs().Hide();

    _attPermissionStatus = false;
    if (TrackingPermission) TrackingPermission([this] { _attPermissionStatus = true; });
    else _attPermissionStatus = true;
    while (!_attPermissionStatus) co_await Core::WaitFrame{};

    I18n::LanguageManager::Init();
    I18n::LanguageManager::SetLanguage(GetDeviceLanguage());
    co_await Core::WaitFrame{};

    StartAdverts();
    // A condition looked at each frame rather than a step each frame: a step redraws the screen,
    // and the privacy question may stay up, still, for as long as the player reads it.
    double waited = 0;
    double last = Core::Scheduler::Main().Time();
    // The wait is a named object: the compiler mishandles a capturing lambda made inside the await.
    Core::WaitUntil serviceAnswered{[this, &waited, &last, answered = _advertAnswered] {
        const double now = Core::Scheduler::Main().Time();
        const bool asking = AdServiceController::Instance().GetConsentController().IsFormShown();
        if (!asking) waited += now - last;
        last = now;
        // The game waits for the player there, not the other way round: nothing turns meanwhile.
        _spinner->visible = !asking;
        return *answered || waited >= ADVERT_ANSWER_SECONDS;
    }};
    co_await std::move(serviceAnswered);
    if (*_advertAnswered) Core::Log::Info("The advert and analytics services are initialized");
    else Core::Log::Warning("The advert service did not answer in time; starting without it");
    co_await Core::WaitSeconds{AFTER_ADVERT_SECONDS};

    const Rect safe = Device::SafeArea();
    Core::Log::Infof("Safe area: {} {} {} {}", safe.x, safe.y, safe.w, safe.h);
    _finished = true;
    // The menu scene shows its screen itself once it is active.
    SceneLoader::Load(ZQ_Scenes::MAIN_MENU, nullptr);
}

}  // namespace ZQ::UI
