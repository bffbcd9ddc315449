/*
 * Holds one string grid's cells with its header rows and columns, its current cell, its refill
 * nesting and its cell undo list, and tells the registered GridListener objects of each change.
 * Cells change either through setCellText, which announces each one, or inside a
 * beginRefill/endRefill pair through refillCells, where only the pair is announced. The edit keys
 * pass the document itself as the CellGrid to ClearCells, CopyText and PasteText, so their writes
 * come back through setCellText. The count they return becomes m_undoCount, which undoLast and
 * undoEntries use to take an operation back. EnterTarget and the drag functions are free rules
 * whose only state is the DragState passed in.
 */
#include "cells/griddocument.h"

#include <algorithm>
#include <exception>

namespace cells {

namespace {

bool carriesRef(const CellMatrix &grid, int col, int row)
{
    // A reference of 0 or below marks a cell that the Across move passes over.
    return grid.ref(col, row) >= 1;
}

}  // namespace

CellPos EnterTarget(const CellMatrix &grid, int firstCol, int firstRow, CellPos from, EnterMove move, bool editing)
{
    const int lastCol = grid.colCount() - 1, lastRow = grid.rowCount() - 1;
    switch (move) {
    case EnterMove::Stay: return from;
    case EnterMove::Down:
        // Down moves only when the editor was open; with it closed, Enter stays put.
        if (!editing)
            return from;
        // From the last row, Down wraps to the first data row, not to row 0.
        return {from.col, from.row < lastRow ? from.row + 1 : firstRow};
    case EnterMove::Across:
        // Across tries only the right-hand neighbour, then the next row's first data cell. When
        // neither carries a reference, the current cell stays.
        if (from.col < lastCol && carriesRef(grid, from.col + 1, from.row))
            return {from.col + 1, from.row};
        if (from.row < lastRow && carriesRef(grid, firstCol, from.row + 1))
            return {firstCol, from.row + 1};
        return from;
    }
    return from;
}

void DragPress(DragState &s, CellPos cell, int firstCol, int firstRow)
{
    // A press on a fixed cell, or on {-1, -1}, starts nothing and leaves any earlier start as it
    // was.
    if (cell.col >= firstCol && cell.row >= firstRow) {
        s.startCol = cell.col;
        s.startRow = cell.row;
    }
}

DragStep DragMoveTo(DragState &s, CellPos cell, int firstCol, int firstRow)
{
    DragStep step;
    if (s.startCol < 0 || s.startRow < 0)
        return step;
    step.handled = true;
    // A position over no cell, over the start cell or over the last handled cell asks for no new
    // selection. It still counts as handled, so the view's own drag does not take over.
    if (cell.col < 0 || (cell.col == s.startCol && cell.row == s.startRow)
        || (cell.col == s.moveCol && cell.row == s.moveRow))
        return step;
    step.select = true;
    step.anchor = {s.startCol, s.startRow};
    // The clamp turns the 0 that cellAt gives left of or above the viewport into the first data
    // column or row. The unclamped cell is what moveCol and moveRow keep.
    step.current = {std::max(cell.col, firstCol), std::max(cell.row, firstRow)};
    s.moveCol = cell.col;
    s.moveRow = cell.row;
    return step;
}

// The current cell begins at the first data cell.
GridDocument::GridDocument(int cols, int rows, int fixedCols, int fixedRows)
    : m_cells(cols, rows)
    , m_fixedCols(fixedCols)
    , m_fixedRows(fixedRows)
    , m_col(fixedCols)
    , m_row(fixedRows)
{}

// The entries point at this grid.
GridDocument::~GridDocument()
{
    m_undo.Clear();
}

template <class F>
void GridDocument::announce(F f)
{
    // A listener may remove itself while told.
    const std::vector<GridListener *> listeners = m_listeners;
    // Listeners added during the loop are told only from the next announcement on.
    for (GridListener *l : listeners)
        f(*l);
}

void GridDocument::setCellText(int col, int row, std::u16string text)
{
    // The inside check decides; a write outside the grid is dropped without any listener hearing
    // of it.
    if (!inside(col, row))
        return;
    m_cells.setCellText(col, row, std::move(text));
    // During a refill the per-cell announcement is held back, and gridRefilled stands for all of
    // them.
    if (!refilling())
        announce([&](GridListener &l) { l.cellChanged(col, row); });
}

void GridDocument::setCurrentCol(int col)
{
    // Fixed columns, out-of-range columns and the column already current are refused, so a
    // non-move announces nothing.
    if (col < m_fixedCols || col >= colCount() || col == m_col)
        return;
    m_col = col;
    announce([](GridListener &l) { l.currentChanged(); });
}

void GridDocument::setCurrentRow(int row)
{
    if (row < m_fixedRows || row >= rowCount() || row == m_row)
        return;
    m_row = row;
    announce([](GridListener &l) { l.currentChanged(); });
}

void GridDocument::setCurrent(int col, int row)
{
    // Both coordinates move together, so listeners hear one currentChanged rather than two.
    if (!inside(col, row) || col < m_fixedCols || row < m_fixedRows || (col == m_col && row == m_row))
        return;
    m_col = col;
    m_row = row;
    announce([](GridListener &l) { l.currentChanged(); });
}

void GridDocument::setCurrentQuietly(int col, int row)
{
    // Each coordinate is checked on its own: (5, -1) moves the column only.
    if (col >= m_fixedCols && col < colCount())
        m_col = col;
    if (row >= m_fixedRows && row < rowCount())
        m_row = row;
}

void GridDocument::beginRefill()
{
    // Only the outermost begin announces. Begin, begin, end, end gives one gridAboutToRefill and
    // one gridRefilled.
    if (m_refills++ == 0)
        announce([](GridListener &l) { l.gridAboutToRefill(); });
}

void GridDocument::endRefill()
{
    // An end without a begin is ignored, and inner ends only count down.
    if (m_refills <= 0 || --m_refills > 0)
        return;
    // New cells: the current cell starts over at the first data cell.
    m_col = m_fixedCols;
    m_row = m_fixedRows;
    announce([](GridListener &l) { l.gridRefilled(); });
}

CellMatrix &GridDocument::refillCells()
{
    // Outside a refill the cells change through setCellText only.
    if (!refilling())
        std::terminate();
    return m_cells;
}

void GridDocument::recordsChanged()
{
    announce([](GridListener &l) { l.recordsChanged(); });
}

void GridDocument::clearUndo()
{
    m_undo.Clear();
    m_undoCount = 0;
}

void GridDocument::recordEditStart(int col, int row)
{
    // The counter is set before the entry is added, so the next Ctrl+Z takes back exactly this
    // cell.
    m_undoCount = 1;
    m_undo.Add(*this, col, row);
}

bool GridDocument::editKeys(const Selection &sel, EditKey key, bool ctrl, const ClipboardIo &clipboard)
{
    if (key == EditKey::Delete) {
        // One cell is left to the in-place editor, which deletes characters.
        if (sel.single())
            return false;
        // The count is stored even when it is 0, and the next Ctrl+Z then undoes a single entry.
        m_undoCount = ClearCells(*this, m_undo, sel);
        return true;
    }
    if (!ctrl)
        return false;
    switch (key) {
    case EditKey::C:
    case EditKey::X: {
        if (clipboard.write)
            clipboard.write(CopyText(*this, sel));
        const int count = key == EditKey::X ? ClearCells(*this, m_undo, sel) : 0;
        // A copy adds no entries but still sets the counter to 1, and so does a cut that clears
        // nothing.
        m_undoCount = count > 0 ? count : 1;
        return true;
    }
    case EditKey::V: {
        // Without a reader the text is empty, which parses to no rows and a count of 0.
        const int count = PasteText(*this, m_undo, sel, clipboard.read ? clipboard.read() : std::u16string());
        // A paste that placed nothing is no operation: the next Ctrl+Z
        // still takes back the last real one.
        if (count > 0)
            m_undoCount = count;
        return true;
    }
    default: return false;
    }
}

void GridDocument::undoLast()
{
    // At 0 or below, entries go back one at a time. A paste of 6 cells sets 6; the first Ctrl+Z
    // undoes up to 6 entries and later ones go singly.
    if (m_undoCount <= 0) {
        m_undo.Undo(*this);
        return;
    }
    undoEntries();
    m_undoCount = 0;
}

void GridDocument::undoEntries()
{
    // The loop stops at the first FindLatest that returns false, so a counter above the entries
    // left undoes fewer.
    for (int i = 0; i < m_undoCount && m_undo.FindLatest(*this); ++i)
        m_undo.Undo(*this);
}

CellPos GridDocument::enterTarget(EnterMove move, bool editing) const
{
    return EnterTarget(m_cells, m_fixedCols, m_fixedRows, {m_col, m_row}, move, editing);
}

void GridDocument::moveOnEnter(EnterMove move, bool editing)
{
    const CellPos to = enterTarget(move, editing);
    // This goes through setCurrent, so a Stay or a refused move announces nothing.
    setCurrent(to.col, to.row);
}

void GridDocument::addListener(GridListener *listener)
{
    // Duplicates are not checked: a listener added twice is told twice, and std::erase in
    // removeListener drops every copy.
    m_listeners.push_back(listener);
}

void GridDocument::removeListener(GridListener *listener)
{
    std::erase(m_listeners, listener);
}

}  // namespace cells
