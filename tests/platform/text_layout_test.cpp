// Line breaking shared by drawing and measuring: joined pieces, wrapping, trailing spaces.
#include <gtest/gtest.h>

#include "platform/resource_cache.h"
#include "platform/text_layout.h"

namespace ZQ::Platform {
namespace {

// Ten units a character (twelve in bold), and the pair "AV" kerned three units closer, so a
// whole line measures less than the sum of its words.
float FakeMeasure(FontStyle style, const std::string& s) {
    float w = float(s.size()) * (style == FontStyle::Bold ? 12.0f : 10.0f);
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
        if (s[i] == 'A' && s[i + 1] == 'V') w -= 3;
    return w;
}

std::vector<std::string> Texts(const TextLine& line) {
    std::vector<std::string> out;
    for (const auto& p : line.pieces) out.push_back(p.text);
    return out;
}

TextSpan Plain(std::string text) { return {std::move(text), FontStyle::Regular, Color{}}; }

TEST(TextLayout, WordsOfOneStyleAreOnePieceMeasuredWholeWithoutTrailingSpaces) {
    auto lines = TextLayout::Lines({Plain("A VA V ")}, FakeMeasure, false, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Texts(lines[0]), std::vector<std::string>{"A VA V "});
    EXPECT_FLOAT_EQ(lines[0].widths[0], FakeMeasure(FontStyle::Regular, "A VA V "));
    EXPECT_FLOAT_EQ(lines[0].width, FakeMeasure(FontStyle::Regular, "A VA V"));
}

TEST(TextLayout, WrapsAtTheWidthAndBreaksAtNewLines) {
    struct Case {
        std::string text;
        float maxWidth;
        std::vector<std::string> lines;
        std::vector<float> widths;
    };
    const std::vector<Case> cases = {
        {"aa bb cc", 55, {"aa bb ", "cc"}, {50, 20}},
        {"aa bb cc", 80, {"aa bb cc"}, {80}},
        {"aa\n\nbb", 0, {"aa", "", "bb"}, {20, 0, 20}},
        {"longword x", 30, {"longword ", "x"}, {80, 10}},  // a word wider than the line keeps its own line
    };
    for (const Case& c : cases) {
        auto lines = TextLayout::Lines({Plain(c.text)}, FakeMeasure, true, c.maxWidth);
        ASSERT_EQ(lines.size(), c.lines.size()) << c.text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string joined;
            for (const auto& t : Texts(lines[i])) joined += t;
            EXPECT_EQ(joined, c.lines[i]) << c.text;
            EXPECT_FLOAT_EQ(lines[i].width, c.widths[i]) << c.text << " line " << i;
        }
    }
}

TEST(TextLayout, AChangeOfStyleOrColourStartsAPieceAndAdvancesByEachPiece) {
    const Color red{255, 0, 0, 255};
    auto lines = TextLayout::Lines({Plain("one "), {"two ", FontStyle::Bold, Color{}}, {"three", FontStyle::Bold, red}},
                                   FakeMeasure, false, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Texts(lines[0]), (std::vector<std::string>{"one ", "two ", "three"}));
    EXPECT_EQ(lines[0].widths, (std::vector<float>{40, 48, 60}));
    EXPECT_FLOAT_EQ(lines[0].width, 148);
}

}  // namespace
}  // namespace ZQ::Platform
