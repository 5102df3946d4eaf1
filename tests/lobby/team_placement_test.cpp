// Where players go in the room's teams: newcomers to the smaller team with ties to A, requests
// honoured unless the team is full, nobody listed twice.
#include <gtest/gtest.h>

#include "online/room/team_placement.h"

namespace ZQ::Lobby {
namespace {

using Multiplayer::TeamPlacement;
using Multiplayer::Messages::RoomTeamListProp;

// Drives TeamPlacement directly on in-memory lists, with no server or room. AddPlayer both edits
// the list it is given and returns the team it chose, so the return value and the list are checked
// together. The first test tries single placements from a table, the second chains calls on one
// list so that each result depends on the earlier ones, and the last mixes requested teams with
// ids already placed.
TEST(TeamPlacement, NewcomersFillTheSmallerTeamWithTiesToA) {
    struct Case {
        int capacity;
        std::vector<std::string> a, b;
        std::optional<TeamsName> expected;
    } cases[] = {
        {4, {}, {}, TeamsName::A},
        {4, {"1"}, {}, TeamsName::B},
        {4, {"1"}, {"2"}, TeamsName::A},
        {4, {"1", "3"}, {"2"}, TeamsName::B},
        {4, {"1", "3"}, {"2", "4"}, std::nullopt},
        {4, {}, {"2"}, TeamsName::A},
        {2, {}, {"2"}, TeamsName::A},
        {6, {"1", "3"}, {"2", "4"}, TeamsName::A},
        {2, {"1"}, {"2"}, std::nullopt},
    };
    for (auto& c : cases) {
        RoomTeamListProp list{c.a, c.b};
        // AddPlayer works on the list in place, so this copy is what shows that a refusal leaves
        // both teams untouched.
        RoomTeamListProp before = list;
        auto team = TeamPlacement::AddPlayer(list, "new", c.capacity);
        EXPECT_EQ(team, c.expected) << c.capacity << " seats, " << c.a.size() << " v " << c.b.size();
        if (!team) EXPECT_EQ(list, before);
        else EXPECT_EQ((*team == TeamsName::A ? list.teamA : list.teamB).back(), "new");
    }
}

TEST(TeamPlacement, AFourSeatRoomFillsABAB) {
    RoomTeamListProp list;
    std::vector<TeamsName> order;
    for (const char* id : {"m", "p1", "p2", "p3"}) order.push_back(*TeamPlacement::AddPlayer(list, id, 4));
    EXPECT_EQ(order, (std::vector<TeamsName>{TeamsName::A, TeamsName::B, TeamsName::A, TeamsName::B}));
    EXPECT_EQ(list.teamA, (std::vector<std::string>{"m", "p2"}));
    EXPECT_EQ(list.teamB, (std::vector<std::string>{"p1", "p3"}));
    // Two players in each team fill the four seats, so a fifth gets an empty optional.
    EXPECT_FALSE(TeamPlacement::AddPlayer(list, "p4", 4));
}

TEST(TeamPlacement, ARequestedTeamIsGivenUnlessFullAndNobodyIsListedTwice) {
    RoomTeamListProp list{{"1"}, {"2"}};
    EXPECT_EQ(TeamPlacement::AddPlayer(list, "3", 4, TeamsName::B), TeamsName::B);
    // B already holds "2" and "3", half of the four seats. The request is refused rather than
    // diverted to A, which still has a free seat.
    EXPECT_EQ(TeamPlacement::AddPlayer(list, "4", 4, TeamsName::B), std::nullopt);
    EXPECT_EQ(TeamPlacement::AddPlayer(list, "1", 4, TeamsName::B), TeamsName::A) << "already in team A";
    EXPECT_EQ(list.TotalPlayers(), 3);
    // A has room here, so the empty result comes from asking for None and not from a full room.
    EXPECT_EQ(TeamPlacement::AddPlayer(list, "5", 4, TeamsName::None), std::nullopt);
    EXPECT_EQ(TeamPlacement::TeamOf(list, "3"), TeamsName::B);
    EXPECT_EQ(TeamPlacement::TeamOf(list, "9"), std::nullopt);
}

}  // namespace
}  // namespace ZQ::Lobby
