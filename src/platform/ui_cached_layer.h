// A layer of pictures that seldom change (a table's felt, its frame and logo): its children are
// drawn once into a texture the size of the layer on screen, and each frame draws that one texture
// instead of the children, whose own pictures are then let go (loaded again only if the layer must
// be drawn anew). The picture is drawn again when the layer moves or changes size on screen, or
// when told that its children changed (Invalidate()). Meant for an opaque background: what it
// holds covers its whole rectangle. It is drawn as a plain layer when turned or see-through.
#pragma once

#include <SDL.h>

#include "platform/ui_node.h"

namespace ZQ::Platform {

class UICachedLayer : public UINode {
public:
    using UINode::UINode;
    ~UICachedLayer() override;

    void Invalidate() { _stale = true; }
    int Redraws() const { return _redraws; }  // how many times the children were drawn
    void DrawTree(RenderContext& ctx, const Transform& canvasToPixels, float parentAlpha) override;

private:
    bool Render(RenderContext& ctx, const Transform& m, int x, int y, int w, int h);

    SDL_Texture* _texture = nullptr;
    SDL_Renderer* _renderer = nullptr;
    int _x = 0, _y = 0, _w = 0, _h = 0;
    bool _stale = true;
    int _redraws = 0;
};

}  // namespace ZQ::Platform
