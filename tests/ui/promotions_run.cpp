// The operator's settings reach the menus through the server's /config, in each language: a
// client program offscreen on a first launch against a quillo-server program that gives the
// game's links and one promotion per match (tests/ui/promotions.script). The side menu and the
// FAQ offer the links; two offline matches left one after the other each leave a promotion, and
// the second is not the first again. Screenshots promotions_<language>_side_menu.png, _first.png
// and _second.png (the tutorial's promotion) are left in build/tests/ui/promotions/<language>/.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core/build_tree.h"
#include "lobby/client_process.h"
#include "lobby/server_process.h"

namespace ShellPromotions {
namespace {

using namespace LobbyTest;

struct Language {
    std::string code, locale;
};
void PrintTo(const Language& lang, std::ostream* out) { *out << lang.code; }

class Promotions : public ::testing::TestWithParam<Language> {};

TEST_P(Promotions, TheServersLinksAreOfferedAndEachMatchLeavesAnotherPromotion) {
    const Language& lang = GetParam();
    ServerProcess server({"--house-promo-every-matches", "1", "--store-url", "https://store.example.org/quillo", "--developer-apps-url",
                          "https://apps.example.org/quillo", "--support-mail", "help@example.org"});
    const fs::path work = ZQ::Core::BuildTree::Path("build") / "tests" / "ui" / "promotions" / lang.code;
    fs::create_directories(work);
    const char* shots[] = {"side_menu", "first", "second"};
    for (const char* shot : shots) fs::remove(work / ("promotions_" + lang.code + "_" + shot + ".png"));
    std::string script = Read(ZQ::Core::BuildTree::Path("source") / "tests" / "ui" / "promotions.script");
    for (auto at = script.find("LANG"); at != std::string::npos; at = script.find("LANG", at)) script.replace(at, 4, lang.code);
    std::ofstream(work / "promotions.script") << script;
    WritePreferences(work / "config", Profile("Ana Mesa", "truco_avatar_0005"));
    ClientRun run;
    run.locale = lang.locale;
    std::vector<Client> clients{Start("client", work / "promotions.script", work / "config", work, server.Port(), run)};
    WaitAll(clients, 120);
    const std::string log = Read(clients[0].log);
    EXPECT_TRUE(WIFEXITED(clients[0].status) && WEXITSTATUS(clients[0].status) == 0) << log;
    EXPECT_NE(log.find("Script finished with 0 failure(s)"), std::string::npos);
    // The promotions the advert layer loaded for the two matches, in order.
    const std::regex loaded(R"(Interstitial ad loaded with response : Quillo House (\w+))");
    std::vector<std::string> promos;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), loaded); it != std::sregex_iterator(); ++it) promos.push_back((*it)[1]);
    ASSERT_EQ(promos.size(), 2u) << log;
    EXPECT_EQ(promos[0], "OtherForm");
    EXPECT_EQ(promos[1], "Tutorial") << "not the same promotion twice in a row";
    for (const char* shot : shots) {
        const fs::path file = work / ("promotions_" + lang.code + "_" + shot + ".png");
        EXPECT_TRUE(fs::exists(file) && fs::file_size(file) > 1000) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, Promotions,
                         ::testing::Values(Language{"pt", "pt_BR"}, Language{"es", "es_ES"}, Language{"en", "en_US"}),
                         [](const ::testing::TestParamInfo<Language>& param) { return param.param.code; });

}  // namespace
}  // namespace ShellPromotions
