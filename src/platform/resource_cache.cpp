#include "platform/resource_cache.h"

#include <SDL_image.h>

#include <filesystem>

#include "core/log.h"
#include "core/resources.h"

namespace ZQ::Platform {

namespace fs = std::filesystem;

ResourceCache::~ResourceCache() {
    _textures.clear();
    for (auto& [key, font] : _fonts) TTF_CloseFont(font);
}

namespace {
bool AllOpaque(SDL_Surface* s) {
    auto* px = static_cast<const Uint8*>(s->pixels);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (px[y * s->pitch + x * 4 + 3] != 255) return false;
    return true;
}
}  // namespace

Picture::Picture(SDL_Renderer* renderer, SDL_Surface* full) : _w(full->w), _h(full->h) {
    _opaque = AllOpaque(full);
    SDL_Surface* level = full;
    while (true) {
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, level);
        if (!t) break;
        SDL_SetTextureBlendMode(t, _opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        _levels.push_back(t);
        _widths.push_back(level->w);
        int w = level->w / 2, h = level->h / 2;
        if (w < 32 || h < 32) break;
        SDL_Surface* next = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
        if (!next || SDL_SoftStretchLinear(level, nullptr, next, nullptr) != 0) {
            SDL_FreeSurface(next);
            break;
        }
        if (level != full) SDL_FreeSurface(level);
        level = next;
    }
    if (level != full) SDL_FreeSurface(level);
}

Picture::~Picture() {
    for (SDL_Texture* t : _levels) SDL_DestroyTexture(t);
}

SDL_Texture* Picture::ForWidth(float pixelWidth) const {
    for (std::size_t i = _levels.size(); i-- > 0;)
        if (_widths[i] >= pixelWidth) return _levels[i];
    return Full();
}

TexturePtr ResourceCache::Texture(const std::string& path) {
    if (auto it = _textures.find(path); it != _textures.end()) return it->second;
    if (_missing.count(path)) return nullptr;
    fs::path file = Core::Resources::Root() / path;
    if (file.extension() != ".png") file += ".png";
    SDL_Surface* loaded = fs::exists(file) ? IMG_Load(file.string().c_str()) : nullptr;
    SDL_Surface* raw = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    SDL_FreeSurface(loaded);
    if (!raw) {
        Core::Log::Errorf("Picture not found: \"{}\"", path);
        _missing[path] = true;
        return nullptr;
    }
    auto tex = std::make_shared<Picture>(_renderer, raw);
    SDL_FreeSurface(raw);
    _textures[path] = tex;
    return tex;
}

std::string ResourceCache::FontFile(FontStyle style) {
    const char* names[] = {"OpenSans-Regular.ttf", "OpenSans-Bold.ttf", "OpenSans-Italic.ttf", "OpenSans-BoldItalic.ttf"};
    const char* name = names[int(style)];
    for (fs::path dir : {Core::Resources::Root() / "Fonts", fs::path(QUILLO_BUILD_FONT_DIR),
                         fs::path("/usr/share/fonts/truetype/open-sans")}) {
        if (fs::exists(dir / name)) return (dir / name).string();
    }
    return name;
}

TTF_Font* ResourceCache::Font(FontStyle style, int px) {
    px = std::max(4, px);
    auto key = std::make_pair(style, px);
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(FontFile(style).c_str(), px);
    if (!font) Core::Log::Errorf("Font not found: \"{}\"", FontFile(style));
    _fonts[key] = font;
    return font;
}

std::size_t ResourceCache::ReleaseUnused() {
    return std::erase_if(_textures, [](const auto& kv) { return kv.second.use_count() == 1; });
}

}  // namespace ZQ::Platform
