/*
 * Tests the status-bar rules: how many data lines a document counts, the text of the count, caret
 * and selected-rows panels, and which mark the caret line gets. In text mode the count ends at the
 * last line with content. In attribute mode it is the record count, and no line is read. Lines
 * reach DataLineCount only through a reader callback, so a test can record which indexes are read
 * or fail on any read.
 */
#include "textedit/statusrules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// vector::at throws on a bad index, so a read outside the lines fails the test instead of reading
// past the vector.
int dataLines(const std::vector<std::u16string> &lines, bool attMode = false, std::size_t records = 0)
{
    return DataLineCount(int(lines.size()), attMode, records, [&](int i) { return lines.at(std::size_t(i)); });
}

}  // namespace

TEST(StatusRules, DataLinesEndAtTheLastLineWithContentInTextMode)
{
    // The count is the index of the last line with content plus one, so inner blanks stay counted.
    // For {"", "a", "", "b", "\r"} the last content is at index 3, giving 4.
    const struct {
        std::vector<std::u16string> lines;
        int expected;
    } cases[] = {
        {{}, 0},
        {{u""}, 0},
        {{u"a", u"b", u"", u" \t"}, 2},
        {{u"", u"a", u"", u"b", u"\r"}, 4},  // inner blanks count
        {{u"a", u"\u3000"}, 2},              // an ideographic space is content
        {{u"a", u"\u00a0"}, 2},              // so is a no-break space
        {{u" ", u"\x01"}, 0},                // control characters are blank
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines.size());
        EXPECT_EQ(dataLines(c.lines), c.expected);
    }
}

TEST(StatusRules, TwelveLinesWithTwoBlankAtTheEndCountTen)
{
    std::vector<std::u16string> lines(10, u"x");
    lines.push_back(u"");
    lines.push_back(u"  ");
    // Ten "x" lines, then "" and "  ": the two trailing blanks are dropped, so 12 lines give 10.
    EXPECT_EQ(dataLines(lines), 10);
    EXPECT_EQ(DataCountLabel(10), u"取得データ数 = 10");
    EXPECT_EQ(CaretPanel(1, 10, 1), u"Row = 1 / 10 Col= 1");
}

TEST(StatusRules, AttributeModeCountsTheRecordsAndReadsNoLine)
{
    // This reader fails the test if it is ever called, which proves that attribute mode takes its
    // count from the records alone.
    const auto unread = [](int) -> std::u16string {
        ADD_FAILURE() << "no line is read in attribute mode";
        return {};
    };
    EXPECT_EQ(DataLineCount(7, true, 4, unread), 4);
    // Zero lines with three records still gives 3: in attribute mode the record count wins over
    // the line count.
    EXPECT_EQ(DataLineCount(0, true, 3, unread), 3);
}

TEST(StatusRules, TextModeReadsOnlyTheTrailingLines)
{
    std::vector<int> read;
    const std::vector<std::u16string> lines = {u"a", u"b", u"c", u""};
    EXPECT_EQ(DataLineCount(4, false, 0,
                            [&](int i) {
                                read.push_back(i);
                                return lines[std::size_t(i)];
                            }),
              3);
    // The scan runs backwards from the last line and stops at the first line with content. Index 3
    // is empty and index 2 holds "c", so only 3 and 2 are read, and the count is 3.
    EXPECT_EQ(read, (std::vector<int>{3, 2}));
}

TEST(StatusRules, SelectedRows)
{
    // Expected rows are the line breaks plus one, less one when the text ends in a break, and 0
    // when empty. CR LF counts as one break and a lone LF as one. For "\r\n\r\nx" that is two
    // breaks plus one, giving 3.
    const struct {
        std::u16string selected;
        int rows;
    } cases[] = {
        {u"", 0},
        {u"abc", 1},            // within one line
        {u"ab\r\ncd\r\n", 2},   // two whole lines with the break after the second
        {u"b\r\ncd\r\nef", 3},  // middle of line 1 to the middle of line 3
        {u"\r\n", 1},           // only a line break
        {u"a\nb", 2},           // LF alone counts as a break too
        {u"\r\n\r\nx", 3},
    };
    for (const auto &c : cases) {
        // Each UTF-16 unit is narrowed to char, which prints correctly for these ASCII-only cases.
        SCOPED_TRACE(std::string(c.selected.begin(), c.selected.end()));
        EXPECT_EQ(SelectedRowCount(c.selected), c.rows);
    }
    EXPECT_EQ(SelectedRowsPanel(3), u"selRows = 3");
}

TEST(StatusRules, CaretLineMark)
{
    const struct {
        int caretLine;
        std::size_t records;
        bool attMode;
        CaretLineMark mark;
    } cases[] = {
        {5, 4, true, CaretLineMark::BeyondAttributes}, {5, 4, false, CaretLineMark::BeyondTexts},
        {4, 4, true, CaretLineMark::Window},           {4, 4, false, CaretLineMark::Window},
        {1, 0, false, CaretLineMark::BeyondTexts},  // no records: every line is beyond
        {1, 0, true, CaretLineMark::BeyondAttributes},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caretLine);
        EXPECT_EQ(CaretLineMarkOf(c.caretLine, c.records, c.attMode), c.mark);
    }
}
