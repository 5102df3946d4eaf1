// A tiny anti-aliased rasteriser for the game's own art: shapes are inside-tests in pixel space,
// filled with 4 x 4 supersampling and blended over an RGBA canvas, which saves as PNG. Glyphs come
// from SDL_ttf. Only the art tool uses it; the game loads the PNGs it writes.
#pragma once

#include <SDL_ttf.h>

#include <functional>
#include <string>
#include <vector>

namespace ZQ::Art {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};
Rgba Hex(unsigned rgb, float a = 1.0f);

struct P2 {
    float x, y;
};

using Inside = std::function<bool(float, float)>;

// Inside-tests of the basic shapes (pixel coordinates).
Inside Circle(float cx, float cy, float r);
Inside Ellipse(float cx, float cy, float rx, float ry);
Inside Polygon(std::vector<P2> points);
Inside RoundRect(float x, float y, float w, float h, float radius);
Inside Union(std::vector<Inside> parts);
Inside Minus(Inside a, Inside b);
// The shape turned by 180 degrees about (cx, cy): the lower half of a card mirrors the upper.
Inside Turned(Inside shape, float cx, float cy);

class Canvas {
public:
    Canvas(int w, int h, Rgba fill = {0, 0, 0, 0});
    int W() const { return _w; }
    int H() const { return _h; }

    // Fills the shape within the box (x0, y0)-(x1, y1) that bounds it.
    void Fill(const Inside& shape, Rgba colour, float x0, float y0, float x1, float y1);
    void FillAll(const Inside& shape, Rgba colour) { Fill(shape, colour, 0, 0, (float)_w, (float)_h); }
    // Text centred on (cx, cy); turned draws it upside down about that centre.
    void Text(TTF_Font* font, const std::string& text, Rgba colour, float cx, float cy, bool turned = false);
    // A vertical gradient over the whole canvas, under what is already drawn.
    void Gradient(Rgba top, Rgba bottom);
    // Sets every pixel from a function of its centre (backgrounds, felt, gradients).
    void Shade(const std::function<Rgba(float, float)>& fn);
    // Adds grain: seeded, so the output is the same on every run.
    void Grain(float amount, unsigned seed);
    // Blends another canvas over this one at (x, y).
    void Blit(const Canvas& other, int x, int y);
    bool SavePng(const std::string& path) const;

private:
    void Blend(int x, int y, Rgba c, float coverage);
    int _w, _h;
    std::vector<Rgba> _px;
};

}  // namespace ZQ::Art
