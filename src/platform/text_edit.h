// The editing model of a text input field: UTF-8 text with a caret on a character boundary, an
// optional limit in characters, and single-line filtering (line breaks and tabs pasted in become
// blanks). The widget feeds it SDL's text input and keys; tests drive it directly.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ZQ::Platform {

class TextEdit {
public:
    explicit TextEdit(std::size_t maxChars = 0, bool multiLine = false) : _max(maxChars), _multiLine(multiLine) {}

    const std::string& Text() const { return _text; }
    void SetText(std::string_view text);
    std::size_t Caret() const { return _caret; }  // a byte offset
    std::size_t CharCount() const;

    // Inserts at the caret what fits within the limit; returns the bytes inserted.
    std::size_t Insert(std::string_view text);
    bool Backspace();
    bool Delete();
    void Left();
    void Right();
    void Home() { _caret = 0; }
    void End() { _caret = _text.size(); }

private:
    std::size_t PrevBoundary(std::size_t at) const;
    std::size_t NextBoundary(std::size_t at) const;
    std::string _text;
    std::size_t _caret = 0;
    std::size_t _max;
    bool _multiLine;
};

}  // namespace ZQ::Platform
