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
    using Table = std::vector<std::vector<std::string>>;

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
