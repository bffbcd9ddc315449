/*
 * Tests the grid's clipboard text and its edit keys. ClipboardRows splits TAB and line-break text
 * into rows of cells with Excel-style quoting, and CopyText builds that text from a rectangle of
 * cells. GridDocument::editKeys routes Ctrl+C, X, V and Delete through a ClipboardIo pair of
 * callbacks. The fixture's io reads and writes its clip member, so a test sets clip before a paste
 * and reads it after a copy or cut. Pastes and clears add one undo entry per cell and set
 * undoCount to the number placed, which undoLast then takes back as one step.
 */
#include "cells/cellmatrix.h"
#include "cells/clipboardrules.h"
#include "cells/griddocument.h"

#include "base/usererror.h"

#include <gtest/gtest.h>

using cells::CellMatrix;
using cells::EditKey;
using cells::Selection;
using cells::TUndoCells;

namespace {

// A grid of 5 columns by 9 rows. Its clipboard is the clip string, and undo refers to the
// document's own list, so it sees every entry the keys add.
struct GridEditKeysTest : ::testing::Test {
    cells::GridDocument g{5, 9};
    const TUndoCells &undo = g.undoList();
    std::u16string clip;
    cells::ClipboardIo io{[this] { return clip; }, [this](const std::u16string &t) { clip = t; }};

    // Returns whether editKeys took the key. A false result leaves the key to the cell editor, as
    // plain C and a one-cell Delete show.
    bool press(EditKey key, bool ctrl, Selection sel) { return g.editKeys(sel, key, ctrl, io); }
    // Writes the column letter and the row digit into every cell, so (2, 5) holds C5 and a later
    // check can see which cells a key left alone.
    void fill()
    {
        for (int r = 0; r < g.rowCount(); ++r)
            for (int c = 0; c < g.colCount(); ++c)
                g.setCellText(c, r, std::u16string(1, char16_t(u'A' + c)) + char16_t(u'0' + r));
    }
};

}  // namespace

// A row ends only at a line break. Text after the last break is dropped, so "word" and "a\t" give
// no rows at all.
TEST(ClipboardText, RowsAndCells)
{
    using R = std::vector<std::vector<std::u16string>>;
    EXPECT_EQ(cells::ClipboardRows(u"1\t2\r\n3\t4\r\n"), (R{{u"1", u"2"}, {u"3", u"4"}}));
    EXPECT_EQ(cells::ClipboardRows(u"a\r\nb"), (R{{u"a"}}));  // no final row end: last line dropped
    EXPECT_EQ(cells::ClipboardRows(u"word"), R{});
    EXPECT_EQ(cells::ClipboardRows(u"a\t"), R{});
    // A lone line break is one row with one empty cell. A trailing TAB adds an empty cell after
    // the last one.
    EXPECT_EQ(cells::ClipboardRows(u"\r\n"), (R{{u""}}));
    EXPECT_EQ(cells::ClipboardRows(u"a\t\r\n"), (R{{u"a", u""}}));
    EXPECT_EQ(cells::ClipboardRows(u"\ta\t\tb\r\n"), (R{{u"", u"a", u"", u"b"}}));
    // LF ends a row as CR LF does; a lone CR is text.
    EXPECT_EQ(cells::ClipboardRows(u"a\nb\r\n\r\n"), (R{{u"a"}, {u"b"}, {u""}}));
    EXPECT_EQ(cells::ClipboardRows(u"1\t2\n3\t4\n"), (R{{u"1", u"2"}, {u"3", u"4"}}));
    EXPECT_EQ(cells::ClipboardRows(u"a\rb\n"), (R{{u"a\rb"}}));
}

// A quoted cell may hold TAB, CR and LF, and a doubled quote inside it stands for one quote.
// Quotes that are not at a cell's start, or are never closed, stay as text.
TEST(ClipboardText, ExcelQuotedCells)
{
    using R = std::vector<std::vector<std::u16string>>;
    struct Case {
        const char16_t *text;
        R rows;
    };
    const Case cases[] = {
        {u"\"a\nb\"\tx\r\n", {{u"a\nb", u"x"}}},                      // a cell with a line break
        {u"\"a\r\nb\"\n", {{u"a\r\nb"}}},                             // CR LF inside stays
        {u"\"say \"\"hi\"\"\"\t\"\"\r\n", {{u"say \"hi\"", u""}}},    // doubled quotes, empty quoted cell
        {u"\"t\tu\"\r\n\"\"\"q\"\"\"\r\n", {{u"t\tu"}, {u"\"q\""}}},  // a TAB inside; a leading quote
        {u"12\"\t\"x\" y\r\n", {{u"12\"", u"\"x\" y"}}},              // quotes that do not close a cell
        {u"\"open\r\nrest\r\n", {{u"\"open"}, {u"rest"}}},            // never closed: plain text
        {u"\"a\nb\"", R{}},                                           // no row end after it
    };
    for (const Case &c : cases)
        EXPECT_EQ(cells::ClipboardRows(c.text), c.rows) << base::toUtf8(c.text);
}

