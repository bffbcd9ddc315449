/*
 * Tests the attribute grid's cell tools on a small GridDocument: full-width and half-width
 * conversion, case-sensitive replace, number addition and serial numbers. Each tool records its
 * changes as one undo step. The tests check the new text, check that one undoLast restores all the
 * old cells, and read undoCount to see how many cells the tool recorded.
 */
#include "attrgrid/gridtools.h"

#include "cells/griddocument.h"

#include <gtest/gtest.h>

using cells::Selection;

namespace {

struct GridTools : ::testing::Test {
    cells::GridDocument g{4, 7};

    // Fills consecutive rows of one column, starting at (col, row).
    void set(std::initializer_list<std::u16string> texts, int col = 1, int row = 1)
    {
        for (const auto &t : texts)
            g.setCellText(col, row++, t);
    }
    // One Ctrl+Z takes the whole tool back.
    void expectOneUndoRestores(const std::vector<std::u16string> &before, int col = 1, int row = 1)
    {
        g.undoLast();
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(g.cellText(col, row + int(i)), before[i]);
        // After that one undo nothing is left, so the tool made exactly one entry.
        EXPECT_EQ(g.undoList().Count(), 0);
    }
};

}  // namespace

TEST_F(GridTools, FullAndHalfWidth)
{
    set({u"abc 12", u"a\u3000b", u""});
    // The selection {1,1,1,3} covers column 1, rows 1 to 3, and all three cells count, the empty
    // one too.
    EXPECT_EQ(attrgrid::FullWidthCells(g, {1, 1, 1, 3}), 3);
    EXPECT_EQ(g.cellText(1, 1), u"ａｂｃ １２");
    // The ideographic space comes out as an ASCII space.
    EXPECT_EQ(g.cellText(1, 2), u"ａ ｂ");
    EXPECT_EQ(g.undoCount(), 3);
    expectOneUndoRestores({u"abc 12", u"a\u3000b", u""});

    set({u"ＡＢ１"});
    attrgrid::HalfWidthCells(g, {1, 1, 1, 1});
    EXPECT_EQ(g.cellText(1, 1), u"AB1");
    expectOneUndoRestores({u"ＡＢ１"});
}

TEST_F(GridTools, ReplaceIsAlwaysCaseSensitive)
{
    set({u"aA", u"none", u"AA"});
    g.setUndoCount(9);
    // An empty search changes nothing and leaves the undo count and the undo list untouched.
    EXPECT_EQ(attrgrid::ReplaceCells(g, {1, 1, 1, 3}, u"", u"x"), 0);
    EXPECT_EQ(g.undoCount(), 9);
    EXPECT_EQ(g.undoList().Count(), 0);

    // Three cells count, although row 2 holds no A.
    EXPECT_EQ(attrgrid::ReplaceCells(g, {1, 1, 1, 3}, u"A", u"x"), 3);
    EXPECT_EQ(g.cellText(1, 1), u"ax");
    EXPECT_EQ(g.cellText(1, 3), u"xx");
    EXPECT_EQ(g.undoCount(), 3);  // every selected cell, changed or not
    expectOneUndoRestores({u"aA", u"none", u"AA"});
}

TEST_F(GridTools, NumberAdditionRecordsOnlyChangedCells)
{
    set({u"SW-009", u"none", u"P7", u"  "});
    tools::AdditionOptions add;
    add.addend = 1;
    // Only SW-009 and P7 contain a number, so two cells change. 009 plus 1 keeps its three-digit
    // width as 010.
    EXPECT_EQ(attrgrid::AddToCells(g, {1, 1, 1, 4}, add), 2);
    EXPECT_EQ(g.cellText(1, 1), u"SW-010");
    EXPECT_EQ(g.cellText(1, 3), u"P8");
    EXPECT_EQ(g.undoCount(), 2);
    expectOneUndoRestores({u"SW-009", u"none", u"P7", u"  "});

    set({u"none"});
    attrgrid::AddToCells(g, {1, 1, 1, 1}, add);
    EXPECT_EQ(g.undoCount(), 1);
    add.addend = 0;
    g.setUndoCount(5);
    // Adding 0 changes no cell, so the undo count set just before stays at 5.
    attrgrid::AddToCells(g, {1, 1, 1, 1}, add);
    EXPECT_EQ(g.undoCount(), 5);
}

TEST_F(GridTools, NumberAdditionOutOfRangeNamesTheCellAndChangesNone)
{
    // AddToCells uses this header text to name the column in its error message.
    g.setCellText(2, 0, u"名称");
    set({u"P1", u"P2147483647", u"P3"}, 2);
    tools::AdditionOptions add;
    add.addend = 1;
    g.setUndoCount(4);
    try {
        attrgrid::AddToCells(g, {2, 1, 2, 3}, add);
        ADD_FAILURE() << "the sum beyond 32 bits was written";
    } catch (const tools::ToolError &error) {
        EXPECT_EQ(error.text(), u"2 行目「名称」の数値が 32 ビットの範囲外のため、加算を中止しました．");
    }
    // No cell changes, not even row 1 above the overflow, and the undo list and count stay as they
    // were.
    EXPECT_EQ(g.cellText(2, 1), u"P1");
    EXPECT_EQ(g.cellText(2, 3), u"P3");
    EXPECT_EQ(g.undoList().Count(), 0);
    EXPECT_EQ(g.undoCount(), 4);
}

TEST_F(GridTools, SerialNumbersFillTheCurrentColumnWithinTheRows)
{
    tools::SerialRun run = tools::readSerialFields({}, tools::SerialUse::Generation);  // '00' .. '15'
    // One cell selected in the second of six data rows: rows 2 to 6.
    auto rows = attrgrid::serialRows({2, 2, 2, 2}, 2, 6);
    EXPECT_EQ(attrgrid::SerialIntoColumn(g, 2, rows, run), 5);
    EXPECT_EQ(g.cellText(2, 2), u"00");
    EXPECT_EQ(g.cellText(2, 6), u"04");
    EXPECT_EQ(g.cellText(2, 1), u"");
    EXPECT_EQ(g.undoCount(), 5);
    g.undoLast();
    EXPECT_EQ(g.cellText(2, 6), u"");
    EXPECT_EQ(g.undoList().Count(), 0);

    rows = attrgrid::serialRows({1, 2, 3, 3}, 3, 6);  // the selection's rows
    EXPECT_EQ(attrgrid::SerialIntoColumn(g, 3, rows, run), 2);

    tools::SerialFields fixed;
    // No start, the prefix abc and a count of 3.
    fixed.start.clear();
    fixed.prefix = u"abc";
    fixed.count = u"3";
    run = tools::readSerialFields(fixed, tools::SerialUse::Generation);
    EXPECT_EQ(attrgrid::SerialIntoColumn(g, 1, {5, 6}, run), 2);
    // The prefix is written upper case.
    EXPECT_EQ(g.cellText(1, 6), u"ABC");

    fixed.count = u"0";
    run = tools::readSerialFields(fixed, tools::SerialUse::Generation);
    // A count of 0 writes no cell.
    EXPECT_EQ(attrgrid::SerialIntoColumn(g, 1, {1, 6}, run), 0);
    EXPECT_EQ(g.undoCount(), 1);
}
