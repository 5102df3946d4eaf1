// Reads the comma-separated text of the localisation sheet. Cells may be quoted: inside quotes the
// separator and line feeds belong to the cell, and a doubled quote stays as two quote characters.
// Quotes around a whole cell are removed; quotes are never removed around a whole line, since a
// line whose first and last cells are both quoted would otherwise lose the quotes of those cells.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ZQ::I18n {

class SpreadsheetReader {
public:
    // One row, or one column of a transposed sheet. A column that appears below the first line
    // starts with padding: empty cells that are counted, not stored, so a wide line costs what its
    // own text costs rather than a cell for every line above it.
    class Cells {
    public:
        std::size_t size() const { return _padding + _cells.size(); }
        bool empty() const { return size() == 0; }
        // The cell at `index` (an empty text for padding); index must be below size().
        const std::string& operator[](std::size_t index) const;
        const std::string& front() const { return (*this)[0]; }
        bool operator==(const std::vector<std::string>& other) const;

    private:
        friend class SpreadsheetReader;
        std::size_t _padding = 0;
        std::vector<std::string> _cells;
    };
    using Table = std::vector<Cells>;

    // Rows of cells, or columns of cells when `invertLineColn` is true (cell j of every line goes
    // to column j; a new column is first padded to the length of the one before it).
    static Table Read(std::string_view raw, char separator, bool invertLineColn);
    // One level of splitting at `separator`, honouring quotes. A trailing separator gives no empty
    // last cell; two separators in a row give an empty cell.
    static std::vector<std::string> BreakString(std::string_view raw, char separator);

private:
    static std::vector<std::string> Split(std::string_view raw, char separator, bool stripQuotes);
};

}  // namespace ZQ::I18n
