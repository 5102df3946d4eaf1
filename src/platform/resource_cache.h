// Textures and fonts by resource path, loaded once and shared. A texture handed out stays alive
// while anyone holds it; ReleaseUnused() frees the ones nobody holds any more (after a scene ends).
// Pictures are PNG files under the assets folder ("Cards/Default/H7" is Cards/Default/H7.png);
// fonts are the Open Sans family, looked for in assets/Fonts, the build's copy and the system's.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace ZQ::Platform {

// A loaded picture with its smaller copies (each half the last, down to 32 pixels): drawing a card
// at a tenth of its size reads the copy nearest that size, which looks smoother and costs less.
// Opaque pictures are drawn without blending.
class Picture {
public:
    Picture(SDL_Renderer* renderer, SDL_Surface* full);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int Width() const { return _w; }
    int Height() const { return _h; }
    bool IsOpaque() const { return _opaque; }
    // The smallest copy at least `pixelWidth` wide (the full picture when drawn larger).
    SDL_Texture* ForWidth(float pixelWidth) const;
    SDL_Texture* Full() const { return _levels.empty() ? nullptr : _levels.front(); }

private:
    std::vector<SDL_Texture*> _levels;
    std::vector<int> _widths;
    int _w = 0, _h = 0;
    bool _opaque = false;
};

using TexturePtr = std::shared_ptr<Picture>;

enum class FontStyle { Regular, Bold, Italic, BoldItalic };

class ResourceCache {
public:
    explicit ResourceCache(SDL_Renderer* renderer) : _renderer(renderer) {}
    ~ResourceCache();
    ResourceCache(const ResourceCache&) = delete;
    ResourceCache& operator=(const ResourceCache&) = delete;

    // Null (and an error in the log, once per path) when the picture is missing.
    TexturePtr Texture(const std::string& resourcePath);
    TTF_Font* Font(FontStyle style, int pixelSize);
    std::size_t ReleaseUnused();
    std::size_t TextureCount() const { return _textures.size(); }
    SDL_Renderer* Renderer() const { return _renderer; }

    static std::string FontFile(FontStyle style);

private:
    SDL_Renderer* _renderer;
    std::map<std::string, TexturePtr> _textures;
    std::map<std::string, bool> _missing;
    std::map<std::pair<FontStyle, int>, TTF_Font*> _fonts;
};

}  // namespace ZQ::Platform
