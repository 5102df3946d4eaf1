/*
 * Draws pictures, rounded boxes and text through an SDL renderer, in local units under a
 * transform. Sliced, Rounded and DrawPicture cut their shape into pieces for Quad, which copies
 * unturned rectangles and draws anything else as two triangles. Text and Measure keep their
 * results by style, pixel size and string. EndFrame has to follow each drawn frame, because its
 * counter decides when unused text textures are destroyed.
 */
#include "platform/render_context.h"

#include <SDL_ttf.h>

#include <cmath>

namespace ZQ::Platform {

namespace {
constexpr int MASK = 128;  // the rounded mask: a circle of radius MASK/2 split into corners

SDL_Texture* MakeRoundMask(SDL_Renderer* r) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, MASK, MASK, 32, SDL_PIXELFORMAT_ABGR8888);
    auto* px = static_cast<std::uint8_t*>(s->pixels);
    const float rad = MASK / 2.0f;
    for (int y = 0; y < MASK; ++y)
        for (int x = 0; x < MASK; ++x) {
            // Counts how many of 16 sample points in the pixel lie inside the circle, which
            // smooths the edge: 8 hits give an alpha of 8 * 255 / 16 = 127.
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    float dx = x + (sx + 0.5f) / 4 - rad, dy = y + (sy + 0.5f) / 4 - rad;
                    if (dx * dx + dy * dy <= rad * rad) ++hits;
                }
            // Rows are stepped by pitch, since a surface may pad them beyond MASK * 4 bytes.
            std::uint8_t* p = px + y * s->pitch + x * 4;
            // White leaves the colour to the tint applied when the mask is drawn.
            p[0] = p[1] = p[2] = 255;
            p[3] = std::uint8_t(hits * 255 / 16);
        }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}
}  // namespace

RenderContext::RenderContext(SDL_Renderer* renderer) : _renderer(renderer), _resources(renderer) {
    _roundMask = MakeRoundMask(renderer);
}

RenderContext::~RenderContext() {
    for (auto& [k, v] : _texts) SDL_DestroyTexture(v.tex.texture);
    if (_roundMask) SDL_DestroyTexture(_roundMask);
}

void RenderContext::Quad(SDL_Texture* texture, const Transform& m, Rect r, Color tint, float alpha, Rect uv) {
    // Both opacities multiply: a tint alpha of 200 at 0.5 draws with 100.
    Uint8 a = Uint8(std::clamp(tint.a * alpha, 0.0f, 255.0f));
    if (a == 0) return;
    // Zero b and c mean no turn or skew, and positive a and d mean no mirroring, so two opposite
    // corners describe the whole result.
    if (m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0) {
        // Unturned quads take the renderer's rectangle path, much cheaper than triangles on the
        // software renderer.
        Vec2 p0 = m.Apply({r.x, r.y}), p1 = m.Apply({r.x + r.w, r.y + r.h});
        SDL_FRect dst{p0.x, p0.y, p1.x - p0.x, p1.y - p0.y};
        if (!texture) {
            SDL_SetRenderDrawColor(_renderer, tint.r, tint.g, tint.b, a);
            SDL_RenderFillRectF(_renderer, &dst);
            return;
        }
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        // Turns fractions of the texture into pixels: a uv.x of 0.25 on a texture 256 wide starts
        // at pixel 64.
        SDL_Rect src{int(std::lround(uv.x * tw)), int(std::lround(uv.y * th)), int(std::lround(uv.w * tw)),
                     int(std::lround(uv.h * th))};
        if (src.w <= 0 || src.h <= 0) return;
        // Colour and alpha modulation stay set on the texture, so they are written before every
        // copy.
        SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(texture, a);
        // An opaque picture that is fading must blend for as long as it is see-through.
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(texture, &mode);
        if (mode == SDL_BLENDMODE_NONE && a < 255) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_RenderCopyF(_renderer, texture, &src, &dst);
        // The texture is shared between draws, so its opaque mode is put back for the next one.
        if (mode == SDL_BLENDMODE_NONE && a < 255) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        return;
    }
    SDL_Color c{tint.r, tint.g, tint.b, a};
    Vec2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x + r.w, r.y + r.h}), m.Apply({r.x, r.y + r.h})};
    SDL_FPoint t[4] = {{uv.x, uv.y}, {uv.x + uv.w, uv.y}, {uv.x + uv.w, uv.y + uv.h}, {uv.x, uv.y + uv.h}};
    // Without a texture the mode stays at BLEND, so the two checks for NONE never touch a null
    // texture.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    if (texture) SDL_GetTextureBlendMode(texture, &mode);
    if (mode == SDL_BLENDMODE_NONE) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);  // turned edges need blending
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{{p[i].x, p[i].y}, c, t[i]};
    // Corners run clockwise from the top left, and the two triangles share the diagonal from 0 to
    // 2.
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(_renderer, texture, v, 4, idx, 6);
    if (mode == SDL_BLENDMODE_NONE) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
}

