// The tour's records and its flow: every town seats characters who live there, none twice, each
// character on one town of the tours; a match is played with the town's options (never stored over
// the player's) and its characters, and its result is counted once, a series' end announced once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include "ai/character.h"
#include "app/global_save.h"
#include "core/key_value_store.h"
#include "ui/scene_loader.h"
#include "tour/tour_flow.h"

namespace ZQ::UI {
namespace {

TEST(TourRecords, EveryTownSeatsItsOwnCharactersOnceEach) {
    // Counts, for each character id, the towns that seat it. Both tours add to the same map, so a
    // character seated in one town of each form reaches 2 and fails the last check.
    std::map<std::string, int> towns;
    for (GameMode form : {GameMode::Paulista, GameMode::Mineiro}) {
        const App::TourMap* map = App::TourMap::Of(form);
        ASSERT_NE(map, nullptr);
        for (const App::TourTown& town : map->Towns()) {
            // Gathered over all matches of the town, so a character who plays three of them still
            // adds only one to the count.
            std::set<std::string> living;
            for (const App::TourMatch& match : town._matches) {
                SCOPED_TRACE(town._id);
                ASSERT_LE(static_cast<int>(match._characters.size()), match._seats);
                std::set<std::string> seated;
                // Seat 0 is passed over and never looked up as a character; the checks cover the
                // seats after it.
                for (std::size_t seat = 1; seat < match._characters.size(); ++seat) {
                    const std::string& id = match._characters[seat];
                    const Character* c = Character::Find(id);
                    ASSERT_NE(c, nullptr) << id;
                    EXPECT_TRUE(seated.insert(id).second) << id << " sits twice";
                    EXPECT_EQ(c->Town(), town._name) << id << " plays in its home town";
                    living.insert(id);
                }
                EXPECT_FALSE(match.Opponents().empty());
            }
            for (const std::string& id : living) ++towns[id];
        }
    }
    // An id that no town seated reads as 0 here, so a character left out of the tours fails just
    // like one placed twice.
    for (const Character* c : Character::All()) EXPECT_EQ(towns[c->Id()], 1) << c->Id() << " lives in one town of the tours";
}

class TourFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() / ("quillo-tour-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_dir);
        Core::KeyValueStore::SetDirectory(_dir);
        // Records the scene and drops the completion callback, so no table is ever loaded and the
        // flow is driven by the test's calls alone.
        SceneLoader::SetLoader([this](ZQ_Scenes scene, std::function<void()>) { loads.push_back(scene); });
        TourFlow::SetForm(GameMode::Mineiro);
    }
    void TearDown() override {
        SceneLoader::SetLoader(nullptr);
        // Takes any series end still waiting, so a test that stopped early does not leave its
        // announcement to the next one.
        TourFlow::TakeSeriesEnd();
        // PlayNext writes the town's options into the shared GameSetup, so fixed values are put
        // back for the tests that follow.
        GameSetup::GameMode = GameMode::Paulista;
        GameSetup::RegisterSettings(2, 1, DeckType::Clean, IronHandType::Visible, TableType::Classic, false);
        Core::KeyValueStore::SetDirectory({});
        std::filesystem::remove_all(_dir);
    }
    std::filesystem::path _dir;
    std::vector<ZQ_Scenes> loads;
};

TEST_F(TourFlowTest, AMatchIsPlayedWithItsTownsOptionsAndCountedOnce) {
    const App::TourTown& town = TourFlow::Map()->Towns().front();
    for (std::size_t i = 0; i < town._matches.size(); ++i) {
        // Only the town is named; the flow picks the match from the results recorded so far. Round
        // i therefore gets match i only if the round before was counted exactly once.
        TourFlow::PlayNext(town._id);
        ASSERT_EQ(loads.size(), i + 1);
        EXPECT_EQ(loads.back(), ZQ_Scenes::TOUR_TABLE);
        EXPECT_EQ(TourFlow::PlayingIndex(), static_cast<int>(i));
        EXPECT_EQ(TourFlow::SeatPlan(), town._matches[i]._characters);
        EXPECT_EQ(GameSetup::GameMode, GameMode::Mineiro);
        EXPECT_EQ(GameSetup::TotalPlayers, town._matches[i]._seats);
        EXPECT_EQ(GameSetup::TotalGameSets, 1);
        EXPECT_EQ(GameSetup::SelectedDeck, town.Deck());
        // The store began empty, so the key's absence shows that starting the match wrote nothing
        // over the player's options.
        EXPECT_FALSE(Core::KeyValueStore::Main().HasKey(App::GlobalSave::KEY_NUM_OF_PLAYERS)) << "the player's options stay as stored";
        TourFlow::RecordResult(true);
        TourFlow::RecordResult(false);  // the end screen shown again changes nothing
        const bool last = i + 1 == town._matches.size();
        // In a town of three matches the series goes on after the first and second results and
        // stops after the third.
        EXPECT_EQ(TourFlow::SeriesGoesOn(), !last);
    }
    const auto end = TourFlow::TakeSeriesEnd();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->wins, static_cast<int>(town._matches.size()));
    EXPECT_TRUE(end->firstTime);
    EXPECT_FALSE(TourFlow::TakeSeriesEnd()) << "announced once";
    // Loaded afresh from the store, so the stars and the opened second town are checked as saved,
    // one star for each match won.
    const App::TourProgress progress = App::TourProgress::Load();
    EXPECT_EQ(progress.Stars(*TourFlow::Map(), town._id), static_cast<int>(town._matches.size()));
    EXPECT_TRUE(progress.Open(*TourFlow::Map(), TourFlow::Map()->Towns()[1]._id));
}

}  // namespace
}  // namespace ZQ::UI
