// The remote configuration against a real local HTTP server: values applied from a reply, the
// defaults kept when the server is down, silent or talking nonsense, and the season and version
// rules.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <optional>
#include <thread>

#include "app/app_settings.h"
#include "app/global_remote_vars.h"
#include "app/global_save.h"
#include "app/version_number.h"
#include "app/web_request.h"
#include "app_test_fixture.h"
#include "core/log.h"
#include "core/routines.h"
#include "local_http_server.h"

using namespace ZQ::App;
using ZQ::Core::LogCapture;
using ZQ::Core::LogLevel;

namespace {

// Fetches remote settings from a small HTTP server inside the test, or hands them over directly,
// and checks which values the game then reports. The settings and the fetched values are
// process-wide, so the fixture resets them around each test and puts the original settings back. A
// fetch moves forward only while the scheduler is ticked, which the fixture's helper does until
// the fetch ends. The later tests use the version parser and the web request on their own, without
// the fixture.
class RemoteConfigTest : public QuilloTest::FreshInstall {
protected:
    // The base class goes first so that the rest works on a fresh install. The five-second timeout
    // is shorter than the ten seconds or so that FetchFrom waits, so a fetch that gets no answer
    // ends by itself inside the loop.
    void SetUp() override {
        FreshInstall::SetUp();
        GlobalRemoteVars::Reset();
        _saved = AppSettings::Current();
        AppSettings::Current().remoteConfigTimeoutSeconds = 5.0f;
    }
    // Undoes SetUp in reverse. A test may have changed the address or the timeout, and the next
    // one would inherit them without the restore.
    void TearDown() override {
        GlobalRemoteVars::Reset();
        AppSettings::Current() = _saved;
        FreshInstall::TearDown();
    }
    // Drives the frame loop until the fetch has ended (at most about 10 s of real time).
    static void FetchFrom(const std::string& url) {
        // The address has to be in place before Initialize, which starts the fetch.
        AppSettings::Current().remoteConfigUrl = url;
        GlobalRemoteVars::Initialize();
        // Each turn gives the scheduler a sixtieth of a second and then sleeps 10 ms, which leaves
        // the server and the socket real time to work. After 1000 turns, at least 10 s, the loop
        // gives up.
        for (int frame = 0; frame < 1000 && GlobalRemoteVars::IsFetching(); ++frame) {
            ZQ::Core::Scheduler::Main().Tick(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A fatal assertion leaves just this helper, not the test that called it, so the checks
        // after FetchFrom still run and may fail as well.
        ASSERT_FALSE(GlobalRemoteVars::IsFetching());
    }
    // The state when no configuration was taken: no season, no version at all (an empty optional,
    // not an empty text) and online play allowed.
    static void ExpectDefaults() {
        EXPECT_EQ(GlobalRemoteVars::GetSeasonalEventsType(), SeasonalEventsType::None);
        EXPECT_FALSE(GlobalRemoteVars::StoreServerVersion().has_value());
        EXPECT_TRUE(GlobalRemoteVars::IsOnlineVersionAllowed(Global::MULTIPLAYER_PROTOCOL_VERSION));
    }
    AppSettings _saved;
};

TEST_F(RemoteConfigTest, ValuesFromARealReplyAreApplied) {
    QuilloTest::LocalHttpServer server;
    // 1.8 is newer than the 1.7 asked about below, so online play is refused. The unknown key
    // "other" must not spoil the rest.
    server.Reply(200, R"({"season-event-type":"halloween","android-multiplayer-server":"1.8","other":3})");
    FetchFrom(server.Url("/config"));
    EXPECT_EQ(GlobalRemoteVars::GetSeasonalEventsType(), SeasonalEventsType::Halloween);
    // Fatal, because the next line dereferences the optional.
    ASSERT_TRUE(GlobalRemoteVars::StoreServerVersion());
    EXPECT_EQ(*GlobalRemoteVars::StoreServerVersion(), "1.8");
    EXPECT_FALSE(GlobalRemoteVars::IsOnlineVersionAllowed("1.7"));

    // The request names the build's environment and the install's anonymous id, which is kept.
    std::string id = GlobalSave::INSTALLATION_ID();
    EXPECT_EQ(id.size(), 32u);
    auto targets = server.Targets();
    // Exactly one request is expected, and the check is fatal because the first one is indexed
    // next.
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0], "/config?environment=" + GlobalRemoteVars::EnvironmentName() + "&installationId=" + id);
    // The id sent must also be in the store, or the next start would report itself as a new
    // installation.
    EXPECT_EQ(Reopened().GetString(GlobalSave::KEY_INSTALLATION_ID), id);
}

// The name is worked out from the log's debug switch at the time of the call, so changing the
// switch shows at once.
TEST_F(RemoteConfigTest, TheEnvironmentFollowsTheBuild) {
    ZQ::Core::Log::SetDebugEnabled(true);
    EXPECT_EQ(GlobalRemoteVars::EnvironmentName(), "development");
    ZQ::Core::Log::SetDebugEnabled(false);
    EXPECT_EQ(GlobalRemoteVars::EnvironmentName(), "production");
}

TEST_F(RemoteConfigTest, AConfigurationWrappedInAnObjectIsAlsoRead) {
    QuilloTest::LocalHttpServer server;
    server.Reply(200, R"({"config":{"season-event-type":"xmas"}})");
    FetchFrom(server.Url("/config"));
    EXPECT_EQ(GlobalRemoteVars::GetSeasonalEventsType(), SeasonalEventsType::Xmas);
    // An empty text means that a configuration arrived without a version; "?" would mean that none
    // was taken. ExpectDefaults relies on the same difference.
    EXPECT_EQ(GlobalRemoteVars::StoreServerVersion().value_or("?"), "");
}

TEST_F(RemoteConfigTest, NoServerKeepsTheDefaultsQuietly) {
    unsigned short port = 0;
    {
        // The inner block ends the server's life before the fetch begins, so the port number is
        // plausible but nothing answers there.
        QuilloTest::LocalHttpServer closed;  // a port that was free a moment ago, now closed
        port = closed.Port();
    }
    LogCapture log;
    FetchFrom("http://127.0.0.1:" + std::to_string(port) + "/config");
    ExpectDefaults();
    // Playing without a connection is normal, so a refused connection may leave neither an error
    // nor a warning.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(RemoteConfigTest, ASilentServerTimesOutAndKeepsTheDefaults) {
    QuilloTest::LocalHttpServer server;
    server.Silent();
    // Replaces the fixture's five seconds to keep the test short; it must come before FetchFrom,
    // which starts the request.
    AppSettings::Current().remoteConfigTimeoutSeconds = 0.3f;
    LogCapture log;
    FetchFrom(server.Url("/config"));
    ExpectDefaults();
    EXPECT_TRUE(log.Contains("timed out"));
}

// The cases fail at different stages: text that is not JSON, JSON that is not an object, error
// statuses (one with a usable body), a greeting that is not HTTP, a body shorter than its
// announced 900 bytes, and one ten bytes over the size limit.
TEST_F(RemoteConfigTest, BadRepliesKeepTheDefaults) {
    struct Case { int status; std::string body; bool raw; };
    const Case cases[] = {
        {200, "season-event-type=xmas", false},
        {200, R"(["xmas"])", false},
        {500, R"({"season-event-type":"xmas"})", false},
        {404, "", false},
        {0, "SSH-2.0-OpenSSH\r\n\r\n", true},
        {0, "HTTP/1.1 200 OK\r\nContent-Length: 900\r\n\r\n{\"season", true},
        {200, std::string(WebRequest::MAX_BODY_BYTES + 10, ' '), false},
    };
    for (const auto& c : cases) {
        // Cut to 40 characters so that the oversized body does not flood the failure message.
        SCOPED_TRACE(c.body.substr(0, 40));
        // Each case starts from the defaults, so a value wrongly taken in one cannot be mistaken
        // for a fault in the next.
        GlobalRemoteVars::Reset();
        QuilloTest::LocalHttpServer server;
        // Raw cases send the bytes as they stand, status line included, so their status field is
        // not used.
        if (c.raw) {
            server.Raw(c.body);
        } else {
            server.Reply(c.status, c.body);
        }
        FetchFrom(server.Url("/config"));
        ExpectDefaults();
    }
}

// Wrong names follow valid ones on purpose: "Xmas" comes right after "xmas", so None there proves
// that an unknown name clears the season instead of leaving the last one in force.
TEST_F(RemoteConfigTest, OnlyExactLowerCaseSeasonNamesCount) {
    struct Case { const char* text; SeasonalEventsType season; };
    for (Case c : {Case{"xmas", SeasonalEventsType::Xmas}, Case{"Xmas", SeasonalEventsType::None},
                   Case{"halloween", SeasonalEventsType::Halloween}, Case{"easter", SeasonalEventsType::Easter},
                   Case{"carnival", SeasonalEventsType::Carnival}, Case{" xmas", SeasonalEventsType::None},
                   Case{"", SeasonalEventsType::None}}) {
        GlobalRemoteVars::ApplyRemoteSettings({GlobalRemoteVars::ConfigOrigin::Remote, "production",
                                              {{"season-event-type", c.text}}});
        EXPECT_EQ(GlobalRemoteVars::GetSeasonalEventsType(), c.season) << "[" << c.text << "]";
    }
    // The value 1 is a number, not a text, and must not be taken as the season's position in the
    // enum.
    GlobalRemoteVars::ApplyRemoteSettings({GlobalRemoteVars::ConfigOrigin::Remote, "production",
                                          {{"season-event-type", 1}}});
    EXPECT_EQ(GlobalRemoteVars::GetSeasonalEventsType(), SeasonalEventsType::None);
}

TEST_F(RemoteConfigTest, ThePublishedVersionDecidesWhetherOnlinePlayIsAllowed) {
    struct Case { const char* published; bool allowed; bool warned; };
    for (Case c : {Case{"1.8", false, false}, Case{"1.7", true, false}, Case{"1.6", true, false},
                   Case{"", true, false}, Case{"1.7.0", true, false}, Case{"1.7.0.1", false, false},
                   Case{"1.10", false, false}, Case{"2", true, true}, Case{"1.2.3.4.5", true, true},
                   Case{"v1.8", true, true}, Case{"1..8", true, true}, Case{"1.8-beta", true, true}}) {
        // A new capture for each case, so that a warning from an earlier one is not counted again.
        LogCapture log;
        GlobalRemoteVars::ApplyRemoteSettings({GlobalRemoteVars::ConfigOrigin::Remote, "production",
                                              {{"android-multiplayer-server", c.published}}});
        EXPECT_EQ(GlobalRemoteVars::IsOnlineVersionAllowed("1.7"), c.allowed) << c.published;
        EXPECT_EQ(log.Contains(LogLevel::Warning, "not a version number"), c.warned) << c.published;
        if (c.warned) {
            // A refused text is kept as empty, the same as a configuration that names no version.
            EXPECT_EQ(GlobalRemoteVars::StoreServerVersion().value_or("?"), "");
        }
    }
}

// The device opens these addresses: only plain web and mail addresses are taken, anything else is
// ignored with a warning (the link is then not offered).
TEST_F(RemoteConfigTest, OnlyPlainAddressesAreTakenForTheLinks) {
    // The value is JSON and not a text so that a wrong type, such as the number 7, can be a case
    // too.
    struct Case {
        const char* key;
        ZQ::Core::Json value;
        const char* taken;  // what the getter gives
    };
    const Case cases[] = {
        {"store-url", "https://store.example.org/app?id=quillo", "https://store.example.org/app?id=quillo"},
        {"store-url", "http://store.example.org/app", "http://store.example.org/app"},
        {"store-url", "file:///etc/passwd", ""},
        {"store-url", "javascript:alert(1)", ""},
        {"store-url", "https://", ""},
        {"store-url", "https://store.example.org/a b", ""},
        {"store-url", "https://store.example.org/\"onload", ""},
        {"developer-apps-url", "https://apps.example.org", "https://apps.example.org"},
        {"developer-apps-url", "ftp://apps.example.org", ""},
        {"developer-apps-url", 7, ""},
        {"support-mail", "help@example.org", "help@example.org"},
        {"support-mail", "first.last+quillo@mail.example.org", "first.last+quillo@mail.example.org"},
        {"support-mail", "help@example.org?cc=someone@example.org", ""},
        {"support-mail", "help@example", ""},
        {"support-mail", "@example.org", ""},
        {"support-mail", "a@b@example.org", ""},
        {"support-mail", "help@example..org", ""},
    };
    // Picks the getter that belongs to the key. Keys it does not know end at SupportMail, so a new
    // kind of link needs its own branch here.
    auto value = [](const std::string& key) {
        if (key == "store-url") return GlobalRemoteVars::StoreUrl();
        if (key == "developer-apps-url") return GlobalRemoteVars::DeveloperAppsUrl();
        return GlobalRemoteVars::SupportMail();
    };
    for (const auto& c : cases) {
        GlobalRemoteVars::ApplyRemoteSettings({GlobalRemoteVars::ConfigOrigin::Remote, "production", {{c.key, c.value}}});
        EXPECT_EQ(value(c.key), c.taken) << c.key << " " << c.value.dump();
    }
    GlobalRemoteVars::ApplyRemoteSettings({GlobalRemoteVars::ConfigOrigin::Remote, "production", ZQ::Core::Json::object()});
    EXPECT_EQ(GlobalRemoteVars::StoreUrl(), "") << "a later configuration without it takes it away";
}

struct IntervalCase {
    ZQ::Core::Json value;  // null: absent
    std::optional<int> taken;
};

// Whole numbers from 0 to 100 are taken, both ends included. Zero is a real setting and differs
// from the empty optional, which stands for absent or refused; 101, -1, 2.5 and the text "3" all
// give the latter.
TEST_F(RemoteConfigTest, ThePromotionIntervalIsAWholeNumberInRange) {
    const IntervalCase cases[] = {{nullptr, std::nullopt}, {0, 0}, {1, 1}, {5, 5}, {100, 100}, {101, std::nullopt},
                                  {-1, std::nullopt},   {2.5, std::nullopt}, {"3", std::nullopt}};
    for (const auto& c : cases) {
        ZQ::Core::Json config = ZQ::Core::Json::object();
        // A null case leaves the key out altogether instead of sending a null.
        if (!c.value.is_null()) config["house-promo-every-matches"] = c.value;
        GlobalRemoteVars::ApplyRemoteSettings({GlobalRemoteVars::ConfigOrigin::Remote, "production", config});
        EXPECT_EQ(GlobalRemoteVars::PromoEveryMatches(), c.taken) << c.value.dump();
    }
}

TEST(VersionNumberTest, ComparesPartByPartAsNumbers) {
    // Dereferences the result unchecked, so it is meant for texts known to parse.
    auto v = [](const char* t) { return *VersionNumber::Parse(t); };
    // As text "1.10" would sort before "1.9"; by parts 10 is greater than 9. Missing parts count
    // as zero, which makes 1.7 equal to 1.7.0.0.
    EXPECT_LT(v("1.9"), v("1.10"));
    EXPECT_EQ(v("1.7"), v("1.7.0.0"));
    EXPECT_GT(v("2.0"), v("1.99.99"));
    // A version has two to four parts, digits only. The last case has the right shape but its
    // first part is too large for a 32-bit integer.
    for (const char* bad : {"", "1", ".", "1.", ".1", "1.2.3.4.5", "a.b", "1.-2", "1 .2", "99999999999.1"}) {
        EXPECT_FALSE(VersionNumber::Parse(bad)) << bad;
    }
}

TEST(WebRequestTest, AnAddressThatIsNotPlainHttpFailsAtOnce) {
    for (const char* url : {"https://127.0.0.1/config", "ftp://x/y", "http://", "http://host:99999/", "http://u@h/",
                            "file:///etc/passwd"}) {
        auto request = WebRequest::Start(url);
        // The first Poll already reports the end, so a bad address costs no waiting. Port 99999 is
        // beyond the highest possible port, 65535.
        EXPECT_TRUE(request->Poll()) << url;
        EXPECT_EQ(request->GetState(), WebRequest::State::Failed) << url;
    }
}

TEST(WebRequestTest, AReplyIsReadInFullWithItsStatus) {
    QuilloTest::LocalHttpServer server;
    server.Reply(503, "busy");
    auto request = WebRequest::Start(server.Url("/health"), {}, 5.0f);
    // Poll answers true once the request is over. The bound of 1000 turns of 5 ms is about the
    // request's own timeout of five seconds.
    for (int i = 0; i < 1000 && !request->Poll(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A status of 503 counts as failed, yet its code and body stay readable, so a caller can tell
    // an answer from a lost connection.
    EXPECT_EQ(request->GetState(), WebRequest::State::Failed);
    EXPECT_EQ(request->StatusCode(), 503);
    EXPECT_EQ(request->Body(), "busy");
    server.Reply(200, "fine");
    request = WebRequest::Start(server.Url("/health"), {}, 5.0f);
    for (int i = 0; i < 1000 && !request->Poll(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(request->GetState(), WebRequest::State::Succeeded);
    EXPECT_EQ(request->Body(), "fine");
}

}  // namespace
