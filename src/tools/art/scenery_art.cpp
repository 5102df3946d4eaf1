/*
 * Draws the avatars, tables, frames and logos from fixed coordinates and colour lists, with no
 * random input, so equal arguments give equal drawings. Each public function makes its own canvas,
 * paints from back to front and returns it; a later fill covers an earlier one, so the order of
 * the calls is part of the picture. The avatar index picks colours and features through
 * remainders, and the season string swaps colours and adds ornaments. DrawAvatar passes its canvas
 * to Face and then SeasonHat, which both rely on its 256 by 256 size.
 */
#include "tools/art/scenery_art.h"

#include <cmath>

namespace ZQ::Art {

namespace {

const unsigned BACKGROUNDS[] = {0x2e86ab, 0xf18f01, 0x6a994e, 0xa23b72, 0x3b1f2b, 0xc73e1d, 0x119da4, 0x5f0f40};
const unsigned SKINS[] = {0xf5d0b0, 0xe0ac84, 0xb07a52, 0x6e4630};
const unsigned HAIRS[] = {0x2b1d14, 0x6b3e1f, 0xd9a441, 0x9a9a9a, 0x111111, 0xa33a1c};
const unsigned SHIRTS[] = {0xffffff, 0x264653, 0xe9c46a, 0xe76f51, 0x2a9d8f, 0x8338ec, 0xfb5607};

// A season has two colours that alternate with the index; any other string falls through to the
// eight plain ones. The index must not be negative, since the remainder is used as a subscript.
unsigned SeasonBackground(const std::string& season, int index) {
    if (season == "xmas") return index % 2 ? 0x1b5e20 : 0xb71c1c;
    if (season == "halloween") return index % 2 ? 0x4a148c : 0xe65100;
    if (season == "easter") return index % 2 ? 0xb3e5fc : 0xf8bbd0;
    if (season == "carnival") return index % 2 ? 0x00897b : 0xfdd835;
    return BACKGROUNDS[index % 8];
}

void Face(Canvas& c, int i, Rgba skin, Rgba hair) {
    // The style changes every four avatars: 0 to 3 get style 0, 4 to 7 style 1, 8 to 11 style 2,
    // and 12 starts again. As the skin repeats every four, each such block shows all the skins
    // with one style.
    const int style = (i / 4) % 3;
    if (style == 1) c.FillAll(Ellipse(128, 128, 66, 74), hair);  // long hair behind the face
    c.FillAll(Circle(128, 120, 52), skin);
    // Each hair cap is a shape with a lower ellipse cut out of it, which leaves the forehead and
    // face free.
    if (style == 0) c.FillAll(Minus(Ellipse(128, 96, 56, 38), Ellipse(128, 124, 60, 30)), hair);
    if (style == 1) c.FillAll(Minus(Ellipse(128, 88, 56, 30), Ellipse(128, 116, 64, 30)), hair);
    if (style == 2) c.FillAll(Minus(Circle(128, 108, 54), Ellipse(128, 132, 64, 42)), hair);
    c.FillAll(Circle(108, 122, 6), Hex(0x222222));
    c.FillAll(Circle(148, 122, 6), Hex(0x222222));
    c.FillAll(Circle(110, 120, 2), Hex(0xffffff));
    c.FillAll(Circle(150, 120, 2), Hex(0xffffff));
    // y grows downwards, so cutting away a slightly higher ellipse leaves a crescent with its ends
    // up: a smile, from y 146 to 154 in the middle.
    c.FillAll(Minus(Ellipse(128, 142, 18, 12), Ellipse(128, 136, 20, 10)), Hex(0x8e2c2c));
    // Glasses and beard follow separate remainders, so they can meet: avatar 10 has both.
    if (i % 5 == 0) {
        Rgba frame = Hex(0x202020);
        c.FillAll(Minus(Circle(108, 122, 15), Circle(108, 122, 11.5f)), frame);
        c.FillAll(Minus(Circle(148, 122, 15), Circle(148, 122, 11.5f)), frame);
        c.FillAll(Polygon({{122, 120}, {134, 120}, {134, 123}, {122, 123}}), frame);
    }
    if (i % 7 == 3) c.FillAll(Minus(Ellipse(128, 150, 44, 26), Ellipse(128, 134, 40, 20)), hair);
}

// Runs after Face so that the hat or mask lies over the hair. A season without a branch here adds
// nothing.
void SeasonHat(Canvas& c, const std::string& season, int i) {
    if (season == "xmas") {
        c.FillAll(Polygon({{78, 86}, {178, 86}, {190, 40}, {140, 28}}), Hex(0xd32f2f));
        c.FillAll(RoundRect(72, 78, 112, 22, 11), Hex(0xffffff));
        c.FillAll(Circle(194, 42, 12), Hex(0xffffff));
    } else if (season == "halloween") {
        c.FillAll(Ellipse(128, 80, 84, 12), Hex(0x212121));
        c.FillAll(Polygon({{92, 80}, {164, 80}, {140, 14}, {120, 30}}), Hex(0x212121));
        c.FillAll(Polygon({{96, 74}, {160, 74}, {158, 64}, {98, 64}}), Hex(0xff9800));
    } else if (season == "easter") {
        for (float dx : {-26.0f, 26.0f}) {
            c.FillAll(Ellipse(128 + dx, 40, 16, 44), Hex(0xfafafa));
            c.FillAll(Ellipse(128 + dx, 44, 8, 32), Hex(0xf48fb1));
        }
    } else if (season == "carnival") {
        c.FillAll(Minus(Ellipse(128, 120, 60, 20), Union({Circle(108, 122, 9), Circle(148, 122, 9)})),
                  Hex(i % 2 ? 0x8e24aa : 0x1e88e5));
        for (int k = 0; k < 14; ++k) {
            // The products wrapped by fmod scatter the dots in a fixed pattern: k = 4 gives x = 20
            // + 52 = 72 and y = 18 + 24 = 42.
            float x = 20 + std::fmod(k * 67.0f, 216.0f), y = 18 + std::fmod(k * 41.0f, 70.0f);
            c.FillAll(Circle(x, y, 5), Hex(SHIRTS[k % 7]));
        }
    }
}

}  // namespace

Canvas DrawAvatar(int i, const std::string& season) {
    Canvas c(256, 256);
    Rgba bg = Hex(SeasonBackground(season, i));
    c.FillAll(RoundRect(0, 0, 256, 256, 40), bg);
    c.FillAll(Circle(128, 300, 150), Hex(0xffffff, 0.12f));
    // Skin, hair and shirt repeat after 4, 6 and 7 avatars, so one combination of the three
    // returns only after 84.
    Rgba skin = Hex(SKINS[i % 4]), hair = Hex(HAIRS[(i * 7 + 1) % 6]);
    c.FillAll(Minus(Ellipse(128, 262, 96, 86), Ellipse(128, 168, 26, 20)), Hex(SHIRTS[(i * 3) % 7]));
    c.FillAll(RoundRect(112, 150, 32, 40, 10), skin);
    Face(c, i, skin, hair);
    SeasonHat(c, season, i);
    return c;
}

Canvas DrawTable(bool alternative) {
    const int w = 540, h = 960;
    Canvas c(w, h);
    Rgba inner = alternative ? Hex(0x1f4e79) : Hex(0x1e7a3c);
    Rgba outer = alternative ? Hex(0x0d2238) : Hex(0x0b3d1b);
    // Shade replaces every pixel, so it has to come before the line work.
    c.Shade([&](float x, float y) {
        // t is 0 in the centre and about 0.98 in a corner. Squaring it keeps the inner colour wide
        // and moves the darkening towards the edge.
        float dx = (x - w / 2.0f) / (w * 0.75f), dy = (y - h / 2.0f) / (h * 0.7f);
        float t = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
        t = t * t;
        return Rgba{inner.r + (outer.r - inner.r) * t, inner.g + (outer.g - inner.g) * t, inner.b + (outer.b - inner.b) * t, 1};
    });
    Rgba line = Hex(0xffffff, 0.10f);
    c.FillAll(Minus(Ellipse(w / 2.0f, h / 2.0f, 210, 300), Ellipse(w / 2.0f, h / 2.0f, 206, 296)), line);
    if (alternative)
        c.FillAll([](float x, float y) { return (int(x + y) % 48) < 1; }, Hex(0xffffff, 0.04f));
    return c;
}

Canvas DrawTableFrame(bool alternative, const std::string& season) {
    const int w = 540, h = 960, b = 22;
    Canvas c(w, h);
    Rgba wood = alternative ? Hex(0x37474f) : Hex(0x5d3a1a);
    Rgba trim = alternative ? Hex(0xb0bec5) : Hex(0xd4a017);
    if (season == "xmas") trim = Hex(0xc62828);
    if (season == "halloween") trim = Hex(0xff6f00);
    if (season == "easter") trim = Hex(0xf48fb1);
    if (season == "carnival") trim = Hex(0x7cb342);
    // Only the border is filled; the middle stays transparent so that a table can show through.
    auto ring = Minus(RoundRect(0, 0, w, h, 30), RoundRect(b, b, w - 2 * b, h - 2 * b, 20));
    c.FillAll(ring, wood);
    // The trim is a 6 pixel strip along the inner edge, painted over the wood.
    c.FillAll(Minus(RoundRect(b - 6, b - 6, w - 2 * b + 12, h - 2 * b + 12, 24), RoundRect(b, b, w - 2 * b, h - 2 * b, 20)), trim);
    if (season.empty()) return c;
    const unsigned deco[] = {0xffffff, 0xfdd835, 0x43a047, 0x1e88e5, 0xe53935, 0x8e24aa};
    for (int k = 0; k < 40; ++k) {
        // d walks clockwise round the 3000 pixel edge from the top left, 75 pixels a step, along
        // the middle of the border. For k = 10, d is 750: past the top's 540, so the dot is on the
        // right side at x = 529, y = 210.
        float t = k / 40.0f, per = 2.0f * (w + h);
        float d = t * per, x, y;
        if (d < w) x = d, y = b / 2.0f;
        else if (d < w + h) x = w - b / 2.0f, y = d - w;
        else if (d < 2 * w + h) x = 2 * w + h - d, y = h - b / 2.0f;
        else x = b / 2.0f, y = per - d;
        unsigned colour = season == "xmas" ? (k % 2 ? 0xffffff : 0x2e7d32)
                        : season == "halloween" ? (k % 2 ? 0x6a1b9a : 0xff9800)
                        : season == "easter" ? deco[(k * 5) % 6] : deco[k % 6];
        if (season == "easter") c.FillAll(Ellipse(x, y, 6, 8), Hex(colour));
        else c.FillAll(Circle(x, y, 6), Hex(colour));
    }
    return c;
}

Canvas DrawLogo(const std::string& season, TTF_Font* big, TTF_Font* small, const std::string& subtitle) {
    const int w = 600, h = 300;
    Canvas c(w, h);
    Rgba main = Hex(0x9e1b32), edge = Hex(0xd4a017);
    if (season == "xmas") main = Hex(0x1b5e20), edge = Hex(0xe53935);
    if (season == "halloween") main = Hex(0x311b92), edge = Hex(0xff9800);
    if (season == "easter") main = Hex(0xad1457), edge = Hex(0xf8bbd0);
    if (season == "carnival") main = Hex(0x00695c), edge = Hex(0xfdd835);
    if (season == "mineiro") main = Hex(0x1d3a70), edge = Hex(0xd4a017);
    c.FillAll(RoundRect(10, 40, w - 20, h - 80, 60), edge);
    // Inset by 10 pixels on each side, so the edge colour remains as a border.
    c.FillAll(RoundRect(20, 50, w - 40, h - 100, 52), main);
    // A subtitle takes the place of both default lines and is centred alone; the small font is
    // then not used.
    c.Text(big, subtitle.empty() ? "QUILLO" : subtitle, Hex(0xfff7e3), w / 2.0f, subtitle.empty() ? 118 : h / 2.0f);
    if (subtitle.empty()) c.Text(small, "TRUCO", edge, w / 2.0f, 196);
    if (season == "xmas") c.FillAll(Polygon({{40, 70}, {110, 60}, {80, 10}}), Hex(0xe53935));
    if (season == "halloween") c.FillAll(Circle(560, 60, 34), Hex(0xff9800));
    if (season == "easter") c.FillAll(Ellipse(560, 60, 26, 34), Hex(0x80deea));
    if (season == "carnival")
        for (int k = 0; k < 10; ++k) c.FillAll(Circle(40 + k * 58.0f, 22 + (k % 3) * 6.0f, 7), Hex(k % 2 ? 0xe53935 : 0x1e88e5));
    return c;
}

}  // namespace ZQ::Art
