// Start-up: the language the game starts in, the adverts of the first and later launches, and a
// start-up that reaches the menu whatever the services do.
#include <cstdlib>

#include "../app/local_http_server.h"
#include "app/global_save.h"
#include "core/redraw.h"
#include "shell_test_fixture.h"
#include "ui/house_ads/privacy_choice.h"
#include "ui/house_ads/ui_consent_popup.h"
#include "ui/splash/ui_splash_screen.h"

namespace QuilloTest {
namespace {

using Norvane::Ads::AdServiceController;
using ZQ::UI::UISplashScreen;

// A service that never answers anything: no consent form, no start.
class SilentAdNetwork : public Norvane::Ads::NoAdNetwork {
public:
    Norvane::Ads::ConsentStatus StoredConsentStatus() const override { return Norvane::Ads::ConsentStatus::Unknown; }
    // The callback is dropped uncalled, here and in Initialize, so a caller gets past this service
    // only by a time limit of its own.
    void RequestConsent(std::function<void(std::optional<std::string>)>) override {}
    void Initialize(std::function<void(std::optional<std::vector<Norvane::Ads::AdapterStatus>>)>) override {}
};

class SplashTest : public ShellTest {
protected:
    // The node is hidden first so that SetActive(true) finds it off and switches it on. The root
    // keeps the node, and TearDown clears it away; tests only borrow the pointer.
    UISplashScreen* Start() {
        auto* splash = root.Add<UISplashScreen>();
        splash->visible = false;
        splash->SetActive(true);
        return splash;
    }
    // Looks the popup up afresh at each call and gives null when it is absent or not shown, so
    // tests assert on it before answering.
    ZQ::UI::UIConsentPopup* Consent() { return Shown<ZQ::UI::UIConsentPopup>("PrivacyPopup"); }
};

struct LocaleCase {
    const char* lang;  // nullptr: unset
    const char* language;
};

// Holds the process's locale variables for one scope. All four are cleared, not just LANG, because
// the others can outrank it and the machine's own locale would then decide the result.
class EnvironmentLanguage {
public:
    explicit EnvironmentLanguage(const char* lang) {
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANGUAGE", "LANG"}) {
            // The value is copied into a string before unsetenv, which may invalidate the pointer
            // getenv gave. A variable that was unset is not saved, so it stays unset afterwards.
            if (const char* old = std::getenv(v)) _saved.emplace_back(v, old);
            ::unsetenv(v);
        }
        if (lang) ::setenv("LANG", lang, 1);
    }
    ~EnvironmentLanguage() {
        ::unsetenv("LANG");
        // LANG was removed just above, so it comes back only if it was set before the test.
        for (auto& [name, value] : _saved) ::setenv(name.c_str(), value.c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::string>> _saved;
};

TEST_F(SplashTest, TheDeviceLocaleGivesTheLanguage) {
    const LocaleCase cases[] = {{"es_ES.UTF-8", "es"}, {"pt_BR.UTF-8", "pt"}, {"en_US.UTF-8", "en"}, {"fr_FR.UTF-8", "en"}, {nullptr, "en"}};
    for (const auto& c : cases) {
        // Built and destroyed once per row, so the environment is restored before the next row
        // changes it.
        EnvironmentLanguage env(c.lang);
        EXPECT_EQ(UISplashScreen::GetDeviceLanguage(), c.language) << (c.lang ? c.lang : "unset");
    }
}

TEST_F(SplashTest, TheChosenLanguageWinsOverTheDevice) {
    EnvironmentLanguage env("pt_BR.UTF-8");
    // Three languages are in play: the device says pt, the fixture set en and the player chose es.
    // Finding es at the end therefore shows that the splash itself applied the stored choice.
    ZQ::App::GlobalSave::LANGUAGE("es");
    EXPECT_EQ(UISplashScreen::GetDeviceLanguage(), "es");
    Start();
    Advance(0.1f);
    EXPECT_EQ(ZQ::I18n::LanguageManager::CurrentLanguage(), "es");
}

TEST_F(SplashTest, AFirstLaunchAsksAboutPrivacyAndShowsNoStartUpAdvert) {
    AdServiceController::UseNetwork(std::make_unique<ZQ::UI::HouseAdNetwork>());
    ASSERT_TRUE(ZQ::App::GlobalSave::FIRST_TIME());
    Start();
    Advance(0.2f);
    ASSERT_TRUE(Consent());
    Consent()->Answer(true);
    Advance(2.0f);
    // The whole list is compared, so a menu loaded twice would fail as well as one never loaded.
    EXPECT_EQ(loads, std::vector<ZQ_Scenes>{ZQ_Scenes::MAIN_MENU});
    EXPECT_FALSE(ZQ::App::GlobalSave::FIRST_TIME());
    EXPECT_EQ(AdServiceController::Instance().GetAppOpenAdController().Requests(), 0);
    EXPECT_FALSE(root.Find("HouseAdvert"));
    EXPECT_TRUE(ZQ::UI::PrivacyChoice::ShareUsage());
}

TEST_F(SplashTest, ALaterLaunchShowsTheStartUpAdvertBeforeTheMenu) {
    // Both records are written before Start: the privacy answer keeps the question away, and the
    // cleared FIRST_TIME makes this a later launch.
    ZQ::UI::PrivacyChoice::Answer(false);
    ZQ::App::GlobalSave::FIRST_TIME(0);
    AdServiceController::UseNetwork(std::make_unique<ZQ::UI::HouseAdNetwork>());
    Start();
    Advance(0.2f);
    EXPECT_FALSE(Consent()) << "the question is asked once";
    EXPECT_EQ(AdServiceController::Instance().GetAppOpenAdController().Requests(), 1);
    // The advert is up and no scene has been asked for yet, which shows the menu waits for the
    // advert to end.
    EXPECT_TRUE(loads.empty());
    EXPECT_TRUE(Shown<ZQ::Platform::UINode>("HouseAdvert"));
    Advance(1.0f);
    EXPECT_EQ(loads, std::vector<ZQ_Scenes>{ZQ_Scenes::MAIN_MENU});
    EXPECT_FALSE(ZQ::Ads::AnalyticsController::UploadAllowed());
}

TEST_F(SplashTest, AServerAndAnAdvertServiceThatNeverAnswerStillReachTheMenu) {
    LocalHttpServer server;
    server.Silent();
    // Replaces the fixture's address, where nothing listens, with a server that leaves the request
    // open; the fetch is then still pending at the last check.
    ZQ::App::AppSettings::Current().remoteConfigUrl = server.Url("/config");
    AdServiceController::UseNetwork(std::make_unique<SilentAdNetwork>());
    auto* splash = Start();
    // The longest start-up allowed: the full wait for the advert service, the pause after it, and
    // half a second of margin.
    Advance(UISplashScreen::ADVERT_ANSWER_SECONDS + UISplashScreen::AFTER_ADVERT_SECONDS + 0.5f);
    EXPECT_EQ(loads, std::vector<ZQ_Scenes>{ZQ_Scenes::MAIN_MENU});
    EXPECT_FALSE(splash->AdvertServiceAnswered());
    EXPECT_TRUE(ZQ::App::GlobalRemoteVars::IsFetching()) << "the configuration never held the start-up up";
}

TEST_F(SplashTest, TimeOnThePrivacyQuestionIsNotCountedAgainstTheService) {
    AdServiceController::UseNetwork(std::make_unique<ZQ::UI::HouseAdNetwork>());
    Start();
    Advance(30);
    EXPECT_TRUE(loads.empty()) << "the player is still reading the question";
    ASSERT_TRUE(Consent());
    Consent()->Answer(false);
    Advance(1.5f);
    EXPECT_EQ(loads, std::vector<ZQ_Scenes>{ZQ_Scenes::MAIN_MENU});
}

// The frame loop draws a frame when a routine ran a step or an animation moved: while the player
// reads the question, nothing does, so the still screen is not drawn again and again.
TEST_F(SplashTest, NothingRunsAFrameWhileThePrivacyQuestionWaits) {
    AdServiceController::UseNetwork(std::make_unique<ZQ::UI::HouseAdNetwork>());
    Start();
    Advance(1.0f);
    ASSERT_TRUE(Consent());
    // Counted after a second of start-up, so the steps that open the question are left out. A
    // routine running each frame would add about 120 over the next two seconds, far above the
    // limit of 5.
    const auto steps = ZQ::Core::Scheduler::Main().ResumeCount();
    Advance(2.0f);  // 120 frames
    // A one-off step (the configuration's answer) may fall in these frames; none runs each frame.
    EXPECT_LT(ZQ::Core::Scheduler::Main().ResumeCount() - steps, 5u);
    // Nor does anything on screen ask for frames by itself (a spinner turning behind the question).
    ZQ::Core::Redraw::Take();
    // The Take just above discards requests left from earlier frames, so the next one reports only
    // what these 15 or so frames asked for.
    Advance(0.25f);
    EXPECT_FALSE(ZQ::Core::Redraw::Take());
    EXPECT_EQ(ZQ::Platform::TweenManager::Main().MovingCount(), 0);
    Consent()->Answer(true);
    Advance(1.5f);
    EXPECT_EQ(loads, std::vector<ZQ_Scenes>{ZQ_Scenes::MAIN_MENU}) << "the wait still ends on the answer";
}

TEST_F(SplashTest, TheMenuMusicStartsOnceAndFollowsTheMusicSetting) {
    AdServiceController::UseNetwork(std::make_unique<SilentAdNetwork>());
    Start();
    Advance(0.1f);
    auto music = ZQ::Audio::SoundManager::GetSound("main_screen_music");
    ASSERT_TRUE(music);
    EXPECT_EQ(music->unique, 1);
    EXPECT_TRUE(music->loop);
    // No time is advanced before the volume is read, so the setting has to reach the sound already
    // held here within this call.
    ZQ::App::Global::BGM_VOLUME(0);
    EXPECT_EQ(music->Volume(), 0.0f);
}

}  // namespace
}  // namespace QuilloTest
