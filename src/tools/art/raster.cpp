/*
 * Builds images by testing points and mixing colours. A shape is a closure that answers whether a
 * point lies inside it, so Union, Minus and Turned make new shapes by wrapping others. Fill
 * samples such a closure around each pixel and hands the share of hits to Blend, where Text, Blit
 * and Gradient also end, while Shade and Grain write the pixels directly. Pixels stay floats with
 * straight alpha, stored row by row from the top, until SavePng turns them into bytes.
 */
#include "tools/art/raster.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace ZQ::Art {

Rgba Hex(unsigned rgb, float a) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

Inside Circle(float cx, float cy, float r) {
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Inside Ellipse(float cx, float cy, float rx, float ry) {
    return [=](float x, float y) {
        float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0f;
    };
}

Inside Polygon(std::vector<P2> pts) {
    return [pts = std::move(pts)](float x, float y) {
        bool in = false;
        // j trails i and starts at the last point, so the closing edge is tested too. With no
        // points the loop body never runs and the answer is false.
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const P2& a = pts[i];
            const P2& b = pts[j];
            // Each edge crossed to the right of the point flips the answer. Exactly one end must
            // have a y above the point's, so a shared corner is not counted twice and a level edge
            // is skipped before it could divide by zero.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
    };
}

Inside RoundRect(float rx, float ry, float w, float h, float rad) {
    return [=](float x, float y) {
        if (x < rx || y < ry || x > rx + w || y > ry + h) return false;
        // The nearest point of the inner box that the corner centres span; along a straight side
        // the distance is at most rad, so only corners are cut. std::clamp needs w and h to be at
        // least 2 * rad.
        float cx = std::clamp(x, rx + rad, rx + w - rad);
        float cy = std::clamp(y, ry + rad, ry + h - rad);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= rad * rad;
    };
}

Inside Union(std::vector<Inside> parts) {
    return [parts = std::move(parts)](float x, float y) {
        for (auto& p : parts)
            if (p(x, y)) return true;
        return false;
    };
}

Inside Minus(Inside a, Inside b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) && !b(x, y); };
}

Inside Turned(Inside s, float cx, float cy) {
    return [s = std::move(s), cx, cy](float x, float y) { return s(2 * cx - x, 2 * cy - y); };
}

Canvas::Canvas(int w, int h, Rgba fill) : _w(w), _h(h), _px(std::size_t(w) * h, fill) {}

// Source-over mixing with straight alpha; pixels off the canvas are dropped here, so callers need
// not clip. White at coverage 0.5 over opaque black gives 0.5 grey with alpha 1, but over a clear
// pixel it stays white with alpha 0.5.
void Canvas::Blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= _w || y >= _h || coverage <= 0) return;
    Rgba& d = _px[std::size_t(y) * _w + x];
    float a = c.a * coverage;
    float outA = a + d.a * (1 - a);
    if (outA <= 0) return;
    d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
}

void Canvas::Fill(const Inside& shape, Rgba colour, float x0, float y0, float x1, float y1) {
    // Sixteen samples per pixel at offsets 0.125, 0.375, 0.625 and 0.875 each way; 4 hits give a
    // coverage of 0.25.
    constexpr int S = 4;
    int ix0 = std::max(0, (int)std::floor(x0)), iy0 = std::max(0, (int)std::floor(y0));
    int ix1 = std::min(_w, (int)std::ceil(x1) + 1), iy1 = std::min(_h, (int)std::ceil(y1) + 1);
    for (int y = iy0; y < iy1; ++y) {
        for (int x = ix0; x < ix1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < S; ++sy)
                for (int sx = 0; sx < S; ++sx)
                    if (shape(x + (sx + 0.5f) / S, y + (sy + 0.5f) / S)) ++hits;
            Blend(x, y, colour, hits / float(S * S));
        }
    }
}

void Canvas::Text(TTF_Font* font, const std::string& text, Rgba colour, float cx, float cy, bool turned) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    int left = (int)std::lround(cx - c->w / 2.0f), top = (int)std::lround(cy - c->h / 2.0f);
    auto* bytes = static_cast<const unsigned char*>(c->pixels);
    for (int y = 0; y < c->h; ++y) {
        for (int x = 0; x < c->w; ++x) {
            float a = bytes[y * c->pitch + x * 4 + 3] / 255.0f;
            // Mirroring both axes is a half turn, and the box keeps its place on the canvas.
            int tx = turned ? c->w - 1 - x : x, ty = turned ? c->h - 1 - y : y;
            Blend(left + tx, top + ty, colour, a);
        }
    }
    SDL_FreeSurface(c);
}

void Canvas::Gradient(Rgba top, Rgba bottom) {
    for (int y = 0; y < _h; ++y) {
        float t = _h > 1 ? y / float(_h - 1) : 0;
        Rgba g{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
               top.a + (bottom.a - top.a) * t};
        for (int x = 0; x < _w; ++x) {
            Rgba& d = _px[std::size_t(y) * _w + x];
            // The old pixel is set aside and blended back over the gradient, which is how the
            // gradient ends up underneath.
            Rgba over = d;
            d = g;
            Blend(x, y, over, 1.0f);
        }
    }
}

void Canvas::Shade(const std::function<Rgba(float, float)>& fn) {
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x) _px[std::size_t(y) * _w + x] = fn(x + 0.5f, y + 0.5f);
}

void Canvas::Grain(float amount, unsigned seed) {
    unsigned s = seed;
    for (auto& p : _px) {
        // Unsigned arithmetic wraps, so a seed gives one fixed sequence. The same n goes to all
        // three channels, which changes brightness more than hue; alpha is left alone.
        s = s * 1664525u + 1013904223u;
        float n = ((s >> 8) & 0xffff) / 65535.0f - 0.5f;
        p.r = std::clamp(p.r + n * amount, 0.0f, 1.0f);
        p.g = std::clamp(p.g + n * amount, 0.0f, 1.0f);
        p.b = std::clamp(p.b + n * amount, 0.0f, 1.0f);
    }
}

void Canvas::Blit(const Canvas& o, int ox, int oy) {
    for (int y = 0; y < o._h; ++y)
        for (int x = 0; x < o._w; ++x) {
            const Rgba& c = o._px[std::size_t(y) * o._w + x];
            Blend(ox + x, oy + y, c, 1.0f);
        }
}

bool Canvas::SavePng(const std::string& path) const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, _w, _h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!s) return false;
    auto* bytes = static_cast<unsigned char*>(s->pixels);
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x) {
            const Rgba& c = _px[std::size_t(y) * _w + x];
            unsigned char* p = bytes + y * s->pitch + x * 4;
            p[0] = (unsigned char)std::lround(std::clamp(c.r, 0.f, 1.f) * 255);
            p[1] = (unsigned char)std::lround(std::clamp(c.g, 0.f, 1.f) * 255);
            p[2] = (unsigned char)std::lround(std::clamp(c.b, 0.f, 1.f) * 255);
            p[3] = (unsigned char)std::lround(std::clamp(c.a, 0.f, 1.f) * 255);
        }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace ZQ::Art
