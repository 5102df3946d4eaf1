// The house promotions take turns, across launches too, and online play is not promoted to a
// player who is online already; the full-screen ones come at most once in a few matches (the
// operator's interval), never the same twice in a row, and the count outlives a launch.
#include "app/global.h"
#include "app/global_remote_vars.h"
#include "shell_test_fixture.h"
#include "ui/house_ads/house_ad_network.h"
#include "ui/house_ads/house_promo_pacing.h"

namespace QuilloTest {
namespace {

using ZQ::UI::HouseAdNetwork;
using ZQ::UI::HousePromo;
using ZQ::UI::HousePromoPacing;

class HouseAdNetworkTest : public ShellTest {
protected:
    // Starts the service, as the advert layer does at start-up.
    void Start(HouseAdNetwork& network) {
        network.Initialize(nullptr);
        Advance(0.05f);
        ASSERT_TRUE(network.Started());
    }
    // The full-screen promotion shown now for a moment of navigation, if one was due; it is closed.
    std::optional<HousePromo> Interstitial(HouseAdNetwork& network) {
        Norvane::Ads::InterstitialAdPtr ad;
        network.LoadInterstitial("house-interstitial-quit-match", [&](Norvane::Ads::InterstitialAdPtr loaded, std::optional<std::string>) {
            ad = std::move(loaded);
        });
        Advance(0.05f);
        // As the advert layer shows it: only when the network says it can be shown.
        if (!ad || !ad->CanShowAd()) return std::nullopt;
        ad->Show();
        return CloseShownPanel();
    }
    std::optional<HousePromo> CloseShownPanel() {
        for (const auto& child : root.Children())
            if (auto* panel = dynamic_cast<ZQ::UI::UIHousePromo*>(child.get()); panel && panel->visible) {
                const HousePromo shown = panel->Promo();
                panel->Close();
                Advance(0.5f);
                return shown;
            }
        return std::nullopt;
    }
    static void Interval(int matches) {
        ZQ::App::GlobalRemoteVars::ApplyRemoteSettings(
            {ZQ::App::GlobalRemoteVars::ConfigOrigin::Remote, "production", ZQ::Core::Json{{"house-promo-every-matches", matches}}});
    }
};

TEST_F(HouseAdNetworkTest, ThePromotionsTakeTurnsAndOnlinePlayIsSkippedWhileOnline) {
    {
        HouseAdNetwork network;
        EXPECT_EQ(network.NextPromo(false), HousePromo::OtherForm);
        EXPECT_EQ(network.NextPromo(false), HousePromo::Tutorial);
    }
    // The next launch goes on where this one stopped.
    HouseAdNetwork network;
    EXPECT_EQ(network.NextPromo(false), HousePromo::Online);
    ZQ::App::Global::CreateNetworkController();
    const HousePromo online[] = {network.NextPromo(false), network.NextPromo(false), network.NextPromo(false)};
    EXPECT_EQ(online[0], HousePromo::OtherForm);
    EXPECT_EQ(online[1], HousePromo::Tutorial);
    EXPECT_EQ(online[2], HousePromo::OtherForm) << "the online promotion's turn went to the next";
    ZQ::App::Global::DeleteNetworkController();
    EXPECT_EQ(network.NextPromo(false), HousePromo::Tutorial);
    EXPECT_EQ(network.NextPromo(false), HousePromo::Online);
}

// Each row: the operator's interval (none: not published), and over matches played one after
// another, after which of them a full-screen promotion came (a fresh install may have one at once).
TEST_F(HouseAdNetworkTest, AFullScreenPromotionComesAtMostOnceInEveryFewMatches) {
    struct Case {
        std::optional<int> interval;
        std::vector<bool> promoted;  // before match 1, after match 1, after match 2, ...
    };
    const Case cases[] = {
        {std::nullopt, {true, false, false, true, false, false, true}},
        {1, {true, true, true, true}},
        {2, {true, false, true, false, true}},
        {0, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        ZQ::Core::KeyValueStore::Main().DeleteAll();
        ZQ::App::GlobalRemoteVars::Reset();
        if (c.interval) Interval(*c.interval);
        HouseAdNetwork network;
        Start(network);
        std::vector<bool> promoted;
        for (std::size_t i = 0; i < c.promoted.size(); ++i) {
            if (i > 0) HousePromoPacing::MatchStarted();
            promoted.push_back(Interstitial(network).has_value());
        }
        EXPECT_EQ(promoted, c.promoted) << "interval " << (c.interval ? std::to_string(*c.interval) : "unset");
    }
}

TEST_F(HouseAdNetworkTest, NoFullScreenPromotionRepeatsTheLastAndTheCountOutlivesALaunch) {
    Interval(1);
    std::optional<HousePromo> last;
    {
        HouseAdNetwork network;
        Start(network);
        // Banners take turns too, and being online skips a turn: neither makes a panel repeat.
        for (int match = 0; match < 12; ++match) {
            if (match % 3 == 0) network.NextPromo(false);
            if (match == 5) ZQ::App::Global::CreateNetworkController();
            if (match == 9) ZQ::App::Global::DeleteNetworkController();
            HousePromoPacing::MatchStarted();
            const auto shown = Interstitial(network);
            ASSERT_TRUE(shown) << "match " << match;
            EXPECT_NE(shown, last) << "match " << match;
            last = shown;
        }
    }
    // The start-up promotion of the next launch: not the one shown last, and only when due.
    Interval(3);
    HouseAdNetwork network;
    Start(network);
    int closed = 0;
    network.LoadAndShowAppOpen("house-app-open", [&] { ++closed; });
    Advance(0.05f);
    EXPECT_EQ(closed, 1) << "a match ago: not due, the start-up goes on at once";
    EXPECT_FALSE(CloseShownPanel());
    HousePromoPacing::MatchStarted();
    HousePromoPacing::MatchStarted();
    HousePromoPacing::MatchStarted();
    network.LoadAndShowAppOpen("house-app-open", [&] { ++closed; });
    Advance(0.05f);
    const auto welcome = CloseShownPanel();
    ASSERT_TRUE(welcome);
    EXPECT_NE(welcome, last);
    EXPECT_EQ(closed, 2);
}

}  // namespace
}  // namespace QuilloTest
