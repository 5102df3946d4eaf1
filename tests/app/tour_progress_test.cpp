// The tour's progress: a town's series of matches gives stars and beats the town, which opens the
// next; cards are collected for the characters beaten; everything is kept in the preferences and
// read back by a fresh start of the game in the same folder; a progress that cannot be read is kept
// aside rather than lost.
#include <gtest/gtest.h>

#include "app/tour_progress.h"
#include "app_test_fixture.h"

namespace QuilloTest {
namespace {

using ZQ::GameMode;
using ZQ::App::TourMap;
using ZQ::App::TourProgress;

// Plays tours match by match: a TourMap supplies the towns, RecordMatch takes one win or loss at a
// time, and the SeriesEnd that comes back after a town's last match is compared with what Stars,
// Beaten, Open and Cards report. Progress is looked up by map and town id together, so the two
// forms advance separately. The first tests check the maps and a progress in memory; the last two
// go through Save and Load and so depend on the preferences store.
class TourProgressTest : public FreshInstall {
protected:
    const TourMap& Map(GameMode form = GameMode::Paulista) {
        const TourMap* map = TourMap::Of(form);
        EXPECT_NE(map, nullptr);
        return *map;
    }
};

TEST_F(TourProgressTest, BothFormsHaveATourOfTownsWithShortSeries) {
    for (GameMode form : {GameMode::Paulista, GameMode::Mineiro}) {
        const TourMap& map = Map(form);
        ASSERT_GE(map.Towns().size(), 3u);
        for (const auto& town : map.Towns()) {
            EXPECT_FALSE(town._name.empty());
            EXPECT_GE(town._matches.size(), 2u) << town._id;
            EXPECT_LE(town._matches.size(), 5u) << town._id;
            for (const auto& match : town._matches) EXPECT_FALSE(match.Opponents().empty()) << town._id;
        }
    }
}

TEST_F(TourProgressTest, ASeriesGivesStarsCardsAndOpensTheNextTown) {
    struct Case {
        std::vector<bool> results;
        int stars;
        bool beaten;
    };
    const TourMap& map = Map();
    const auto& first = map.Towns()[0];
    const auto& second = map.Towns()[1];
    // Each win is a star, and two wins of three beat the town: {true, false, true} gives 2 stars
    // and a beaten town, {false, false, true} gives 1 star and no more. The first Paulista town
    // must have exactly three matches, or the series would not end with the last result.
    for (const Case& c : {Case{{true, true, true}, 3, true}, Case{{true, false, true}, 2, true}, Case{{false, false, true}, 1, false},
                          Case{{false, false, false}, 0, false}}) {
        TourProgress p;
        EXPECT_TRUE(p.Open(map, first._id));
        EXPECT_FALSE(p.Open(map, second._id));
        std::optional<ZQ::App::SeriesEnd> end;
        for (std::size_t i = 0; i < c.results.size(); ++i) {
            // NextMatch is the zero-based index of the match to play, so it equals the number
            // already recorded in this series.
            EXPECT_EQ(p.NextMatch(map, first._id), static_cast<int>(i));
            end = p.RecordMatch(map, first._id, c.results[i]);
            EXPECT_EQ(end.has_value(), i + 1 == c.results.size());
        }
        ASSERT_TRUE(end);
        EXPECT_EQ(end->wins, c.stars);
        EXPECT_EQ(end->beaten, c.beaten);
        // Every case starts from an empty progress, so here a beaten town is also beaten for the
        // first time.
        EXPECT_EQ(end->firstTime, c.beaten);
        EXPECT_EQ(p.Stars(map, first._id), c.stars);
        EXPECT_EQ(p.Open(map, second._id), c.beaten);
        EXPECT_EQ(p.Series(map), nullptr) << "the series is over";
        // A won match must give the card of each of its opponents. Lost matches are skipped here;
        // only a series without a win is checked for having given no cards at all.
        for (std::size_t i = 0; i < c.results.size(); ++i) {
            if (!c.results[i]) continue;
            for (const auto& id : first._matches[i].Opponents()) EXPECT_TRUE(p.HasCard(id)) << id;
        }
        if (c.stars == 0) {
            EXPECT_TRUE(p.Cards().empty());
        }
    }
}

TEST_F(TourProgressTest, ATownKeepsItsBestSeriesAndOpensOnlyOnce) {
    const TourMap& map = Map();
    const std::string town = map.Towns()[0]._id;
    TourProgress p;
    for (bool won : {true, true, false}) p.RecordMatch(map, town, won);
    // The series before this one ended at two wins, so these results start a new one: loss, win,
    // and the win below make two wins again, which beats the town but no longer for the first
    // time.
    for (bool won : {false, true}) p.RecordMatch(map, town, won);
    const auto end = p.RecordMatch(map, town, true);
    ASSERT_TRUE(end);
    EXPECT_TRUE(end->beaten);
    EXPECT_FALSE(end->firstTime) << "the next town was already open";
    for (bool won : {false, false, false}) p.RecordMatch(map, town, won);
    EXPECT_EQ(p.Stars(map, town), 2) << "a worse series keeps the best stars";
    EXPECT_TRUE(p.Beaten(map, town));
}

TEST_F(TourProgressTest, ProgressSurvivesAFreshStartInTheSameFolderAndASeriesResumes) {
    const TourMap& paulista = Map(GameMode::Paulista);
    const TourMap& mineiro = Map(GameMode::Mineiro);
    {
        TourProgress p;
        for (bool won : {true, true, true}) p.RecordMatch(paulista, paulista.Towns()[0]._id, won);
        // One match does not finish this series, since a town has at least two, so it is saved
        // half played.
        p.RecordMatch(paulista, paulista.Towns()[1]._id, true);
        p.RecordMatch(mineiro, mineiro.Towns()[0]._id, false);
        ASSERT_TRUE(p.Save());
    }
    auto store = Reopened();
    const TourProgress back = TourProgress::Load(store);
    EXPECT_EQ(back.Stars(paulista, paulista.Towns()[0]._id), 3);
    EXPECT_TRUE(back.Open(paulista, paulista.Towns()[1]._id));
    EXPECT_FALSE(back.Open(mineiro, mineiro.Towns()[1]._id)) << "each form has its own tour";
    EXPECT_EQ(back.NextMatch(paulista, paulista.Towns()[1]._id), 1) << "the series under way goes on";
    EXPECT_EQ(back.NextMatch(mineiro, mineiro.Towns()[0]._id), 1);
    // A finished series leaves nothing to resume, so the town starts again from its first match.
    EXPECT_EQ(back.NextMatch(paulista, paulista.Towns()[0]._id), 0);
    EXPECT_EQ(back.Cards().size(), TourProgress::Load().Cards().size());
    EXPECT_GE(back.Cards().size(), 3u);
}

TEST_F(TourProgressTest, AnUnreadableProgressIsKeptAsideAndTheTourStartsAfresh) {
    auto& store = ZQ::Core::KeyValueStore::Main();
    store.SetString(TourProgress::KEY, "{\"_towns\": [unfinished");
    const TourProgress p = TourProgress::Load(store);
    EXPECT_TRUE(p.Cards().empty());
    EXPECT_EQ(store.GetString(TourProgress::KEY_UNREADABLE), "{\"_towns\": [unfinished");
    // A progress whose parts have the wrong kinds keeps what it can.
    store.SetString(TourProgress::KEY, "{\"_towns\": {\"Paulista/piracicaba\": {\"_stars\": -4, \"_beaten\": true}}, \"_cards\": 7}");
    // Town entries are keyed by form and town id. The -4 stars read as 0 while the beaten flag
    // beside them is kept, and a number in place of the card list gives no cards.
    const TourProgress odd = TourProgress::Load(store);
    EXPECT_EQ(odd.Stars(Map(), "piracicaba"), 0);
    EXPECT_TRUE(odd.Beaten(Map(), "piracicaba"));
    EXPECT_TRUE(odd.Cards().empty());
}

}  // namespace
}  // namespace QuilloTest
