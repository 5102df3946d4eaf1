// The adverts of the lobby and the room, against a scripted advert service and the server program:
// what each screen loads when it opens, the banner making room for itself and going when the
// player moves on, the room's banner stepping aside for the chat, the interstitials shown on the
// way out (the lobby's waiting for the room's to close), and nothing at all with adverts off.
#include "ads/ads_test_fixture.h"
#include "ads/global_debug.h"
#include "core/log.h"
#include "lobby_players.h"
#include "ui/scene_loader.h"
#include "ui/ui_texts.h"

namespace LobbyTest {
namespace {

using Norvane::Ads::AdServiceController;
using QuilloTest::ScriptedAdNetwork;
using ZQ::ZQ_Scenes;

constexpr float BANNER_H = 170;

class LobbyAdvertsTest : public LobbyPlayersTest {
protected:
    void SetUp() override {
        LobbyPlayersTest::SetUp();
        ZQ::GlobalDebug::ADS_DISABLED = false;
        auto network = std::make_unique<ScriptedAdNetwork>();
        net = network.get();
        AdServiceController::UseNetwork(std::move(network));
        AdServiceController::Instance().AdsSettings().SetUseTestAds(false);
    }
    void TearDown() override {
        LobbyPlayersTest::TearDown();
        ZQ::UI::SceneLoader::SetLoader(nullptr);
        AdServiceController::Reset();
        ZQ::GlobalDebug::ADS_DISABLED = false;
    }
    static std::string Unit(const char* place) { return AdServiceController::Instance().AdsSettings().UnitFor(place); }
    // The interstitial units asked for, in order.
    std::vector<std::string> Requested() const {
        std::vector<std::string> units;
        for (const auto& [unit, done] : net->pendingLoads) units.push_back(unit);
        return units;
    }
    static float Bottom(ZQ::Platform::UINode* screen, const char* control) { return screen->Find(control)->position.y; }

