// The lobby's room list without its views: the filters as a table of cases, then the rows the list
// keeps (pages of three, show more, the public/private switch, locked rooms last, rooms leaving).
#include <gtest/gtest.h>

#include "lobby/lobby_rooms_model.h"

namespace ZQ::Lobby {
namespace {

using Norvane::Multiplayer::RoomInfo;

// Builds a room record with one player in it. Tests pass only the values they vary, by position:
// seats, sets, deck, lock, password. A null lock leaves "Is_Locked" out of the properties, which
// is a different case from storing 0.
RoomInfo Room(const std::string& name, int seats = 4, int sets = 3, int deck = 1, std::optional<int> locked = 0,
              const std::string& password = "") {
    RoomInfo r;
    r.Name = name;
    r.MaxPlayers = seats;
    r.PlayerCount = 1;
    r.CustomProperties = {{"Set_Count", sets}, {"Deck_Type", deck}, {"Password", password}};
    if (locked) r.CustomProperties["Is_Locked"] = *locked;
    return r;
}

// One row of the table. In `filters` the order is seats, sets, deck, lock; {} leaves a criterion
// unset so it rejects nothing, while V{} sets it to an empty list of accepted values.
struct FilterCase {
    const char* what;
    RoomInfo room;
    std::string text;
    LobbyRoomFilters filters;
    bool hidden;
};

TEST(RoomFilters, EachCriterionHidesOnlyWhatItRejects) {
    using V = std::vector<int>;
    // A set criterion hides a room whose value is not in its list: 6 seats against {2, 4} is
    // hidden, 4 seats is kept. A room with no lock state passes even when only locked rooms are
    // accepted.
    const FilterCase cases[] = {
        {"no filter, no text", Room("Mesa do Zé"), "", {}, false},
        {"text anywhere, case ignored", Room("Mesa do Zé"), "MESA", {}, false},
        {"text in the middle", Room("Mesa do Zé"), "sa d", {}, false},
        {"text not in the name", Room("Mesa do Zé"), "truco", {}, true},
        {"seats accepted", Room("sala", 4), "", {V{2, 4}, {}, {}, {}}, false},
        {"seats rejected", Room("sala", 6), "", {V{2, 4}, {}, {}, {}}, true},
        {"no seat toggle on", Room("sala", 2), "", {V{}, {}, {}, {}}, true},
        {"sets rejected", Room("sala", 4, 5), "", {{}, V{1, 3}, {}, {}}, true},
        {"sets accepted", Room("sala", 4, 1), "", {{}, V{1, 3}, {}, {}}, false},
        {"deck rejected", Room("sala", 4, 3, 0), "", {{}, {}, V{1}, {}}, true},
        {"deck accepted", Room("sala", 4, 3, 1), "", {{}, {}, V{0, 1}, {}}, false},
        {"locked rejected", Room("sala", 4, 3, 1, 1), "", {{}, {}, {}, V{0}}, true},
        {"unlocked accepted", Room("sala", 4, 3, 1, 0), "", {{}, {}, {}, V{0}}, false},
        {"no lock state passes", Room("sala", 4, 3, 1, std::nullopt), "", {{}, {}, {}, V{1}}, false},
        {"all four accept", Room("sala", 2, 1, 0, 0), "SAL", {V{2}, V{1}, V{0}, V{0, 1}}, false},
    };
    for (const auto& c : cases) {
        // Each case runs through the check on one room and through the filter on a list of one, so
        // the two cannot drift apart. A hidden room must leave 0 entries, a kept one 1.
        EXPECT_EQ(LobbyRoomsModel::RoomIsFiltered(c.room, c.text, c.filters), c.hidden) << c.what;
        auto kept = LobbyRoomsModel::FilterRooms(c.text, {c.room}, c.filters);
        EXPECT_EQ(kept.size(), c.hidden ? 0u : 1u) << c.what;
    }
}

TEST(RoomFilters, AnEmptyTextKeepsTheListAsItIs) {
    std::vector<RoomInfo> rooms{Room("b"), Room("a"), Room("c")};
    auto kept = LobbyRoomsModel::FilterRoomsByText("", rooms);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].Name, "b");
    // The capital "A" finds just "a" among the three names, since case is ignored here too.
    EXPECT_EQ(LobbyRoomsModel::FilterRoomsByText("A", rooms).size(), 1u);
}

