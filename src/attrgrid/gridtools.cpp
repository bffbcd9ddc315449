/*
 * Implements the attribute grid's cell tools over a rectangular selection. eachCell opens one grid
 * operation, passes each selected cell's text through a converter, records the result, ends the
 * operation and returns its count. AddToCells works out every sum before it opens the operation,
 * so a number out of range throws with the grid untouched. serialRows picks the rows that a serial
 * run fills, and SerialIntoColumn writes the run into one column, bounded by those rows.
 */
#include "attrgrid/gridtools.h"

#include "tools/replace.h"
#include "tools/width.h"

#include <algorithm>
#include <vector>

namespace attrgrid {

namespace {

// The bounds are inclusive, and the converter is called even for cells whose text would stay the
// same.
template <class F>
int eachCell(cells::GridDocument &grid, const cells::Selection &sel, F convert)
{
    cells::CellOperation op = grid.beginOperation();
    for (int r = sel.top; r <= sel.bottom; ++r)
        for (int c = sel.left; c <= sel.right; ++c)
            op.change(c, r, convert(grid.cellText(c, r)));
    grid.endOperation(op);
    return op.count();
}

}  // namespace

int FullWidthCells(cells::GridDocument &grid, const cells::Selection &sel)
{
    return eachCell(grid, sel, [](std::u16string text) {
        tools::AllToZen(text);
        // AllToZen also widens spaces, so ideographic spaces (U+3000) are turned back into plain
        // spaces to leave blanks half-width.
        std::replace(text.begin(), text.end(), u'\u3000', u' ');
        return text;
    });
}

int HalfWidthCells(cells::GridDocument &grid, const cells::Selection &sel)
{
    return eachCell(grid, sel, [](std::u16string text) {
        tools::AllToHan(text);
        return text;
    });
}

int ReplaceCells(cells::GridDocument &grid, const cells::Selection &sel, const std::u16string &search,
                 const std::u16string &replacement)
{
    // This returns before beginOperation, so no operation is opened or recorded.
    if (search.empty())
        return 0;
    return eachCell(grid, sel,
                    [&](const std::u16string &text) { return tools::replaceAll(text, search, replacement, false); });
}

int AddToCells(cells::GridDocument &grid, const cells::Selection &sel, const tools::AdditionOptions &options)
{
    // The same early return: no operation, and the counter is left alone.
    if (options.addend == 0)
        return 0;
    // Every sum first: one that does not fit leaves every cell as it was.
    struct Sum {
        int col, row;
        std::u16string text;
    };
    std::vector<Sum> sums;
    for (int r = sel.top; r <= sel.bottom; ++r) {
        for (int c = sel.left; c <= sel.right; ++c) {
            try {
                // An empty optional means the rule found no number in the text, and that cell gets
                // no change.
                if (auto result = tools::addToNumber(grid.cellText(c, r), options))
                    sums.push_back({c, r, std::move(*result)});
            } catch (const tools::NumberRangeError &) {
                // The cell is named by its row number and its column's row-0 caption.
                throw tools::ToolError(tools::intToDecimal(r, 0) + u" 行目「" + grid.cellText(c, 0)
                                       + u"」の数値が 32 ビットの範囲外のため、加算を中止しました．");
            }
        }
    }
    cells::CellOperation op = grid.beginOperation();
    for (Sum &s : sums)
        op.change(s.col, s.row, std::move(s.text));
    grid.endOperation(op);
    return op.count();
}

SerialRows serialRows(const cells::Selection &sel, int currentRow, int lastRow)
{
    // A one-row selection fills downward from the current row. For example, with the selection on
    // row 4, current row 4 and last row 10, rows 4 to 10 are filled.
    if (sel.top == sel.bottom)
        return {currentRow, lastRow};
    return {sel.top, sel.bottom};
}

int SerialIntoColumn(cells::GridDocument &grid, int col, SerialRows rows, const tools::SerialRun &run)
{
    cells::CellOperation op = grid.beginOperation();
    // The count has no upper limit; only the rows bound the loop.
    const long long available = std::max(0LL, (long long)rows.last - rows.first + 1);
    // A negative count becomes 0. For example, a count of 100 over rows 3 to 7 writes k = 0 to 4
    // into rows 3 to 7.
    const long long n = std::min<long long>(std::max(run.count, 0), available);
    for (long long k = 0; k < n; ++k)
        op.change(col, int(rows.first + k), tools::serialString(run, std::int32_t(k)));
    grid.endOperation(op);
    return op.count();
}

}  // namespace attrgrid
