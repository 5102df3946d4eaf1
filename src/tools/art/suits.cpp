/*
 * Builds each suit as an inside-test whose offsets are all fractions of the size, so one drawing
 * scales from a small index to a large pip. SuitShape picks the outline by letter and SuitColour
 * the matching ink.
 */
#include "tools/art/suits.h"

namespace ZQ::Art {

namespace {
Inside Heart(float cx, float cy, float s) {
    return Union({Circle(cx - 0.245f * s, cy - 0.2f * s, 0.26f * s), Circle(cx + 0.245f * s, cy - 0.2f * s, 0.26f * s),
                  Polygon({{cx - 0.49f * s, cy - 0.12f * s}, {cx + 0.49f * s, cy - 0.12f * s}, {cx, cy + 0.5f * s}})});
}
Inside Diamond(float cx, float cy, float s) {
    // The points between the tips sit at 0.2, inside the 0.228 where a straight edge would pass,
    // so the sides curve inwards a little.
    return Polygon({{cx, cy - 0.5f * s}, {cx + 0.2f * s, cy - 0.2f * s}, {cx + 0.38f * s, cy}, {cx + 0.2f * s, cy + 0.2f * s},
                    {cx, cy + 0.5f * s}, {cx - 0.2f * s, cy + 0.2f * s}, {cx - 0.38f * s, cy}, {cx - 0.2f * s, cy - 0.2f * s}});
}
Inside Spade(float cx, float cy, float s) {
    return Union({Circle(cx - 0.235f * s, cy + 0.1f * s, 0.235f * s), Circle(cx + 0.235f * s, cy + 0.1f * s, 0.235f * s),
                  Polygon({{cx - 0.46f * s, cy + 0.06f * s}, {cx + 0.46f * s, cy + 0.06f * s}, {cx, cy - 0.5f * s}}),
                  Polygon({{cx, cy + 0.05f * s}, {cx - 0.2f * s, cy + 0.5f * s}, {cx + 0.2f * s, cy + 0.5f * s}})});
}
Inside Club(float cx, float cy, float s) {
    // The small middle circle closes the gap between the three leaves; the triangle below is the
    // stem.
    return Union({Circle(cx, cy - 0.25f * s, 0.22f * s), Circle(cx - 0.25f * s, cy + 0.08f * s, 0.22f * s),
                  Circle(cx + 0.25f * s, cy + 0.08f * s, 0.22f * s), Circle(cx, cy, 0.12f * s),
                  Polygon({{cx, cy}, {cx - 0.19f * s, cy + 0.5f * s}, {cx + 0.19f * s, cy + 0.5f * s}})});
}
}  // namespace

Inside SuitShape(char suit, float cx, float cy, float size) {
    switch (suit) {
        case 'H': return Heart(cx, cy, size);
        case 'D': return Diamond(cx, cy, size);
        case 'S': return Spade(cx, cy, size);
        // Any letter other than H, D or S becomes a club, and IsRed makes it dark to match.
        default: return Club(cx, cy, size);
    }
}

bool IsRed(char suit) { return suit == 'H' || suit == 'D'; }

Rgba SuitColour(char suit) { return IsRed(suit) ? Hex(0xc8102e) : Hex(0x161616); }

}  // namespace ZQ::Art
