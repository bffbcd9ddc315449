#pragma once

#include "cells/cellgrid.h"
#include "cells/undocells.h"

#include <string>
#include <string_view>
#include <vector>

// The grids' clipboard text, as Excel writes it: one line per row, the
// cells of a line separated by TAB; a cell holding a TAB, a line break or
// a leading double quote stands between double quotes, a quote inside it
// doubled. Every change goes through the cell undo list, one entry per
// cell, recorded just before the cell changes.
namespace cells {

// One grid operation under the undo protocol: records each cell before
// changing it and counts it. Cells outside the grid are neither changed
// nor recorded nor counted.
class CellOperation {
public:
    CellOperation(CellGrid &grid, TUndoCells &undo) : m_grid(grid), m_undo(undo) {}

    bool change(int col, int row, std::u16string text);
    int count() const { return m_count; }
    // What the grid's operation counter becomes: the count, at least 1.
    int counter() const { return m_count > 0 ? m_count : 1; }

private:
    CellGrid &m_grid;
    TUndoCells &m_undo;
    int m_count = 0;
};

// The selection's texts, row by row: TAB after each cell but the last of
// its row, CR LF after the last.
std::u16string CopyText(const CellGrid &grid, const Selection &sel);

// One cell as the copy writes it: between quotes when it holds a TAB, CR or
// LF or begins with a quote (which a paste would take for quoting).
std::u16string ClipboardCell(std::u16string_view text);

// The rows of a clipboard text. A row ends at LF or CR LF alike (Qt on
// Windows hands over other programs' text with LF only); text after the
// last row end is not a row. A cell that begins with a quote runs to its
// closing quote when a TAB, a row end or the end of the text follows it;
// otherwise the quote is plain text.
std::vector<std::vector<std::u16string>> ClipboardRows(std::u16string_view text);

// Empties every cell of the selection, row by row. Returns the count.
int ClearCells(CellGrid &grid, TUndoCells &undo, const Selection &sel);

// Pastes the clipboard block with its top-left piece at the selection's
// top-left cell, and repeats it downwards while it fits within the
// selection's bottom row (never sideways). Pieces that fall beyond the
// grid's last column or row are dropped. Returns the count of cells written.
int PasteText(CellGrid &grid, TUndoCells &undo, const Selection &sel, std::u16string_view text);

}  // namespace cells
