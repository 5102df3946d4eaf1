// The game's rules for interstitials, banners and the start-up advert, and their analytics.
#include "ads_test_fixture.h"

namespace QuilloTest {
namespace {

// A load asked for during the start is dropped, not queued: once the service is ready just the
// second request reaches the network, which is why one load is expected and not two.
TEST_F(AdsTest, NothingLoadsWhileTheServiceStarts) {
    net->stored = ConsentStatus::Obtained;
    Ads().Initialize(nullptr);
    Ads().GetInterstitialAdController().LoadAd("unit");
    EXPECT_TRUE(net->pendingLoads.empty());
    net->AnswerStart(true);
    Ads().GetInterstitialAdController().LoadAd("unit");
    ASSERT_EQ(net->pendingLoads.size(), 1u);
    EXPECT_EQ(net->pendingLoads[0].first, "unit");
}

// Follows one advert from load to close. The close event is fired twice, yet the action passed to
// ShowAd runs once, so a repeated event cannot navigate twice. Loading, showing and the click are
// recorded in that order; closing adds no entry.
TEST_F(AdsTest, AShownAdvertClosesThroughItsCloseActionOnce) {
    StartReady();
    auto& interstitial = Ads().GetInterstitialAdController();
    interstitial.LoadAd("unit");
    auto ad = net->AnswerLoad();
    ASSERT_TRUE(interstitial.CanShowAd());
    int closed = 0;
    interstitial.ShowAd([&] { ++closed; });
    EXPECT_TRUE(ad->shown);
    EXPECT_TRUE(interstitial.IsShowingAd());
    EXPECT_EQ(closed, 0) << "the navigation waits for the close";
    ad->OnAdClicked();
    ad->OnAdFullScreenContentClosed();
    ad->OnAdFullScreenContentClosed();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(interstitial.IsShowingAd());
    EXPECT_EQ(RecordedNames(), (std::vector<std::string>{"Ad:Interstitial:Loaded", "Ad:Interstitial:Shown", "Ad:Interstitial:Clicked"}));
}

// Nothing was loaded, so the close action must run inside ShowAd itself; otherwise the caller
// would wait for an event that no advert can send.
TEST_F(AdsTest, AShowWithNothingReadyClosesAtOnceAndIsReported) {
    StartReady();
    int closed = 0;
    Ads().GetInterstitialAdController().ShowAd([&] { ++closed; });
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(RecordedNames(), std::vector<std::string>{"Ad:Interstitial:FailedToShow"});
}

TEST_F(AdsTest, AFailedOpeningCountsAsTheClose) {
    StartReady();
    auto& interstitial = Ads().GetInterstitialAdController();
    interstitial.LoadAd("unit");
    auto ad = net->AnswerLoad();
    int closed = 0;
    interstitial.ShowAd([&] { ++closed; });
    // The advert was shown but could not open, so no close event will follow. The failure has to
    // run the close action in its place.
    ad->OnAdFullScreenContentFailed("broken");
    EXPECT_EQ(closed, 1);
}

// Two loads are open at once and the older is answered first. Its advert is destroyed instead of
// held, and the answer to "second" is the one kept.
TEST_F(AdsTest, ANewLoadReplacesTheHeldAdvertAndIgnoresAnOlderAnswer) {
    StartReady();
    auto& interstitial = Ads().GetInterstitialAdController();
    interstitial.LoadAd("first");
    interstitial.LoadAd("second");
    ASSERT_EQ(net->pendingLoads.size(), 2u);
    auto late = net->AnswerLoad(0);
    EXPECT_FALSE(interstitial.HasAd()) << "the answer to the replaced load is not kept";
    EXPECT_TRUE(late->destroyed);
    auto current = net->AnswerLoad(1);
    EXPECT_TRUE(interstitial.HasAd());
    // The held advert is destroyed as soon as a new load is requested, before that load has any
    // answer.
    interstitial.LoadAd("third");
    EXPECT_TRUE(current->destroyed);
}

// The load callback can carry an advert, an error or neither. The last case must reach the error
// handler too, with a message of its own, so that the caller always hears how the load ended.
TEST_F(AdsTest, ALoadWithNeitherAdvertNorErrorIsAnError) {
    StartReady();
    std::string error;
    Ads().GetInterstitialAdController().LoadAd("unit", nullptr, [&](const std::string& e) { error = e; });
    net->pendingLoads[0].second(nullptr, std::nullopt);
    EXPECT_EQ(error, "Unexpected error: Interstitial load event fired with null ad and null error.");
    Ads().GetInterstitialAdController().LoadAd("unit", nullptr, [&](const std::string& e) { error = e; });
    // Index 1, because the answered first load keeps its place in the list.
    net->pendingLoads[1].second(nullptr, std::string("no fill"));
    EXPECT_EQ(error, "Interstitial ad failed to load an ad with error : no fill");
}

TEST_F(AdsTest, SwitchedOffAdvertsNeverLoadOrShowAndNeverHoldUpTheNavigation) {
    StartReady();
    // Switched off only after the service is ready, so the refusals below come from the switch and
    // not from an unfinished start.
    ZQ::GlobalDebug::ADS_DISABLED = true;
    auto& interstitial = Ads().GetInterstitialAdController();
    interstitial.LoadAd("unit");
    EXPECT_TRUE(net->pendingLoads.empty());
    int closed = 0;
    interstitial.ShowAd([&] { ++closed; });
    interstitial.LoadAndShowAd("unit", nullptr, [&] { ++closed; });
    Ads().GetAppOpenAdController().LoadAndShowAd("open", [&] { ++closed; });
    Ads().GetBannerController().LoadAd("banner");
    // One close each from ShowAd, LoadAndShowAd and the app-open advert. The banner load takes no
    // close action and adds none.
    EXPECT_EQ(closed, 3);
    EXPECT_TRUE(net->pendingLoads.empty());
    EXPECT_EQ(net->appOpens, 0);
    EXPECT_EQ(net->banners, 0);
}

// The first round loads and shows, so both counters reach 1. The second fails to load: `closed`
// goes to 2 while `showing` stays at 1, since nothing was put on screen.
TEST_F(AdsTest, LoadAndShowShowsOnceLoadedOrClosesOnError) {
    StartReady();
    auto& interstitial = Ads().GetInterstitialAdController();
    int showing = 0, closed = 0;
    interstitial.LoadAndShowAd("unit", [&] { ++showing; }, [&] { ++closed; });
    auto ad = net->AnswerLoad();
    EXPECT_EQ(showing, 1);
    EXPECT_TRUE(ad->shown);
    ad->OnAdFullScreenContentClosed();
    EXPECT_EQ(closed, 1);
    interstitial.LoadAndShowAd("unit", [&] { ++showing; }, [&] { ++closed; });
    net->pendingLoads[1].second(nullptr, std::string("no fill"));
    EXPECT_EQ(showing, 1);
    EXPECT_EQ(closed, 2);
}

// Needs no network or folder, so it does without the fixture. With test adverts off, a filled
// place gives its own unit and an empty one the test unit; with them on, even the filled place
// gives the test unit.
TEST(AdSetupTest, TestUnitsInDevelopmentBuildsAndForEmptyPlaces) {
    AdSetup setup;
    setup._android.Interstitial_QuitMatch = "house-quit";
    setup._android.Banner_Lobby = "";
    setup.SetUseTestAds(false);
    EXPECT_EQ(setup.Interstitial_QuitMatchOffline(), "house-quit");
    EXPECT_EQ(setup.UnitFor("Interstitial_QuitMatchOffline"), "house-quit");
    EXPECT_EQ(setup.Banner_Lobby(), setup._androidTest.banner) << "an empty place falls back to the test unit";
    setup.SetUseTestAds(true);
    EXPECT_EQ(setup.Interstitial_QuitMatchOffline(), setup._androidTest.interstitial);
    EXPECT_EQ(setup.AppOpen_StartApp(), setup._androidTest.appOpen);
    EXPECT_EQ(setup.RewardVideo_SignalsRefill(), setup._androidTest.rewardVideo);
    // An unknown place name gives an empty string, not a test unit.
    EXPECT_EQ(setup.UnitFor("NoSuchPlace"), "");
}

}  // namespace
}  // namespace QuilloTest
