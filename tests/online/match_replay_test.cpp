// A stored match walked as a replay: whole bot matches from the simulator (whose turn lines are
// the format the server keeps), forward action by action to the end and back again, by deal, and
// replies that hold nothing playable.
#include <gtest/gtest.h>

#include "online/replay/match_replay.h"
#include "tools/sim/sim_match.h"

namespace {

using nlohmann::json;
using ZQ::Replay::MatchReplay;
using ZQ::Replay::ReplayView;

// Builds a reply of the shape MatchReplay reads: the match with its players, and one entry in
// turns per deal. The seats and sets must be the ones simulated, because the reply's seat count is
// checked against its turns.
json ReplayMessage(int seats, int sets, uint64_t seed) {
    ZQ::Sim::SimOptions options;
    options.seats = seats;
    options.sets = sets;
    options.seed = seed;
    // The simulator's table is made from the match options, as its program sets them.
    ZQ::GameSetup::SetGameMode(options.mode);
    // These settings are static, not part of the options passed to Play, so they must be set again
    // for every match, before it is played.
    ZQ::GameSetup::RegisterSettings(options.seats, options.sets, options.deck, options.ironHand, ZQ::TableType::Classic, false);
    std::vector<std::string> lines;
    ZQ::Sim::SimMatch::Play(options, 0, &lines);
    ZQ::Sim::SimMatch::Release();
    json players = json::array();
    // Teams alternate by seat: with four seats, 0 and 2 are team 0, and 1 and 3 are team 1.
    for (int s = 0; s < seats; ++s) players.push_back({{"seat", s}, {"team", s % 2}, {"nickname", "P" + std::to_string(s)}, {"bot", false}, {"left", false}});
    json turns = json::array();
    for (const auto& l : lines) turns.push_back(json::parse(l));
    return {{"op", "replay"}, {"match", {{"form", "Paulista"}, {"seats", seats}, {"players", players}}}, {"turns", turns}};
}

// Turns a view into text, so two views compare with one equality and a failure prints both. Just
// the fields added here take part. An empty table leaves the "table" key out, which is the same in
// both directions.
std::string Picture(const ReplayView& v) {
    json j = {{"deal", v.deal}, {"step", v.step}, {"hands", v.hands}, {"rounds", v.rounds}, {"last", v.lastAction},
              {"a", v.scoreA},  {"b", v.scoreB},  {"over", v.dealOver}};
    for (const auto& c : v.table) j["table"].push_back({c.seat, c.card, c.hidden});
    return j.dump();
}

TEST(MatchReplayTest, EveryActionForwardToTheEndAndBackAgainShowsTheSameTables) {
    for (int seats : {2, 4, 6}) {
        json message = ReplayMessage(seats, 3, static_cast<uint64_t>(seats) * 7);
        auto replay = MatchReplay::FromMessage(message);
        ASSERT_TRUE(replay);
        ASSERT_EQ(replay->Deals(), static_cast<int>(message["turns"].size()));
        // The opening view is stored before any step, since Forward shows the next one.
        std::vector<std::string> forward{Picture(replay->View())};
        while (replay->Forward()) {
            ReplayView v = replay->View();
            const json& line = message["turns"][static_cast<std::size_t>(v.deal)];
            // Every card dealt is held or has been played, and the table holds the round under way.
            std::size_t held = 0, played = 0;
            for (const auto& h : v.hands) held += h.size();
            // Adds 1 for an action that carries a card and 0 for others, which move no card out of
            // a hand.
            for (int i = 0; i < v.step; ++i) played += line["actions"][static_cast<std::size_t>(i)].contains("card");
            // Three cards per seat: with four seats, held and played cards must always add up to
            // 12.
            ASSERT_EQ(held + played, static_cast<std::size_t>(3 * seats));
            // A full round stays on the table until the next card. With four seats, 4 cards played
            // give 3 % 4 + 1 = 4, and the fifth gives 4 % 4 + 1 = 1. Zero is handled apart because
            // the unsigned subtraction would wrap.
            ASSERT_EQ(v.table.size(), played == 0 ? 0 : (played - 1) % static_cast<std::size_t>(seats) + 1);
            if (v.dealOver) {
                EXPECT_EQ(v.rounds, line["rounds"].get<std::vector<std::string>>());
                EXPECT_EQ(v.scoreA, line["scoreA"].get<int>());
                EXPECT_EQ(v.stake, line["stake"].get<int>());
            } else {
                // Midway through a deal the final list of rounds is not reached yet, so just its
                // length sets a bound.
                EXPECT_LE(v.rounds.size(), line["rounds"].size());
            }
            forward.push_back(Picture(v));
        }
        EXPECT_TRUE(replay->AtEnd());
        std::size_t actions = 0;
        for (const auto& t : message["turns"]) actions += t["actions"].size();
        // Moving on to a new deal is a step of its own: two deals of 10 and 12 actions would give
        // 24 views.
        EXPECT_EQ(forward.size(), actions + message["turns"].size()) << "one view per action, plus each deal as dealt";
        // Skips the last stored view, which the replay is already showing, so the first Back must
        // give the one before it.
        for (auto it = forward.rbegin() + 1; it != forward.rend(); ++it) {
            ASSERT_TRUE(replay->Back());
            EXPECT_EQ(Picture(replay->View()), *it);
        }
        EXPECT_TRUE(replay->AtStart());
        EXPECT_FALSE(replay->Back());
        ReplayView first = replay->View();
        EXPECT_EQ(first.scoreA + first.scoreB, 0);
        for (const auto& hand : first.hands) EXPECT_EQ(hand.size(), 3u) << "every hand visible as dealt";
    }
}

TEST(MatchReplayTest, DealByDealJumpsToEachDealAndToTheEnd) {
    json message = ReplayMessage(4, 1, 3);
    auto replay = MatchReplay::FromMessage(message);
    ASSERT_TRUE(replay);
    // Starts at 1 because the replay opens on deal 0.
    for (int d = 1; d < replay->Deals(); ++d) {
        ASSERT_TRUE(replay->NextDeal());
        EXPECT_EQ(replay->View().deal, d);
        EXPECT_EQ(replay->View().step, 0);
        // Each deal starts from the scores the last one ended on.
        EXPECT_EQ(replay->View().scoreA, message["turns"][static_cast<std::size_t>(d - 1)]["scoreA"].get<int>());
    }
    // On the last deal there is no next one, so the call moves to the end of the match and still
    // returns true; only the call after that returns false.
    ASSERT_TRUE(replay->NextDeal());
    EXPECT_TRUE(replay->AtEnd());
    EXPECT_FALSE(replay->NextDeal());
    const json& last = message["turns"].back();
    EXPECT_EQ(replay->View().winner, last["winner"].get<std::string>());
    ASSERT_TRUE(replay->PreviousDeal());
    // Going back from the end lands on a deal as dealt, not on its last action.
    EXPECT_EQ(replay->View().step, 0);
    replay->ToStart();
    EXPECT_TRUE(replay->AtStart());
}

TEST(MatchReplayTest, AReplyWithNothingPlayableIsNoReplay) {
    json good = ReplayMessage(2, 1, 5);
    json wrongSeats = good;
    // The turns were played by two seats while the match now says four.
    wrongSeats["match"]["seats"] = 4;
    json badSeat = good;
    // Every deal is spoiled, so none is left that could be replayed.
    for (auto& t : badSeat["turns"]) t["actions"][0]["seat"] = 9;
    const std::vector<std::pair<const char*, json>> cases = {
        {"not an object", json::array()},
        {"no turns", {{"match", good["match"]}}},
        {"turns of another seat count", wrongSeats},
        {"actions by a seat that is not there", badSeat},
        {"turns that are not objects", {{"match", good["match"]}, {"turns", {1, "x"}}}},
    };
    for (const auto& [name, message] : cases) EXPECT_FALSE(MatchReplay::FromMessage(message)) << name;
    // The unchanged message is accepted, so the refusals above come from what each case altered.
    EXPECT_TRUE(MatchReplay::FromMessage(good));
}

}  // namespace
