// Where everything sits on the table, in canvas units of a 9:16 portrait screen (1080 x 1920; the
// canvas is always 1920 high and narrower windows shrink the panels), and the sizes of the card
// pictures. The table's centre holds the deck with the vira; the table cards sit round it, one per
// side of the seat that played them, and the panels sit outside them.
#pragma once

#include <string>

#include "platform/geometry.h"

namespace ZQ::Table {

enum class GamePlayerWidgetsPosition { Bottom = 0, Top = 1, Left = 2, Right = 3 };

namespace Layout {
using Platform::Vec2;

constexpr float DESIGN_WIDTH = 1080, DESIGN_HEIGHT = 1920;
constexpr float DESIGN_ASPECT = 0.5625f;  // 9:16
constexpr Vec2 LOCAL_CARD{250, 350};
constexpr Vec2 OTHER_CARD{58, 81};
constexpr Vec2 TABLE_CARD{170, 238};
constexpr Vec2 DECK_CARD{130, 182};
constexpr Vec2 HAND11_CARD{80, 112};
constexpr Vec2 TABLE_CENTER{540, 890};
// Right of centre, so the vira peeking out on its left stays clear of the left table cards.
constexpr Vec2 DECK_POSITION{590, 890};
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

// One seat's place: its panel's centre, the side its widgets open to, and its table card's centre.
struct SeatPlace {
    Vec2 panel;
    GamePlayerWidgetsPosition direction;
    Vec2 tableCard;
};

// The place of panel k of a table of `seats`; false for a table size with no layout.
bool Place(int seats, int k, SeatPlace& out);
// The uniform scale of the seat panels on a screen of that shape: narrower than 9:16 shrinks them.
float PanelScale(float screenWidth, float screenHeight);
// "#RRGGBB" (or "RRGGBB") to a colour; grey when it cannot be read.
Platform::Color ParseColor(const std::string& text);
// The colour with each channel lowered by `amount` (0..1), clamped at 0.
Platform::Color Darker(Platform::Color c, float amount);
}  // namespace Layout

}  // namespace ZQ::Table