// Draws nine cells: corners keep their proportions, sides stretch one way and the middle both
// ways. The border is measured in texture pixels, the edge in local units.
void RenderContext::Sliced(SDL_Texture* tex, const Transform& m, Rect r, float border, float edge, Color tint, float alpha) {
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    if (tw <= 0 || th <= 0) return;
    // Keeps opposite corners from overlapping: an edge of 20 in a box 30 wide becomes 15, and the
    // empty middle column is skipped below.
    edge = std::min({edge, r.w / 2, r.h / 2});
    float xs[4] = {r.x, r.x + edge, r.x + r.w - edge, r.x + r.w};
    float ys[4] = {r.y, r.y + edge, r.y + r.h - edge, r.y + r.h};
    if (m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0) {
        // Cells meeting at a fraction of a pixel are rounded apart by the renderer, which shows as
        // a seam (a gap, or a doubled line where the tint is see-through): meet on whole pixels.
        for (float& x : xs) x = (std::round(m.a * x + m.e) - m.e) / m.a;
        for (float& y : ys) y = (std::round(m.d * y + m.f) - m.f) / m.d;
    }
    // A border of 16 on a texture 64 wide cuts it at 0, 0.25, 0.75 and 1.
    float us[4] = {0, border / tw, 1 - border / tw, 1};
    float vs[4] = {0, border / th, 1 - border / th, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            if (cell.w <= 0 || cell.h <= 0) continue;
            Quad(tex, m, cell, tint, alpha, {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]});
        }
}

void RenderContext::Rounded(const Transform& m, Rect r, float radius, Color colour, float alpha) {
    if (radius <= 0.5f) return Fill(m, r, colour, alpha);
    // The corner size of 63 pixels leaves a strip of 2 in the middle of the mask to be stretched.
    if (m.b != 0 || m.c != 0 || m.a <= 0 || m.d <= 0) return Sliced(_roundMask, m, r, MASK / 2.0f - 1, radius, colour, alpha);
    // Unturned: only the four corners come from the mask; the cross between them is three plain
    // fills, which cost a fraction of a stretched, tinted picture (and never overlap, so a
    // see-through colour stays even).
    const float edge = std::min({radius, r.w / 2, r.h / 2});
    // Goes to pixels, rounds and comes back to local units: with a scale of 1.5 and no offset, 5
    // becomes 7.5, then 8, then about 5.33.
    auto snapX = [&m](float x) { return (std::round(m.a * x + m.e) - m.e) / m.a; };
    auto snapY = [&m](float y) { return (std::round(m.d * y + m.f) - m.f) / m.d; };
    const float x0 = snapX(r.x), x1 = snapX(r.x + edge), x2 = snapX(r.x + r.w - edge), x3 = snapX(r.x + r.w);
    const float y0 = snapY(r.y), y1 = snapY(r.y + edge), y2 = snapY(r.y + r.h - edge), y3 = snapY(r.y + r.h);
    const float c = (MASK / 2.0f - 1) / MASK;  // the corner's share of the mask
    Quad(_roundMask, m, {x0, y0, x1 - x0, y1 - y0}, colour, alpha, {0, 0, c, c});
    Quad(_roundMask, m, {x2, y0, x3 - x2, y1 - y0}, colour, alpha, {1 - c, 0, c, c});
    Quad(_roundMask, m, {x0, y2, x1 - x0, y3 - y2}, colour, alpha, {0, 1 - c, c, c});
    Quad(_roundMask, m, {x2, y2, x3 - x2, y3 - y2}, colour, alpha, {1 - c, 1 - c, c, c});
    // When the radius reaches half the width or height, the strip between the corners has no size
    // and is left out.
    if (x2 > x1) Fill(m, {x1, y0, x2 - x1, y3 - y0}, colour, alpha);
    if (y2 > y1) {
        Fill(m, {x0, y1, x1 - x0, y2 - y1}, colour, alpha);
        Fill(m, {x2, y1, x3 - x2, y2 - y1}, colour, alpha);
    }
}

