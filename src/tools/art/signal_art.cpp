/*
 * Draws a 256 x 256 picture for a signal name by painting flat shapes over each other, later ones
 * covering earlier ones. DrawSignal lays down the round background, Gesture turns the name into a
 * Face and draws it with its mouth, and Badge puts the meaning on top. The name alone ties the
 * steps together: it must be spelled as in SignalNames, and one that matches nothing yields a
 * neutral face with an empty badge.
 */
#include "tools/art/signal_art.h"

#include "tools/art/suits.h"

namespace ZQ::Art {

namespace {

// Pixels on the canvas, y growing downwards; the eyes lie 30 px to either side of the middle, x =
// 128.
constexpr float LEFT_EYE = 98, RIGHT_EYE = 158, EYE_Y = 122, BROW_Y = 96, MOUTH_Y = 180;
const Rgba INK = Hex(0x2b1a12), LIPS = Hex(0xa33434), MOUTH = Hex(0x4a1414), TONGUE = Hex(0xe57373);

// The parts of a face that a gesture changes; the rest is drawn the same every time.
struct Face {
    float pupilDx = 0, pupilDy = 0, browLift = 0;
    bool wink = false, wide = false, happyEyes = false, frownBrows = false;
};

void Eye(Canvas& c, float cx, const Face& f) {
    if (f.happyEyes) {  // eyes closed by a smile: two upward arcs
        c.FillAll(Minus(Ellipse(cx, EYE_Y + 4, 15, 11), Ellipse(cx, EYE_Y + 10, 16, 11)), INK);
        return;
    }
    // The pupil must stay inside the white: the glance moves it by 6, and with its radius of 7 it
    // reaches 13 of the 15 px.
    const float ry = f.wide ? 14 : 11;
    c.FillAll(Ellipse(cx, EYE_Y, 15, ry), Hex(0xffffff));
    c.FillAll(Circle(cx + f.pupilDx, EYE_Y + f.pupilDy, 7), INK);
}

// The ears are centred on the head's edge and go first, so that the head covers their inner
// halves; hair, eyes and brows then go over the head.
void DrawFace(Canvas& c, const Face& f) {
    const Rgba skin = Hex(0xe0ac84);
    c.FillAll(Circle(44, 138, 14), skin);
    c.FillAll(Circle(212, 138, 14), skin);
    c.FillAll(Circle(128, 134, 84), skin);
    c.FillAll(Minus(Ellipse(128, 84, 88, 50), Ellipse(128, 112, 96, 42)), Hex(0x3b2417));
    if (f.wink) c.FillAll(Minus(Ellipse(LEFT_EYE, EYE_Y, 15, 9), Ellipse(LEFT_EYE, EYE_Y - 6, 16, 9)), INK);
    else Eye(c, LEFT_EYE, f);
    Eye(c, RIGHT_EYE, f);
    for (float cx : {LEFT_EYE, RIGHT_EYE}) {
        const float y = BROW_Y - f.browLift;
        if (f.frownBrows) {
            // inner is the end towards the nose, x = 114 on the left and 142 on the right. It sits
            // 10 px lower than outer, which gives the slant of a frown.
            const float inner = cx < 128 ? cx + 16 : cx - 16, outer = cx < 128 ? cx - 16 : cx + 16;
            c.FillAll(Polygon({{outer, y - 4}, {inner, y + 6}, {inner, y + 13}, {outer, y + 3}}), INK);
        } else {
            c.FillAll(RoundRect(cx - 16, y, 32, 7, 3.5f), INK);
        }
    }
    c.FillAll(Ellipse(128, 150, 8, 10), Hex(0xc98f68));
}

void NeutralMouth(Canvas& c) { c.FillAll(RoundRect(108, MOUTH_Y - 3, 40, 7, 3.5f), LIPS); }

// The gesture itself: the face and its mouth.
void Gesture(Canvas& c, const std::string& name) {
    // Eyes and brows have to be chosen before DrawFace, while the mouth is drawn after it, as the
    // head would cover it.
    Face f;
    if (name == "Idle") f.pupilDx = 6;  // a glance across the table
    if (name == "Clubs") f.wink = true;
    if (name == "Hearts") f.browLift = 16, f.wide = true, f.pupilDy = -3;
    if (name == "Positive") f.happyEyes = true;
    if (name == "Negative") f.frownBrows = true;
    DrawFace(c, f);
    // One ellipse minus a higher one leaves a crescent: their lowest points, y = 186 and 177, make
    // lips 9 px thick in the middle that thin out upwards.
    if (name == "Clubs") c.FillAll(Minus(Ellipse(134, MOUTH_Y - 8, 26, 14), Ellipse(134, MOUTH_Y - 15, 28, 12)), LIPS);
    else if (name == "Spades") c.FillAll(Ellipse(154, MOUTH_Y - 4, 20, 8), LIPS);  // the mouth pulled aside
    else if (name == "Diamonds") {
        NeutralMouth(c);
        c.FillAll(Ellipse(128, MOUTH_Y + 9, 11, 10), TONGUE);  // the tip of the tongue
    } else if (name == "Three") {
        c.FillAll(Ellipse(128, MOUTH_Y + 4, 24, 9), LIPS);
        c.FillAll(RoundRect(113, MOUTH_Y - 8, 30, 12, 4), Hex(0xffffff));  // teeth on the lower lip
    } else if (name == "Two") {
        c.FillAll(Circle(128, MOUTH_Y, 13), LIPS);  // pursed lips
        c.FillAll(Circle(128, MOUTH_Y, 5), MOUTH);
    } else if (name == "Ace") {
        c.FillAll(Ellipse(128, MOUTH_Y + 2, 19, 23), MOUTH);  // wide open
        c.FillAll(Ellipse(128, MOUTH_Y + 16, 11, 7), TONGUE);
    } else if (name == "Positive") c.FillAll(Minus(Ellipse(128, MOUTH_Y - 12, 36, 24), Ellipse(128, MOUTH_Y - 22, 38, 22)), LIPS);
    else if (name == "Negative") c.FillAll(Minus(Ellipse(128, MOUTH_Y + 14, 28, 16), Ellipse(128, MOUTH_Y + 24, 30, 16)), LIPS);
    else NeutralMouth(c);
}

// What the signal says, in a badge at the bottom right: the suit of the manilha, the card's value,
// or yes and no.
void Badge(Canvas& c, const std::string& name, TTF_Font* font) {
    if (name == "Idle") return;
    // The disc reaches to 206 + 44 = 250, past the round background but still within the canvas.
    const float x = 206, y = 206;
    c.FillAll(Circle(x, y, 44), INK);
    c.FillAll(Circle(x, y, 39), Hex(0xffffff));
    const char suits[] = {'C', 'H', 'S', 'D'};
    const char* suitNames[] = {"Clubs", "Hearts", "Spades", "Diamonds"};
    // Both arrays are read by the same index, so their orders must agree.
    for (int i = 0; i < 4; ++i)
        if (name == suitNames[i]) c.FillAll(SuitShape(suits[i], x, y, 46), SuitColour(suits[i]));
    if (name == "Three") c.Text(font, "3", INK, x, y);
    if (name == "Two") c.Text(font, "2", INK, x, y);
    if (name == "Ace") c.Text(font, "A", INK, x, y);
    if (name == "Positive") c.FillAll(Polygon({{x - 22, y}, {x - 12, y - 10}, {x - 4, y + 2}, {x + 16, y - 20}, {x + 25, y - 10}, {x - 4, y + 20}}), Hex(0x2e7d32));
    if (name == "Negative") {
        const Rgba red = Hex(0xc62828);
        c.FillAll(Polygon({{x - 20, y - 13}, {x - 13, y - 20}, {x + 20, y + 13}, {x + 13, y + 20}}), red);
        c.FillAll(Polygon({{x + 13, y - 20}, {x + 20, y - 13}, {x - 13, y + 20}, {x - 20, y + 13}}), red);
    }
}

}  // namespace

const std::vector<std::string>& SignalNames() {
    static const std::vector<std::string> names{"Clubs", "Hearts", "Spades", "Diamonds", "Three", "Two", "Ace", "Positive", "Negative", "Idle"};
    return names;
}

Canvas DrawSignal(const std::string& name, TTF_Font* badgeFont) {
    Canvas c(256, 256);
    // Radii of 127 and 121 leave a dark ring 6 px wide; the corners outside it stay transparent.
    c.FillAll(Circle(128, 128, 127), INK);
    c.FillAll(Circle(128, 128, 121), Hex(0xfff3e0));
    Gesture(c, name);
    Badge(c, name, badgeFont);
    return c;
}

}  // namespace ZQ::Art
