#include "cells/griddocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using cells::CellPos;
using cells::EnterMove;
using cells::GridDocument;

namespace {

// Writes down what the document announces, in order.
struct Log : cells::GridListener {
    std::vector<std::string> lines;
    const GridDocument *doc = nullptr;
    void gridAboutToRefill() override { lines.push_back("begin rows=" + std::to_string(doc->rowCount())); }
    void gridRefilled() override { lines.push_back("end rows=" + std::to_string(doc->rowCount())); }
    void cellChanged(int col, int row) override
    {
        lines.push_back("cell " + std::to_string(col) + "," + std::to_string(row));
    }
    void recordsChanged() override { lines.push_back("records"); }
    void currentChanged() override
    {
        lines.push_back("current " + std::to_string(doc->currentCol()) + "," + std::to_string(doc->currentRow()));
    }
};

// A 4 x 4 grid with one fixed row and column; refs mark the cells that
// belong to records (x), as the attribute grid's do.
//   . x x .
//   . . . x
//   . x . .
cells::CellMatrix attributeLike()
{
    cells::CellMatrix m(4, 4);
    for (CellPos p : {CellPos{1, 1}, {2, 1}, {3, 2}, {1, 3}})
        m.setRef(p.col, p.row, 1);
    return m;
}

}  // namespace

TEST(GridDocument, RefillIsAnnouncedBeforeTheFirstChangeAndAfterTheLast)
{
    GridDocument d(2, 2, 1, 1);
    Log log;
    log.doc = &d;
    d.addListener(&log);
    d.setCellText(1, 1, u"typed");
    {
        GridDocument::Refill outer(d);
        GridDocument::Refill inner(d);  // nested: one announcement
        outer.cells().resize(3, 5);
        outer.cells().setCellText(2, 4, u"new");
        d.setCellText(1, 1, u"quiet");  // inside a refill: no cell announcement
    }
    d.recordsChanged();
    d.removeListener(&log);
    d.setCellText(1, 1, u"unheard");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"cell 1,1", "begin rows=2", "end rows=5", "records"}));
    EXPECT_EQ(d.cellText(2, 4), u"new");
}

TEST(GridDocument, CurrentCellStaysOffTheFixedCellsAndStartsOverAfterARefill)
{
    GridDocument d(4, 4, 1, 1);
    Log log;
    log.doc = &d;
    d.addListener(&log);
    EXPECT_EQ(d.currentCol(), 1);
    EXPECT_EQ(d.currentRow(), 1);
    d.setCurrentCol(0);  // fixed: refused
    d.setCurrentRow(9);  // outside: refused
    d.setCurrentCol(3);
    d.setCurrentCol(3);  // no move, no announcement
    d.setCurrent(2, 3);  // one move, announced once
    d.setCurrentQuietly(1, 2);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"current 3,1", "current 2,3"}));
    EXPECT_EQ(d.currentRow(), 2);
    {
        GridDocument::Refill r(d);
    }
    EXPECT_EQ(d.currentCol(), 1);
    EXPECT_EQ(d.currentRow(), 1);
}

TEST(GridDocument, UndoMovesTheCurrentCellColumnFirstAndClearUndoEmptiesIt)
{
    GridDocument d(4, 4, 1, 1);
    Log log;
    log.doc = &d;
    d.recordEditStart(3, 2);
    d.setCellText(3, 2, u"typed");
    d.addListener(&log);
    d.undoLast();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"cell 3,2", "current 3,1", "current 3,2"}));
    EXPECT_EQ(d.undoCount(), 0);
    d.recordEditStart(1, 1);
    d.clearUndo();
    EXPECT_EQ(d.undoList().Count(), 0);
    EXPECT_EQ(d.undoCount(), 0);
}

TEST(EnterTarget, MovesByTheRule)
{
    const cells::CellMatrix m = attributeLike();
    struct Case {
        CellPos from;
        EnterMove move;
        bool editing;
        CellPos to;
    };
    const Case cases[] = {
        {{1, 1}, EnterMove::Stay, true, {1, 1}},    {{2, 2}, EnterMove::Down, true, {2, 3}},
        {{2, 3}, EnterMove::Down, true, {2, 1}},     // the last row goes round to the first
        {{2, 2}, EnterMove::Down, false, {2, 2}},    // a closed editor does not move
        {{1, 1}, EnterMove::Across, false, {2, 1}},  // right onto a record's cell
        {{2, 1}, EnterMove::Across, true, {2, 1}},   // no record right nor in (1, 2): stays
        {{3, 2}, EnterMove::Across, false, {1, 3}},  // the last column: the next row's first cell
        {{1, 3}, EnterMove::Across, false, {1, 3}},  // the last row: stays
    };
    for (const Case &c : cases) {
        const CellPos to = cells::EnterTarget(m, 1, 1, c.from, c.move, c.editing);
        EXPECT_EQ(to, c.to) << "from " << c.from.col << "," << c.from.row << " move " << int(c.move);
    }
}

TEST(DragSelection, StartsOnADataCellAndActsOncePerNewCell)
{
    cells::DragState s;
    EXPECT_FALSE(cells::DragMoveTo(s, {2, 2}, 1, 1).handled);  // no drag yet
    cells::DragPress(s, {0, 2}, 1, 1);                         // a header: no drag
    EXPECT_EQ(s.startCol, -1);
    cells::DragPress(s, {1, 1}, 1, 1);
    cells::DragStep step = cells::DragMoveTo(s, {3, 0}, 1, 1);  // over the fixed row
    EXPECT_TRUE(step.select);
    EXPECT_EQ(step.anchor, (CellPos{1, 1}));
    EXPECT_EQ(step.current, (CellPos{3, 1}));
    EXPECT_FALSE(cells::DragMoveTo(s, {3, 0}, 1, 1).select);  // the same cell again
    EXPECT_FALSE(cells::DragMoveTo(s, {1, 1}, 1, 1).select);  // the start cell
    EXPECT_TRUE(cells::DragMoveTo(s, {-1, -1}, 1, 1).handled);
    cells::DragRelease(s);
    EXPECT_EQ(s.startCol, -1);
    EXPECT_EQ(s.moveCol, 3);  // kept: a new drag's first move onto it does nothing
}