// CopyText quotes a cell that holds a TAB or a line break, or that starts with a quote, and
// doubles the quotes inside it. A quote in the middle of a cell is copied bare. Each row ends with
// CR LF, after an empty third cell too.
TEST(ClipboardText, CopyQuotesCellsAsExcelDoes)
{
    CellMatrix g{3, 2};
    g.setCellText(0, 0, u"a\nb");
    g.setCellText(1, 0, u"say \"hi\"");
    g.setCellText(2, 0, u"\"q\"");
    g.setCellText(0, 1, u"t\tu");
    g.setCellText(1, 1, u"plain");
    const std::u16string copied = cells::CopyText(g, {0, 0, 2, 1});
    EXPECT_EQ(copied, u"\"a\nb\"\tsay \"hi\"\t\"\"\"q\"\"\"\r\n\"t\tu\"\tplain\t\r\n");
    // What is copied pastes back as the same cells.
    using R = std::vector<std::vector<std::u16string>>;
    EXPECT_EQ(cells::ClipboardRows(copied), (R{{u"a\nb", u"say \"hi\"", u"\"q\""}, {u"t\tu", u"plain", u""}}));
}

// A copy adds no undo entries, yet it sets the counter from 9 to 1.
TEST_F(GridEditKeysTest, CopyLeavesCellsAndSetsCounterToOne)
{
    g.setCellText(1, 1, u"1");
    g.setCellText(2, 1, u"2");
    g.setCellText(1, 2, u"3");
    g.setCellText(2, 2, u"4");
    g.setUndoCount(9);
    EXPECT_TRUE(press(EditKey::C, true, {1, 1, 2, 2}));
    EXPECT_EQ(clip, u"1\t2\r\n3\t4\r\n");
    EXPECT_EQ(g.undoCount(), 1);
    EXPECT_EQ(undo.Count(), 0);
    EXPECT_EQ(g.cellText(2, 2), u"4");
    EXPECT_FALSE(press(EditKey::C, false, {1, 1, 2, 2}));  // plain C is typing
}

// A 2 x 2 block pasted into one cell spreads right and down from that cell. Its four entries form
// one operation, so a single undoLast clears all four and the counter drops to 0.
TEST_F(GridEditKeysTest, PasteIntoOneCellAndUndoItAtOnce)
{
    clip = u"1\t2\r\n3\t4\r\n";
    EXPECT_TRUE(press(EditKey::V, true, {2, 3, 2, 3}));
    EXPECT_EQ(g.cellText(2, 3), u"1");
    EXPECT_EQ(g.cellText(3, 3), u"2");
    EXPECT_EQ(g.cellText(2, 4), u"3");
    EXPECT_EQ(g.cellText(3, 4), u"4");
    EXPECT_EQ(undo.Count(), 4);
    EXPECT_EQ(g.undoCount(), 4);
    g.undoLast();
    for (int r = 3; r <= 4; ++r)
        for (int c = 2; c <= 3; ++c)
            EXPECT_EQ(g.cellText(c, r), u"");
    EXPECT_EQ(g.undoCount(), 0);
}

// Selection {1, 3, 4, 7} is four columns by five rows. The two-column block repeats down the rows
// as 12, 34, 12, 34, 12, giving 10 entries, while columns 3 and 4 stay empty and row 8 is
// untouched.
TEST_F(GridEditKeysTest, PasteRepeatsTheBlockDownwardsNeverSideways)
{
    clip = u"1\t2\r\n3\t4\r\n";
    press(EditKey::V, true, {1, 3, 4, 7});
    const char16_t *rows[] = {u"12", u"34", u"12", u"34", u"12"};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(g.cellText(1, 3 + r), std::u16string(1, rows[r][0]));
        EXPECT_EQ(g.cellText(2, 3 + r), std::u16string(1, rows[r][1]));
        EXPECT_EQ(g.cellText(3, 3 + r), u"");
    }
    EXPECT_EQ(g.undoCount(), 10);
    EXPECT_EQ(g.cellText(1, 8), u"");
}

