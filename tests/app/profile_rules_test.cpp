// What a nickname may be and which avatars are worn, wherever a profile is typed, saved, loaded
// or received from another player.
#include <gtest/gtest.h>

#include "app/avatar_catalog.h"
#include "app/nickname_rules.h"
#include "app/player_profile.h"
#include "app_test_fixture.h"
#include "core/key_value_store.h"
#include "core/log.h"

namespace QuilloTest {
namespace {

using ZQ::App::AvatarCatalog;
using ZQ::App::NicknameRules;
using ZQ::App::SeasonalEventsType;
using ZQ::QuilloTruco::Data::PlayerProfile;
using ZQ::QuilloTruco::Data::QuilloTruco_Data;

// Checks that a nickname or avatar ends up in the same cleaned form whichever way it comes in:
// through the rule functions, the profile's setter, the stored JSON or another player's JSON.
// Small structs pair an input with the expected result, and the tests loop over such tables and
// print the input on a failure. The tests that need a store run on a fresh install and share the
// process-wide local profile with it, so a case that wants stored text loaded must first drop the
// profile held in memory.
struct NicknameCase {
    const char* typed;
    const char* saved;
    bool acceptable;
};

// Clean drops tags, control and invisible characters and broken UTF-8, joins runs of blanks, trims
// the ends and cuts to 16 characters. Lengths count characters, not bytes: "Zé Ninguém da Si" is
// 16 characters in 18 bytes, and "Zé" is refused as two although it takes three bytes.
TEST(NicknameRulesTest, CleaningTable) {
    const NicknameCase cases[] = {
        {"Ana", "Ana", true},
        {"  Ana  ", "Ana", true},
        {"ab", "ab", false},
        {"ab ", "ab", false},  // a blank does not make a nickname long enough
        {"   ", "", false},
        {"", "", false},
        {"Ana   Paula", "Ana Paula", true},
        {"<b>Zé</b>", "Zé", false},
        {"<b>Zeca</b>", "Zeca", true},
        {"<color=#ff0000>Red</color>", "Red", true},
        {"x<y>z", "xz", false},
        {"a<b", "ab", false},
        {"1 > 0 ok", "1 0 ok", true},
        {"tab\there", "tabhere", true},
        {"line\nbreak", "linebreak", true},
        {"bell\x07!", "bell!", true},
        {"zero\xE2\x80\x8Bwidth", "zerowidth", true},
        {"rtl\xE2\x80\xAEtxet", "rtltxet", true},
        {"bad\xFF\xFEutf8", "badutf8", true},
        {"Zé Ninguém da Silva Xavier", "Zé Ninguém da Si", true},
        {"ABCDEFGHIJKLMNOP  Q", "ABCDEFGHIJKLMNOP", true},
        {"Player_123456", "Player_123456", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NicknameRules::Clean(c.typed), c.saved) << c.typed;
        // Acceptance is judged on the cleaned text, so the raw length does not help: "<b>Zé</b>"
        // is nine characters as typed but two once the tags are gone.
        EXPECT_EQ(NicknameRules::IsAcceptable(c.typed), c.acceptable) << c.typed;
        EXPECT_LE(NicknameRules::CharacterCount(NicknameRules::Clean(c.typed)), NicknameRules::MAX_CHARS) << c.typed;
    }
}

// The typing filter is looser than Clean: a trailing or double blank stays, since the next word
// may still be on its way. The length limit holds already here, so 19 typed characters come back
// as the first 16.
TEST(NicknameRulesTest, TypingKeepsBlanksButNotMarkupOrControls) {
    EXPECT_EQ(NicknameRules::FilterTyping("Ana "), "Ana ");
    EXPECT_EQ(NicknameRules::FilterTyping("a  b"), "a  b");
    EXPECT_EQ(NicknameRules::FilterTyping("<i>x"), "x");
    EXPECT_EQ(NicknameRules::FilterTyping("ab\tc"), "abc");
    EXPECT_EQ(NicknameRules::FilterTyping("0123456789abcdefXYZ"), "0123456789abcdef");
}

TEST_F(FreshInstall, EverySavedNicknameIsTheCleanOne) {
    auto& profile = QuilloTruco_Data::LocalPlayer();
    profile.SetNickname("  <b>Bob</b>   Marley \t");
    EXPECT_EQ(profile.NickName(), "Bob Marley");
    // Reading through a reopened store shows that the setter itself wrote the cleaned name; the
    // test makes no separate save call.
    auto stored = PlayerProfile::FromJson(Reopened().GetString("localPlayer"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->NickName(), "Bob Marley");
}

struct StoredCase {
    const char* stored;
    const char* loaded;  // nullptr: a fresh default name
};

TEST_F(FreshInstall, AStoredNicknameIsRepairedOnLoad) {
    const StoredCase cases[] = {{"Ana Paula", "Ana Paula"}, {"  Ana   Paula ", "Ana Paula"}, {"<b>Bia</b>", "Bia"}, {"<>", nullptr}, {"ab", nullptr}};
    for (const auto& c : cases) {
        // Without this the profile loaded for the previous case would still be in memory and the
        // text stored below would not be read.
        QuilloTruco_Data::Forget();
        PlayerProfile saved(0, "", "truco_avatar_0001");
        // Written straight to the store to get round the cleaning in SetNickname. The name is
        // pasted into the JSON unescaped, so a case must not contain a quote or a backslash.
        ZQ::Core::KeyValueStore::Main().SetString(
            "localPlayer", std::string(R"({"_userId":0,"_nickName":")") + c.stored + R"(","_avatar":"truco_avatar_0001","_customProfile":true})");
        const std::string name = QuilloTruco_Data::LocalPlayer().NickName();
        if (c.loaded) EXPECT_EQ(name, c.loaded) << c.stored;
        else EXPECT_EQ(name.rfind("Player_", 0), 0u) << c.stored << " became " << name;
    }
}

struct AvatarCase {
    const char* received;
    const char* worn;
};

// The match is exact: other case, a forward slash instead of the backslash, or a trailing newline
// all fall back to truco_avatar_0000.
TEST(AvatarCatalogTest, AvatarsFromOthersOnlyFromTheList) {
    AvatarCatalog::Forget();
    const AvatarCase cases[] = {
        {"truco_avatar_0005", "truco_avatar_0005"},
        {"truco_avatar_0023", "truco_avatar_0023"},
        {"xmas\\truco_avatar_0001", "xmas\\truco_avatar_0001"},
        {"truco_avatar_9999", "truco_avatar_0000"},
        {"TRUCO_AVATAR_0001", "truco_avatar_0000"},
        {"../../../etc/passwd", "truco_avatar_0000"},
        {"xmas/truco_avatar_0001", "truco_avatar_0000"},
        {"", "truco_avatar_0000"},
        {"truco_avatar_0001\n", "truco_avatar_0000"},
    };
    for (const auto& c : cases) EXPECT_EQ(AvatarCatalog::AcceptRemote(c.received), c.worn) << c.received;
}

TEST(AvatarCatalogTest, ReceivedProfilesAreMadeSafeToShow) {
    AvatarCatalog::Forget();
    auto peer = PlayerProfile::FromPeerJson(R"({"_userId":7,"_nickName":"<color=red>Evil</color>\u0007 Bob","_avatar":"../x","_customProfile":true})");
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->NickName(), "Evil Bob");
    EXPECT_EQ(peer->Avatar(), "truco_avatar_0000");
    EXPECT_FALSE(PlayerProfile::FromPeerJson("not json"));
}

TEST(AvatarCatalogTest, TheSeasonDecidesWhichSeasonalAvatarsAreOffered) {
    const auto none = AvatarCatalog::Offered(SeasonalEventsType::None);
    const auto xmas = AvatarCatalog::Offered(SeasonalEventsType::Xmas);
    const auto halloween = AvatarCatalog::Offered(SeasonalEventsType::Halloween);
    // These sizes are tied to the avatar lists: 24 with no season, 24 more at Christmas, 4 more at
    // Halloween. Adding a picture to a list means changing the count here.
    EXPECT_EQ(none.size(), 24u);
    EXPECT_EQ(xmas.size(), 48u);
    EXPECT_EQ(halloween.size(), 28u);
    EXPECT_NE(std::find(xmas.begin(), xmas.end(), "xmas\\truco_avatar_0003"), xmas.end());
    EXPECT_EQ(std::find(xmas.begin(), xmas.end(), "halloween\\truco_avatar_0001"), xmas.end());
    // The backslash is part of the avatar's name as saved and exchanged; it becomes a slash only
    // in the picture's path.
    EXPECT_EQ(AvatarCatalog::PicturePath("xmas\\truco_avatar_0003"), "Avatar/Sprites/xmas/truco_avatar_0003");
}

TEST(AvatarCatalogTest, AMissingListIsAnErrorAndOffersNothing) {
    // The capture has to exist before the call, or the error would be logged unseen.
    ZQ::Core::LogCapture log;
    EXPECT_FALSE(AvatarCatalog::GetAvatarList("Avatar/NoSuchList"));
    EXPECT_TRUE(log.Contains("Arquivo não encontrado na pasta Resources: Avatar/NoSuchList"));
}

}  // namespace
}  // namespace QuilloTest
