/*
 * Loads the picture on first draw, not when its path is set, then picks the drawing style from
 * what it holds.
 */
#include "platform/ui_image.h"

#include "core/redraw.h"
#include "platform/render_context.h"

namespace ZQ::Platform {

void UIImage::SetPicture(std::string path) {
    if (path == _picture && _loaded) return;
    _picture = std::move(path);
    _texture.reset();
    _loaded = false;
    Core::Redraw::Request();
}

void UIImage::Draw(RenderContext& ctx, const Transform& m, float alpha) {
    if (!_loaded && !_picture.empty()) {
        _texture = ctx.Resources().Texture(_picture, roundPicture);
        // Marks the attempt, not its success: a null texture draws nothing and is not asked for
        // again while _loaded holds.
        _loaded = true;
    }
    Rect r = LocalRect();
    if (_texture && sliceBorder > 0) ctx.Sliced(_texture->Full(), m, r, sliceBorder, sliceEdge, tint, alpha);
    else if (_texture) ctx.DrawPicture(*_texture, m, r, tint, alpha);
    else if (_picture.empty()) ctx.Rounded(m, r, cornerRadius, tint, alpha);
}

}  // namespace ZQ::Platform
