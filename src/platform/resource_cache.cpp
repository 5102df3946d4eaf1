/*
 * Decodes PNG files into surfaces, turns each into a chain of ever smaller SDL textures, and keeps
 * one open font face per style. A texture request tries the cache and the list of known failures
 * before it reads the disk; the decoded pixels are then examined for opacity and a clear middle,
 * uploaded level by level and freed. Since no pixels are kept, a larger pixel scale means reading
 * limited pictures again. The pixel helpers rely on the 32-bit format that LoadPixels converts to.
 */
#include "platform/resource_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/build_tree.h"
#include "core/log.h"
#include "core/resources.h"

namespace ZQ::Platform {

namespace fs = std::filesystem;

// Runs before TTF_Quit and before the renderer is destroyed, as it closes faces and drops
// textures. Pictures still held elsewhere outlive the cache and free their textures later.
ResourceCache::~ResourceCache() {
    _textures.clear();
    for (auto& [style, face] : _fonts) TTF_CloseFont(face.font);
}

namespace {
// Alpha is the fourth byte of an ABGR8888 pixel on little-endian machines. Rows are stepped by
// pitch, which may exceed four times the width.
Uint8 AlphaAt(const SDL_Surface* s, int x, int y) { return static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3]; }

bool AllOpaque(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (AlphaAt(s, x, y) != 255) return false;
    return true;
}

// Both corners are inclusive, so equal x or y values test a single column or row.
bool Transparent(const SDL_Surface* s, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (AlphaAt(s, x, y) != 0) return false;
    return true;
}

// The fully transparent middle of a large picture (a frame's inside), as fractions of its size,
// kept a few pixels clear of the border so its smaller copies' blurred edges stay outside it.
Rect FindHole(const SDL_Surface* s) {
    // The margin is in full-size pixels: in a copy an eighth as large it is still one pixel.
    constexpr int MIN_SIZE = 128, MARGIN = 8;
    if (s->w < MIN_SIZE || s->h < MIN_SIZE) return {};
    const int cx = s->w / 2, cy = s->h / 2;
    // The search grows from the centre, so a picture with anything drawn there has no hole.
    if (AlphaAt(s, cx, cy) != 0) return {};
    int x0 = cx, x1 = cx, y0 = cy, y1 = cy;
    while (x0 > 0 && AlphaAt(s, x0 - 1, cy) == 0) --x0;
    while (x1 < s->w - 1 && AlphaAt(s, x1 + 1, cy) == 0) ++x1;
    while (y0 > 0 && AlphaAt(s, cx, y0 - 1) == 0) --y0;
    while (y1 < s->h - 1 && AlphaAt(s, cx, y1 + 1) == 0) ++y1;
    // Rounded inner corners: shrink evenly until the rectangle's edges are clear, then check it all.
    for (int k = 0;; ++k) {
        const int l = x0 + k, r = x1 - k, t = y0 + k, b = y1 - k;
        // This also ends the loop. With a width of 400 and a span from 20 to 379, r - l is 359 -
        // 2k, so it gives up at k = 130 at the latest.
        if (r - l < s->w / 4 || b - t < s->h / 4) return {};
        if (!Transparent(s, l, t, r, t) || !Transparent(s, l, b, r, b) || !Transparent(s, l, t, l, b) || !Transparent(s, r, t, r, b))
            continue;
        // Clear edges can still enclose a drawn island, and skipping the middle would lose it.
        if (!Transparent(s, l, t, r, b)) return {};
        const float w = float(s->w), h = float(s->h);
        // r and b are inclusive, hence the + 1. For l = 40, r = 359 and a width of 400, the hole
        // runs from 48 to 352: x is 0.12 and w is 0.76.
        const float hl = float(l + MARGIN), ht = float(t + MARGIN), hr = float(r + 1 - MARGIN), hb = float(b + 1 - MARGIN);
        if (hr <= hl || hb <= ht) return {};
        return {hl / w, ht / h, (hr - hl) / w, (hb - ht) / h};
    }
}

SDL_Surface* Scaled(SDL_Surface* from, int w, int h) {
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) != 0) {
        SDL_FreeSurface(to);
        return nullptr;
    }
    return to;
}

