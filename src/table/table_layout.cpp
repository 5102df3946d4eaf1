#include "table/table_layout.h"

#include <algorithm>
#include <cstdlib>

namespace ZQ::Table::Layout {

namespace {
using P = GamePlayerWidgetsPosition;
// Where a seat's small hand of card backs sits, from its panel's centre: beside the top seat (low,
// under its answer bubble), under the panels on the sides.
constexpr Vec2 TOP_HAND{205, 60}, SIDE_HAND{0, 170};

constexpr SeatPlace Seat(Vec2 panel, P side, Vec2 tableCard, CardGroupPlace group, BubblePlace bubble) {
    const Vec2 hand = side == P::Top ? TOP_HAND : SIDE_HAND;
    return {panel, side, tableCard, group, bubble, {panel.x + hand.x, panel.y + hand.y}};
}
constexpr SeatPlace Local(SeatPlace seat, Vec2 hand) {
    seat.hand = hand;
    return seat;
}

// Only the local team shows its cards in a hand of eleven; the others' groups are never used but
// have a sensible place all the same.
constexpr CardGroupPlace SIDE_GROUP{{540, 890}, HAND11_CARD_SIX, HAND11_CARD_SIX.x * 0.55f};
constexpr CardGroupPlace SIX_FAN{{0, 0}, HAND11_CARD_SIX, HAND11_CARD_SIX.x * 0.55f};
constexpr CardGroupPlace At(CardGroupPlace g, Vec2 centre) {
    g.center = centre;
    return g;
}
constexpr CardGroupPlace OWN_SIX{{0, 0}, HAND11_CARD_SIX, HAND11_CARD_SIX.x + 8};
constexpr Vec2 PORTRAIT_HAND{LOCAL_HAND_X, LOCAL_HAND_Y};

// The portrait column. The local seat's bubble stands over its panel, left of the hand; the top
// seat's beside it, away from the deck; the side seats' over their panels, or, with six seats, in
// the gaps between the table cards.
constexpr BubblePlace BOTTOM_BUBBLE{{10, -190}, 216};
constexpr SeatPlace BOTTOM = Local(Seat({100, 1800}, P::Bottom, {540, 1118}, {{540, 1118}}, BOTTOM_BUBBLE), PORTRAIT_HAND);
constexpr SeatPlace TOP = Seat({540, 400}, P::Top, {540, 655}, {{540, 655}}, {{225, -75}});
constexpr SeatPlace RIGHT = Seat({955, 890}, P::Right, {735, 890}, SIDE_GROUP, {{-10, -175}});
constexpr SeatPlace LEFT = Seat({125, 890}, P::Left, {330, 890}, SIDE_GROUP, {{10, -175}});
// Six seats: two panels on each side, the first of each pair nearer the player going round. The
// local team's groups are smaller there: the partners' two fans share the table's middle row.
constexpr SeatPlace BOTTOM_SIX = Local(Seat({100, 1800}, P::Bottom, {540, 1118}, At(OWN_SIX, {540, 1118}), BOTTOM_BUBBLE), PORTRAIT_HAND);
constexpr SeatPlace RIGHT_LOW = Seat({955, 1110}, P::Right, {735, 1020}, SIDE_GROUP, {{5, -175}, 230});
constexpr SeatPlace RIGHT_HIGH = Seat({955, 670}, P::Right, {735, 760}, At(SIX_FAN, {800, 890}), {{-223, -77}, 212});
constexpr SeatPlace TOP_SIX = Seat({540, 400}, P::Top, {540, 655}, SIDE_GROUP, {{225, -75}});
constexpr SeatPlace LEFT_HIGH = Seat({125, 670}, P::Left, {330, 760}, At(SIX_FAN, {280, 890}), {{223, -77}, 212});
constexpr SeatPlace LEFT_LOW = Seat({125, 1110}, P::Left, {330, 1020}, SIDE_GROUP, {{-5, -175}, 230});

// The landscape table, 2560 wide: the side seats at the window's edges, the top one under the score
// panel, the table cards round the middle, and along the bottom the local seat, its hand and, on
// the hand's right, the buttons.
constexpr float LX = LANDSCAPE_WIDTH / 2;
constexpr float SIDE_INSET = 330;  // a side seat's panel from the window's edge, clear of the frame
constexpr Vec2 LANDSCAPE_HAND{LX, LOCAL_HAND_Y};
constexpr CardGroupPlace L_SIDE_GROUP{{LX, 890}, HAND11_CARD_SIX, HAND11_CARD_SIX.x * 0.55f};
constexpr BubblePlace L_BOTTOM_BUBBLE{{10, -190}, 216};
constexpr Vec2 L_LOCAL_PANEL{LX - 520, 1790};
constexpr SeatPlace L_BOTTOM = Local(Seat(L_LOCAL_PANEL, P::Bottom, {LX, 1118}, {{LX, 1118}}, L_BOTTOM_BUBBLE), LANDSCAPE_HAND);
constexpr SeatPlace L_TOP = Seat({LX, 400}, P::Top, {LX, 655}, {{LX, 655}}, {{225, -75}});
constexpr SeatPlace L_RIGHT = Seat({LANDSCAPE_WIDTH - SIDE_INSET, 890}, P::Right, {LX + 205, 890}, L_SIDE_GROUP, {{-10, -175}});
constexpr SeatPlace L_LEFT = Seat({SIDE_INSET, 890}, P::Left, {LX - 205, 890}, L_SIDE_GROUP, {{10, -175}});
constexpr SeatPlace L_BOTTOM_SIX = Local(Seat(L_LOCAL_PANEL, P::Bottom, {LX, 1118}, At(OWN_SIX, {LX, 1118}), L_BOTTOM_BUBBLE), LANDSCAPE_HAND);
constexpr SeatPlace L_RIGHT_LOW = Seat({LANDSCAPE_WIDTH - SIDE_INSET, 1110}, P::Right, {LX + 280, 1010}, L_SIDE_GROUP, {{-10, -175}});
constexpr SeatPlace L_RIGHT_HIGH = Seat({LANDSCAPE_WIDTH - SIDE_INSET, 640}, P::Right, {LX + 280, 760}, At(SIX_FAN, {LX + 540, 760}), {{-10, -175}});
constexpr SeatPlace L_TOP_SIX = Seat({LX, 400}, P::Top, {LX, 655}, L_SIDE_GROUP, {{225, -75}});
constexpr SeatPlace L_LEFT_HIGH = Seat({SIDE_INSET, 640}, P::Left, {LX - 280, 760}, At(SIX_FAN, {LX - 540, 760}), {{10, -175}});
constexpr SeatPlace L_LEFT_LOW = Seat({SIDE_INSET, 1110}, P::Left, {LX - 280, 1010}, L_SIDE_GROUP, {{10, -175}});

constexpr TablePlaces PORTRAIT_PLACES{TABLE_CENTER, DECK_POSITION, MANILHA_MARK, LOGO_POSITION,
                                      {DESIGN_WIDTH / 2, BUTTON_ROW_Y}, {DESIGN_WIDTH / 2, PROMPT_Y}, {900, 1875}, {1010, 1875}, {985, 445}};
// The buttons' row (up to three buttons) stands on the hand's right, the line that says what is
// asked over it; the deck sits left of the top seat, clear of the score panel.
constexpr TablePlaces LANDSCAPE_PLACES{{LX, 890}, {LX - 420, 420}, {LX - 485, 541}, {LX, 1140},
                                       {LX + 830, 1700}, {LX + 830, 1590}, {LANDSCAPE_WIDTH - 300, 1860}, {LANDSCAPE_WIDTH - 190, 1860},
                                       {LX + 445, 445}};
}  // namespace

TableShape ShapeOf(float screenWidth, float screenHeight) {
    return screenHeight > 0 && screenWidth >= LANDSCAPE_FROM * screenHeight ? TableShape::Landscape : TableShape::Portrait;
}

Vec2 DesignSize(TableShape shape) { return {shape == TableShape::Landscape ? LANDSCAPE_WIDTH : DESIGN_WIDTH, DESIGN_HEIGHT}; }

const TablePlaces& Places(TableShape shape) { return shape == TableShape::Landscape ? LANDSCAPE_PLACES : PORTRAIT_PLACES; }

bool Place(int seats, int k, SeatPlace& out, TableShape shape) {
    static const SeatPlace two[] = {BOTTOM, TOP};
    static const SeatPlace four[] = {BOTTOM, RIGHT, TOP, LEFT};
    static const SeatPlace six[] = {BOTTOM_SIX, RIGHT_LOW, RIGHT_HIGH, TOP_SIX, LEFT_HIGH, LEFT_LOW};
    static const SeatPlace twoWide[] = {L_BOTTOM, L_TOP};
    static const SeatPlace fourWide[] = {L_BOTTOM, L_RIGHT, L_TOP, L_LEFT};
    static const SeatPlace sixWide[] = {L_BOTTOM_SIX, L_RIGHT_LOW, L_RIGHT_HIGH, L_TOP_SIX, L_LEFT_HIGH, L_LEFT_LOW};
    if (k < 0 || k >= seats) return false;
    const bool wide = shape == TableShape::Landscape;
    switch (seats) {
        case 2: out = wide ? twoWide[k] : two[k]; return true;
        case 4: out = wide ? fourWide[k] : four[k]; return true;
        case 6: out = wide ? sixWide[k] : six[k]; return true;
        default: return false;
    }
}

float PanelScale(float screenWidth, float screenHeight) {
    if (screenHeight <= 0) return 1;
    return std::min(1.0f, (screenWidth / screenHeight) / DESIGN_ASPECT);
}

float BoardScale(float screenWidth, float screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return 1;
    const Vec2 design = DesignSize(ShapeOf(screenWidth, screenHeight));
    return std::min({1.0f, screenWidth / design.x, screenHeight / design.y});
}

Platform::Color ParseColor(const std::string& text) {
    std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return Platform::Color::Rgb(0x808080);
    return Platform::Color::Rgb(static_cast<std::uint32_t>(std::strtoul(hex.c_str(), nullptr, 16)));
}

Platform::Color Darker(Platform::Color c, float amount) {
    auto lower = [amount](std::uint8_t v) { return static_cast<std::uint8_t>(std::max(0.0f, v - amount * 255.0f)); };
    return {lower(c.r), lower(c.g), lower(c.b), c.a};
}

}  // namespace ZQ::Table::Layout
