// Saved settings, the process-wide state and the local profile, each from a fresh install.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>

#include "app/global.h"
#include "app/global_save.h"
#include "app/match_settings_link.h"
#include "app/quillo_truco_data.h"
#include "engine/game_setup.h"
#include "app_test_fixture.h"
#include "core/json_record.h"
#include "core/key_value_store.h"

using namespace ZQ::App;
using ZQ::Core::KeyValueStore;
using ZQ::QuilloTruco::Data::PlayerProfile;
using ZQ::QuilloTruco::Data::QuilloTruco_Data;

namespace {

using SavedSettingsTest = QuilloTest::FreshInstall;

// Checks that settings, the local profile and the match options are written to the key-value store
// when they change and come back unharmed at the next start. A change is made through the game's
// own functions and read from a reopened store, or damaged data is planted in the store and read
// through those functions. The store, the local profile and the match setup are process-wide, so
// each test begins from a fresh install. The match option tests also need the link between setup
// and store connected, since it carries their changes into the store.
struct IntSetting {
    const char* key;
    int defaultValue;
    std::function<int()> get;
    std::function<void(int)> set;
};

// Flags are turned into 1 or 0 so that they fit one table with the numbers. An entry added here is
// covered by both the default test and the write test below.
std::vector<IntSetting> IntSettings() {
    return {
        {"General_First_Time", 1, [] { return GlobalSave::FIRST_TIME() ? 1 : 0; }, [](int v) { GlobalSave::FIRST_TIME(v); }},
        {"General_News_Last_Version", 0, [] { return GlobalSave::NEWS_LAST_VERSION(); }, [](int v) { GlobalSave::NEWS_LAST_VERSION(v); }},
        {"Settings_Vibrate", 1, [] { return GlobalSave::VIBRATE() ? 1 : 0; }, [](int v) { GlobalSave::VIBRATE(v); }},
        {"Settings_Manilha", 1, [] { return GlobalSave::ANIMATE_MANILHA() ? 1 : 0; }, [](int v) { GlobalSave::ANIMATE_MANILHA(v); }},
        {"Settings_FastPlay", 0, [] { return GlobalSave::FAST_PLAY() ? 1 : 0; }, [](int v) { GlobalSave::FAST_PLAY(v); }},
        {"MatchSettings_GameMode", 0, [] { return GlobalSave::GAME_MODE(); }, [](int v) { GlobalSave::GAME_MODE(v); }},
        {"MatchSettings_Players", 2, [] { return GlobalSave::NUM_OF_PLAYERS(); }, [](int v) { GlobalSave::NUM_OF_PLAYERS(v); }},
        {"MatchSettings_Sets", 1, [] { return GlobalSave::NUM_OF_SETS(); }, [](int v) { GlobalSave::NUM_OF_SETS(v); }},
        {"MatchSettings_DeckType", 1, [] { return GlobalSave::DECK_TYPE(); }, [](int v) { GlobalSave::DECK_TYPE(v); }},
        {"MatchSettings_IronHandType", 1, [] { return GlobalSave::IRON_HAND_TYPE(); }, [](int v) { GlobalSave::IRON_HAND_TYPE(v); }},
        {"MatchSettings_TableType", 0, [] { return GlobalSave::TABLE_TYPE(); }, [](int v) { GlobalSave::TABLE_TYPE(v); }},
        {"MatchSettings_BotLevel", 0, [] { return GlobalSave::BOT_LEVEL(); }, [](int v) { GlobalSave::BOT_LEVEL(v); }},
    };
}

TEST_F(SavedSettingsTest, AFreshInstallReadsEveryDefaultAndWritesNothing) {
    for (auto& s : IntSettings()) EXPECT_EQ(s.get(), s.defaultValue) << s.key;
    EXPECT_FLOAT_EQ(GlobalSave::BGM_VOLUME(), 1.0f);
    EXPECT_FLOAT_EQ(GlobalSave::SFX_VOLUME(), 1.0f);
    // Comes after the reads, to show that asking for a missing setting does not store its default.
    EXPECT_FALSE(std::filesystem::exists(KeyValueStore::Main().File()));
}

// Each setting lands under its own key, as an integer, and survives a restart; writing one never
// disturbs another.
TEST_F(SavedSettingsTest, EverySettingIsWrittenThroughUnderItsKeyWithItsType) {
    auto settings = IntSettings();
    // Stores something other than the default, so that a lost write shows. Some values are not
    // valid options: players, default 2, become 1, and sets, default 1, become 0. The setters
    // store them as they are.
    for (auto& s : settings) s.set(s.defaultValue == 1 ? 0 : 1);
    GlobalSave::BGM_VOLUME(0.0f);
    GlobalSave::SFX_VOLUME(0.5f);
    // The checks read the store and not the getters, which would turn the invalid values back into
    // defaults and hide what was written.
    auto reopened = Reopened();
    for (auto& s : settings) {
        // The fallback -7 is none of the values written, so a missing key cannot pass as a stored
        // 0.
        EXPECT_EQ(reopened.GetInt(s.key, -7), s.defaultValue == 1 ? 0 : 1) << s.key;
        // Reading the key as a text gives the fallback, which shows that the value was stored as a
        // number.
        EXPECT_EQ(reopened.GetString(s.key, "not a string"), "not a string") << s.key;
    }
    // The fallback 9 tells a stored volume of 0 from a missing one.
    EXPECT_FLOAT_EQ(reopened.GetFloat("Settings_BGM_Volume", 9), 0.0f);
    EXPECT_FLOAT_EQ(reopened.GetFloat("Settings_SFX_Volume", 9), 0.5f);
    // Floats stay floats in the file, so an integer read does not mistake them.
    EXPECT_EQ(reopened.GetInt("Settings_BGM_Volume", -7), -7);
}

TEST_F(SavedSettingsTest, TheGetterReadsTheStoreNotItsCache) {
    GlobalSave::NUM_OF_SETS(5);
    // Goes behind the setter's back: a getter that remembered the 5 would not notice the 3.
    KeyValueStore::Main().SetInt("MatchSettings_Sets", 3);
    EXPECT_EQ(GlobalSave::NUM_OF_SETS(), 3);
}

// GlobalSave holds the raw number and Global turns it into a flag, which is on for exactly 1.
// Other non-zero numbers, such as 2 or 100, read as off.
TEST_F(SavedSettingsTest, OnlyAStoredOneSwitchesVibrationManilhaAndFastPlayOn) {
    for (int stored : {0, 2, -1, 100}) {
        GlobalSave::VIBRATE(stored);
        GlobalSave::ANIMATE_MANILHA(stored);
        GlobalSave::FAST_PLAY(stored);
        EXPECT_FALSE(Global::VIBRATE()) << stored;
        EXPECT_FALSE(Global::ANIMATE_MANILHA()) << stored;
        EXPECT_FALSE(Global::FAST_PLAY()) << stored;
    }
    // Switched through Global this time, to show that the flag reaches the store as the integer 1.
    Global::VIBRATE(true);
    Global::ANIMATE_MANILHA(true);
    Global::FAST_PLAY(true);
    EXPECT_EQ(Reopened().GetInt("Settings_Vibrate"), 1);
    EXPECT_EQ(Reopened().GetInt("Settings_FastPlay"), 1);
    EXPECT_TRUE(Global::VIBRATE());
    EXPECT_TRUE(Global::ANIMATE_MANILHA());
    EXPECT_TRUE(Global::FAST_PLAY());
}

// A damaged or hand-edited file: a stored match option that is none of its values reads as the
// default, and so do the match options put back at start-up (a table of 0 sets had no set to play).
TEST_F(SavedSettingsTest, AStoredMatchOptionOutsideItsValuesReadsAsItsDefault) {
    // The kept values must come back unchanged; the refused ones must read as the default.
    struct Case { const char* key; std::function<int()> get; std::vector<int> kept, refused; int defaultValue; };
    const std::vector<Case> cases{
        {"MatchSettings_GameMode", [] { return GlobalSave::GAME_MODE(); }, {0, 1}, {-2, 2}, 0},
        {"MatchSettings_Players", [] { return GlobalSave::NUM_OF_PLAYERS(); }, {2, 4, 6}, {0, 3, 7, -4}, 2},
        {"MatchSettings_Sets", [] { return GlobalSave::NUM_OF_SETS(); }, {1, 3, 5}, {0, -1, 2, 7}, 1},
        {"MatchSettings_DeckType", [] { return GlobalSave::DECK_TYPE(); }, {0, 1}, {2, -1}, 1},
        {"MatchSettings_IronHandType", [] { return GlobalSave::IRON_HAND_TYPE(); }, {0, 1}, {5}, 1},
        {"MatchSettings_TableType", [] { return GlobalSave::TABLE_TYPE(); }, {0, 1}, {-7, 9}, 0},
        {"MatchSettings_BotLevel", [] { return GlobalSave::BOT_LEVEL(); }, {0, 1}, {3}, 0},
    };
    for (const auto& c : cases) {
        for (int v : c.kept) {
            // Planted directly in the store, as a damaged or edited file would hold it.
            KeyValueStore::Main().SetInt(c.key, v);
            EXPECT_EQ(c.get(), v) << c.key;
        }
        for (int v : c.refused) {
            KeyValueStore::Main().SetInt(c.key, v);
            EXPECT_EQ(c.get(), c.defaultValue) << c.key << " " << v;
        }
    }
    KeyValueStore::Main().SetInt("MatchSettings_Sets", 0);
    KeyValueStore::Main().SetInt("MatchSettings_Players", -3);
    KeyValueStore::Main().SetInt("MatchSettings_GameMode", 9);
    // Start-up must apply the same checks as the getters: 0 sets become 1, -3 players become 2 and
    // mode 9 becomes Paulista.
    MatchSettingsLink::LoadStoredOptions();
    EXPECT_EQ(ZQ::GameSetup::TotalGameSets, 1);
    EXPECT_EQ(ZQ::GameSetup::TotalPlayers, 2);
    EXPECT_EQ(ZQ::GameSetup::GameMode, ZQ::GameMode::Paulista);
}

TEST_F(SavedSettingsTest, SavingTheMatchOptionsWritesTheFiveKeysOnly) {
    // Set to 1 beforehand, which is not its default, so that the last check would notice if saving
    // the other options reset or overwrote the mode.
    GlobalSave::GAME_MODE(1);
    // The arguments are players, sets, deck, iron hand and table, in that order. Each differs from
    // its default, so a value that was not written cannot pass.
    GlobalSave::SaveMatchSettings(6, 5, 0, 0, 1);
    auto reopened = Reopened();
    EXPECT_EQ(reopened.GetInt("MatchSettings_Players"), 6);
    EXPECT_EQ(reopened.GetInt("MatchSettings_Sets"), 5);
    EXPECT_EQ(reopened.GetInt("MatchSettings_DeckType"), 0);
    EXPECT_EQ(reopened.GetInt("MatchSettings_IronHandType"), 0);
    EXPECT_EQ(reopened.GetInt("MatchSettings_TableType"), 1);
    EXPECT_EQ(reopened.GetInt("MatchSettings_GameMode"), 1);
}

TEST_F(SavedSettingsTest, SettingTheMusicVolumeTellsTheListenerTheStoredValue) {
    std::vector<float> heard;
    Global::BGMVolumeUpdated().Set([&](float v) { heard.push_back(v); });
    Global::BGM_VOLUME(0.0f);
    // The effects volume has no part in this event, so the listener hears two values and not
    // three.
    Global::SFX_VOLUME(0.0f);
    Global::BGM_VOLUME(1.0f);
    EXPECT_EQ(heard, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_FLOAT_EQ(Global::SFX_VOLUME(), 0.0f);
    // A newer music loop replaces the listener.
    std::vector<float> second;
    // Set holds a single listener, unlike the profile's events, which are joined with Add. The
    // first list therefore stays at two entries.
    Global::BGMVolumeUpdated().Set([&](float v) { second.push_back(v); });
    Global::BGM_VOLUME(0.0f);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(second, std::vector<float>{0.0f});
}

TEST_F(SavedSettingsTest, TheScreenProportionIsCappedAtOne) {
    struct Case { int w, h; float expected; };
    for (Case c : {Case{1080, 1920, 1.0f}, Case{3, 4, 1.0f}, Case{2400, 1080, 1.0f}, Case{45, 100, 0.8f},
                   Case{0, 0, 1.0f}}) {
        // The case is captured by copy, because the source outlives this turn of the loop.
        Global::SetScreenSizeSource([c] { return std::pair{c.w, c.h}; });
        EXPECT_NEAR(Global::GetDifProportionPercent(), c.expected, 1e-5f) << c.w << "x" << c.h;
    }
}

TEST_F(SavedSettingsTest, TheVersionTextNamesTheAppAndTheServerProtocol) {
    // The protocol number is spelled out, so raising the protocol version means changing this
    // text. The application's own version may vary and just has to be there.
    EXPECT_EQ(Global::GameVersion(), "Quillo Truco v" + Global::ApplicationVersion() + " / Server v1.7");
    EXPECT_FALSE(Global::ApplicationVersion().empty());
}

// ---- The local profile ----

using LocalProfileTest = QuilloTest::FreshInstall;

TEST_F(LocalProfileTest, AFreshInstallMakesAndSavesADefaultProfile) {
    auto& profile = QuilloTruco_Data::LocalPlayer();
    // Six digits in the ranges of a clock time follow the prefix, so the name cannot be compared
    // with a fixed text.
    EXPECT_TRUE(std::regex_match(profile.NickName(), std::regex("Player_[0-2][0-9][0-5][0-9][0-6][0-9]")))
        << profile.NickName();
    EXPECT_EQ(profile.Avatar(), "truco_avatar_0000");
    EXPECT_FALSE(profile.IsCustomProfile());
    EXPECT_EQ(profile.UserId(), 0u);
    std::string stored = Reopened().GetString("localPlayer");
    // Compares the whole text, which pins the names and the order of the members: renaming one
    // would leave profiles already stored unreadable under the new name.
    EXPECT_EQ(stored, "{\"_userId\":0,\"_nickName\":\"" + profile.NickName() +
                          "\",\"_avatar\":\"truco_avatar_0000\",\"_customProfile\":false}");
}

TEST_F(LocalProfileTest, EveryLaterChangeIsSavedAtOnce) {
    auto& profile = QuilloTruco_Data::LocalPlayer();
    // The quotes must be escaped in the stored JSON and come back as typed. Setting a name also
    // marks the profile as custom.
    profile.SetNickname("Maria \"Zé\"");
    auto saved = PlayerProfile::FromJson(Reopened().GetString("localPlayer"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->NickName(), "Maria \"Zé\"");
    EXPECT_TRUE(saved->IsCustomProfile());
    profile.SetAvatar("truco_avatar_0007");
    EXPECT_EQ(PlayerProfile::FromJson(Reopened().GetString("localPlayer"))->Avatar(), "truco_avatar_0007");

    // The next start reads the same profile back.
    QuilloTruco_Data::Forget();
    // Asks for the profile again instead of using the reference from above, which belongs to the
    // profile that was just forgotten.
    EXPECT_EQ(QuilloTruco_Data::LocalPlayer().NickName(), "Maria \"Zé\"");

    // Resetting puts a default profile in place and saves it, so the custom mark disappears from
    // the store as well.
    QuilloTruco_Data::ResetPlayerProfile();
    saved = PlayerProfile::FromJson(Reopened().GetString("localPlayer"));
    EXPECT_EQ(saved->Avatar(), "truco_avatar_0000");
    EXPECT_FALSE(saved->IsCustomProfile());
    EXPECT_EQ(saved->NickName().rfind("Player_", 0), 0u);
}

// Characters are counted, not bytes: "Zé" has two characters in three bytes and is replaced, "Joã"
// has three in four bytes and stays.
TEST_F(LocalProfileTest, ATooShortStoredNicknameIsRepairedAndSaved) {
    struct Case { std::string nick; bool repaired; };
    for (const Case& c : {Case{"ab", true}, Case{"", true}, Case{"    ", true}, Case{"Zé", true},
                          Case{"Ana", false}, Case{"Joã", false}}) {
        // Forgetting first makes LocalPlayer load the text saved below instead of returning the
        // last case's profile.
        QuilloTruco_Data::Forget();
        PlayerProfile stored(0, c.nick, "truco_avatar_0003");
        QuilloTruco_Data::SaveProfileData(stored);
        auto& profile = QuilloTruco_Data::LocalPlayer();
        EXPECT_EQ(profile.NickName().rfind("Player_", 0) == 0, c.repaired) << "[" << c.nick << "]";
        // A repaired name leaves the profile marked as custom, unlike the default name of a fresh
        // install. An untouched profile keeps the false it was saved with.
        EXPECT_EQ(profile.IsCustomProfile(), c.repaired) << "[" << c.nick << "]";
        EXPECT_EQ(profile.Avatar(), "truco_avatar_0003");
        // The repair reaches the store without waiting for another change.
        EXPECT_EQ(PlayerProfile::FromJson(Reopened().GetString("localPlayer"))->NickName(), profile.NickName());
    }
}

TEST_F(LocalProfileTest, ListenersHearEveryChangeInOrder) {
    PlayerProfile profile;
    std::vector<std::string> heard;
    profile.onChangeNicknameUpdate.Add([&](const std::string& v) { heard.push_back("nick:" + v); });
    profile.onChangeAvatarUpdate.Add([&](const std::string& v) { heard.push_back("avatar:" + v); });
    profile.onSetCustomProfile.Add([&](const std::string& v) { heard.push_back("custom:" + v); });
    // Name and avatar each announce custom as True before their own change, and the final False
    // comes last. A listener must therefore go by the last value it hears, not the first.
    profile.SetUserSettings(0, "Pedro", "truco_avatar_0001");
    EXPECT_EQ(heard, (std::vector<std::string>{"custom:True", "nick:Pedro", "custom:True", "avatar:truco_avatar_0001",
                                               "custom:False"}));
    EXPECT_FALSE(profile.IsCustomProfile());
}

// Members are found by name, so their order is free, unknown ones are skipped and a missing one
// takes its default. JSON that is not an object gives no profile, just like broken text.
TEST_F(LocalProfileTest, APeersProfileTextIsReadByMemberName) {
    auto peer = PlayerProfile::FromJson(R"({"_avatar":"truco_avatar_0002","_nickName":"Rita","extra":1})");
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->NickName(), "Rita");
    EXPECT_EQ(peer->Avatar(), "truco_avatar_0002");
    EXPECT_FALSE(peer->IsCustomProfile());
    EXPECT_FALSE(PlayerProfile::FromJson("[\"Rita\"]"));
    EXPECT_FALSE(PlayerProfile::FromJson("{broken"));
}

TEST_F(LocalProfileTest, AnUnreadableStoredProfileIsReplacedWithAnError) {
    // Has to be planted before the first call to LocalPlayer, which loads the profile, and the
    // capture below must be ready by then too.
    KeyValueStore::Main().SetString("localPlayer", "{not json");
    ZQ::Core::LogCapture log;
    auto& profile = QuilloTruco_Data::LocalPlayer();
    EXPECT_TRUE(log.Contains(ZQ::Core::LogLevel::Error, "profile"));
    EXPECT_EQ(profile.Avatar(), "truco_avatar_0000");
    // The replacement is saved at once, so the next start finds readable text and does not report
    // the error again.
    EXPECT_TRUE(PlayerProfile::FromJson(Reopened().GetString("localPlayer")));
}

}  // namespace

// ---- The match options ----

namespace {

// While connected, changes to GameSetup that ask to be saved are written to the store. Tests that
// change the setup and look for the result in the store need this fixture.
class MatchOptionsTest : public QuilloTest::FreshInstall {
protected:
    void SetUp() override {
        FreshInstall::SetUp();
        // After the base class, so that the link begins with the fresh store.
        ZQ::App::MatchSettingsLink::Connect();
    }
    void TearDown() override {
        // Disconnected before the base class cleans up, so that a later change to the setup is not
        // written through this test's link.
        ZQ::App::MatchSettingsLink::Disconnect();
        FreshInstall::TearDown();
    }
    // Gives the stored options in a fixed order: mode, players, sets, deck, iron hand, table. A
    // missing key shows as -100, which is no option's value, so "not written" differs from a
    // stored 0.
    static std::vector<int> StoredMatchKeys() {
        auto store = Reopened();
        std::vector<int> values;
        for (const char* key : {"MatchSettings_GameMode", "MatchSettings_Players", "MatchSettings_Sets",
                                "MatchSettings_DeckType", "MatchSettings_IronHandType", "MatchSettings_TableType"}) {
            values.push_back(store.HasKey(key) ? store.GetInt(key) : -100);
        }
        return values;
    }
};

TEST_F(MatchOptionsTest, AnOnlineRoomNeverTouchesTheSavedOptions) {
    using namespace ZQ;
    // The last argument decides whether the options are saved. Here it is true, to give the store
    // something that a room could damage.
    GameSetup::RegisterSettings(4, 3, DeckType::Clean, IronHandType::Visible, TableType::Alternative, true);
    GameSetup::SetGameMode(ZQ::GameMode::Mineiro);
    // Mode Mineiro is 1, then 4 players and 3 sets, deck Clean 0, hand Visible 0 and table
    // Alternative 1. The same list is compared again after the room's options are set.
    const std::vector<int> offline{1, 4, 3, 0, 0, 1};
    EXPECT_EQ(StoredMatchKeys(), offline);
    GameSetup::RegisterSettings(6, 5, DeckType::Dirty, IronHandType::NotVisible, TableType::Classic, false);
    // The short form, without iron hand and table, has its own path and must respect the false as
    // well.
    GameSetup::RegisterSettings(2, 1, DeckType::Dirty, false);
    EXPECT_EQ(StoredMatchKeys(), offline);
    EXPECT_EQ(GameSetup::TotalPlayers, 2);  // the room's options are in force all the same
}

TEST_F(MatchOptionsTest, TheStoredOptionsComeBackAtStartUp) {
    using namespace ZQ;
    // Shows that nothing is stored yet, so the values checked next come from the defaults.
    EXPECT_EQ(StoredMatchKeys(), (std::vector<int>{-100, -100, -100, -100, -100, -100}));
    App::MatchSettingsLink::LoadStoredOptions();
    EXPECT_EQ(GameSetup::GameMode, ZQ::GameMode::Paulista);
    EXPECT_EQ(GameSetup::TotalPlayers, 2);
    EXPECT_EQ(GameSetup::TotalGameSets, 1);
    EXPECT_EQ(GameSetup::SelectedDeck, DeckType::Dirty);
    EXPECT_EQ(GameSetup::SelectedIronHandMode, IronHandType::NotVisible);
    EXPECT_EQ(GameSetup::SelectedTable, TableType::Classic);
    GameSetup::RegisterSettings(6, 5, DeckType::Clean, IronHandType::Visible, TableType::Alternative, true);
    // Assigned directly, which bypasses saving: the setup in memory is now wrong while the store
    // still holds 6, so the 6 found below must have been loaded.
    GameSetup::TotalPlayers = 0;
    App::MatchSettingsLink::LoadStoredOptions();
    EXPECT_EQ(GameSetup::TotalPlayers, 6);
    EXPECT_EQ(GameSetup::SelectedTable, TableType::Alternative);
}

// The bot level is stored only when the menu asks, and comes back at start-up.
TEST_F(MatchOptionsTest, TheBotLevelIsStoredAndComesBack) {
    using namespace ZQ;
    // Brings the level to its default first, since the setup is process-wide and may still hold
    // another test's value.
    App::MatchSettingsLink::LoadStoredOptions();
    EXPECT_EQ(GameSetup::SelectedBotLevel, BotLevel::Normal);
    GameSetup::SetBotLevel(BotLevel::Expert, false);
    EXPECT_FALSE(Reopened().HasKey("MatchSettings_BotLevel"));
    GameSetup::SetBotLevel(BotLevel::Expert, true);
    EXPECT_EQ(Reopened().GetInt("MatchSettings_BotLevel"), 1);
    // Changes just the memory, so that Expert can come back only from the stored 1.
    GameSetup::SelectedBotLevel = BotLevel::Normal;
    App::MatchSettingsLink::LoadStoredOptions();
    EXPECT_EQ(GameSetup::SelectedBotLevel, BotLevel::Expert);
    // Leaves Normal behind for the tests that follow, without storing it.
    GameSetup::SetBotLevel(BotLevel::Normal, false);
}

}  // namespace
