// The sheet's comma-separated format: quoting, transposition and padding.
#include "i18n/spreadsheet_reader.h"

#include <gtest/gtest.h>

using ZQ::I18n::SpreadsheetReader;
using Cells = std::vector<std::string>;

namespace {

TEST(SpreadsheetReaderTest, BreakStringHonoursQuotesAndSeparators) {
    struct Case { std::string raw; Cells cells; };
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,b,", {"a", "b"}},                         // a trailing separator adds no cell
        {"a,,c", {"a", "", "c"}},                     // two in a row give an empty one
        {",a", {"", "a"}},
        {"\"a, b\",c", {"a, b", "c"}},                // the separator inside quotes stays
        {"\"say \"\"hi\"\"\",x", {"say \"\"hi\"\"", "x"}},  // a doubled quote stays doubled
        {"\"two\nlines\",y", {"two\nlines", "y"}},
        {"<b>{0}</b> \"x\",z", {"<b>{0}</b> \"x\"", "z"}},  // quotes not around the whole cell stay
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(SpreadsheetReader::BreakString(c.raw, ','), c.cells) << c.raw;
}

TEST(SpreadsheetReaderTest, ReadSplitsLinesOutsideQuotesOnly) {
    auto rows = SpreadsheetReader::Read("k1,\"a\r\nb\",c\r\n\"k2\",\"x, y\"\n", ',', false);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (Cells{"k1", "a\nb", "c"}));
    // A line whose first and last cells are both quoted keeps both cells whole.
    EXPECT_EQ(rows[1], (Cells{"k2", "x, y"}));
}

TEST(SpreadsheetReaderTest, InvertedReadingPadsNewColumns) {
    auto columns = SpreadsheetReader::Read("a\nb,1\nc,2,z\nd,3", ',', true);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0], (Cells{"a", "b", "c", "d"}));
    EXPECT_EQ(columns[1], (Cells{"", "1", "2", "3"}));
    // The third column is padded to the second's length when it appears, and a short line
    // leaves it behind: later cells shift.
    EXPECT_EQ(columns[2], (Cells{"", "", "z"}));
}

}  // namespace
