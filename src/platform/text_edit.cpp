/*
 * Filters incoming text to whole UTF-8 characters, then inserts as much as the character limit
 * allows. Because _text holds only whole characters, stepping over continuation bytes is enough to
 * find the neighbouring boundary. The caret moves, Backspace and Delete all rely on this, so new
 * text must enter through Insert.
 */
#include "platform/text_edit.h"

namespace ZQ::Platform {

namespace {
// Bytes of the form 10xxxxxx continue a character; any other byte starts one, which is why
// counting those counts characters.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::size_t CountChars(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

// Drops bytes that do not form whole UTF-8 characters, so the caret arithmetic stays sound.
std::string Sanitize(std::string_view in, bool multiLine) {
    std::string out;
    for (std::size_t i = 0; i < in.size();) {
        unsigned char c = in[i];
        // The lead byte's high bits give the length: 0xC3 shifted right by 5 is 6, so two bytes; 0
        // marks a byte that cannot start a character.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool whole = len > 0 && i + len <= in.size();
        for (std::size_t k = 1; whole && k < len; ++k) whole = IsContinuation(in[i + k]);
        if (!whole) {
            // Only one byte is skipped, so a good character after a broken lead survives: C3 41
            // keeps the "A".
            ++i;
            continue;
        }
        // Dropped without a blank, so a pasted "\r\n" becomes one blank, not two; in multi-line
        // text the last test drops it as well.
        if (c == '\r' && !multiLine) {
        } else if ((c == '\n' || c == '\t') && !multiLine) {
            out += ' ';
        } else if (c >= 0x20 || c == '\n' || c == '\t') {
            out.append(in.substr(i, len));
        }
        i += len;
    }
    return out;
}
}  // namespace

void TextEdit::SetText(std::string_view text) {
    _text.clear();
    _caret = 0;
    Insert(text);
}

std::size_t TextEdit::CharCount() const { return CountChars(_text); }

std::size_t TextEdit::Insert(std::string_view raw) {
    std::string text = Sanitize(raw, _multiLine);
    if (_max > 0) {
        // The comparison keeps the unsigned subtraction from wrapping when the text is already at
        // the limit.
        std::size_t room = _max > CharCount() ? _max - CharCount() : 0;
        std::size_t bytes = 0, chars = 0;
        while (bytes < text.size()) {
            std::size_t next = bytes + 1;
            while (next < text.size() && IsContinuation(text[next])) ++next;
            // Stops before a character that would exceed the limit, so the cut falls between
            // characters: with room for 2, "aéb" keeps 3 bytes, "aé".
            if (chars + 1 > room) break;
            ++chars;
            bytes = next;
        }
        text.resize(bytes);
    }
    _text.insert(_caret, text);
    _caret += text.size();
    return text.size();
}

std::size_t TextEdit::PrevBoundary(std::size_t at) const {
    if (at == 0) return 0;
    --at;
    while (at > 0 && IsContinuation(_text[at])) --at;
    return at;
}

std::size_t TextEdit::NextBoundary(std::size_t at) const {
    if (at >= _text.size()) return _text.size();
    ++at;
    while (at < _text.size() && IsContinuation(_text[at])) ++at;
    return at;
}

bool TextEdit::Backspace() {
    if (_caret == 0) return false;
    std::size_t from = PrevBoundary(_caret);
    _text.erase(from, _caret - from);
    _caret = from;
    return true;
}

bool TextEdit::Delete() {
    if (_caret >= _text.size()) return false;
    _text.erase(_caret, NextBoundary(_caret) - _caret);
    return true;
}

void TextEdit::Left() { _caret = PrevBoundary(_caret); }
void TextEdit::Right() { _caret = NextBoundary(_caret); }

}  // namespace ZQ::Platform