void RenderContext::DrawPicture(const Picture& picture, const Transform& m, Rect r, Color tint, float alpha) {
    // The picture is asked for by its width on screen: 200 units at a scale of 1.5 ask for 300
    // pixels.
    SDL_Texture* texture = picture.ForWidth(r.w * m.Scale());
    const Rect& hole = picture.Hole();
    // The hole is given in fractions of the picture. Without one, or under a turned or mirrored
    // transform, the picture is drawn whole; otherwise four strips surround the hole and leave it
    // undrawn.
    if (hole.w <= 0 || m.b != 0 || m.c != 0 || m.a <= 0 || m.d <= 0) return Quad(texture, m, r, tint, alpha);
    // The strips meet on whole pixels, so no seam shows between them.
    auto snapX = [&m](float x) { return (std::round(m.a * x + m.e) - m.e) / m.a; };
    auto snapY = [&m](float y) { return (std::round(m.d * y + m.f) - m.f) / m.d; };
    const float x1 = snapX(r.x + r.w * hole.x), x2 = snapX(r.x + r.w * (hole.x + hole.w));
    const float y1 = snapY(r.y + r.h * hole.y), y2 = snapY(r.y + r.h * (hole.y + hole.h));
    // Texture positions are worked out again from the snapped edges, so the picture does not shift
    // or stretch where the strips were rounded.
    const float u1 = (x1 - r.x) / r.w, u2 = (x2 - r.x) / r.w, v1 = (y1 - r.y) / r.h, v2 = (y2 - r.y) / r.h;
    Quad(texture, m, {r.x, r.y, r.w, y1 - r.y}, tint, alpha, {0, 0, 1, v1});
    Quad(texture, m, {r.x, y2, r.w, r.y + r.h - y2}, tint, alpha, {0, v2, 1, 1 - v2});
    Quad(texture, m, {r.x, y1, x1 - r.x, y2 - y1}, tint, alpha, {0, v1, u1, v2 - v1});
    Quad(texture, m, {x2, y1, r.x + r.w - x2, y2 - y1}, tint, alpha, {u2, v1, 1 - u2, v2 - v1});
}

void RenderContext::PushClip(Rect p) {
    SDL_Rect rect{int(std::floor(p.x)), int(std::floor(p.y)), int(std::ceil(p.w)), int(std::ceil(p.h))};
    // A nested clip is cut to the one around it, so it cannot reveal anything outside its parent.
    // Each push needs a matching PopClip, which restores the parent's area.
    if (!_clips.empty()) SDL_IntersectRect(&rect, &_clips.back(), &rect);
    _clips.push_back(rect);
    SDL_RenderSetClipRect(_renderer, &rect);
}

void RenderContext::PopClip() {
    if (_clips.empty()) return;
    _clips.pop_back();
    SDL_RenderSetClipRect(_renderer, _clips.empty() ? nullptr : &_clips.back());
}

// The cache keeps ownership of the texture and EndFrame may destroy it, so callers should ask
// again each frame instead of storing the result.
TextTexture RenderContext::Text(FontStyle style, int px, const std::string& text) {
    std::string key = std::to_string(int(style)) + ":" + std::to_string(px) + ":" + text;
    if (auto it = _texts.find(key); it != _texts.end()) {
        it->second.lastFrame = _frame;
        return it->second.tex;
    }
    TextTexture out;
    TTF_Font* font = _resources.Font(style, px);
    SDL_Surface* s = font && !text.empty() ? TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
    if (s) {
        out.texture = SDL_CreateTextureFromSurface(_renderer, s);
        out.w = s->w;
        out.h = s->h;
        SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(s);
    }
    // Empty text and failed renders are stored too, with a null texture, so they are not tried
    // again each frame and callers must test the texture.
    _texts[key] = {out, _frame};
    return out;
}

Vec2 RenderContext::Measure(FontStyle style, int px, const std::string& text) {
    // Every text measures its words on every drawn frame: the sizes are kept, so the one face per
    // style is seldom set to another size.
    std::string key = std::to_string(int(style)) + ":" + std::to_string(px) + ":" + text;
    if (auto it = _measures.find(key); it != _measures.end()) return it->second;
    TTF_Font* font = _resources.Font(style, px);
    int w = 0, h = 0;
    if (font) {
        TTF_SizeUTF8(font, text.c_str(), &w, &h);
        if (h == 0) h = TTF_FontHeight(font);
    }
    // Bounds the memory used; dropping everything costs no more than measuring again.
    if (_measures.size() > 8192) _measures.clear();
    return _measures[std::move(key)] = {float(w), float(h)};
}

std::size_t RenderContext::TextBytes() const {
    std::size_t bytes = 0;
    // Counts 4 bytes a pixel, so a text of 100 by 30 adds 12000.
    for (const auto& [key, run] : _texts) bytes += std::size_t(run.tex.w) * std::size_t(run.tex.h) * 4;
    return bytes;
}

void RenderContext::EndFrame() {
    ++_frame;
    if (_frame % 120 != 0) return;
    std::erase_if(_texts, [this](auto& kv) {
        // The sweep runs every 120 frames, so a text last used in frame 1 is 119 frames old at 120
        // and stays, then goes at 240.
        if (_frame - kv.second.lastFrame < 120) return false;
        SDL_DestroyTexture(kv.second.tex.texture);
        return true;
    });
}

}  // namespace ZQ::Platform
