#include "table/table_layout.h"

#include <algorithm>
#include <cstdlib>

namespace ZQ::Table::Layout {

namespace {
using P = GamePlayerWidgetsPosition;
// Only the local team shows its cards in a hand of eleven; the others' groups are never used but
// have a sensible place all the same.
constexpr CardGroupPlace SIDE_GROUP{{540, 890}, HAND11_CARD_SIX, HAND11_CARD_SIX.x * 0.55f};
// The local seat's bubble stands over its panel, left of the hand; the top seat's beside it, away
// from the deck; the side seats' over their panels, or, with six seats, in the gaps between the
// table cards.
constexpr BubblePlace BOTTOM_BUBBLE{{10, -190}, 216};
constexpr SeatPlace BOTTOM{{100, 1800}, P::Bottom, {540, 1118}, {{540, 1118}}, BOTTOM_BUBBLE};
constexpr SeatPlace TOP{{540, 400}, P::Top, {540, 655}, {{540, 655}}, {{225, -75}}};
constexpr SeatPlace RIGHT{{955, 890}, P::Right, {735, 890}, SIDE_GROUP, {{-10, -175}}};
constexpr SeatPlace LEFT{{125, 890}, P::Left, {330, 890}, SIDE_GROUP, {{10, -175}}};
// Six seats: two panels on each side, the first of each pair nearer the player going round. The
// local team's groups are smaller there: the partners' two fans share the table's middle row.
constexpr SeatPlace BOTTOM_SIX{{100, 1800}, P::Bottom, {540, 1118}, {{540, 1118}, HAND11_CARD_SIX, HAND11_CARD_SIX.x + 8}, BOTTOM_BUBBLE};
constexpr SeatPlace RIGHT_LOW{{955, 1110}, P::Right, {735, 1020}, SIDE_GROUP, {{5, -175}, 230}};
constexpr SeatPlace RIGHT_HIGH{{955, 670}, P::Right, {735, 760}, {{800, 890}, HAND11_CARD_SIX, HAND11_CARD_SIX.x * 0.55f}, {{-223, -77}, 212}};
constexpr SeatPlace TOP_SIX{{540, 400}, P::Top, {540, 655}, SIDE_GROUP, {{225, -75}}};
constexpr SeatPlace LEFT_HIGH{{125, 670}, P::Left, {330, 760}, {{280, 890}, HAND11_CARD_SIX, HAND11_CARD_SIX.x * 0.55f}, {{223, -77}, 212}};
constexpr SeatPlace LEFT_LOW{{125, 1110}, P::Left, {330, 1020}, SIDE_GROUP, {{-5, -175}, 230}};
}  // namespace

bool Place(int seats, int k, SeatPlace& out) {
    static const SeatPlace two[] = {BOTTOM, TOP};
    static const SeatPlace four[] = {BOTTOM, RIGHT, TOP, LEFT};
    static const SeatPlace six[] = {BOTTOM_SIX, RIGHT_LOW, RIGHT_HIGH, TOP_SIX, LEFT_HIGH, LEFT_LOW};
    if (k < 0 || k >= seats) return false;
    switch (seats) {
        case 2: out = two[k]; return true;
        case 4: out = four[k]; return true;
        case 6: out = six[k]; return true;
        default: return false;
    }
}

float PanelScale(float screenWidth, float screenHeight) {
    if (screenHeight <= 0) return 1;
    return std::min(1.0f, (screenWidth / screenHeight) / DESIGN_ASPECT);
}

float BoardScale(float screenWidth, float screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return 1;
    return std::min({1.0f, screenWidth / DESIGN_WIDTH, screenHeight / DESIGN_HEIGHT});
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