// Holds a model and the room map fed to it. A test changes the map with Add, or by hand, and
// nothing reaches the model until Deliver; after a change of search, switch or filters the tests
// call RefreshLobby(true) before looking at the rows.
class RoomListTest : public ::testing::Test {
protected:
    // Three rows to a page, so a fourth room is enough to test what falls off the end.
    LobbyRoomsModel list{3};
    RoomMap rooms;
    // As the lobby's cache keeps them: each room numbered when first listed.
    void Add(const RoomInfo& r) {
        // The number is read before the assignment below replaces the whole record. A name already
        // in the map keeps its number; a new one takes the next, starting at 1.
        const auto known = rooms.find(r.Name);
        const std::uint64_t order = known != rooms.end() ? known->second.ListedOrder : ++listed;
        rooms[r.Name] = r;
        rooms[r.Name].ListedOrder = order;
    }
    std::uint64_t listed = 0;
    // Hands over the whole map rather than the changes, so a room absent from it counts as gone.
    void Deliver() { list.HandleUpdateRoomsList(rooms); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& row : list.Rows()) names.push_back(row.RoomName);
        return names;
    }
};

// With ten rooms the cap goes from 3 to 6, and four rooms are still left for "show more". Every
// name contains "sala", so the drop back to three rows comes from the cap being reset and not from
// the search.
TEST_F(RoomListTest, TenRoomsShowThreeThenSixAndASearchGoesBackToThree) {
    for (int i = 0; i < 10; ++i) Add(Room("sala " + std::to_string(i)));
    Deliver();
    EXPECT_EQ(list.Rows().size(), 3u);
    EXPECT_TRUE(list.ShowMoreVisible());
    list.ShowMore();
    EXPECT_EQ(list.Rows().size(), 6u);
    EXPECT_TRUE(list.ShowMoreVisible());
    list.SetSearchText("sala");
    list.RefreshLobby(true);
    EXPECT_EQ(list.Rows().size(), 3u);
    EXPECT_EQ(list.Cap(), 3);
    // Just one name matches, which fits in a page, so there is nothing more to show.
    list.SetSearchText("sala 7");
    list.RefreshLobby(true);
    EXPECT_EQ(Names(), std::vector<std::string>{"sala 7"});
    EXPECT_FALSE(list.ShowMoreVisible());
}

// Built afresh, the list shows the newest rooms first, whatever their names.
TEST_F(RoomListTest, AFreshListShowsTheNewestRoomsFirst) {
    // The rooms are numbered 1 to 4 in this order. Newest first gives 4, 3, 2 on the first page,
    // and "mesa do ze" (1) appears only after "show more".
    for (const char* name : {"mesa do ze", "bar da esquina", "zona sul", "amigos"}) Add(Room(name));
    Deliver();
    EXPECT_EQ(Names(), (std::vector<std::string>{"amigos", "zona sul", "bar da esquina"}));
    list.ShowMore();
    EXPECT_EQ(Names(), (std::vector<std::string>{"amigos", "zona sul", "bar da esquina", "mesa do ze"}));
    // All four names contain an "a", so the search removes none. The rebuilt list is again the
    // three newest.
    list.SetSearchText("a");
    list.RefreshLobby(true);
    EXPECT_EQ(Names(), (std::vector<std::string>{"amigos", "zona sul", "bar da esquina"}));
}

TEST_F(RoomListTest, TheCacheIsShownInReverseAndNewRoomsJoinTheEndOfTheUnlockedBlock) {
    Add(Room("aaaaa"));
    Add(Room("bbbbb"));
    Deliver();
    EXPECT_EQ(Names(), (std::vector<std::string>{"bbbbb", "aaaaa"}));
    // The locked room has the highest number yet goes last: the lock outranks the order of
    // listing.
    Add(Room("zzzzz", 4, 3, 1, 1));
    Deliver();
    EXPECT_EQ(Names(), (std::vector<std::string>{"bbbbb", "aaaaa", "zzzzz"}));
    // Three rows already fill the first page, so the cap is raised to 6 to make space for a
    // fourth. "ccccc" then goes below the unlocked rows already shown instead of to the top, where
    // a fresh list would put it.
    list.ShowMore();
    Add(Room("ccccc"));
    Deliver();
    EXPECT_EQ(Names(), (std::vector<std::string>{"bbbbb", "aaaaa", "ccccc", "zzzzz"}));
}

