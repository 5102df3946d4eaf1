/*
 * Turns tagged text into runs of one style each, in a single pass and without a tree of tags.
 * ParseRichText cuts the source into text and tags; Parser counts the open bold, italic and align
 * tags, keeps a stack of colours, and stamps that state on each piece of text it emits. Tags of
 * different kinds may therefore close in any order, and a style left open lasts to the end of the
 * text.
 */
#include "platform/rich_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace ZQ::Platform {

std::string RichText::Plain() const {
    std::string s;
    for (auto& r : runs) s += r.text;
    return s;
}

std::optional<Color> NamedColor(std::string_view name) {
    static const std::array<std::pair<std::string_view, std::uint32_t>, 12> NAMES{{
        {"white", 0xffffff}, {"black", 0x000000}, {"red", 0xff0000}, {"green", 0x008000},
        {"blue", 0x0000ff}, {"yellow", 0xffff00}, {"orange", 0xffa500}, {"grey", 0x808080},
        {"gray", 0x808080}, {"cyan", 0x00ffff}, {"magenta", 0xff00ff}, {"purple", 0x800080},
    }};
    std::string lower(name);
    // Goes through unsigned char because std::tolower is undefined for negative values other than
    // EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (auto& [n, rgb] : NAMES)
        if (n == lower) return Color::Rgb(rgb);
    return std::nullopt;
}

namespace {

std::optional<Color> ParseColor(std::string_view v) {
    if (v.size() == 7 && v[0] == '#') {
        std::uint32_t rgb = 0;
        for (char ch : v.substr(1)) {
            if (!std::isxdigit(static_cast<unsigned char>(ch))) return std::nullopt;
            // Each digit moves the earlier ones up by four bits, so "#ff8000" ends as 0xff8000.
            rgb = rgb * 16 + (std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0' : (std::tolower(ch) - 'a' + 10));
        }
        return Color::Rgb(rgb);
    }
    return NamedColor(v);
}

struct Parser {
    RichText out;
    TextRun current;
    int bold = 0, italic = 0, align = 0;
    std::vector<Color> colors;

    // Joins text to the current run while the style is unchanged, so "1 < 2" becomes one run
    // although it arrives in three pieces.
    void Emit(std::string_view text) {
        if (text.empty()) return;
        TextRun style{std::string(), bold > 0, italic > 0, colors.empty() ? std::nullopt : std::optional(colors.back())};
        if (!current.text.empty() && (current.bold != style.bold || current.italic != style.italic || current.color != style.color))
            Flush();
        if (current.text.empty()) current = style;
        current.text += text;
    }
    void Flush() {
        if (!current.text.empty()) out.runs.push_back(current);
        current = {};
    }
    // True when the tag was understood and applied.
    bool Apply(std::string_view tag) {
        if (tag == "b") return ++bold, true;
        if (tag == "i") return ++italic, true;
        // The post-decrement yields the old count, so closing an open tag returns true. At zero
        // the first test stops it: the count cannot go negative and the tag stays as text.
        if (tag == "/b") return bold > 0 && bold--;
        if (tag == "/i") return italic > 0 && italic--;
        if (tag == "/color") {
            if (colors.empty()) return false;
            colors.pop_back();
            return true;
        }
        if (tag == "/align") return align > 0 && align--;
        if (tag.starts_with("color=")) {
            auto c = ParseColor(tag.substr(6));
            if (!c) return false;
            colors.push_back(*c);
            return true;
        }
        if (tag == "align=center") {
            ++align;
            // Stays set after the closing tag: centring belongs to the whole text, not to a run.
            out.centered = true;
            return true;
        }
        return false;
    }
};

}  // namespace

RichText ParseRichText(std::string_view s) {
    Parser p;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t open = s.find('<', i);
        if (open == std::string_view::npos) {
            p.Emit(s.substr(i));
            break;
        }
        p.Emit(s.substr(i, open - i));
        std::size_t close = s.find('>', open + 1);
        std::size_t nextOpen = s.find('<', open + 1);
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            // No end to this tag before the next one starts: the '<' is plain text.
            p.Emit(s.substr(open, 1));
            // Steps past the bracket only, so a real tag further on is still found.
            i = open + 1;
            continue;
        }
        std::string_view tag = s.substr(open + 1, close - open - 1);
        if (!p.Apply(tag)) p.Emit(s.substr(open, close - open + 1));
        i = close + 1;
    }
    // The last run is still in `current` and would be lost without this.
    p.Flush();
    return p.out;
}

}  // namespace ZQ::Platform
