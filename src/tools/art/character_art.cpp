/*
 * Paints cartoon portraits on a 256 by 256 canvas, each from one record of colours and style
 * choices. DrawCharacter calls the helpers from back to front, and each fills plain shapes over
 * what is already there, so the order of the calls, and of the fills within a helper, decides what
 * hides what. Many curved pieces, such as fringes and beards, are one ellipse with another cut out
 * of it. CharacterLooks holds the records.
 */
#include "tools/art/character_art.h"

#include <cmath>

namespace ZQ::Art {
namespace {

// CX is the middle of the canvas. The face, the beards and the curls behind the head are placed
// from FACE_Y, but shoulders, front hair and hats use fixed heights, so changing FACE_Y alone
// pulls them apart.
constexpr float CX = 128, FACE_Y = 124, FACE_R = 50;

// Scales the colour towards black, the more the smaller k is; the result is opaque.
Rgba Shade(unsigned rgb, float k) {
    Rgba c = Hex(rgb);
    return {c.r * k, c.g * k, c.b * k, 1};
}

// The body is an ellipse centred below the canvas's lower edge, so only its upper part shows; the
// second ellipse cuts the neckline. The scarf takes the hat's colour, so a look with a scarf needs
// one even when it wears no hat.
void Shoulders(Canvas& c, const CharacterLook& l) {
    c.FillAll(Minus(Ellipse(CX, 264, 98, 88), Ellipse(CX, 172, 26, 20)), Hex(l.shirt));
    switch (l.collar) {
        case Collar::Tie:
            c.FillAll(Polygon({{104, 180}, {152, 180}, {128, 214}}), Hex(0xffffff));
            c.FillAll(Polygon({{122, 186}, {134, 186}, {138, 240}, {128, 252}, {118, 240}}), Hex(0x9e1b32));
            break;
        case Collar::Priest:
            c.FillAll(RoundRect(110, 176, 36, 12, 5), Hex(0xffffff));
            break;
        case Collar::Scarf:
            c.FillAll(Minus(Ellipse(CX, 186, 44, 18), Ellipse(CX, 172, 30, 12)), Hex(l.hat));
            c.FillAll(Polygon({{140, 190}, {158, 196}, {150, 226}, {138, 222}}), Hex(l.hat));
            break;
        case Collar::Bowtie:
            c.FillAll(Polygon({{108, 180}, {128, 190}, {108, 200}}), Hex(0x212121));
            c.FillAll(Polygon({{148, 180}, {128, 190}, {148, 200}}), Hex(0x212121));
            break;
        case Collar::Apron:
            c.FillAll(Minus(RoundRect(92, 196, 72, 70, 14), Ellipse(CX, 186, 30, 14)), Hex(0xfafafa));
            break;
        case Collar::Round: break;
    }
    // The neck spans 152 to 188. Its top is hidden later by the face, which reaches down to 124 +
    // 50 = 174.
    c.FillAll(RoundRect(113, 152, 30, 36, 10), Hex(l.skin));
}

// Draws just the hair that the head and shoulders must partly cover. The bun spans 40 to 88 and
// the front hair starts at 62, so the bun's top stays in sight.
void HairBehind(Canvas& c, const CharacterLook& l) {
    const Rgba hair = Hex(l.hair);
    if (l.hairStyle == Hair::Long) c.FillAll(RoundRect(70, 86, 116, 112, 40), hair);
    if (l.hairStyle == Hair::Curly) {
        for (int k = 0; k < 11; ++k) {
            // The angle runs from 0.9 to 2.1 times pi, and with y pointing down that is an arc
            // over the head: k = 0 lands near (69, 149), k = 5 near (128, 76) and k = 10 near
            // (187, 149).
            const float a = 3.1416f * (0.9f + 1.2f * k / 10.0f);
            c.FillAll(Circle(CX + 62 * std::cos(a), FACE_Y + 8 + 56 * std::sin(a), 22), hair);
        }
    }
    if (l.hairStyle == Hair::Bun) c.FillAll(Circle(CX, 64, 24), hair);
}

// Each fringe is an ellipse with a wider, lower one cut from it, which bares the forehead: short
// hair covers 62 to 96 in the middle, while the brows start at 110. Side leaves the top of the
// head bare.
void HairFront(Canvas& c, const CharacterLook& l) {
    const Rgba hair = Hex(l.hair);
    switch (l.hairStyle) {
        case Hair::Short: c.FillAll(Minus(Ellipse(CX, 98, 54, 36), Ellipse(CX, 126, 60, 30)), hair); break;
        case Hair::Long:
        case Hair::Bun: c.FillAll(Minus(Ellipse(CX, 94, 54, 32), Ellipse(CX, 122, 64, 30)), hair); break;
        case Hair::Curly: c.FillAll(Minus(Ellipse(CX, 92, 58, 34), Ellipse(CX, 124, 66, 32)), hair); break;
        case Hair::Side:
            c.FillAll(Ellipse(CX - 50, 118, 10, 20), hair);
            c.FillAll(Ellipse(CX + 50, 118, 10, 20), hair);
            break;
        case Hair::Bald: break;
    }
}

// Ears come before the face, so that it covers their inner part and about 8 units stick out. Brows
// use the hair colour, so a bald look needs one as well.
void Face(Canvas& c, const CharacterLook& l) {
    const Rgba skin = Hex(l.skin);
    c.FillAll(Circle(CX - FACE_R + 2, FACE_Y + 4, 10), Shade(l.skin, 0.92f));  // ears
    c.FillAll(Circle(CX + FACE_R - 2, FACE_Y + 4, 10), Shade(l.skin, 0.92f));
    c.FillAll(Circle(CX, FACE_Y, FACE_R), skin);
    if (l.earrings) {
        c.FillAll(Circle(CX - FACE_R + 2, FACE_Y + 18, 5), Hex(0xffd54f));
        c.FillAll(Circle(CX + FACE_R - 2, FACE_Y + 18, 5), Hex(0xffd54f));
    }
    // Eyes, brows and a smile, as on the players' avatars.
    for (float dx : {-20.0f, 20.0f}) {
        c.FillAll(Circle(CX + dx, FACE_Y + 2, 6), Hex(0x222222));
        c.FillAll(Circle(CX + dx + 2, FACE_Y, 2), Hex(0xffffff));
        c.FillAll(RoundRect(CX + dx - 9, FACE_Y - 14, 18, 4, 2), Shade(l.hair, 0.9f));
    }
    // The cut leaves a crescent that runs from FACE_Y + 26 to FACE_Y + 34 in the middle.
    c.FillAll(Minus(Ellipse(CX, FACE_Y + 22, 18, 12), Ellipse(CX, FACE_Y + 16, 20, 10)), Hex(0x8e2c2c));
    if (l.freckles) {
        // The remainder scatters the heights without random numbers: 20, 26 and 30 give 6, 5 and
        // 2, so the dots sit 20, 19 and 16 below FACE_Y, the same on both cheeks.
        for (float dx : {-26.0f, -20.0f, -30.0f, 20.0f, 26.0f, 30.0f}) c.FillAll(Circle(CX + dx, FACE_Y + 14 + std::fmod(std::abs(dx), 7.0f), 1.8f), Hex(0xa1613b));
    }
    if (l.glasses) {
        const Rgba frame = Hex(0x202020);
        for (float dx : {-20.0f, 20.0f}) c.FillAll(Minus(Circle(CX + dx, FACE_Y + 2, 14), Circle(CX + dx, FACE_Y + 2, 11)), frame);
        c.FillAll(RoundRect(CX - 7, FACE_Y, 14, 3, 1), frame);
    }
}

// These lie over the mouth, so the cuts matter: the full beard's opening ends at FACE_Y + 34, just
// where the mouth does, and the beard goes on to FACE_Y + 62, 12 below the chin. Stubble is
// painted at 0.35 opacity, so the skin shows through.
void Beards(Canvas& c, const CharacterLook& l) {
    const Rgba hair = Hex(l.hair);
    switch (l.beard) {
        case Beard::Moustache: c.FillAll(Minus(Ellipse(CX, FACE_Y + 16, 20, 7), Ellipse(CX, FACE_Y + 21, 22, 5)), hair); break;
        case Beard::BigMoustache:
            c.FillAll(Ellipse(CX - 14, FACE_Y + 15, 17, 7), hair);
            c.FillAll(Ellipse(CX + 14, FACE_Y + 15, 17, 7), hair);
            break;
        case Beard::Goatee: c.FillAll(Polygon({{CX - 10, FACE_Y + 34}, {CX + 10, FACE_Y + 34}, {CX, FACE_Y + 54}}), hair); break;
        case Beard::Full: c.FillAll(Minus(Ellipse(CX, FACE_Y + 28, 48, 34), Ellipse(CX, FACE_Y + 10, 40, 24)), hair); break;
        case Beard::Stubble: c.FillAll(Minus(Ellipse(CX, FACE_Y + 26, 44, 28), Ellipse(CX, FACE_Y + 8, 44, 26)), Hex(l.hair, 0.35f)); break;
        case Beard::None: break;
    }
}

void Hats(Canvas& c, const CharacterLook& l) {
    const Rgba hat = Hex(l.hat);
    const Rgba band = Shade(l.hat, 0.6f);
    switch (l.hatStyle) {
        case Hat::Straw:
            c.FillAll(Ellipse(CX, 84, 92, 16), hat);
            c.FillAll(Minus(Ellipse(CX, 74, 50, 34), Ellipse(CX, 112, 80, 26)), hat);
            c.FillAll(RoundRect(CX - 48, 74, 96, 8, 3), band);
            break;
        case Hat::Cowboy:
        case Hat::Panama:
            // The cut takes the top off the brim's middle, so its sides look turned up. Cowboy and
            // Panama share these shapes and differ only in the colour of the ribbon.
            c.FillAll(Minus(Ellipse(CX, 84, 96, 20), Ellipse(CX, 66, 66, 14)), hat);
            c.FillAll(RoundRect(CX - 44, 38, 88, 48, 16), hat);
            c.FillAll(Minus(Ellipse(CX, 38, 30, 10), Ellipse(CX, 30, 30, 10)), band);
            c.FillAll(RoundRect(CX - 44, 70, 88, 10, 3), l.hatStyle == Hat::Panama ? Hex(0x212121) : band);
            break;
        case Hat::Cap:
            c.FillAll(Minus(Ellipse(CX, 86, 54, 38), Ellipse(CX, 118, 70, 30)), hat);
            c.FillAll(Ellipse(CX + 34, 90, 40, 9), band);
            break;
        case Hat::FlatCap:
            c.FillAll(Minus(Ellipse(CX, 88, 56, 30), Ellipse(CX, 118, 72, 28)), hat);
            c.FillAll(Ellipse(CX + 16, 92, 48, 8), band);
            break;
        case Hat::Helmet:
            c.FillAll(Minus(Ellipse(CX, 88, 58, 44), Ellipse(CX, 124, 74, 34)), hat);
            c.FillAll(RoundRect(CX - 62, 84, 124, 10, 4), band);
            c.FillAll(Circle(CX, 62, 12), Hex(0xfff59d));
            // Laid over the lamp's disc, this ring leaves a lit middle of radius 8.
            c.FillAll(Minus(Circle(CX, 62, 12), Circle(CX, 62, 8)), Hex(0x616161));
            break;
        case Hat::Headscarf:
            c.FillAll(Minus(Ellipse(CX, 92, 62, 44), Ellipse(CX, 130, 70, 36)), hat);
            c.FillAll(Polygon({{CX + 40, 96}, {CX + 74, 120}, {CX + 56, 132}}), hat);
            for (int k = 0; k < 6; ++k) c.FillAll(Circle(CX - 36 + 15 * k, 76 + (k % 2) * 8, 4), Hex(0xffffff, 0.8f));
            break;
        case Hat::Crown:
            c.FillAll(Polygon({{CX - 44, 84}, {CX - 48, 40}, {CX - 24, 62}, {CX, 30}, {CX + 24, 62}, {CX + 48, 40}, {CX + 44, 84}}), hat);
            for (float dx : {-24.0f, 0.0f, 24.0f}) c.FillAll(Circle(CX + dx, 74, 5), Hex(0xc62828));
            break;
        case Hat::Beret:
            c.FillAll(Ellipse(CX - 8, 80, 56, 22), hat);
            c.FillAll(Circle(CX - 8, 56, 5), hat);
            break;
        case Hat::Bandana:
            c.FillAll(Minus(Ellipse(CX, 94, 56, 36), Ellipse(CX, 122, 66, 30)), hat);
            c.FillAll(Polygon({{CX - 52, 94}, {CX - 76, 86}, {CX - 72, 104}}), hat);
            break;
        case Hat::None: break;
    }
    // Five petals stand a fifth of a turn apart, 9 units from (172, 70), and the centre covers
    // their inner ends. Coming last, the flower lies over both hat and hair.
    if (l.flower) {
        for (int k = 0; k < 5; ++k) {
            const float a = 6.2832f * k / 5.0f;
            c.FillAll(Circle(CX + 44 + 9 * std::cos(a), 70 + 9 * std::sin(a), 7), Hex(0xf06292));
        }
        c.FillAll(Circle(CX + 44, 70, 5), Hex(0xffee58));
    }
}

}  // namespace

// The hair behind must come before shoulders and face, and hats after the front hair, whose top
// they cover. The faint white disc, centred below the canvas, rises to 300 - 150 = 150 and
// lightens the background around the shoulders.
Canvas DrawCharacter(const CharacterLook& l) {
    Canvas c(256, 256);
    c.FillAll(RoundRect(0, 0, 256, 256, 40), Hex(l.background));
    c.FillAll(Circle(CX, 300, 150), Hex(0xffffff, 0.12f));
    HairBehind(c, l);
    Shoulders(c, l);
    Face(c, l);
    HairFront(c, l);
    Beards(c, l);
    Hats(c, l);
    return c;
}

// Built on the first call and kept until the program ends, so the reference stays valid. Values go
// by position: a row may stop early and leave the rest to the defaults, but setting a later field
// means writing those before it, as in false, false, true for freckles. A new field in the middle
// of the struct would shift the rest. Rows with Hat::None give 0 as the hat colour, which nothing
// paints as long as they have no scarf.
const std::vector<CharacterLook>& CharacterLooks() {
    // background, skin, hair, shirt, hat; hair, hat, beard, collar; glasses, earrings, freckles, flower.
    static const std::vector<CharacterLook> looks{
        {"character_tiao", 0x2e86ab, 0xc58c5c, 0x3b2a1a, 0x1565c0, 0xe0c068, Hair::Short, Hat::Straw, Beard::Moustache},
        {"character_dona_cida", 0xa23b72, 0xf2c9a6, 0xbdbdbd, 0xf48fb1, 0, Hair::Bun, Hat::None, Beard::None, Collar::Round, true, true},
        {"character_zeca", 0xf18f01, 0xe0ac84, 0x5d3a1a, 0xfdd835, 0x2e7d32, Hair::Short, Hat::Cap},
        {"character_juca", 0x6a994e, 0xb07a52, 0x2b1d14, 0x8d6e63, 0x6d4c41, Hair::Short, Hat::Cowboy, Beard::Stubble, Collar::Scarf},
        {"character_nena", 0xc73e1d, 0x6e4630, 0x111111, 0x00897b, 0xffb300, Hair::Long, Hat::Headscarf, Beard::None, Collar::Round, false, true},
        {"character_bastiao", 0x119da4, 0x7a4b2e, 0x1b1b1b, 0x388e3c, 0, Hair::Bald, Hat::None, Beard::Full},
        {"character_toninho", 0x5f0f40, 0xe8b88f, 0x4e342e, 0xe65100, 0x1b5e20, Hair::Short, Hat::Cap, Beard::BigMoustache},
        {"character_lurdinha", 0x3b6e8f, 0xf5d0b0, 0x6b3e1f, 0xb39ddb, 0, Hair::Long},
        {"character_pedrao", 0x8d6e63, 0xa86f48, 0x212121, 0x455a64, 0xffb300, Hair::Short, Hat::Helmet, Beard::Full},
        {"character_doutor", 0x263238, 0xf2d2b6, 0x9e9e9e, 0x37474f, 0, Hair::Side, Hat::None, Beard::None, Collar::Tie, true},
        {"character_marreta", 0xb71c1c, 0xc8915f, 0x111111, 0x212121, 0xd32f2f, Hair::Short, Hat::Bandana, Beard::Stubble},
        {"character_rainha", 0x6a1b9a, 0x8a5a3c, 0x1a1a1a, 0xd81b60, 0xffca28, Hair::Curly, Hat::Crown, Beard::None, Collar::Round, false, true},
        {"character_chico", 0x795548, 0xdcae88, 0x3e2723, 0x5d4037, 0xfbc02d, Hair::Short, Hat::Helmet, Beard::Moustache},
        {"character_quim", 0x558b2f, 0xd6a57c, 0x6d4c41, 0xef6c00, 0xd7b56d, Hair::Short, Hat::Straw, Beard::Goatee},
        {"character_dita", 0x00838f, 0xf0c8a8, 0xeeeeee, 0x8e24aa, 0, Hair::Curly, Hat::None, Beard::None, Collar::Apron},
        {"character_zefa", 0xf9a825, 0x9c6644, 0x2b1d14, 0x6d4c41, 0x1e88e5, Hair::Long, Hat::Headscarf, Beard::None, Collar::Round, false, true},
        {"character_padre_bento", 0x4527a0, 0xf2c9a6, 0x757575, 0x212121, 0, Hair::Side, Hat::None, Beard::None, Collar::Priest},
        {"character_tonico", 0xad1457, 0xe0ac84, 0x2b1d14, 0xfafafa, 0x283593, Hair::Short, Hat::Beret, Beard::Moustache, Collar::Bowtie},
        {"character_boiadeiro", 0xa1887f, 0xb9835a, 0x3e2723, 0xc62828, 0x4e342e, Hair::Short, Hat::Cowboy, Beard::BigMoustache, Collar::Scarf},
        {"character_cotinha", 0x00695c, 0xf7d7bd, 0xd84315, 0xfdd835, 0, Hair::Curly, Hat::None, Beard::None, Collar::Round, false, false, true},
        {"character_geraldo", 0x546e7a, 0xe3b48f, 0xbdbdbd, 0x6d4c41, 0x5d4037, Hair::Short, Hat::FlatCap, Beard::Moustache, Collar::Round, true},
        {"character_mestre_lau", 0x1b5e20, 0xd9a47e, 0xf5f5f5, 0x0d47a1, 0, Hair::Side, Hat::None, Beard::Full, Collar::Round, true},
        {"character_fia", 0xef6c00, 0x5d3b26, 0x111111, 0x43a047, 0, Hair::Bun, Hat::None, Beard::None, Collar::Round, false, true, false, true},
        {"character_coronel", 0x3e2723, 0xf0c29a, 0x9e9e9e, 0xeeeeee, 0xf5f5dc, Hair::Short, Hat::Panama, Beard::BigMoustache, Collar::Tie},
    };
    return looks;
}

}  // namespace ZQ::Art