// A copy at most `maxWidth` wide: halved while that stays wide enough (a large reduction in one
// linear step would skip pixels), then scaled to the width.
SDL_Surface* Limited(SDL_Surface* full, int maxWidth) {
    // The result is `full` itself when nothing had to shrink, so callers compare before freeing.
    // With a limit of 200, a width of 1000 goes to 500, then 250, then 200 in the last step.
    SDL_Surface* level = full;
    while (level->w / 2 >= maxWidth && level->h / 2 > 0) {
        SDL_Surface* next = Scaled(level, level->w / 2, level->h / 2);
        // Freed before the null check, so a failed step leaks nothing; `full` stays the caller's.
        if (level != full) SDL_FreeSurface(level);
        if (!next) return nullptr;
        level = next;
    }
    if (level->w > maxWidth) {
        const int h = std::max(1, int(std::lround(double(level->h) * maxWidth / level->w)));
        SDL_Surface* next = Scaled(level, maxWidth, h);
        if (level != full) SDL_FreeSurface(level);
        level = next;
    }
    return level;
}
}  // namespace

Picture::Picture(SDL_Renderer* renderer, SDL_Surface* full, int maxWidth) : _renderer(renderer), _w(full->w), _h(full->h) {
    // Both are judged on the file's own pixels, and the hole is kept as fractions, so they hold
    // for every copy and Rebuild need not repeat them.
    _opaque = AllOpaque(full);
    _hole = _opaque ? Rect{} : FindHole(full);
    Build(full, maxWidth);
}

void Picture::Build(SDL_Surface* full, int maxWidth) {
    SDL_Surface* level = maxWidth > 0 && maxWidth < full->w ? Limited(full, maxWidth) : full;
    // When shrinking fails, the picture is built at its full size instead.
    if (!level) level = full;
    while (true) {
        SDL_Texture* t = SDL_CreateTextureFromSurface(_renderer, level);
        if (!t) break;
        SDL_SetTextureBlendMode(t, _opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        _levels.push_back(t);
        _widths.push_back(level->w);
        _heights.push_back(level->h);
        int w = level->w / 2, h = level->h / 2;
        // Either side falling under 32 ends the chain: 200 x 280 gives 100 x 140 and 50 x 70, but
        // not 25 x 35.
        if (w < 32 || h < 32) break;
        SDL_Surface* next = Scaled(level, w, h);
        if (!next) break;
        if (level != full) SDL_FreeSurface(level);
        level = next;
    }
    if (level != full) SDL_FreeSurface(level);
}

void Picture::Free() {
    for (SDL_Texture* t : _levels) SDL_DestroyTexture(t);
    _levels.clear();
    _widths.clear();
    _heights.clear();
}

// Texture pointers taken earlier from ForWidth or Full are invalid after this; ask again.
void Picture::Rebuild(SDL_Surface* full, int maxWidth) {
    Free();
    Build(full, maxWidth);
}

Picture::~Picture() { Free(); }

SDL_Texture* Picture::ForWidth(float pixelWidth) const {
    // Widths fall along the list, so walking from the back meets the smallest sufficient copy
    // first: of 200, 100 and 50, a request for 60 gets 100.
    for (std::size_t i = _levels.size(); i-- > 0;)
        if (_widths[i] >= pixelWidth) return _levels[i];
    return Full();
}

std::size_t Picture::Bytes() const {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < _widths.size(); ++i) bytes += std::size_t(_widths[i]) * std::size_t(_heights[i]) * 4;
    return bytes;
}

namespace {
// Keeps of each pixel only the part inside the circle inscribed in the picture: the coverage of a
// pixel by the circle is estimated from its centre's distance to the edge, so the edge is smooth.
void CutRound(SDL_Surface* s) {
    const float cx = s->w / 2.0f, cy = s->h / 2.0f, r = std::min(cx, cy);
    for (int y = 0; y < s->h; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // With r = 50, a centre at distance 49.5 keeps all its alpha, one at 50 half, and one
            // at 50.5 none.
            const float coverage = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            Uint8& alpha = row[x * 4 + 3];
            alpha = static_cast<Uint8>(std::lround(alpha * coverage));
        }
    }
}
}  // namespace

SDL_Surface* ResourceCache::LoadPixels(const std::string& key) {
    const bool round = key.ends_with(ROUND_KEY);
    const std::string path = round ? key.substr(0, key.size() - std::string_view(ROUND_KEY).size()) : key;
    fs::path file = Core::Resources::Root() / path;
    // The extension is appended, not replaced, so a dot inside a picture's name survives.
    if (file.extension() != ".png") file += ".png";
    SDL_Surface* loaded = fs::exists(file) ? IMG_Load(file.string().c_str()) : nullptr;
    SDL_Surface* raw = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    SDL_FreeSurface(loaded);
    if (raw && round) CutRound(raw);
    return raw;
}

