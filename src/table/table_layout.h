// Where everything sits on the table, in design units of the table's board, and the sizes of the
// card pictures. The board has two shapes: the portrait column of a phone held upright (1080 x
// 1920, the 9:16 design) and the landscape table of a wider window (2560 x 1920), where the seats
// sit round the whole table and the local hand and buttons run along the bottom. The table cards
// gather round the table's middle, one on the side of each seat that played them, and the panels
// sit outside them.
#pragma once

#include <string>

#include "platform/geometry.h"

namespace ZQ::Table {

enum class GamePlayerWidgetsPosition { Bottom = 0, Top = 1, Left = 2, Right = 3 };

namespace Layout {
using Platform::Vec2;

constexpr float DESIGN_WIDTH = 1080, DESIGN_HEIGHT = 1920;
constexpr float DESIGN_ASPECT = 0.5625f;  // 9:16
constexpr float LANDSCAPE_WIDTH = 2560;   // 4:3 at the design's height
// A window this much wider than tall or more gets the landscape table.
constexpr float LANDSCAPE_FROM = 1.2f;

enum class TableShape { Portrait, Landscape };
TableShape ShapeOf(float screenWidth, float screenHeight);
Vec2 DesignSize(TableShape shape);
constexpr Vec2 LOCAL_CARD{250, 350};
constexpr Vec2 OTHER_CARD{58, 81};
constexpr Vec2 TABLE_CARD{170, 238};
constexpr Vec2 DECK_CARD{130, 182};
// The hand-of-eleven group: the team's cards face up, large enough to read at a glance.
constexpr Vec2 HAND11_CARD{170, 238};
constexpr Vec2 HAND11_CARD_SIX{135, 189};
constexpr Vec2 TABLE_CENTER{540, 890};
// The deck sits in the top band's left corner, under the score panel and clear of every seat and
// table card at every table size, so the vira peeking out on its left is never covered; the
// manilha of the turn is named under it.
constexpr Vec2 DECK_POSITION{250, 395};
constexpr Vec2 MANILHA_MARK{185, 516};
constexpr float BUBBLE_MAX_WIDTH = 270;
constexpr Vec2 LOGO_POSITION{540, 1140};
constexpr Vec2 AVATAR{150, 150};
constexpr Vec2 OTHER_PANEL{230, 250};
constexpr Vec2 LOCAL_PANEL{230, 250};
constexpr float LOCAL_HAND_X = 610;
constexpr float LOCAL_HAND_Y = 1650;
constexpr float LOCAL_SLOT_SPACING = 265;
constexpr float OTHER_SLOT_SPACING = 40;
constexpr float BUTTON_ROW_Y = 1380;
constexpr float PROMPT_Y = 1282;
constexpr float PROMPT_WIDTH = 680;
constexpr Vec2 BUTTON{228, 110};
constexpr float BUTTON_SPACING = 250;
constexpr float HAND_RISE = 40;
constexpr float VIRA_START_X = -65;  // the vira under the deck, already a little out
constexpr float VIRA_SHIFT = 50;     // how far it slides out from there
constexpr float SCORE_PANEL_HEIGHT = 210;

// Where a seat shows its team's cards in a hand of eleven: the group's centre, the card size and
// the step from one card to the next (less than a card: a fan whose corners all show).
struct CardGroupPlace {
    Vec2 center;
    Vec2 card = HAND11_CARD;
    float step = HAND11_CARD.x + 8;
};

// Where a seat's answer bubble sits, from its panel's centre, and the widest it may grow there.
struct BubblePlace {
    Vec2 offset;
    float maxWidth = BUBBLE_MAX_WIDTH;
};

// One seat's place: its panel's centre, the side its widgets open to, its table card's centre, its
// hand-of-eleven group and its answer bubble (placed clear of every table card and hand), and the
// centre of its hand. The panel and hand are in the band of the seat's side of the board (the
// bottom, top, left or right one); the table card and the group are in the middle band.
struct SeatPlace {
    Vec2 panel;
    GamePlayerWidgetsPosition direction;
    Vec2 tableCard;
    CardGroupPlace group;
    BubblePlace bubble;
    Vec2 hand;
};

// Where the table's own pieces sit on a board of one shape, each in its band: the deck (with the
// vira and the manilha's name under it) and the online signals button in the top band, the
// table's middle (ties and notices) and the form's logo in the middle band, the buttons' row and
// the line over it in the bottom band, and the help and menu buttons in the bottom right corner.
struct TablePlaces {
    Vec2 centre;
    Vec2 deck;
    Vec2 manilhaMark;
    Vec2 logo;
    Vec2 buttonRow;
    Vec2 prompt;
    Vec2 help;
    Vec2 menu;
    Vec2 signals;
};
const TablePlaces& Places(TableShape shape);

// The place of panel k of a table of `seats`; false for a table size with no layout.
bool Place(int seats, int k, SeatPlace& out, TableShape shape = TableShape::Portrait);
// The uniform scale of the seat panels on a screen of that shape: narrower than 9:16 shrinks them.
float PanelScale(float screenWidth, float screenHeight);
// The scale of the whole board on a screen of that size in canvas units: the design of the
// screen's shape always fits (only a screen narrower or lower than it shrinks it).
float BoardScale(float screenWidth, float screenHeight);
// "#RRGGBB" (or "RRGGBB") to a colour; grey when it cannot be read.
Platform::Color ParseColor(const std::string& text);
// The colour with each channel lowered by `amount` (0..1), clamped at 0.
Platform::Color Darker(Platform::Color c, float amount);
}  // namespace Layout

}  // namespace ZQ::Table
