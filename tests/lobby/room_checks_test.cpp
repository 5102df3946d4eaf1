// The checks of the create-room form, the password, the nickname a player goes online with and
// the name of a quick-play room, each as a table of cases.
#include <gtest/gtest.h>

#include "lobby/room_checks.h"

namespace ZQ::Lobby {
namespace {

// An empty result means the name is accepted; otherwise it holds the text key and, for length
// errors, the limit to show. Length is judged after cleaning: "  abcd  " shrinks to 4 characters
// and misses the minimum of 5. A lone "<" is not markup.
TEST(RoomChecks, RoomNamesAreCleanedThenCheckedRuleByRule) {
    RoomMap listed;
    listed["Mesa Grande"] = {};
    struct Case {
        std::string typed, shown;
        CheckResult result;
    } cases[] = {
        {"", "", {RoomChecks::ROOM_NAME_EMPTY, ""}},
        {"   ", "", {RoomChecks::ROOM_NAME_EMPTY, ""}},
        {"  abcd  ", "abcd", {RoomChecks::ROOM_NAME_SHORT, "5"}},
        {"abcde", "abcde", {}},
        {" Mesa  do\tZé ", "Mesa do Zé", {}},
        {"mesa grande", "mesa grande", {RoomChecks::ROOM_NAME_TAKEN, ""}},
        {"MESA GRANDE", "MESA GRANDE", {RoomChecks::ROOM_NAME_TAKEN, ""}},
        {"uma sala com um nome comprido", "uma sala com um nome comprido", {RoomChecks::ROOM_NAME_LONG, "24"}},
        {"<b>sala</b>", "<b>sala</b>", {RoomChecks::ROOM_NAME_MARKUP, ""}},
        {"sala\x01\x7f bonita", "sala bonita", {}},
        {"a<b sala", "a<b sala", {}},
    };
    for (auto& c : cases) {
        // ValidateRoomName rewrites its argument with the cleaned name, so it gets a copy and
        // c.typed stays intact for the failure message.
        std::string name = c.typed;
        EXPECT_EQ(RoomChecks::ValidateRoomName(name, listed), c.result) << c.typed;
        EXPECT_EQ(name, c.shown) << c.typed;
    }
}

// Unlike room names, a password with a control character is refused instead of cleaned: "ab\ncd"
// has a fitting length and still fails. The 33 characters are one over the limit.
TEST(RoomChecks, PasswordsAreEmptyOrFourToThirtyTwoPlainCharacters) {
    struct Case {
        std::string password;
        CheckResult result;
    } cases[] = {
        {"", {}},
        {"a", {RoomChecks::PASSWORD_SHORT, "4"}},
        {"abc", {RoomChecks::PASSWORD_SHORT, "4"}},
        {"abcd", {}},
        {"senha secreta", {}},
        {std::string(33, 'x'), {RoomChecks::PASSWORD_LONG, "32"}},
        {"ab\ncd", {RoomChecks::PASSWORD_MARKUP, ""}},
        {"<i>abcd</i>", {RoomChecks::PASSWORD_MARKUP, ""}},
    };
    for (auto& c : cases) EXPECT_EQ(RoomChecks::ValidatePassword(c.password), c.result) << c.password;
}

// Characters count, not bytes: "Zé" takes three bytes but is two characters and is refused, while
// "Ana" passes. Long names are cut to 16 characters, and invalid UTF-8 bytes are dropped.
TEST(RoomChecks, NicknamesAreCleanedAndRefusedWhenTooLittleIsLeft) {
    struct Case {
        std::string nickname;
        std::optional<std::string> clean;
    } cases[] = {
        {"Ana", "Ana"},
        {"  Ana  Maria ", "Ana Maria"},
        {"<color=red>Ana</color>", "Ana"},
        {"<b></b>", std::nullopt},
        {"Zé", std::nullopt},
        {"A\x1b[31mna", "A[31mna"},
        {"Nome Comprido Demais Para Mesa", "Nome Comprido De"},
        {"\xff\xfeJoão", "João"},
    };
    for (auto& c : cases) EXPECT_EQ(RoomChecks::CleanNickname(c.nickname), c.clean) << c.nickname;
}

TEST(RoomChecks, QuickPlayNamesStayWithinTheServersLimit) {
    std::tm t{};
    t.tm_hour = 14, t.tm_min = 35, t.tm_sec = 7;
    EXPECT_EQ(RoomChecks::QuickPlayRoomName("Ana", t), "Ana-143507");
    EXPECT_EQ(RoomChecks::QuickPlayRoomName("Ana", t, "42"), "Ana-143507-42");
    const std::string longName(80, 'n');
    // When the name is too long the nickname gives way, and the time must survive whole, with or
    // without a suffix.
    for (const char* suffix : {"", "99"}) {
        std::string name = RoomChecks::QuickPlayRoomName(longName, t, suffix);
        EXPECT_LE(name.size(), RoomChecks::SERVER_NAME_BYTES);
        EXPECT_NE(name.find("-143507"), std::string::npos);
    }
    // Cut on a character boundary, never inside a letter of two bytes.
    std::string accents;
    for (int i = 0; i < 40; ++i) accents += "é";
    std::string name = RoomChecks::QuickPlayRoomName(accents, t, "7");
    EXPECT_LE(name.size(), RoomChecks::SERVER_NAME_BYTES);
    // The ending "-143507-7" is 9 bytes, and everything before it is "é" at two bytes each. An odd
    // remainder would mean a letter was cut in half.
    EXPECT_EQ(name.substr(name.size() - 9), "-143507-7");
    EXPECT_EQ((name.size() - 9) % 2, 0u);
}

}  // namespace
}  // namespace ZQ::Lobby