    ScriptedAdNetwork* net = nullptr;
};

TEST_F(LobbyAdvertsTest, EachScreenLoadsItsOwnAdvertsAndTheBannerGoesWhenThePlayerMovesOn) {
    auto& ana = AddPlayer("Ana");
    ZQ::Core::LogCapture log;
    OpenLobby(ana);
    EXPECT_EQ(Requested(), std::vector<std::string>{Unit("Interstitial_QuitLobby")});
    EXPECT_EQ(net->bannerUnit, Unit("Banner_Lobby"));
    const float quickPlayY = Bottom(ana.lobby, "QuickPlay");
    const float listHeight = ana.lobby->Rooms()->size.y;
    // Once the banner shows, the list and its buttons leave its height free.
    net->AnswerBanner(1080, BANNER_H);
    EXPECT_TRUE(log.Contains(ZQ::Core::LogLevel::Info, "Banner showed in Lobby with size: (1080, 170)"));
    EXPECT_FLOAT_EQ(Bottom(ana.lobby, "QuickPlay"), quickPlayY - BANNER_H - 5);
    EXPECT_FLOAT_EQ(Bottom(ana.lobby, "CreateRoom"), quickPlayY - BANNER_H - 5);
    EXPECT_FLOAT_EQ(ana.lobby->Rooms()->size.y, listHeight - BANNER_H - 5);
    auto lobbyAd = net->AnswerLoad(0);
    // The banner is drawn over every scene: it steps aside while a popup of the lobby is open.
    ana.lobby->ClickCreateRoomButton();
    Frame();
    EXPECT_TRUE(net->bannerHidden);
    ana.lobby->CreateRoomPopup()->Hide();
    ASSERT_TRUE(Until([&] { return !ana.lobby->CreateRoomPopup()->visible; }));
    Frame();
    EXPECT_FALSE(net->bannerHidden);

    // Into a room: the lobby's banner goes (and its room with it), the room's adverts come.
    RoomConfig config;
    config.RoomName = "Mesa da Ana";
    config.MaxPlayers = 4;
    config.SetCount = 3;
    ana.lobby->CreateRoom(config);
    ASSERT_TRUE(Until([&] { return ana.InRoomScreen(); }));
    EXPECT_EQ(ana.lobby->BannerSpace(), 0);
    EXPECT_FLOAT_EQ(Bottom(ana.lobby, "QuickPlay"), quickPlayY);
    EXPECT_EQ(net->bannerDestroys, 1);
    EXPECT_EQ(net->bannerUnit, Unit("Banner_OnlineWaiting"));
    EXPECT_EQ(Requested(), (std::vector<std::string>{Unit("Interstitial_QuitLobby"), Unit("Interstitial_QuitWaitingPlayers")}));
    EXPECT_TRUE(lobbyAd->destroyed) << "one interstitial is held at a time";
    const float startY = Bottom(ana.room, "Start");
    net->AnswerBanner(1080, BANNER_H);
    EXPECT_TRUE(log.Contains(ZQ::Core::LogLevel::Info, "Banner showed in Room Waiting with size: (1080, 170)"));
    EXPECT_FLOAT_EQ(Bottom(ana.room, "Start"), startY - BANNER_H - 5);
    auto roomAd = net->AnswerLoad(1);

    // The chat panel covers the room: the banner steps aside while it is open.
    ASSERT_TRUE(Until([&] { return ana.room->ChatButton()->interactable; }));
    ana.room->ClickChat();
    EXPECT_TRUE(net->bannerHidden);
    ana.panel->Close();
    EXPECT_FALSE(net->bannerHidden);

    // Back to the lobby: the room's interstitial shows, and the lobby loads nothing until it closes.
    ana.room->ClickBack();
    ASSERT_TRUE(Until([&] { return ana.InLobbyScreen(); }));
    EXPECT_TRUE(roomAd->shown);
    EXPECT_EQ(net->bannerDestroys, 2);
    EXPECT_TRUE(net->bannerUnit.empty());
    EXPECT_EQ(ana.room->BannerSpace(), 0);
    EXPECT_TRUE(ana.lobby->Adverts().Waiting());
    EXPECT_EQ(Requested().size(), 2u);
    roomAd->OnAdFullScreenContentClosed();
    EXPECT_EQ(Requested().back(), Unit("Interstitial_QuitLobby"));
    EXPECT_EQ(net->bannerUnit, Unit("Banner_Lobby"));
    auto lobbyAgain = net->AnswerLoad(2);

    // Back to the menu: the banner goes at once, the lobby's interstitial once the menu is there.
    std::vector<ZQ_Scenes> loaded;
    std::function<void()> menuShown;
    ZQ::UI::SceneLoader::SetLoader([&](ZQ_Scenes scene, std::function<void()> done) {
        loaded.push_back(scene);
        menuShown = std::move(done);
    });
    ana.lobby->onBackToMenu = nullptr;
    ana.lobby->ClickBack();
    EXPECT_EQ(loaded, std::vector<ZQ_Scenes>{ZQ_Scenes::MAIN_MENU});
    EXPECT_TRUE(net->bannerUnit.empty());
    EXPECT_FALSE(lobbyAgain->shown) << "not over the lobby";
    ASSERT_TRUE(menuShown);
    menuShown();
    EXPECT_TRUE(lobbyAgain->shown);
}

// Leaving because the connection went is no moment for a promotion.
TEST_F(LobbyAdvertsTest, ALostConnectionLeavesWithoutAnInterstitial) {
    auto& ana = AddPlayer("Ana");
    CreateRoom(ana, "Mesa Caida", 4);
    ASSERT_EQ(Requested().size(), 2u);
    auto roomAd = net->AnswerLoad(1);
    int menus = 0;
    ZQ::UI::SceneLoader::SetLoader([&](ZQ_Scenes scene, std::function<void()> done) {
        menus += scene == ZQ_Scenes::MAIN_MENU ? 1 : 0;
        if (done) done();
    });
    ana.lobby->onBackToMenu = nullptr;
    server.Stop();
    auto lost = [] {
        return ZQ::UI::UIGenericPopupMessage::Exists() &&
               ZQ::UI::UIGenericPopupMessage::Instance()->Body() == ZQ::UI::Word("txt_multiplayer_message_error_lost");
    };
    ASSERT_TRUE(Until(lost));
    ZQ::UI::UIGenericPopupMessage::Instance()->ClickButton();
    ASSERT_TRUE(Until([&] { return ana.InLobbyScreen(); }));
    EXPECT_FALSE(roomAd->shown);
    EXPECT_EQ(net->bannerDestroys, 2) << "the room's banner went with the room";
    EXPECT_EQ(net->bannerUnit, Unit("Banner_Lobby"));
    // The lobby loads its own adverts, tries to connect, gives up and goes back to the menu.
    ASSERT_EQ(Requested().back(), Unit("Interstitial_QuitLobby"));
    auto lobbyAd = net->AnswerLoad(Requested().size() - 1);
    ASSERT_TRUE(Until([&] { return menus == 1; }, 20000));
    EXPECT_TRUE(net->bannerUnit.empty());
    EXPECT_FALSE(lobbyAd->shown);
}

TEST_F(LobbyAdvertsTest, TheMatchStartTakesTheRoomsBannerAway) {
    // The lambda copies the players in: clang does not let it capture a structured binding.
    const auto [ana, bia] = AnaAndBiaIn("Mesa Cheia", 2);
    EXPECT_EQ(net->bannerUnit, Unit("Banner_OnlineWaiting"));
    net->AnswerBanner(1080, BANNER_H);
    ASSERT_TRUE(Until([a = ana, b = bia] { return a->starts == 1 && b->starts == 1; }, 15000));
    EXPECT_TRUE(net->bannerUnit.empty());
    EXPECT_EQ(ana->room->BannerSpace(), 0);
    EXPECT_EQ(bia->room->BannerSpace(), 0);
}

TEST_F(LobbyAdvertsTest, WithAdvertsSwitchedOffNothingIsLoadedOrShown) {
    ZQ::GlobalDebug::ADS_DISABLED = true;
    auto& ana = AddPlayer("Ana");
    CreateRoom(ana, "Mesa Sem Anuncio", 4);
    ana.room->ClickBack();
    ASSERT_TRUE(Until([&] { return ana.InLobbyScreen(); }));
    ana.lobby->ClickBack();
    EXPECT_EQ(ana.backToMenu, 1);
    EXPECT_TRUE(net->pendingLoads.empty());
    EXPECT_EQ(net->banners, 0);
    EXPECT_EQ(ana.lobby->BannerSpace(), 0);
    EXPECT_EQ(ana.room->BannerSpace(), 0);
}

}  // namespace
}  // namespace LobbyTest
