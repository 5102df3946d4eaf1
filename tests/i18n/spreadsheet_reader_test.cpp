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

// A wide line far down the sheet makes as many columns as it has cells, each padded to the lines
// above it: the padding is counted, not stored (stored, this sheet would take gigabytes).
TEST(SpreadsheetReaderTest, AWideLineBelowManyLinesIsReadWhole) {
    constexpr std::size_t LINES = 1000, WIDE = 400000;
    std::string sheet;
    for (std::size_t i = 0; i < LINES; ++i) sheet += "k" + std::to_string(i) + "\n";
    sheet += std::string(WIDE - 1, ',') + "x\n";
    auto columns = SpreadsheetReader::Read(sheet, ',', true);
    ASSERT_EQ(columns.size(), WIDE);
    EXPECT_EQ(columns[0].size(), LINES + 1);
    EXPECT_EQ(columns[0][LINES - 1], "k999");
    EXPECT_EQ(columns[0][LINES], "");
    const auto& last = columns.back();
    ASSERT_EQ(last.size(), LINES + 1);
    EXPECT_EQ(last[0], "");
    EXPECT_EQ(last[LINES - 1], "");
    EXPECT_EQ(last[LINES], "x");
}

}  // namespace
