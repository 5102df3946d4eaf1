// A picture node: a texture (by resource path or given), tinted, drawn whole, nine-sliced or as a
// rounded panel of plain colour when it has no texture.
#pragma once

#include "platform/resource_cache.h"
#include "platform/ui_node.h"

namespace ZQ::Platform {

class UIImage : public UINode {
public:
    explicit UIImage(std::string name = {}, std::string picture = {}) : UINode(std::move(name)), _picture(std::move(picture)) {}

    void SetPicture(std::string resourcePath);
    const std::string& Picture() const { return _picture; }
    void SetTexture(TexturePtr texture) { _texture = std::move(texture), _loaded = true; }
    // Lets go of the texture; it is loaded again when next drawn.
    void ReleaseTexture() { _texture.reset(), _loaded = false; }
    bool HasTexture() const { return _texture != nullptr; }

    Color tint{255, 255, 255, 255};
    float cornerRadius = 0;   // rounded panel of the tint colour when there is no picture
    float sliceBorder = 0;    // > 0: nine-slice with this many texture pixels per edge
    float sliceEdge = 0;      // their size in canvas units
    bool raycastTarget = false;
    // The picture is drawn cut to the circle inscribed in it (an avatar in its round frame).
    bool roundPicture = false;

    void Draw(RenderContext& ctx, const Transform& m, float alpha) override;
    bool Interactive() const override { return raycastTarget; }

private:
    std::string _picture;
    TexturePtr _texture;
    bool _loaded = false;
};

}  // namespace ZQ::Platform
