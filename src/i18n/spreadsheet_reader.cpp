/*
 * Splits the sheet with one quote-aware splitter used twice: first into lines, leaving the quotes
 * on, then each line into cells, where enclosing quotes are removed. Read stores the cells by line
 * or, inverted, by column.
 */
#include "i18n/spreadsheet_reader.h"

namespace ZQ::I18n {

namespace {

std::string StripEnclosingQuotes(std::string cell, char separator) {
    std::size_t n = cell.size();
    // A cell that still carries its separator loses that too: of the five characters in "ab", with
    // its quotes and comma, only ab is left.
    if (n >= 3 && cell.front() == '"' && cell[n - 2] == '"' && cell[n - 1] == separator) return cell.substr(1, n - 3);
    if (n >= 2 && cell.front() == '"' && cell.back() == '"') return cell.substr(1, n - 2);
    return cell;
}

}  // namespace

const std::string& SpreadsheetReader::Cells::operator[](std::size_t index) const {
    static const std::string empty;
    // With a padding of 3, index 4 is the second stored cell.
    return index < _padding ? empty : _cells[index - _padding];
}

bool SpreadsheetReader::Cells::operator==(const std::vector<std::string>& other) const {
    if (other.size() != size()) return false;
    for (std::size_t i = 0; i < other.size(); ++i) {
        if (other[i] != (*this)[i]) return false;
    }
    return true;
}

std::vector<std::string> SpreadsheetReader::BreakString(std::string_view raw, char separator) {
    return Split(raw, separator, true);
}

std::vector<std::string> SpreadsheetReader::Split(std::string_view raw, char separator, bool stripQuotes) {
    std::vector<std::string> cells;
    bool inQuotes = false;
    std::size_t pos = 0;
    while (pos < raw.size()) {
        std::size_t start = pos;
        std::size_t i = pos;
        bool endedBySeparator = false;
        while (i < raw.size()) {
            char c = raw[i];
            if (!inQuotes) {
                // A separator ends the cell only outside quotes, so an unclosed quote takes in
                // everything up to the end.
                if (c == separator) {
                    endedBySeparator = true;
                    break;
                }
                if (c == '"') inQuotes = true;
                ++i;
            } else if (c == '"' && i + 1 < raw.size() && raw[i + 1] == '"') {
                i += 2;
            } else {
                if (c == '"') inQuotes = false;
                ++i;
            }
        }
        std::string cell(raw.substr(start, i - start));
        cells.push_back(stripQuotes ? StripEnclosingQuotes(std::move(cell), separator) : std::move(cell));
        pos = endedBySeparator ? i + 1 : i;
    }
    return cells;
}

SpreadsheetReader::Table SpreadsheetReader::Read(std::string_view raw, char separator, bool invertLineColn) {
    std::string text;
    text.reserve(raw.size());
    // Dropped everywhere, so that lines ending in "\r\n" leave nothing on their last cell.
    for (char c : raw) if (c != '\r') text += c;
    Table table;
    // The quotes must stay on here: BreakString needs them to tell which separators belong to a
    // cell.
    for (auto& line : Split(text, '\n', false)) {
        auto cells = BreakString(line, separator);
        if (!invertLineColn) {
            table.emplace_back()._cells = std::move(cells);
            continue;
        }
        // Done before this line's cells are added, so the padding counts only the rows above.
        // After three lines of two cells, a line of three makes a column with padding 3, and its
        // cell lands at index 3.
        while (table.size() < cells.size()) {
            std::size_t length = table.empty() ? 0 : table.back().size();
            table.emplace_back()._padding = length;
        }
        for (std::size_t j = 0; j < cells.size(); ++j) table[j]._cells.push_back(std::move(cells[j]));
    }
    return table;
}

}  // namespace ZQ::I18n