TEST_F(RoomListTest, ARoomThatLocksMovesLastAndComesBackToTheUnlockedBlock) {
    Add(Room("aaaaa"));
    Add(Room("bbbbb"));
    Add(Room("ccccc"));
    Deliver();
    ASSERT_EQ(Names(), (std::vector<std::string>{"ccccc", "bbbbb", "aaaaa"}));
    rooms["ccccc"].CustomProperties["Is_Locked"] = 1;
    Deliver();
    EXPECT_EQ(Names(), (std::vector<std::string>{"bbbbb", "aaaaa", "ccccc"}));
    EXPECT_TRUE(list.Find("ccccc")->isLocked);
    // Unlocking does not give the room its old first place back; it joins the end of the unlocked
    // block. With no other locked row that looks the same as before, so isLocked is what tells the
    // two states apart.
    rooms["ccccc"].CustomProperties["Is_Locked"] = 0;
    rooms["ccccc"].PlayerCount = 3;
    Deliver();
    EXPECT_EQ(Names(), (std::vector<std::string>{"bbbbb", "aaaaa", "ccccc"}));
    EXPECT_FALSE(list.Find("ccccc")->isLocked);
    EXPECT_EQ(list.Find("ccccc")->Players, 3) << "a row always holds the room's latest record";
}

TEST_F(RoomListTest, TheSwitchShowsPublicOrPrivateRoomsNeverBoth) {
    Add(Room("publica"));
    // The non-empty password is what makes this room private; the helper's default is an empty
    // one.
    Add(Room("privada", 4, 3, 1, 0, "*****"));
    Deliver();
    EXPECT_EQ(Names(), std::vector<std::string>{"publica"});
    list.SetPublic(false);
    list.RefreshLobby(true);
    EXPECT_EQ(Names(), std::vector<std::string>{"privada"});
    EXPECT_EQ(list.Rows()[0].privacy, RoomConfig::Privacy::Private);
}

TEST_F(RoomListTest, ARoomThatLeavesTheListLosesItsRowAndThePlaceholderShowsWhenNoneRemain) {
    Add(Room("unica"));
    Deliver();
    EXPECT_FALSE(list.PlaceholderVisible());
    // Delivering an empty map takes away the last row, which brings the placeholder back.
    rooms.clear();
    Deliver();
    EXPECT_TRUE(list.Rows().empty());
    EXPECT_TRUE(list.PlaceholderVisible());
}

TEST_F(RoomListTest, FiltersWithNoSeatToggleHideEveryRoomAndRoomsWithoutSettingsAreNeverShown) {
    Add(Room("sala1"));
    // Made without the helper, so it has no custom properties at all. It must stay out of the list
    // even while no filter is set.
    RoomInfo bare;
    bare.Name = "bare room";
    bare.MaxPlayers = 2;
    rooms[bare.Name] = bare;
    Deliver();
    EXPECT_EQ(Names(), std::vector<std::string>{"sala1"});
    // An empty list of seats accepts no room, unlike the unset criteria beside it.
    list.SetFilters({std::vector<int>{}, {}, {}, {}});
    list.RefreshLobby(true);
    EXPECT_TRUE(list.Rows().empty());
}

TEST_F(RoomListTest, LockedRowsMakeWayForNewUnlockedRoomsOnAFullPage) {
    Add(Room("aaaaa"));
    Add(Room("bbbbb", 4, 3, 1, 1));
    Add(Room("ccccc", 4, 3, 1, 1));
    Deliver();
    // Locked rooms also go newest first among themselves: "ccccc" (3) is above "bbbbb" (2).
    ASSERT_EQ(Names(), (std::vector<std::string>{"aaaaa", "ccccc", "bbbbb"}));
    // Four rooms now compete for three rows. The full order would be "aaaaa", "ddddd", "ccccc",
    // "bbbbb", so "bbbbb" is cut and "show more" has one room to offer.
    Add(Room("ddddd"));
    Deliver();
    EXPECT_EQ(Names(), (std::vector<std::string>{"aaaaa", "ddddd", "ccccc"}))
        << "the new unlocked room joins the unlocked block and the last locked row makes way";
    EXPECT_TRUE(list.ShowMoreVisible());
}

}  // namespace
}  // namespace ZQ::Lobby
