#pragma once

#include "cells/cellmatrix.h"
#include "cells/clipboardrules.h"
#include "cells/grideditkeys.h"
#include "cells/undocells.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cells {

// What a grid document tells those who show it. A refill is announced
// before the first cell changes and after the last, so a model can begin
// and end its reset around it; cell changes inside a refill are not
// announced one by one.
class GridListener {
public:
    virtual ~GridListener() = default;
    virtual void gridAboutToRefill() {}
    virtual void gridRefilled() {}
    virtual void cellChanged(int /*col*/, int /*row*/) {}
    // The records behind the cells changed (a write): marks may differ.
    virtual void recordsChanged() {}
    virtual void currentChanged() {}
};

// How Enter moves the current cell after its write.
enum class EnterMove {
    Stay,    // no move
    Down,    // only while the in-place editor is open: one row down, from the last row to the first
    Across,  // right onto a cell with a reference, else to the next row's first cell with one, else stay
};

// The cell Enter moves to from (col, row) of `grid`; the same cell when it
// stays. `firstCol` and `firstRow` are the first cells that are not fixed.
struct CellPos {
    int col = 0, row = 0;
    bool operator==(const CellPos &) const = default;
};
CellPos EnterTarget(const CellMatrix &grid, int firstCol, int firstRow, CellPos from, EnterMove move, bool editing);

// A drag selection with the left button: where the press began (-1: no
// drag under way) and the last cell a move handled.
struct DragState {
    int startCol = -1, startRow = -1;
    int moveCol = 0, moveRow = 0;
};
// A press on a data cell starts a drag there.
void DragPress(DragState &s, CellPos cell, int firstCol, int firstRow);
// A move over `cell` ({-1, -1}: over none). `handled` is false while no
// drag runs; `select` asks for the rectangle from `anchor` to `current`
// (stopped at the first data cell over the fixed ones).
struct DragStep {
    bool handled = false;
    bool select = false;
    CellPos anchor, current;
};
DragStep DragMoveTo(DragState &s, CellPos cell, int firstCol, int firstRow);
inline void DragRelease(DragState &s)
{
    s.startCol = -1;
    s.startRow = -1;
}

// One string grid as a document: its cells, its cell undo list with the
// operation counter of its last operation, its current cell and the rule
// of Enter. Both tabs' grids are one of these; the page shows it through a
// table model and never changes cells behind its back.
class GridDocument : public CellGrid {
public:
    // `fixedCols`/`fixedRows` leading columns and rows are headers.
    GridDocument(int cols, int rows, int fixedCols = 0, int fixedRows = 0);
    ~GridDocument() override;
    GridDocument(const GridDocument &) = delete;
    GridDocument &operator=(const GridDocument &) = delete;

    // CellGrid: texts by (column, row), fixed cells included.
    int colCount() const override { return m_cells.colCount(); }
    int rowCount() const override { return m_cells.rowCount(); }
    std::u16string cellText(int col, int row) const override { return m_cells.cellText(col, row); }
    void setCellText(int col, int row, std::u16string text) override;
    void setCurrentCol(int col) override;
    void setCurrentRow(int row) override;

    const CellMatrix &cells() const { return m_cells; }
    std::int32_t ref(int col, int row) const override { return m_cells.ref(col, row); }
    int fixedCols() const { return m_fixedCols; }
    int fixedRows() const { return m_fixedRows; }

    // The current cell; never a fixed one.
    int currentCol() const { return m_col; }
    int currentRow() const { return m_row; }
    // Both at once: one move, announced once.
    void setCurrent(int col, int row);
    // Moves the current cell without announcing it (the view moved it).
    void setCurrentQuietly(int col, int row);

    // A refill: every change between begin and end (nested pairs count
    // once) is one announcement. The cells are reached through refillCells()
    // only while one runs.
    void beginRefill();
    void endRefill();
    bool refilling() const { return m_refills > 0; }
    CellMatrix &refillCells();

    class Refill {
    public:
        explicit Refill(GridDocument &doc) : m_doc(doc) { m_doc.beginRefill(); }
        ~Refill() { m_doc.endRefill(); }
        Refill(const Refill &) = delete;
        Refill &operator=(const Refill &) = delete;
        CellMatrix &cells() { return m_doc.refillCells(); }

    private:
        GridDocument &m_doc;
    };

    // Tells the listeners that the records behind the cells changed.
    void recordsChanged();

    // The cell undo list and the counter of the last operation's entries.
    const TUndoCells &undoList() const { return m_undo; }
    int undoCount() const { return m_undoCount; }
    void setUndoCount(int count) { m_undoCount = count; }
    // The cells were replaced: no entry names them any more.
    void clearUndo();

    // One operation under the undo protocol: changes go through the
    // operation; endOperation sets the counter to its count, at least 1.
    CellOperation beginOperation() { return CellOperation(*this, m_undo); }
    void endOperation(const CellOperation &op) { m_undoCount = op.counter(); }

    // The in-place editor takes up a cell: counter 1, then one entry.
    void recordEditStart(int col, int row);
    // Delete, Ctrl+C, Ctrl+X, Ctrl+V on the selection; true when handled.
    bool editKeys(const Selection &sel, EditKey key, bool ctrl, const ClipboardIo &clipboard);
    // Ctrl+Z: one entry when the counter is 0 or less, else the last
    // operation's entries, after which the counter is 0.
    void undoLast();
    // The "UNDO" button: as many entries as the counter says; it stays.
    void undoEntries();

    // Enter's move from the current cell.
    CellPos enterTarget(EnterMove move, bool editing) const;
    void moveOnEnter(EnterMove move, bool editing);

    void addListener(GridListener *listener);
    void removeListener(GridListener *listener);

private:
    template <class F>
    void announce(F f);

    CellMatrix m_cells;
    int m_fixedCols, m_fixedRows;
    int m_col, m_row;
    TUndoCells m_undo;
    int m_undoCount = 0;
    int m_refills = 0;
    std::vector<GridListener *> m_listeners;
};

}  // namespace cells
