// The one connection policy of online play (at most ten attempts about a second apart, then a
// clear message and back to the menu), through the policy itself, the lobby and going online.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>

#include "app/global.h"
#include "app/quillo_truco_data.h"
#include "chat/controller/global_network.h"
#include "core/key_value_store.h"
#include "lobby/connection_retry.h"
#include "lobby/go_online.h"
#include "lobby_players.h"
#include "ui/ui_texts.h"

namespace LobbyTest {
namespace {

using ZQ::App::Global;

// A loopback port nothing listens on.
int ClosedPort() {
    // The address is zeroed, so bind() gets port 0 and the system picks a free one, which
    // getsockname() reads back. The socket never listens and is closed before returning, so a
    // connection to that port is refused at once instead of hanging.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    close(s);
    // The port comes back in network byte order, while serverPort wants a plain number.
    return ntohs(a.sin_port);
}

class ConnectionPolicy : public LobbyPlayersTest {
protected:
    // This changes the shared settings, so it has to run before the connection under test is
    // started.
    void PointAtNothing() { Norvane::Multiplayer::NetworkSettings::Current().serverPort = ClosedPort(); }
    // Tests poll this before any popup has been made, so Exists() is asked first and no popup
    // reads as an empty body.
    std::string PopupBody() const {
        return ZQ::UI::UIGenericPopupMessage::Exists() ? ZQ::UI::UIGenericPopupMessage::Instance()->Body() : std::string();
    }
};

TEST_F(ConnectionPolicy, ADownServerGetsTenAttemptsAboutASecondApartThenAFailure) {
    PointAtNothing();
    auto& p = AddPlayer("Ana", false);
    ConnectionRetry retry;
    std::vector<double> attempts;
    retry.onAttempt = [&](int n) {
        // Attempts are numbered from one: at the first call the vector is still empty, so n must
        // be 0 + 1.
        EXPECT_EQ(n, static_cast<int>(attempts.size()) + 1);
        // Times come from the scheduler's own clock, the one the gaps are measured on below.
        attempts.push_back(ZQ::Core::Scheduler::Main().Time());
    };
    int results = 0;
    bool connected = true;
    retry.Start(*p.network, [&](bool ok) { ++results, connected = ok; });
    ASSERT_TRUE(Until([&] { return results > 0; }, 20000));
    EXPECT_FALSE(connected);
    ASSERT_EQ(attempts.size(), 10u);
    // Ten attempts leave nine gaps. The bound sits a little under a full second to allow for timer
    // rounding, and i + 1 names the later attempt of the pair.
    for (std::size_t i = 1; i < attempts.size(); ++i) EXPECT_GE(attempts[i] - attempts[i - 1], 0.95) << "attempt " << i + 1;
    // Time runs on after the result so that a second report would be counted.
    For(200);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(attempts.size(), 10u) << "and nothing after that";
}

TEST_F(ConnectionPolicy, AnUpServerIsReachedAtTheFirstAttemptAndACancelledRunNeverReports) {
    auto& p = AddPlayer("Ana", false);
    ConnectionRetry retry;
    int attempts = 0, results = 0;
    retry.onAttempt = [&](int) { ++attempts; };
    // A success adds 1 and a failure 100, so the single check for 1 below rules out a failure as
    // well as a second report.
    retry.Start(*p.network, [&](bool ok) { results += ok ? 1 : 100; });
    ASSERT_TRUE(Until([&] { return results > 0; }));
    EXPECT_EQ(results, 1);
    EXPECT_EQ(attempts, 1);

    // The same retry object is started again for another player, which checks that a finished run
    // leaves it usable.
    PointAtNothing();
    auto& q = AddPlayer("Bia", false);
    results = 0;
    retry.Start(*q.network, [&](bool) { ++results; });
    For(100);
    retry.Cancel();
    // The wait is longer than the second or so between attempts, so a retry still pending after
    // Cancel() would have come due by now.
    For(1500);
    EXPECT_EQ(results, 0);
    EXPECT_FALSE(retry.Running());
}

TEST_F(ConnectionPolicy, TheLobbyConnectsByItselfWhenOpenedOffline) {
    auto& p = AddPlayer("Ana", false);
    OpenLobby(p);
    // The count would have gone up had the lobby given up, as the next test shows it doing.
    EXPECT_EQ(p.backToMenu, 0);
}

TEST_F(ConnectionPolicy, TheLobbyGivesUpOnADownServerWithAMessageAndGoesBackToTheMenu) {
    PointAtNothing();
    auto& p = AddPlayer("Ana", false);
    p.lobby->SetActive(true);
    // The popup's text is replaced as the attempts go on, so the messages have to be awaited in
    // the order they appear.
    ASSERT_TRUE(Until([&] { return PopupBody() == ZQ::UI::WordFormat("txt_multiplayer_message_connecting_message", {"1"}); }, 20000));
    // Every later attempt says it tries again.
    ASSERT_TRUE(Until([&] { return PopupBody() == ZQ::UI::WordFormat("txt_multiplayer_message_connecting_trying", {"3"}); }, 20000));
    ASSERT_TRUE(Until([&] { return p.backToMenu > 0; }, 20000));
    EXPECT_EQ(PopupBody(), ZQ::UI::Word("txt_multiplayer_message_error_message"));
    // Running on a little shows that the lobby goes back once and not again.
    For(200);
    EXPECT_EQ(p.backToMenu, 1);
}

// Going online the game's way: Global's controllers and the stored profile.
class GoingOnline : public ConnectionPolicy {
protected:
    // The folder's name carries the process id, so test processes running side by side do not
    // share one. The stored data is forgotten only once the store points at the new folder.
    void SetUp() override {
        ConnectionPolicy::SetUp();
        dir = std::filesystem::path(::testing::TempDir()) / ("quillo-lobby-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        ZQ::Core::KeyValueStore::SetDirectory(dir);
        ZQ::QuilloTruco::Data::QuilloTruco_Data::Forget();
    }
    // The controllers made by going online belong to Global and not to the fixture, so they are
    // deleted here, before the base class takes down the rest. After a refused or failed run both
    // are already null.
    void TearDown() override {
        Global::DeleteChatController();
        Global::DeleteNetworkController();
        ZQ::QuilloTruco::Data::QuilloTruco_Data::Forget();
        std::filesystem::remove_all(dir);
        ConnectionPolicy::TearDown();
    }
    // Global's controllers are not among the players added by the fixture, so each poll updates
    // them first and then tests the condition against the fresh state.
    bool UntilGlobal(const std::function<bool()>& done, int maxMs = 8000) {
        return Until([&] {
            ZQ::Chat::GlobalNetwork::Update();
            return done();
        }, maxMs);
    }
    std::filesystem::path dir;
};

TEST_F(GoingOnline, TheProfileGoesOutCleanedAndTheFormIsChosen) {
    // The tags, the outer spaces and the doubled inner space must all go, which leaves "Ana
    // Maria".
    ZQ::QuilloTruco::Data::QuilloTruco_Data::LocalPlayer().SetNickname("  <b>Ana</b>  Maria ");
    ZQ::Lobby::GoOnline(ZQ::GameMode::Mineiro);
    auto* network = Global::networkController();
    ASSERT_NE(network, nullptr);
    ASSERT_NE(Global::chatController(), nullptr);
    // GoingOnline() turns false on failure too, so the connection itself is checked next.
    ASSERT_TRUE(UntilGlobal([&] { return !ZQ::Lobby::GoingOnline(); }));
    EXPECT_TRUE(network->ServerControl().IsConnectedAndReady());
    EXPECT_EQ(ZQ::GameSetup::GameMode, ZQ::GameMode::Mineiro);
    EXPECT_EQ(network->Client().LocalPlayer().NickName, "Ana Maria");
    // The profile travels as JSON text inside a property and is parsed again here. The name is
    // published twice, in the profile and as the client's NickName, and both must be the cleaned
    // one.
    auto text = network->Client().LocalPlayer().CustomProperties["PlayerProfile"].get<std::string>();
    auto published = ZQ::QuilloTruco::Data::PlayerProfile::FromJson(text);
    ASSERT_TRUE(published);
    EXPECT_EQ(published->NickName(), "Ana Maria");
}

TEST_F(GoingOnline, ANicknameWithTooLittleLeftIsRefusedBeforeAnythingIsMade) {
    // Without its tags the name is "Zé", two characters against the three named in the message. It
    // takes three bytes in UTF-8, so a count of bytes would let it through.
    ZQ::QuilloTruco::Data::QuilloTruco_Data::LocalPlayer().SetNickname("<i>Zé</i>");
    ZQ::Lobby::GoOnline(ZQ::GameMode::Paulista);
    // Nothing is awaited here: the refusal has to happen inside the GoOnline() call itself.
    EXPECT_EQ(Global::networkController(), nullptr);
    EXPECT_FALSE(ZQ::Lobby::GoingOnline());
    EXPECT_EQ(PopupBody(), ZQ::UI::WordFormat("txt_lobby_nickname_error", {"3"}));
}

TEST_F(GoingOnline, ADownServerEndsWithAMessageTheControllersGoneAndTheMenuBack) {
    PointAtNothing();
    int back = 0;
    ZQ::Lobby::GoOnline(ZQ::GameMode::Paulista, [&] { ++back; });
    ASSERT_TRUE(UntilGlobal([&] { return PopupBody() == ZQ::UI::WordFormat("txt_multiplayer_message_connecting_trying", {"2"}); }, 20000));
    ASSERT_TRUE(UntilGlobal([&] { return back > 0; }, 20000));
    // No further update runs between the callback and these checks, so the controllers must be
    // gone by the time the menu is called back.
    EXPECT_EQ(Global::networkController(), nullptr);
    EXPECT_EQ(Global::chatController(), nullptr);
    EXPECT_EQ(PopupBody(), ZQ::UI::Word("txt_multiplayer_message_error_message"));
}

}  // namespace
}  // namespace LobbyTest
