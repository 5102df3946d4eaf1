// A text label: Open Sans at a size in canvas units, wrapped to the node's width, aligned
// horizontally and vertically, optionally upper-cased, with the game's rich-text tags.
#pragma once

#include <string>

#include "platform/rich_text.h"
#include "platform/ui_node.h"

namespace ZQ::Platform {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

class UIText : public UINode {
public:
    explicit UIText(std::string name = {}, std::string text = {}) : UINode(std::move(name)), _text(std::move(text)) {}

    const std::string& Text() const { return _text; }
    void SetText(std::string text);
    // What is shown: the text with tags removed and upper-casing applied.
    std::string DisplayedText() const;

    float fontSize = 40;
    Color color{255, 255, 255, 255};
    bool bold = false;
    bool italic = false;
    bool wrap = true;
    bool upperCase = false;
    bool rich = true;
    float lineSpacing = 1.0f;
    TextAlign align = TextAlign::Center;
    TextVAlign vAlign = TextVAlign::Middle;

    void Draw(RenderContext& ctx, const Transform& m, float alpha) override;

private:
    std::string _text;
};

std::string ToUpperUtf8(const std::string& text);

}  // namespace ZQ::Platform