// With no row end, "word" places nothing and the counter keeps 5. With "x\r\ny" only x is placed,
// so the counter becomes 1.
TEST_F(GridEditKeysTest, PasteWithoutFinalLineBreakOrWithTrailingTab)
{
    fill();
    clip = u"word";
    g.setUndoCount(5);
    EXPECT_TRUE(press(EditKey::V, true, {1, 1, 1, 1}));
    EXPECT_EQ(g.cellText(1, 1), u"B1");
    EXPECT_EQ(undo.Count(), 0);
    EXPECT_EQ(g.undoCount(), 5);  // nothing placed: the last operation stays the one Ctrl+Z takes back

    clip = u"x\r\ny";  // the last line has no CR LF
    press(EditKey::V, true, {1, 1, 1, 1});
    EXPECT_EQ(g.cellText(1, 1), u"x");
    EXPECT_EQ(g.cellText(1, 2), u"B2");
    EXPECT_EQ(g.undoCount(), 1);

    // The trailing TAB makes a second, empty cell. That clears D5 and leaves E5, and the counter
    // counts 2.
    clip = u"p\t\r\n";  // a final TAB empties the cell to the right
    press(EditKey::V, true, {2, 5, 2, 5});
    EXPECT_EQ(g.cellText(2, 5), u"p");
    EXPECT_EQ(g.cellText(3, 5), u"");
    EXPECT_EQ(g.cellText(4, 5), u"E5");
    EXPECT_EQ(g.undoCount(), 2);
}

// A 3 x 3 block pasted at (3, 7) keeps only its 2 x 2 part inside the 5 x 9 grid. No entry is
// recorded for a dropped cell, so undo never moves the current cell outside the grid.
TEST_F(GridEditKeysTest, PiecesBeyondTheGridAreDroppedWithTheirEntries)
{
    clip = u"a\tb\tc\r\nd\te\tf\r\ng\th\ti\r\n";
    press(EditKey::V, true, {3, 7, 3, 7});  // two columns and two rows fit
    EXPECT_EQ(g.cellText(3, 7), u"a");
    EXPECT_EQ(g.cellText(4, 7), u"b");
    EXPECT_EQ(g.cellText(4, 8), u"e");
    EXPECT_EQ(g.undoCount(), 4);
    EXPECT_EQ(undo.Count(), 4);
    for (int i = 0; i < undo.Count(); ++i)
        EXPECT_TRUE(g.inside(undo.Items(i).X(), undo.Items(i).Y()));
    g.undoLast();
    EXPECT_LT(g.currentCol(), g.colCount());
    EXPECT_LT(g.currentRow(), g.rowCount());
    EXPECT_EQ(g.cellText(3, 7), u"");
}

// Delete on one cell is left to the editor and changes nothing. Delete over 3 x 2 clears six cells
// as one operation of six.
TEST_F(GridEditKeysTest, DeleteAndCut)
{
    fill();
    EXPECT_FALSE(press(EditKey::Delete, false, {2, 2, 2, 2}));  // one cell: the editor's
    EXPECT_EQ(g.cellText(2, 2), u"C2");
    EXPECT_EQ(undo.Count(), 0);

    EXPECT_TRUE(press(EditKey::Delete, true, {1, 1, 3, 2}));
    EXPECT_EQ(g.undoCount(), 6);
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(g.cellText(c, r), u"");
    EXPECT_EQ(g.cellText(4, 1), u"E1");

    // A cut copies and then clears. The earlier entries stay, so the list grows to 7 while the
    // counter counts only this cut.
    EXPECT_TRUE(press(EditKey::X, true, {4, 4, 4, 4}));  // a cut clears one cell too
    EXPECT_EQ(clip, u"E4\r\n");
    EXPECT_EQ(g.cellText(4, 4), u"");
    EXPECT_EQ(g.undoCount(), 1);
    EXPECT_EQ(undo.Count(), 7);

    // Cutting 2 x 2 sets the counter to 4, and undoLast restores all four cells, B6 among them.
    // EditKey::Other is not taken even with Ctrl.
    EXPECT_TRUE(press(EditKey::X, true, {0, 5, 1, 6}));
    EXPECT_EQ(clip, u"A5\tB5\r\nA6\tB6\r\n");
    EXPECT_EQ(g.undoCount(), 4);
    g.undoLast();
    EXPECT_EQ(g.cellText(1, 6), u"B6");
    EXPECT_FALSE(press(EditKey::Other, true, {1, 1, 2, 2}));
}
