/*
 * Splits each span at blanks and line breaks, decides word by word whether the current line still
 * has room, and appends the word to that line. The running advance serves only the wrap decision.
 * When a line is complete, Finish measures its joined pieces afresh, and those are the widths
 * callers get, so it must run after the line's last Append.
 */
#include "platform/text_layout.h"

namespace ZQ::Platform {

namespace {

// Gives every piece its measured advance and the line its width without trailing spaces.
void Finish(TextLine& line, const TextLayout::Measure& measure) {
    line.widths.clear();
    line.width = 0;
    for (std::size_t i = 0; i < line.pieces.size(); ++i) {
        const TextSpan& p = line.pieces[i];
        const float advance = measure(p.style, p.text);
        line.widths.push_back(advance);
        if (i + 1 < line.pieces.size()) {
            line.width += advance;
            continue;
        }
        // Only the last piece is cut back to its last non-blank character; if it is all blanks it
        // adds nothing to the width, though its advance stays in widths.
        const std::size_t end = p.text.find_last_not_of(' ');
        if (end == std::string::npos) break;
        line.width += end + 1 == p.text.size() ? advance : measure(p.style, p.text.substr(0, end + 1));
    }
}

void Append(TextLine& line, const TextSpan& span, std::string chunk) {
    // Joins across spans too, as long as style and colour match.
    if (!line.pieces.empty() && line.pieces.back().style == span.style && line.pieces.back().color == span.color) {
        line.pieces.back().text += chunk;
        return;
    }
    line.pieces.push_back({std::move(chunk), span.style, span.color});
}

}  // namespace

std::vector<TextLine> TextLayout::Lines(const std::vector<TextSpan>& spans, const Measure& measure, bool wrap,
                                        float maxWidth) {
    // Starts with one line, so the result is never empty, and text ending in "\n" yields a last
    // empty line.
    std::vector<TextLine> lines(1);
    float advance = 0;  // of the current line, trailing spaces included, word by word
    auto newLine = [&] {
        Finish(lines.back(), measure);
        lines.emplace_back();
        advance = 0;
    };
    for (const TextSpan& span : spans) {
        const std::string& text = span.text;
        std::size_t i = 0;
        // Position text.size() is still visited: after a final separator it gives an empty word,
        // finds no break and leaves the loop.
        while (i <= text.size()) {
            const std::size_t brk = text.find_first_of(" \n", i);
            std::string word = text.substr(i, brk == std::string::npos ? std::string::npos : brk - i);
            const char sep = brk == std::string::npos ? 0 : text[brk];
            const float wordWidth = measure(span.style, word);
            // The word is tested without its blank, so a trailing blank never forces a wrap: at 60
            // of 100, a word of 40 still fits. The test on advance keeps an overlong word from
            // leaving an empty line before it.
            if (wrap && maxWidth > 0 && advance > 0 && advance + wordWidth > maxWidth) newLine();
            if (sep == ' ') word += ' ';
            if (!word.empty()) {
                advance += sep == ' ' ? measure(span.style, word) : wordWidth;
                Append(lines.back(), span, std::move(word));
            }
            if (sep == '\n') newLine();
            if (brk == std::string::npos) break;
            i = brk + 1;
        }
    }
    Finish(lines.back(), measure);
    return lines;
}

}  // namespace ZQ::Platform
