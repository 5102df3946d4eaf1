/*
 * Paints the tour's map and its star as layers of flat shapes, where later ones cover earlier
 * ones. The map starts from the parchment and goes on to the land and its rim, the water, the
 * hills and woods, and the compass. Outlines and rivers are written as fractions of the map's
 * size, which Scaled turns into pixels, and Band gives a line of points its width. Nothing is
 * random, so the same argument gives the same picture.
 */
#include "tools/art/tour_art.h"

#include <cmath>
#include <vector>

namespace ZQ::Art {
namespace {

// A wide band along a path of points: a river or a road.
Inside Band(const std::vector<P2>& path, float half) {
    // The test holds its own copy of the path, as it is called after Band has returned. A point is
    // inside when it lies within half of some segment, so the band is twice half wide with round
    // ends; fewer than two points give an empty shape.
    return [path, half](float x, float y) {
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            const P2 a = path[i], b = path[i + 1];
            const float dx = b.x - a.x, dy = b.y - a.y;
            // t is the nearest place along the segment, kept within 0 to 1; without the clamp a
            // segment would count as an endless line.
            const float t = std::fmax(0.0f, std::fmin(1.0f, ((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy)));
            const float px = a.x + t * dx - x, py = a.y + t * dy - y;
            if (px * px + py * py <= half * half) return true;
        }
        return false;
    };
}

// On the 1000 x 1150 map (0.5, 0.5) becomes (500, 575).
std::vector<P2> Scaled(std::initializer_list<P2> unit) {
    std::vector<P2> pts;
    for (P2 p : unit) pts.push_back({p.x * MAP_W, p.y * MAP_H});
    return pts;
}

}  // namespace

Canvas DrawTourMap(const std::string& form) {
    Canvas c(MAP_W, MAP_H);
    // Any form but "mineiro" gets the Paulista map.
    const bool mineiro = form == "mineiro";
    c.FillAll(RoundRect(0, 0, MAP_W, MAP_H, 48), Hex(0xf3e2b8));
    // The state's outline, roughly: São Paulo runs from the coast inland to the west; Minas is a
    // broad land of hills with the mountains in the south.
    const auto land = mineiro ? Scaled({{0.08f, 0.40f}, {0.22f, 0.22f}, {0.45f, 0.12f}, {0.70f, 0.08f}, {0.90f, 0.22f}, {0.92f, 0.48f},
                                        {0.84f, 0.70f}, {0.70f, 0.86f}, {0.48f, 0.90f}, {0.30f, 0.80f}, {0.14f, 0.62f}})
                              : Scaled({{0.06f, 0.30f}, {0.30f, 0.14f}, {0.58f, 0.12f}, {0.80f, 0.24f}, {0.94f, 0.40f}, {0.92f, 0.56f},
                                        {0.80f, 0.70f}, {0.62f, 0.86f}, {0.42f, 0.90f}, {0.24f, 0.74f}, {0.10f, 0.52f}});
    c.FillAll(Polygon(land), Hex(0xb7cf8a));
    // The outline minus a slightly smaller one leaves a darker rim. The inner points follow the
    // land's one by one, so the two lists have to change together.
    c.FillAll(Minus(Polygon(land), Polygon(mineiro ? Scaled({{0.12f, 0.41f}, {0.23f, 0.25f}, {0.45f, 0.15f}, {0.69f, 0.11f}, {0.87f, 0.24f},
                                                             {0.89f, 0.47f}, {0.82f, 0.68f}, {0.69f, 0.83f}, {0.48f, 0.87f}, {0.31f, 0.77f},
                                                             {0.17f, 0.60f}})
                                                   : Scaled({{0.10f, 0.31f}, {0.31f, 0.17f}, {0.57f, 0.15f}, {0.78f, 0.26f}, {0.91f, 0.41f},
                                                             {0.89f, 0.55f}, {0.78f, 0.68f}, {0.61f, 0.83f}, {0.43f, 0.87f}, {0.26f, 0.72f},
                                                             {0.13f, 0.51f}}))),
              Hex(0x8aa862));
    if (!mineiro) c.FillAll(Band(Scaled({{0.62f, 0.92f}, {0.80f, 0.80f}, {0.96f, 0.64f}}), 26), Hex(0x7fb7d6));  // the sea
    const unsigned river = 0x5d9ec9;
    c.FillAll(Band(mineiro ? Scaled({{0.20f, 0.30f}, {0.36f, 0.40f}, {0.50f, 0.36f}, {0.64f, 0.48f}, {0.78f, 0.44f}})
                           : Scaled({{0.10f, 0.40f}, {0.26f, 0.50f}, {0.40f, 0.46f}, {0.56f, 0.60f}, {0.70f, 0.58f}}),
                   9),
              Hex(river));
    c.FillAll(Band(mineiro ? Scaled({{0.30f, 0.74f}, {0.44f, 0.64f}, {0.52f, 0.48f}})
                           : Scaled({{0.20f, 0.66f}, {0.34f, 0.58f}, {0.44f, 0.36f}, {0.52f, 0.24f}}),
                   7),
              Hex(river));
    // Hills and woods.
    for (int k = 0; k < 14; ++k) {
        // Wrapped multiples scatter the spots the same way on every run: k = 2 gives x = 140 +
        // (758 - 720) = 178 and y = 230 + 422 = 652.
        const float x = 140 + std::fmod(k * 379.0f, 720.0f), y = 230 + std::fmod(k * 211.0f, 700.0f);
        // On the Paulista map odd k are hills and even k woods; the Mineiro map has hills alone.
        if (mineiro || k % 2) {
            c.FillAll(Polygon({{x - 44, y + 26}, {x, y - 34}, {x + 44, y + 26}}), Hex(0x7c8f4e));
            // The pale tip follows the slopes: 16 px below the peak, a hill 60 px high and 44 to
            // each side is 44 * 16 / 60, about 12, to each side.
            c.FillAll(Polygon({{x - 12, y - 18}, {x, y - 34}, {x + 12, y - 18}}), Hex(0xf5f5f5, 0.8f));
        } else {
            for (float dx : {-18.0f, 0.0f, 18.0f}) c.FillAll(Circle(x + dx, y - (dx == 0 ? 10 : 0), 16), Hex(0x4f7a3a));
        }
    }
    // A compass rose in the corner.
    const float cx = MAP_W - 110, cy = MAP_H - 120;
    c.FillAll(Circle(cx, cy, 56), Hex(0xe8d29c));
    c.FillAll(Polygon({{cx, cy - 50}, {cx + 12, cy}, {cx, cy + 50}, {cx - 12, cy}}), Hex(0x8d2b2b));
    c.FillAll(Polygon({{cx - 50, cy}, {cx, cy - 12}, {cx + 50, cy}, {cx, cy + 12}}), Hex(0x5d4037));
    return c;
}

Canvas DrawStar(bool earned) {
    Canvas c(96, 96);
    std::vector<P2> pts;
    for (int k = 0; k < 10; ++k) {
        // Starts at -90 degrees, the top as y grows downwards, and turns 36 degrees a step; even
        // steps are tips, odd ones the notches between them.
        const float a = -1.5708f + 3.14159f * k / 5.0f;
        const float r = k % 2 ? 20.0f : 44.0f;
        pts.push_back({48 + r * std::cos(a), 50 + r * std::sin(a)});
    }
    c.FillAll(Polygon(pts), earned ? Hex(0x8d6e00) : Hex(0x37474f, 0.6f));
    std::vector<P2> inner;
    // Shrunk towards the star's centre, so a tip at 44 px comes to 35.2 and the darker star below
    // shows as a border.
    for (P2 p : pts) inner.push_back({48 + (p.x - 48) * 0.8f, 50 + (p.y - 50) * 0.8f});
    c.FillAll(Polygon(inner), earned ? Hex(0xffd54f) : Hex(0xb0bec5, 0.7f));
    return c;
}

}  // namespace ZQ::Art
