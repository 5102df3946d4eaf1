// The table on every window shape from 21:9 landscape to 21:9 portrait, at 2, 4 and 6 seats: the
// real table screen is built on the canvas of a window of that shape, and nothing it shows during a
// turn (score panel, seat panels with their names and bubbles, hands, table spots, the deck with
// the vira and the manilha's name, the buttons, the prompt, the corner buttons) leaves the window
// or covers another; in particular the score panel never covers the seat across the table. On a
// landscape window the seats sit round the whole table and the hand and buttons along the bottom.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/key_value_store.h"
#include "game/game_controller.h"
#include "platform/app.h"
#include "table/table_layout.h"
#include "table/table_space.h"
#include "table/ui_game.h"
#include "table/ui_game_hint_popup.h"
#include "table/ui_game_info.h"
#include "table/ui_game_player_response.h"
#include "placed_rects.h"
#include "table_test_fixture.h"

namespace ZQ::Table {
namespace {

using Platform::Rect;
using Platform::Vec2;

// A rectangle of a node's own space carried to the canvas.
Rect OnCanvas(const Platform::UINode& node, Rect local) {
    const Platform::Transform m = node.WorldTransform();
    const Vec2 a = m.Apply({local.x, local.y}), b = m.Apply({local.x + local.w, local.y + local.h});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

class TableShapesTest : public Testing::TableTest {
protected:
    UIGame* Build(int seats, Vec2 canvas) {
        GameSetup::RegisterSettings(seats, 3, DeckType::Clean, IronHandType::Visible, TableType::Classic, false);
        Core::KeyValueStore::Main().SetInt(UIGameHintPopup::KEY_HINT_SHOW, 1);
        controller = std::make_unique<GameController>();
        root.size = canvas;
        root.pivot = {0, 0};
        auto* game = root.Add<UIGame>(*controller);
        game->screenSize = [canvas] { return canvas; };
        game->visible = false;
        game->SetActive(true);
        Advance(0.1f);
        return game;
    }
    void TearDown() override {
        controller.reset();
        TableTest::TearDown();
    }

    // Everything that stays on the table during a turn, on the canvas.
    static std::vector<Placed> TableRects(UIGame& game) {
        std::vector<Placed> rects;
        rects.push_back({"score panel", game.GetUIGameInfo()->WorldBounds()});
        game.CardVira()->ShowCard(Card("5", u'H'), true);
        rects.push_back({"deck", game.Deck()->WorldBounds()});
        rects.push_back({"vira", game.CardVira()->Picture()->WorldBounds()});
        rects.push_back({"manilha mark", game.ManilhaMark()->WorldBounds()});
        UIGamePlayerButton* buttons = game.UIPlayerButton();
        rects.push_back({"buttons", ButtonRow(*buttons)});
        rects.push_back({"prompt", buttons->Prompt()->WorldBounds()});
        rects.push_back({"help button", game.Find("HelpButton")->WorldBounds()});
        rects.push_back({"menu button", game.Find("MenuButton")->WorldBounds()});
        for (UIGamePlayer* p : game.Panels()) {
            const int k = p->ID();
            const std::string seat = "seat " + std::to_string(k);
            rects.push_back({seat + " panel", p->Background()->WorldBounds(), k});
            // The widest answer bubble its place allows.
            const Rect bubble = p->Response()->LocalRect();
            const float width = p->Response()->MaxWidth();
            rects.push_back({seat + " bubble", OnCanvas(*p->Response(), {-width / 2, bubble.y, width, bubble.h}), k});
            rects.push_back({seat + " table card", p->TableCard()->WorldBounds(), k});
            Rect hand = p->CardsController().CardsPlayerContainer()->WorldBounds();
            if (p->IsHuman()) {
                const float rise = Layout::HAND_RISE * CanvasScale(*p->CardsController().CardsPlayerContainer());
                hand = {hand.x, hand.y - rise, hand.w, hand.h + rise};
            }
            rects.push_back({seat + " hand", hand, k});
        }
        return rects;
    }

    // The widest the buttons' row grows: three buttons (accept, raise, decline) and their gaps.
    static Rect ButtonRow(const UIGamePlayerButton& buttons) {
        return OnCanvas(buttons, {-1.5f * Layout::BUTTON_SPACING, -Layout::BUTTON.y / 2, 3 * Layout::BUTTON_SPACING, Layout::BUTTON.y});
    }

    std::unique_ptr<GameController> controller;
};

struct Shape {
    const char* name;
    Vec2 canvas;  // the canvas of a window of that shape
};
const Shape SHAPES[] = {
    {"21:9 landscape", Platform::App::CanvasFor(21, 9)},    {"16:9 landscape", Platform::App::CanvasFor(16, 9)},
    {"4:3 landscape", Platform::App::CanvasFor(4, 3)},      {"3:4 portrait", Platform::App::CanvasFor(3, 4)},
    {"9:16 portrait", Platform::App::CanvasFor(9, 16)},     {"9:19.5 portrait", Platform::App::CanvasFor(9, 19.5f)},
    {"9:21 portrait", Platform::App::CanvasFor(9, 21)},
};

TEST_F(TableShapesTest, NothingLeavesTheWindowOrCoversAnotherOnAnyShapeAtAnyTableSize) {
    for (const Shape& shape : SHAPES) {
        for (int seats : {2, 4, 6}) {
            SCOPED_TRACE(testing::Message() << shape.name << ", " << seats << " seats");
            UIGame* game = Build(seats, shape.canvas);
            const auto rects = TableRects(*game);
            for (std::size_t i = 0; i < rects.size(); ++i) {
                const Rect& r = rects[i].rect;
                EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.w <= shape.canvas.x + 0.5f && r.y + r.h <= shape.canvas.y + 0.5f)
                    << rects[i].what << " leaves the window";
                for (std::size_t j = i + 1; j < rects.size(); ++j) {
                    // A seat's bubble sits on its own panel's corner, like a speech balloon.
                    const bool ownBubble = rects[i].seat >= 0 && rects[i].seat == rects[j].seat &&
                                           (rects[i].what.ends_with("bubble") || rects[j].what.ends_with("bubble")) &&
                                           (rects[i].what.ends_with("panel") || rects[j].what.ends_with("panel"));
                    // The vira peeks out from under the deck.
                    const bool viraUnderDeck = rects[i].what == "deck" && rects[j].what == "vira";
                    if (ownBubble || viraUnderDeck) continue;
                    EXPECT_FALSE(Overlap(r, rects[j].rect)) << rects[i].what << " covers " << rects[j].what;
                }
            }
            controller.reset();
            root.RemoveChild(game);
        }
    }
}

// In a hand of eleven the local team's cards show face up in groups, one per seat of the team: they
// stay clear of each other, of every seat panel and of the buttons and prompt that ask the question.
TEST_F(TableShapesTest, TheHandOfElevenGroupsStayClear) {
    for (const Vec2 canvas : {Vec2{1080, 1920}, Platform::App::CanvasFor(16, 9)})
    for (int seats : {2, 4, 6}) {
        SCOPED_TRACE(testing::Message() << seats << " seats, " << canvas.x << " wide");
        UIGame* game = Build(seats, canvas);
        Platform::UINode* front = game->Find("MiddleZone/Front");
        ASSERT_NE(front, nullptr);
        std::vector<Placed> groups;
        for (int k = 0; k < seats; k += 2) {
            Layout::SeatPlace place;
            ASSERT_TRUE(Layout::Place(seats, k, place, Layout::ShapeOf(canvas.x, canvas.y)));
            const Layout::CardGroupPlace& g = place.group;
            const float width = g.card.x + 2 * g.step;
            groups.push_back({"group of seat " + std::to_string(k),
                              OnCanvas(*front, {g.center.x - width / 2, g.center.y - g.card.y / 2, width, g.card.y}), k});
            EXPECT_GE(g.card.x, Layout::HAND11_CARD_SIX.x) << "cards large enough to read";
        }
        std::vector<Placed> others;
        for (UIGamePlayer* p : game->Panels()) others.push_back({"seat " + std::to_string(p->ID()) + " panel", p->Background()->WorldBounds()});
        UIGamePlayerButton* buttons = game->UIPlayerButton();
        others.push_back({"buttons", ButtonRow(*buttons)});
        others.push_back({"prompt", buttons->Prompt()->WorldBounds()});
        for (std::size_t i = 0; i < groups.size(); ++i) {
            for (std::size_t j = i + 1; j < groups.size(); ++j)
                EXPECT_FALSE(Overlap(groups[i].rect, groups[j].rect)) << groups[i].what << " covers " << groups[j].what;
            for (const Placed& o : others) EXPECT_FALSE(Overlap(groups[i].rect, o.rect)) << groups[i].what << " covers " << o.what;
        }
        controller.reset();
        root.RemoveChild(game);
    }
}

// On every shape, at four seats: the score panel stays across the top at its own height with the
// seat across the table fully under it, and the board fits once: the seat panels are drawn at the
// board's scale (never shrunk twice).
TEST_F(TableShapesTest, TheScorePanelKeepsClearOfTheSeatAcrossAndPanelsShrinkOnce) {
    for (const Shape& shape : SHAPES) {
        SCOPED_TRACE(shape.name);
        UIGame* game = Build(4, shape.canvas);
        const Rect panel = game->GetUIGameInfo()->WorldBounds();
        const Rect partner = game->PanelOf(2)->Background()->WorldBounds();
        EXPECT_NEAR(panel.h, UIGameInfo::PREFERRED_HEIGHT * Layout::BoardScale(shape.canvas.x, shape.canvas.y), 0.5f);
        EXPECT_LE(panel.y + panel.h, partner.y);
        EXPECT_NEAR(CanvasScale(*game->PanelOf(1)->Panel()), Layout::BoardScale(shape.canvas.x, shape.canvas.y), 1e-3f);
        controller.reset();
        root.RemoveChild(game);
    }
}

// On a landscape window the table is laid out across it, not as the portrait column in its middle:
// the side seats sit at the window's left and right edges, the seat across under the score panel,
// the table cards round the window's middle, and the local hand with the buttons beside it along
// the bottom, all within the window's bottom quarter.
TEST_F(TableShapesTest, ALandscapeWindowSeatsEveryoneRoundTheWholeTable) {
    for (const Vec2 canvas : {Platform::App::CanvasFor(4, 3), Platform::App::CanvasFor(16, 9), Platform::App::CanvasFor(21, 9)})
    for (int seats : {4, 6}) {
        SCOPED_TRACE(testing::Message() << seats << " seats, " << canvas.x << " wide");
        UIGame* game = Build(seats, canvas);
        auto centreX = [](const Rect& r) { return r.x + r.w / 2; };
        for (UIGamePlayer* p : game->Panels()) {
            const Rect panel = p->Background()->WorldBounds();
            const Rect spot = p->TableCard()->WorldBounds();
            switch (p->Place().direction) {
                case GamePlayerWidgetsPosition::Left: EXPECT_LT(centreX(panel), canvas.x * 0.2f) << "seat " << p->ID(); break;
                case GamePlayerWidgetsPosition::Right: EXPECT_GT(centreX(panel), canvas.x * 0.8f) << "seat " << p->ID(); break;
                default: EXPECT_NEAR(centreX(panel), canvas.x / 2, canvas.x * 0.25f) << "seat " << p->ID(); break;
            }
            EXPECT_NEAR(centreX(spot), canvas.x / 2, canvas.x * 0.15f) << "seat " << p->ID() << "'s card lies in the middle";
        }
        const Rect hand = game->PanelOf(0)->CardsController().CardsPlayerContainer()->WorldBounds();
        const Rect row = ButtonRow(*game->UIPlayerButton());
        EXPECT_GT(hand.y, canvas.y * 0.75f) << "the hand along the bottom";
        EXPECT_GT(row.y, canvas.y * 0.75f) << "the buttons along the bottom";
        EXPECT_GE(row.x, hand.x + hand.w) << "the buttons beside the hand";
        controller.reset();
        root.RemoveChild(game);
    }
}

}  // namespace
}  // namespace ZQ::Table
