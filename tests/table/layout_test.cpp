// Where the seats sit: the containers and sides of 2, 4 and 6 seats, the panel scale on narrow
// screens, and that no two things of the table overlap at any table size.
#include "table/table_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/ui_game.h"
#include "table/ui_game_player_response.h"
#include "table/ui_game_player_spawner.h"
#include "placed_rects.h"

namespace ZQ::Table {
namespace {

using P = GamePlayerWidgetsPosition;
using Platform::Rect;
using Platform::Vec2;

TEST(TableLayout, SeatsGoRoundFromTheBottomToTheRightTheTopAndTheLeft) {
    struct Case {
        int seats;
        // Indexed by panel number, starting with the bottom panel, so the list needs one entry per
        // seat.
        std::vector<P> sides;
    };
    const Case cases[] = {
        {2, {P::Bottom, P::Top}},
        {4, {P::Bottom, P::Right, P::Top, P::Left}},
        {6, {P::Bottom, P::Right, P::Right, P::Top, P::Left, P::Left}},
    };
    for (const Case& c : cases) {
        for (int k = 0; k < c.seats; ++k) {
            Layout::SeatPlace place;
            // An assertion rather than an expectation, so a refused place ends the test before its
            // direction is read.
            ASSERT_TRUE(Layout::Place(c.seats, k, place)) << c.seats << " seats, panel " << k;
            EXPECT_EQ(place.direction, c.sides[k]) << c.seats << " seats, panel " << k;
        }
        Layout::SeatPlace none;
        // Panel numbers run from 0 to seats - 1, so the seat count itself is the first one
        // refused.
        EXPECT_FALSE(Layout::Place(c.seats, c.seats, none));
    }
    Layout::SeatPlace none;
    // Seat counts outside the table above are refused even for panel 0.
    EXPECT_FALSE(Layout::Place(3, 0, none));
    EXPECT_FALSE(Layout::Place(8, 0, none));
}

TEST(TableLayout, NarrowScreensShrinkThePanelsAndWiderOnesKeepThem) {
    // The scale is the screen's width / height over 0.5625, capped at 1: 500 / 1000 gives 0.5 /
    // 0.5625, about 0.889, while 1440 / 1920 = 0.75 is wider than the reference and stays at 1.
    EXPECT_NEAR(Layout::PanelScale(500, 1000), 0.5f / 0.5625f, 1e-4f);
    EXPECT_FLOAT_EQ(Layout::PanelScale(1080, 1920), 1.0f);
    EXPECT_FLOAT_EQ(Layout::PanelScale(1440, 1920), 1.0f);
}

TEST(TableLayout, TheDealGoesRoundFromTheSeatThatStarts) {
    // Takes the starting seat, then the seat count; seats count up and wrap to 0, so 2 of 4 gives
    // 2, 3, then 0, 1.
    EXPECT_EQ(UIGame::DealOrder(2, 4), (std::vector<int>{2, 3, 0, 1}));
    EXPECT_EQ(UIGame::DealOrder(0, 2), (std::vector<int>{0, 1}));
    EXPECT_EQ(UIGame::DealOrder(5, 6), (std::vector<int>{5, 0, 1, 2, 3, 4}));
}

Rect Around(Vec2 centre, Vec2 size) { return {centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y}; }

// Everything that stays on the table during a turn, measured on the seat panels the spawner builds
// (hands at rest and risen, answer bubbles, table spots), with the deck, the buttons and the score
// panel where the table screen puts them.
std::vector<Placed> TableRects(int seats) {
    // The board has no parent and its pivot is at its corner, so the world bounds taken below are
    // in design units and compare directly with the Layout constants.
    Platform::UINode board("Board");
    board.pivot = {0, 0};
    board.size = {Layout::DESIGN_WIDTH, Layout::DESIGN_HEIGHT};
    auto layer = [&board](const char* name) {
        auto* n = board.Add<Platform::UINode>(name);
        n->SetAnchors({0, 0}, {1, 1});
        n->pivot = {0, 0};
        n->size = {0, 0};
        return n;
    };
    Platform::UINode *bottom = layer("Bottom"), *top = layer("Top"), *left = layer("Left"), *right = layer("Right"), *front = layer("Front");
    UIGamePlayerSpawner spawner(bottom, top, left, right, front, TableContext{});
    std::vector<Placed> rects;
    rects.push_back({"score panel", {0, 0, Layout::DESIGN_WIDTH, 16 + 250}});
    // One rectangle for both cards: with VIRA_SHIFT - VIRA_START_X = 60, the centre moves 30 left
    // and the width grows by 60, so the right edge stays at the deck's and the left edge reaches
    // 60 further.
    rects.push_back({"deck and vira", Around(Layout::DECK_POSITION + Vec2{(Layout::VIRA_START_X - Layout::VIRA_SHIFT) / 2, 0},
                                             Layout::DECK_CARD + Vec2{-(Layout::VIRA_START_X - Layout::VIRA_SHIFT), 0})});
    rects.push_back({"buttons", Around({Layout::DESIGN_WIDTH / 2, Layout::BUTTON_ROW_Y}, {4 * Layout::BUTTON_SPACING, Layout::BUTTON.y})});
    rects.push_back({"prompt", Around({Layout::DESIGN_WIDTH / 2, Layout::PROMPT_Y}, {Layout::PROMPT_WIDTH, 64})});
    for (int k = 0; k < seats; ++k) {
        // The spawner is not told the panel number, so panels must be created in order from 0 for
        // k to label the right seat; only the first is the local player's.
        UIGamePlayer* p = spawner.CreatePlayer(seats, k == 0, false);
        const std::string seat = "seat " + std::to_string(k);
        rects.push_back({seat + " panel", p->Background()->WorldBounds(), k});
        rects.push_back({seat + " bubble", p->Response()->WorldBounds(), k});
        rects.push_back({seat + " table card", p->TableCard()->WorldBounds(), k});
        Rect hand = p->CardsController().CardsPlayerContainer()->WorldBounds();
        // Y grows downwards: the top edge goes up by the rise and the height grows as much, so the
        // bottom edge stays and both the resting and risen cards are covered.
        if (k == 0) hand = {hand.x, hand.y - Layout::HAND_RISE, hand.w, hand.h + Layout::HAND_RISE};
        rects.push_back({seat + " hand", hand, k});
    }
    return rects;
}

TEST(TableLayout, NothingOnTheTableOverlapsAtAnyTableSize) {
    for (int seats : {2, 4, 6}) {
        const auto rects = TableRects(seats);
        // Starting j after i tests each pair once and never a rectangle against itself.
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const Rect& r = rects[i].rect;
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= Layout::DESIGN_WIDTH && r.y + r.h <= Layout::DESIGN_HEIGHT)
                << seats << " seats: " << rects[i].what << " leaves the screen";
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                // A seat's bubble sits on its own panel's corner, like a speech balloon.
                const bool ownBubble = rects[i].seat >= 0 && rects[i].seat == rects[j].seat &&
                                       (rects[i].what.ends_with("bubble") || rects[j].what.ends_with("bubble")) &&
                                       (rects[i].what.ends_with("panel") || rects[j].what.ends_with("panel"));
                // Only a bubble with its own panel is let through; the same bubble must still
                // clear its seat's hand and table card, and everything of the other seats.
                if (ownBubble) continue;
                EXPECT_FALSE(Overlap(r, rects[j].rect)) << seats << " seats: " << rects[i].what << " overlaps " << rects[j].what;
            }
        }
    }
}

TEST(TableLayout, TeamColoursAreReadAndDarkened) {
    EXPECT_EQ(Layout::ParseColor("#1e88e5"), Platform::Color::Rgb(0x1e88e5));
    EXPECT_EQ(Layout::ParseColor("e53935"), Platform::Color::Rgb(0xe53935));
    // Text that is not a hex colour falls back to mid grey instead of failing.
    EXPECT_EQ(Layout::ParseColor("red"), Platform::Color::Rgb(0x808080));
    // Darkening subtracts 0.15 * 255 = 38.25 from each of red, green and blue, drops the fraction
    // and stops at 0: 64 becomes 25, 255 becomes 216, 16 becomes 0. Alpha is kept.
    EXPECT_EQ(Layout::Darker(Platform::Color::Rgb(0x40ff10), 0.15f), (Platform::Color{25, 216, 0, 255}));
}

}  // namespace
}  // namespace ZQ::Table
