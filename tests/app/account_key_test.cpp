// The device's account key: made once and kept with the preferences, the same key after a
// restart, and carried to another machine by its export file, which only its owner can read and
// which nothing but a whole, matching key file can replace.
#include <sys/stat.h>

#include <fstream>

#include "app/account_key_store.h"
#include "app_test_fixture.h"

namespace QuilloTest {
namespace {

using ZQ::App::AccountKeyStore;
using Norvane::Multiplayer::AccountKey;

class AccountKeyTest : public FreshInstall {};

TEST_F(AccountKeyTest, TheKeyIsMadeOnceAndKeptWithThePreferences) {
    EXPECT_FALSE(AccountKeyStore::HasKey());
    auto key = AccountKeyStore::LocalKey();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->PublicHex().size(), 64u);
    EXPECT_TRUE(AccountKeyStore::HasKey());
    EXPECT_EQ(AccountKeyStore::LocalKey()->PublicHex(), key->PublicHex());
    // A fresh start reads the same key back from disk.
    auto seed = Reopened().GetString(AccountKeyStore::KEY);
    ASSERT_TRUE(AccountKey::FromSeedHex(seed));
    EXPECT_EQ(AccountKey::FromSeedHex(seed)->PublicHex(), key->PublicHex());
}

TEST_F(AccountKeyTest, AnExportedKeyImportedElsewhereIsTheSameAccount) {
    auto original = AccountKeyStore::LocalKey()->PublicHex();
    auto file = _dir / "exported.txt";
    std::string error;
    ASSERT_TRUE(AccountKeyStore::Export(file, error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file is the player's alone";
    // Another machine: its own key until it imports the file.
    ZQ::Core::KeyValueStore::Main().DeleteKey(AccountKeyStore::KEY);
    EXPECT_NE(AccountKeyStore::LocalKey()->PublicHex(), original);
    ASSERT_TRUE(AccountKeyStore::Import(file, error)) << error;
    EXPECT_EQ(AccountKeyStore::LocalKey()->PublicHex(), original);
}

TEST_F(AccountKeyTest, AFileThatHoldsNoWholeKeyChangesNothing) {
    auto mine = AccountKeyStore::LocalKey()->PublicHex();
    auto other = AccountKey::Generate();
    auto text = other->ExportText();
    auto wrongPublic = AccountKey::Generate()->PublicHex();
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"no header", text.substr(text.find('\n') + 1)},
        {"seed cut short", text.substr(0, text.size() - 10)},
        {"a public key that is not the seed's", text.substr(0, text.find("public ") + 7) + wrongPublic + text.substr(text.find("\nsecret"))},
        {"not hex", "quillo-truco account key 1\nsecret " + std::string(64, 'g') + "\n"},
        {"too large", text + std::string(8000, 'x')},
    };
    for (const auto& [name, content] : cases) {
        auto file = _dir / "bad.txt";
        std::ofstream(file, std::ios::trunc) << content;
        std::string error;
        EXPECT_FALSE(AccountKeyStore::Import(file, error)) << name;
        EXPECT_EQ(AccountKeyStore::LocalKey()->PublicHex(), mine) << name;
    }
    std::string error;
    EXPECT_FALSE(AccountKeyStore::Import(_dir / "missing.txt", error));
    // The whole file of another key, with Windows line ends, is taken.
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::ofstream(_dir / "good.txt", std::ios::trunc) << crlf;
    ASSERT_TRUE(AccountKeyStore::Import(_dir / "good.txt", error)) << error;
    EXPECT_EQ(AccountKeyStore::LocalKey()->PublicHex(), other->PublicHex());
}

}  // namespace
}  // namespace QuilloTest
