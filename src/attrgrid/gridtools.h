#pragma once

#include "cells/griddocument.h"

#include "tools/number.h"
#include "tools/serial.h"

#include <string>

// The attribute grid's cell tools. Each is one operation of the grid's
// undo list: every cell it changes is recorded just before, and the
// grid's operation counter becomes the count (at least 1), so one Ctrl+Z
// takes the whole tool back. Each returns the count.
namespace attrgrid {

// "選択範囲のスペース以外を全角に": full width, blanks as plain spaces.
int FullWidthCells(cells::GridDocument &grid, const cells::Selection &sel);
// "選択範囲を半角に".
int HalfWidthCells(cells::GridDocument &grid, const cells::Selection &sel);
// "選択範囲を置換": always case-sensitive. An empty search changes nothing,
// records nothing and leaves the counter.
int ReplaceCells(cells::GridDocument &grid, const cells::Selection &sel, const std::u16string &search,
                 const std::u16string &replacement);
// "選択範囲の半角数字を加算": only cells where the rule finds a number.
// An addend of 0 changes nothing and leaves the counter. A number out of
// range throws ToolError naming the cell (its row and column caption),
// and no cell changes.
int AddToCells(cells::GridDocument &grid, const cells::Selection &sel, const tools::AdditionOptions &options);

// The rows "連番作成" writes: from the current row to the last row when the
// selection covers one row, else the selection's rows.
struct SerialRows {
    int first = 1, last = 0;
};
SerialRows serialRows(const cells::Selection &sel, int currentRow, int lastRow);
// Writes the run's strings into column `col`, one per row, and drops those
// beyond the rows.
int SerialIntoColumn(cells::GridDocument &grid, int col, SerialRows rows, const tools::SerialRun &run);

}  // namespace attrgrid
