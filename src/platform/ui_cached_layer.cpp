/*
 * Draws the layer's children once into a texture and copies that to the screen until the layer is
 * stale or its pixel rectangle changes. DrawTree decides whether the texture can stand in for the
 * children and calls Render to refresh it; if Render fails, the children are drawn directly.
 */
#include "platform/ui_cached_layer.h"

#include <cmath>

#include "platform/render_context.h"
#include "platform/ui_image.h"

namespace ZQ::Platform {

namespace {
// Visits all depths, so images nested inside other nodes are released too.
void ReleasePictures(UINode* node) {
    for (const auto& child : node->Children()) {
        if (auto* image = dynamic_cast<UIImage*>(child.get())) image->ReleaseTexture();
        ReleasePictures(child.get());
    }
}
}  // namespace

UICachedLayer::~UICachedLayer() {
    if (_texture) SDL_DestroyTexture(_texture);
}

bool UICachedLayer::Render(RenderContext& ctx, const Transform& m, int x, int y, int w, int h) {
    SDL_Renderer* r = ctx.Renderer();
    // A texture belongs to the renderer that made it and has a fixed size, so a change of either
    // needs a new one.
    if (_texture && (_renderer != r || w != _w || h != _h)) {
        SDL_DestroyTexture(_texture);
        _texture = nullptr;
    }
    if (!_texture) _texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!_texture) return false;
    _renderer = r;
    // The target and clip in use are put back afterwards, so the rest of the frame draws where it
    // did before.
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    SDL_Rect clip;
    const bool clipped = SDL_RenderIsClipEnabled(r) == SDL_TRUE;
    if (clipped) SDL_RenderGetClipRect(r, &clip);
    if (SDL_SetRenderTarget(r, _texture) != 0) return false;
    // The outer clip is in the outer target's pixels and would cut the shifted children.
    SDL_RenderSetClipRect(r, nullptr);
    // Opaque black shows wherever no child draws, since the copy does not blend.
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    // The children as they would be drawn on the window, moved so the layer's corner is at 0, 0.
    const Transform shifted = Transform::Translate({float(-x), float(-y)}) * m;
    for (UINode* c : SortedChildren()) c->DrawTree(ctx, shifted, 1.0f);
    SDL_SetRenderTarget(r, previous);
    if (clipped) SDL_RenderSetClipRect(r, &clip);
    SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_NONE);
    // The finished texture now holds the pixels, so the images' own textures need not stay loaded
    // between redraws.
    ReleasePictures(this);
    ctx.Resources().ReleaseUnused();
    _x = x, _y = y, _w = w, _h = h;
    _stale = false;
    ++_redraws;
    return true;
}

void UICachedLayer::DrawTree(RenderContext& ctx, const Transform& toPixels, float parentAlpha) {
    if (!visible) return;
    const float a = parentAlpha * std::clamp(alpha, 0.0f, 1.0f);
    if (a <= 0.001f) return;
    const Transform m = toPixels * LocalTransform();
    // The copy is an upright, opaque rectangle, so a rotated, skewed or partly transparent layer
    // is drawn the ordinary way.
    if (m.b != 0 || m.c != 0 || a < 1.0f) return UINode::DrawTree(ctx, toPixels, parentAlpha);
    const Rect r = LocalRect();
    const Vec2 p0 = m.Apply({r.x, r.y}), p1 = m.Apply({r.x + r.w, r.y + r.h});
    const int x = int(std::lround(p0.x)), y = int(std::lround(p0.y));
    // Taken from the rounded corners, not a rounded width: 10.4 to 20.6 covers pixels 10 to 21, a
    // width of 11.
    const int w = int(std::lround(p1.x)) - x, h = int(std::lround(p1.y)) - y;
    if (w <= 0 || h <= 0) return;
    if ((_stale || x != _x || y != _y || w != _w || h != _h || !_texture) && !Render(ctx, toPixels * LocalTransform(), x, y, w, h))
        return UINode::DrawTree(ctx, toPixels, parentAlpha);
    const SDL_Rect dst{x, y, w, h};
    SDL_RenderCopy(ctx.Renderer(), _texture, nullptr, &dst);
}

}  // namespace ZQ::Platform