int ResourceCache::LimitFor(const std::string& path) const {
    // The first registered prefix that matches wins. 75 units at a scale of 1.5 give 112.5,
    // rounded up to 113 pixels.
    for (const auto& [prefix, units] : _limits)
        if (path.compare(0, prefix.size(), prefix) == 0) return std::max(1, int(std::ceil(units * _pixelScale)));
    return 0;
}

TexturePtr ResourceCache::Texture(const std::string& resourcePath, bool round) {
    // The suffix gives the round and the plain form of one file separate entries, both here and
    // among the missing.
    const std::string path = round ? resourcePath + ROUND_KEY : resourcePath;
    if (auto it = _textures.find(path); it != _textures.end()) return it->second;
    if (_missing.count(path)) return nullptr;
    SDL_Surface* raw = LoadPixels(path);
    if (!raw) {
        Core::Log::Errorf("Picture not found: \"{}\"", resourcePath);
        _missing[path] = true;
        return nullptr;
    }
    auto tex = std::make_shared<Picture>(_renderer, raw, LimitFor(path));
    SDL_FreeSurface(raw);
    _textures[path] = tex;
    return tex;
}

// Pictures already cached are not touched; a new limit reaches them only when the pixel scale next
// changes.
void ResourceCache::LimitWidth(std::string prefix, float canvasUnits) {
    for (auto& limit : _limits)
        if (limit.first == prefix) {
            limit.second = canvasUnits;
            return;
        }
    _limits.emplace_back(std::move(prefix), canvasUnits);
}

void ResourceCache::SetPixelScale(float pixelsPerUnit) {
    if (pixelsPerUnit <= 0 || pixelsPerUnit == _pixelScale) return;
    _pixelScale = pixelsPerUnit;
    // Only a copy now too small for its limit is made again; a smaller window keeps the larger.
    for (auto& [path, picture] : _textures) {
        const int limit = LimitFor(path);
        // A file narrower than its limit is already complete: 150 wide under a limit of 200 needs
        // only 150.
        if (limit <= 0 || picture->BuiltWidth() >= std::min(limit, picture->Width())) continue;
        if (SDL_Surface* raw = LoadPixels(path)) {
            // Rebuilt in place, so everyone holding the picture gets the new copies. If the file
            // can't be read, the old ones stay.
            picture->Rebuild(raw, limit);
            SDL_FreeSurface(raw);
        }
    }
}

std::size_t ResourceCache::TextureBytes() const {
    std::size_t bytes = 0;
    for (const auto& [path, picture] : _textures) bytes += picture->Bytes();
    return bytes;
}

std::string ResourceCache::FontFile(FontStyle style) {
    // The order must match FontStyle, whose value is the index.
    const char* names[] = {"OpenSans-Regular.ttf", "OpenSans-Bold.ttf", "OpenSans-Italic.ttf", "OpenSans-BoldItalic.ttf"};
    const char* name = names[int(style)];
    for (fs::path dir : {Core::Resources::Root() / "Fonts", Core::BuildTree::Path("build") / "assets" / "Fonts",
                         fs::path("/usr/share/fonts/truetype/open-sans")}) {
        if (fs::exists(dir / name)) return (dir / name).string();
    }
    return name;
}

TTF_Font* ResourceCache::Font(FontStyle style, int px) {
    px = std::max(4, px);
    if (_missingFonts.count(style)) return nullptr;
    Face& face = _fonts[style];
    if (!face.font) {
        face.font = TTF_OpenFont(FontFile(style).c_str(), px);
        if (!face.font) {
            Core::Log::Errorf("Font not found: \"{}\"", FontFile(style));
            // The lookup above inserted an empty face; left there, it would be counted and later
            // closed as null.
            _fonts.erase(style);
            _missingFonts[style] = true;
            return nullptr;
        }
        face.size = px;
    } else if (face.size != px && TTF_SetFontSize(face.font, px) == 0) {
        // Recorded only on success, so a failed resize is tried again at the next call.
        face.size = px;
    }
    return face.font;
}

std::size_t ResourceCache::ReleaseUnused() {
    // A count of one means that only the map itself still holds the picture.
    return std::erase_if(_textures, [](const auto& kv) { return kv.second.use_count() == 1; });
}

}  // namespace ZQ::Platform
