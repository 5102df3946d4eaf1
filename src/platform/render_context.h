// Drawing for the interface tree on an SDL renderer: textured and plain quads under any affine
// transform (SDL_RenderGeometry), nine-sliced panels, rounded panels from a generated mask, clipping
// and text. Text is rasterised at the size it is drawn in window pixels, so it stays sharp at every
// window size; rasterised runs are cached and dropped when unused for a while.
#pragma once

#include <SDL.h>

#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/geometry.h"
#include "platform/resource_cache.h"

namespace ZQ::Platform {

struct TextTexture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
};

class RenderContext {
public:
    explicit RenderContext(SDL_Renderer* renderer);
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    SDL_Renderer* Renderer() const { return _renderer; }
    ResourceCache& Resources() { return _resources; }

    void Quad(SDL_Texture* texture, const Transform& m, Rect local, Color tint, float alpha, Rect uv = {0, 0, 1, 1});
    void Fill(const Transform& m, Rect local, Color colour, float alpha) { Quad(nullptr, m, local, colour, alpha); }
    // Nine-slice: `border` texture pixels of each edge keep their size as `edge` local units.
    void Sliced(SDL_Texture* texture, const Transform& m, Rect local, float border, float edge, Color tint, float alpha);
    void Rounded(const Transform& m, Rect local, float radius, Color colour, float alpha);
    // A whole picture, from its copy nearest the drawn size; of a picture with a see-through
    // middle only the border is drawn (four strips), when it is not turned.
    void DrawPicture(const Picture& picture, const Transform& m, Rect local, Color tint, float alpha);

    void PushClip(Rect pixels);
    void PopClip();

    // A run of text in the style at the pixel size, cached; white, to be tinted when drawn.
    TextTexture Text(FontStyle style, int pixelSize, const std::string& text);
    // The size in pixels of a run without rasterising it.
    Vec2 Measure(FontStyle style, int pixelSize, const std::string& text);
    // Once per frame: forgets runs not drawn for a while.
    void EndFrame();
    // Rasterised runs held, and their pixels' bytes.
    std::size_t TextCount() const { return _texts.size(); }
    std::size_t TextBytes() const;

private:
    struct CachedText {
        TextTexture tex;
        std::uint64_t lastFrame;
    };
    SDL_Renderer* _renderer;
    ResourceCache _resources;
    SDL_Texture* _roundMask = nullptr;
    std::vector<SDL_Rect> _clips;
    std::unordered_map<std::string, CachedText> _texts;
    std::unordered_map<std::string, Vec2> _measures;  // sizes of runs measured, by style, size and text
    std::uint64_t _frame = 0;
};

}  // namespace ZQ::Platform
