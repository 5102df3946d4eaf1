// Textures and fonts by resource path, loaded once and shared. A texture handed out stays alive
// while anyone holds it; ReleaseUnused() frees the ones nobody holds any more (after a scene ends).
// Pictures are PNG files under the assets folder ("Cards/Default/H7" is Cards/Default/H7.png);
// the pictures of a folder that is never drawn large (card faces) can be kept at the size they are
// drawn in the window rather than at their file's size. Fonts are the Open Sans family, looked for
// in assets/Fonts, the build's copy and the system's.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/geometry.h"

namespace ZQ::Platform {

// A loaded picture with its smaller copies (each half the last, down to 32 pixels): drawing a card
// at a tenth of its size reads the copy nearest that size, which looks smoother and costs less.
// With a width limit the largest copy is at most that many pixels wide. Opaque pictures are drawn
// without blending, and a picture with a see-through middle (a frame) draws only its border.
class Picture {
public:
    Picture(SDL_Renderer* renderer, SDL_Surface* full, int maxWidth = 0);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // The file's size.
    int Width() const { return _w; }
    int Height() const { return _h; }
    // The largest copy's width (the file's, unless limited).
    int BuiltWidth() const { return _widths.empty() ? 0 : _widths.front(); }
    bool IsOpaque() const { return _opaque; }
    // The fully transparent middle, in fractions of the picture (x, y, w, h); empty when none.
    const Rect& Hole() const { return _hole; }
    // The smallest copy at least `pixelWidth` wide (the largest when drawn larger).
    SDL_Texture* ForWidth(float pixelWidth) const;
    SDL_Texture* Full() const { return _levels.empty() ? nullptr : _levels.front(); }
    // Makes the copies again from the file's pixels with another limit (the window grew).
    void Rebuild(SDL_Surface* full, int maxWidth);
    // Bytes of pixels held by the copies.
    std::size_t Bytes() const;

private:
    void Build(SDL_Surface* full, int maxWidth);
    void Free();

    SDL_Renderer* _renderer;
    std::vector<SDL_Texture*> _levels;
    std::vector<int> _widths, _heights;
    int _w = 0, _h = 0;
    bool _opaque = false;
    Rect _hole;
};

using TexturePtr = std::shared_ptr<Picture>;

enum class FontStyle { Regular, Bold, Italic, BoldItalic };

class ResourceCache {
public:
    explicit ResourceCache(SDL_Renderer* renderer) : _renderer(renderer) {}
    ~ResourceCache();
    ResourceCache(const ResourceCache&) = delete;
    ResourceCache& operator=(const ResourceCache&) = delete;

    // Null (and an error in the log, once per path) when the picture is missing. A round picture is
    // the file cut to the circle inscribed in it, with a smooth edge (avatars).
    TexturePtr Texture(const std::string& resourcePath, bool round = false);
    // The style's one open face, set to that size: use it before asking for another size (a face
    // per size would cost some 350 KB each, and a table draws dozens of sizes).
    TTF_Font* Font(FontStyle style, int pixelSize);
    std::size_t ReleaseUnused();
    std::size_t TextureCount() const { return _textures.size(); }
    // Bytes of pixels held by every picture loaded.
    std::size_t TextureBytes() const;
    std::size_t FontCount() const { return _fonts.size(); }
    SDL_Renderer* Renderer() const { return _renderer; }

    // The pictures whose path starts with `prefix` are never drawn wider than `canvasUnits`: they
    // are kept at that width in window pixels (at the pixel scale) instead of their file's size.
    void LimitWidth(std::string prefix, float canvasUnits);
    // Window pixels per canvas unit (the frame loop tells it every frame). When it grows, the
    // limited pictures are made again from their files so they stay sharp.
    void SetPixelScale(float pixelsPerUnit);
    float PixelScale() const { return _pixelScale; }

    static std::string FontFile(FontStyle style);

private:
    // The width limit in pixels of a path (0 for none).
    int LimitFor(const std::string& path) const;
    // The pixels of a cached picture's key: its file's, cut round for a round picture's key.
    static SDL_Surface* LoadPixels(const std::string& key);
    static constexpr const char* ROUND_KEY = "#round";

    SDL_Renderer* _renderer;
    std::map<std::string, TexturePtr> _textures;
    std::vector<std::pair<std::string, float>> _limits;
    float _pixelScale = 1;
    std::map<std::string, bool> _missing;
    struct Face {
        TTF_Font* font = nullptr;
        int size = 0;
    };
    std::map<FontStyle, Face> _fonts;
    std::map<FontStyle, bool> _missingFonts;
};

}  // namespace ZQ::Platform
