// Where the client finds its server: the realtime service's host and port, and the remote
// configuration and analytics addresses, which follow that server unless they are set themselves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "app/app_settings.h"
#include "net/controller/network_settings.h"

using ZQ::App::AppSettings;
using Norvane::Multiplayer::NetworkSettings;

namespace {

// Checks the server host and port taken from the environment, and the configuration and analytics
// addresses built on them. LoadWith rewrites the process environment and reloads the network
// settings and then the app settings, after which a test compares what both hold. The app settings
// build their addresses from the network settings in memory, which the second test shows by
// assigning host and port directly and reloading the app settings alone. SetUp remembers the
// values the process came with and TearDown loads them again, so tests that run later are not
// affected.
const char* const VARIABLES[] = {"QUILLO_SERVER_HOST", "QUILLO_SERVER_PORT", "QUILLO_REMOTE_CONFIG_URL", "QUILLO_ANALYTICS_URL"};

// The four variables as a case sets them (the rest unset), both settings loaded again under them;
// the process's own values come back at the end.
class ServiceAddressesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // getenv gives null for an unset variable, which then gets no entry here; LoadWith takes a
        // missing entry as "unset", so the variable ends up unset again rather than empty.
        for (const char* name : VARIABLES)
            if (const char* value = std::getenv(name)) _saved[name] = value;
    }
    void TearDown() override { LoadWith(_saved); }
    static void LoadWith(const std::map<std::string, std::string>& env) {
        // Walks the full list of names rather than the map, so that a variable left over from the
        // previous case is cleared too.
        for (const char* name : VARIABLES) {
            auto it = env.find(name);
            if (it == env.end()) ::unsetenv(name);
            else ::setenv(name, it->second.c_str(), 1);
        }
        // The network settings go first: the app settings derive their addresses from the host and
        // port held there, and would otherwise follow the previous case's server.
        NetworkSettings::Reload();
        AppSettings::Reload();
    }

private:
    std::map<std::string, std::string> _saved;
};

TEST_F(ServiceAddressesTest, TheHttpAddressesFollowTheServerUnlessSetThemselves) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        std::string host;
        int port;
        std::string config;
        std::string analytics;
    };
    const Case cases[] = {
        {"nothing set: the local server", {}, "127.0.0.1", 7770, "http://127.0.0.1:7770/config", "http://127.0.0.1:7770/analytics"},
        {"host and port",
         {{"QUILLO_SERVER_HOST", "10.1.2.3"}, {"QUILLO_SERVER_PORT", "9100"}},
         "10.1.2.3", 9100, "http://10.1.2.3:9100/config", "http://10.1.2.3:9100/analytics"},
        {"the port alone", {{"QUILLO_SERVER_PORT", "41155"}}, "127.0.0.1", 41155, "http://127.0.0.1:41155/config",
         "http://127.0.0.1:41155/analytics"},
        {"a host name alone", {{"QUILLO_SERVER_HOST", "truco.example"}}, "truco.example", 7770, "http://truco.example:7770/config",
         "http://truco.example:7770/analytics"},
        {"an IPv6 host goes in brackets",
         {{"QUILLO_SERVER_HOST", "::1"}, {"QUILLO_SERVER_PORT", "9000"}},
         "::1", 9000, "http://[::1]:9000/config", "http://[::1]:9000/analytics"},
        {"a port that is not one is ignored", {{"QUILLO_SERVER_PORT", "99999"}}, "127.0.0.1", 7770, "http://127.0.0.1:7770/config",
         "http://127.0.0.1:7770/analytics"},
        {"the configuration set: only the analytics follow",
         {{"QUILLO_SERVER_PORT", "9100"}, {"QUILLO_REMOTE_CONFIG_URL", "https://cfg.example/c"}},
         "127.0.0.1", 9100, "https://cfg.example/c", "http://127.0.0.1:9100/analytics"},
        {"the analytics set: only the configuration follows",
         {{"QUILLO_SERVER_PORT", "9100"}, {"QUILLO_ANALYTICS_URL", "https://stats.example/a"}},
         "127.0.0.1", 9100, "http://127.0.0.1:9100/config", "https://stats.example/a"},
        {"both set: neither follows",
         {{"QUILLO_SERVER_HOST", "10.1.2.3"}, {"QUILLO_REMOTE_CONFIG_URL", "http://127.0.0.1:1/config"},
          {"QUILLO_ANALYTICS_URL", "http://127.0.0.1:1/analytics"}},
         "10.1.2.3", 7770, "http://127.0.0.1:1/config", "http://127.0.0.1:1/analytics"},
        {"an empty variable counts as unset",
         {{"QUILLO_SERVER_PORT", "9100"}, {"QUILLO_REMOTE_CONFIG_URL", ""}},
         "127.0.0.1", 9100, "http://127.0.0.1:9100/config", "http://127.0.0.1:9100/analytics"},
    };
    for (const auto& c : cases) {
        LoadWith(c.env);
        EXPECT_EQ(NetworkSettings::Current().serverHost, c.host) << c.what;
        EXPECT_EQ(NetworkSettings::Current().serverPort, c.port) << c.what;
        EXPECT_EQ(AppSettings::Current().remoteConfigUrl, c.config) << c.what;
        EXPECT_EQ(AppSettings::Current().analyticsUrl, c.analytics) << c.what;
    }
}

// A server address set by the program before the settings are loaded is followed too.
TEST_F(ServiceAddressesTest, AServerSetInTheProgramIsFollowedAtTheNextLoad) {
    LoadWith({});
    NetworkSettings::Current().serverHost = "192.168.0.9";
    NetworkSettings::Current().serverPort = 8080;
    AppSettings::Reload();
    EXPECT_EQ(AppSettings::Current().remoteConfigUrl, "http://192.168.0.9:8080/config");
    EXPECT_EQ(AppSettings::Current().analyticsUrl, "http://192.168.0.9:8080/analytics");
    EXPECT_EQ(AppSettings::GameServerUrl("/health"), "http://192.168.0.9:8080/health");
}

}  // namespace
