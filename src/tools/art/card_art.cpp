/*
 * Paints card faces and the back onto a canvas in layers, where later fills cover earlier ones.
 * Shapes are tests that tell whether a point lies inside, and they are combined with Minus for
 * outlines and Turned for the upside-down half. DrawCardFace lays the blank card, picks ace, court
 * or pips by value and adds the corner indices last. DrawCardBack uses the same blank card under a
 * lattice, a border and a central oval.
 */
#include "tools/art/card_art.h"

#include <cmath>
#include <utility>
#include <vector>

#include "tools/art/suits.h"

namespace ZQ::Art {

namespace {

// The centre is (200, 280). Half turns pivot on it, so a point (x, y) lands on (400 - x, 560 - y).
constexpr float CX = CARD_W / 2.0f;
constexpr float CY = CARD_H / 2.0f;
const Rgba GOLD = Hex(0xd4a017);
const Rgba CREAM = Hex(0xfff7e3);
const Rgba SKIN = Hex(0xf1c7a1);
const Rgba INK = Hex(0x222222);

// Paints one layer on both halves before the next layer starts, so both figures overlap in the
// same order.
void FillBoth(Canvas& c, const Inside& s, Rgba colour) {
    c.FillAll(s, colour);
    c.FillAll(Turned(s, CX, CY), colour);
}

void CardBase(Canvas& c) {
    c.FillAll(RoundRect(0, 0, CARD_W, CARD_H, 28), Hex(0xb9b9b9));
    // The inset leaves a grey rim 2.5 units wide around the off-white face.
    c.FillAll(RoundRect(2.5f, 2.5f, CARD_W - 5, CARD_H - 5, 26), Hex(0xfdfdfb));
}

void Corners(Canvas& c, char suit, const std::string& value, TTF_Font* font) {
    Rgba col = SuitColour(suit);
    c.Text(font, value, col, 42, 50);
    // This is the half-turned place of the first index: (42, 50) becomes (358, 510).
    c.Text(font, value, col, CARD_W - 42, CARD_H - 50, true);
    c.FillAll(SuitShape(suit, 42, 104, 40), col);
    c.FillAll(Turned(SuitShape(suit, 42, 104, 40), CX, CY), col);
}

// Pip positions as (column, row): columns -1, 0, 1; rows 0 (top) to 1 (bottom).
std::vector<std::pair<int, float>> PipLayout(int n) {
    // Nine and ten have four rows in their side columns, which puts the inner rows at one third
    // and two thirds.
    const float t = 1.0f / 3, tt = 2.0f / 3;
    switch (n) {
        case 2: return {{0, 0}, {0, 1}};
        case 3: return {{0, 0}, {0, 0.5f}, {0, 1}};
        case 4: return {{-1, 0}, {1, 0}, {-1, 1}, {1, 1}};
        case 5: return {{-1, 0}, {1, 0}, {0, 0.5f}, {-1, 1}, {1, 1}};
        case 6: return {{-1, 0}, {1, 0}, {-1, 0.5f}, {1, 0.5f}, {-1, 1}, {1, 1}};
        // The single extra pip sits in the upper half, so a seven looks different when the card is
        // turned round.
        case 7: return {{-1, 0}, {1, 0}, {0, 0.25f}, {-1, 0.5f}, {1, 0.5f}, {-1, 1}, {1, 1}};
        case 8: return {{-1, 0}, {1, 0}, {0, 0.25f}, {-1, 0.5f}, {1, 0.5f}, {0, 0.75f}, {-1, 1}, {1, 1}};
        case 9: return {{-1, 0}, {1, 0}, {-1, t}, {1, t}, {0, 0.5f}, {-1, tt}, {1, tt}, {-1, 1}, {1, 1}};
        // Ten, and any count without a case above. The two middle pips lie halfway between side
        // rows: 1/6 is midway between 0 and 1/3.
        default: return {{-1, 0}, {1, 0}, {0, 1.0f / 6}, {-1, t}, {1, t}, {-1, tt}, {1, tt}, {0, 5.0f / 6}, {-1, 1}, {1, 1}};
    }
}

void Pips(Canvas& c, char suit, int n) {
    // Pip centres run from y = 88 + 39 = 127 to 127 + 306 = 433, which puts row 0.5 exactly on the
    // card's centre, 280.
    const float size = 78, top = 88 + size / 2, span = 384 - size;
    for (auto [col, row] : PipLayout(n)) {
        float x = CX + col * 74.0f, y = top + row * span;
        Inside pip = SuitShape(suit, x, y, size);
        // The pip is built at the opposite point and then turned, so it lands on (x, y) upside
        // down. For column -1, row 1 it is built at (274, 127) and ends at (126, 433). The middle
        // row stays upright.
        if (row > 0.5f) pip = Turned(SuitShape(suit, 2 * CX - x, 2 * CY - y, size), CX, CY);
        c.Fill(pip, SuitColour(suit), x - size, y - size, x + size, y + size);
    }
}

void Ace(Canvas& c, char suit) {
    Rgba col = SuitColour(suit);
    if (suit == 'S') {
        // The ring is what remains of a circle of radius 128 after removing one of 121. It goes
        // down before the spade, which covers it where they overlap.
        c.FillAll(Minus(Circle(CX, CY, 128), Circle(CX, CY, 121)), GOLD);
        c.FillAll(SuitShape(suit, CX, CY, 190), col);
        // A smaller spade cut out of a slightly larger one leaves a thin cream outline inside the
        // black shape, so it must follow the solid fill.
        c.FillAll(Minus(SuitShape(suit, CX, CY - 4, 120), SuitShape(suit, CX, CY - 4, 108)), CREAM);
    } else {
        c.FillAll(SuitShape(suit, CX, CY, 170), col);
    }
}

// The upper half of a court figure; the lower half is the same turned about the card's centre.
void CourtHalf(Canvas& c, char suit, const std::string& value) {
    Rgba robe = IsRed(suit) ? Hex(0xb3122b) : Hex(0x1d3a70);
    Rgba accent = IsRed(suit) ? Hex(0x1d3a70) : Hex(0xb3122b);
    Rgba hair = Hex(value == "K" ? 0xe8e4dc : 0x5a3a1e);
    // The hair is painted first so that face and robe cover its middle. It is 50 wide to each side
    // against the face's 37, which leaves 13 showing at both cheeks.
    if (value == "Q") FillBoth(c, Ellipse(CX, 150, 50, 56), hair);
    // The robe ends at y = 280, the card's centre line, so it meets its turned copy without a gap.
    FillBoth(c, Polygon({{104, 280}, {114, 220}, {150, 198}, {250, 198}, {286, 220}, {296, 280}}), robe);
    FillBoth(c, Polygon({{120, 280}, {128, 232}, {150, 216}, {158, 280}}), accent);
    FillBoth(c, Polygon({{280, 280}, {272, 232}, {250, 216}, {242, 280}}), accent);
    FillBoth(c, Polygon({{187, 200}, {213, 200}, {218, 280}, {182, 280}}), GOLD);
    FillBoth(c, Ellipse(CX, 201, 46, 12), GOLD);
    FillBoth(c, RoundRect(188, 176, 24, 28, 6), SKIN);
    FillBoth(c, Circle(CX, 148, 37), SKIN);
    // The beard uses the hair colour and has to come after the face, but before the mouth, which
    // is drawn on top of it.
    if (value == "K") FillBoth(c, Polygon({{166, 160}, {234, 160}, {226, 192}, {200, 210}, {174, 192}}), hair);
    FillBoth(c, Circle(187, 145, 4.2f), INK);
    FillBoth(c, Circle(213, 145, 4.2f), INK);
    FillBoth(c, Ellipse(CX, 170, 9, 3.4f), Hex(0xa8323e));
    if (value == "K") {
        FillBoth(c, Polygon({{160, 121}, {160, 84}, {176, 102}, {188, 76}, {200, 98}, {212, 76}, {224, 102}, {240, 84}, {240, 121}}),
                 GOLD);
        FillBoth(c, Circle(CX, 110, 6), accent);
        FillBoth(c, Circle(176, 112, 4), robe);
        FillBoth(c, Circle(224, 112, 4), robe);
    } else if (value == "Q") {
        FillBoth(c, Polygon({{166, 118}, {176, 100}, {188, 112}, {200, 94}, {212, 112}, {224, 100}, {234, 118}}), GOLD);
        FillBoth(c, Circle(200, 104, 5), accent);
        FillBoth(c, Circle(250, 238, 14), Hex(0xf4d03f));
        FillBoth(c, Circle(250, 238, 6), accent);
    } else {
        FillBoth(c, Polygon({{156, 127}, {164, 102}, {200, 88}, {238, 100}, {248, 127}}), robe);
        FillBoth(c, Polygon({{156, 127}, {248, 127}, {248, 119}, {156, 119}}), GOLD);
        FillBoth(c, Ellipse(248, 92, 8, 28), GOLD);
        FillBoth(c, Ellipse(164, 160, 8, 20), hair);
        FillBoth(c, Ellipse(236, 160, 8, 20), hair);
    }
    FillBoth(c, SuitShape(suit, 112, 106, 54), SuitColour(suit));
}

void Court(Canvas& c, char suit, const std::string& value) {
    Rgba frame = SuitColour(suit);
    c.FillAll(RoundRect(72, 62, 256, 436, 10), frame);
    c.FillAll(RoundRect(76, 66, 248, 428, 8), GOLD);
    c.FillAll(RoundRect(80, 70, 240, 420, 6), CREAM);
    // Diagonal stripes 2 wide, repeating every 22 along x + y. The bounds match the cream panel,
    // so the frame around it keeps its colours.
    c.FillAll([](float x, float y) { return x > 80 && x < 320 && y > 70 && y < 490 && (int(x + y) % 22) < 2; },
              Hex(0xe9dcc0));
    CourtHalf(c, suit, value);
    // Covers the seam where the two half figures meet, so it has to follow CourtHalf.
    c.FillAll(Polygon({{80, CY - 2}, {320, CY - 2}, {320, CY + 2}, {80, CY + 2}}), GOLD);
}

}  // namespace

Canvas DrawCardFace(char suit, const std::string& value, const CardFonts& fonts) {
    Canvas c(CARD_W, CARD_H);
    CardBase(c);
    if (value == "A") Ace(c, suit);
    else if (value == "J" || value == "Q" || value == "K") Court(c, suit, value);
    else Pips(c, suit, std::stoi(value));
    Corners(c, suit, value, fonts.index);
    return c;
}

Canvas DrawCardBack(const CardFonts& fonts) {
    Canvas c(CARD_W, CARD_H);
    CardBase(c);
    const Rgba red = Hex(0x9e1b32);
    c.FillAll(RoundRect(18, 18, CARD_W - 36, CARD_H - 36, 18), red);
    c.FillAll(
        [](float x, float y) {
            if (x < 30 || y < 30 || x > CARD_W - 30 || y > CARD_H - 30) return false;
            // Adding 3000 keeps the remainder non-negative, and as a multiple of 30 it does not
            // shift the pattern. At (30, 500) the difference -470 becomes 2530, remainder 10 and
            // no line; a plain -470 % 30 is -20, which would pass the test below.
            int a = int(x + y) % 30, b = int(x - y + 3000) % 30;
            return a < 3 || b < 3;
        },
        Hex(0xf3d9a4, 0.45f));
    c.FillAll(Minus(RoundRect(26, 26, CARD_W - 52, CARD_H - 52, 14), RoundRect(31, 31, CARD_W - 62, CARD_H - 62, 11)),
              Hex(0xf3d9a4));
    c.FillAll(Ellipse(CX, CY, 112, 150), Hex(0xf3d9a4));
    // The smaller red oval leaves a rim 10 wide of the one beneath it.
    c.FillAll(Ellipse(CX, CY, 102, 140), red);
    c.Text(fonts.title, "Q", Hex(0xf3d9a4), CX, CY - 24);
    const char suits[] = {'S', 'H', 'C', 'D'};
    // The centres fall at x = 146, 182, 218 and 254, evenly spread about 200.
    for (int i = 0; i < 4; ++i)
        c.FillAll(SuitShape(suits[i], CX - 54 + i * 36, CY + 72, 28), Hex(0xf3d9a4));
    return c;
}

}  // namespace ZQ::Art
