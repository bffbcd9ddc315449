/*
 * Turns a rectangular selection into TAB- and CR LF-separated clipboard text, parses such text
 * back into rows of cells, and writes cells through CellOperation so that each change is first
 * offered to the undo list. CopyText quotes each cell with ClipboardCell. PasteText reads the text
 * with ClipboardRows, which hands quoted cells to quotedCell. ClearCells and PasteText each build
 * one CellOperation and return its count, which the caller keeps as the undo counter.
 */
#include "cells/clipboardrules.h"

#include <optional>
#include <utility>

namespace cells {

bool CellOperation::change(int col, int row, std::u16string text)
{
    // The undo list gets the first say: when Add returns false, the cell keeps its text and is not
    // counted.
    if (!m_undo.Add(m_grid, col, row))
        return false;
    m_grid.setCellText(col, row, std::move(text));
    ++m_count;
    return true;
}

std::u16string CopyText(const CellGrid &grid, const Selection &sel)
{
    std::u16string out;
    for (int r = sel.top; r <= sel.bottom; ++r) {
        for (int c = sel.left; c <= sel.right; ++c) {
            out += ClipboardCell(grid.cellText(c, r));
            out += c != sel.right ? u"\t" : u"\r\n";
        }
    }
    return out;
}

std::u16string ClipboardCell(std::u16string_view text)
{
    // Only a leading quote forces quoting. So a"b stays as it is, while "x becomes """x" and a
    // cell holding a TAB is wrapped in quotes.
    const bool quoted = (!text.empty() && text.front() == u'"') || text.find_first_of(u"\t\r\n") != text.npos;
    if (!quoted)
        return std::u16string(text);
    std::u16string out = u"\"";
    for (char16_t c : text) {
        out += c;
        if (c == u'"')
            out += c;
    }
    out += u'"';
    return out;
}

namespace {

// Length of the row end at `i` (LF or CR LF), 0 when there is none.
std::size_t rowEndAt(std::u16string_view text, std::size_t i)
{
    if (i < text.size() && text[i] == u'\n')
        return 1;
    if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n')
        return 2;
    return 0;
}

bool cellEndsAt(std::u16string_view text, std::size_t i)
{
    return i == text.size() || text[i] == u'\t' || rowEndAt(text, i) > 0;
}

// A quoted cell starting at `i`: its text, and the position after the
// closing quote; nothing when the quotes do not close a cell.
std::optional<std::pair<std::u16string, std::size_t>> quotedCell(std::u16string_view text, std::size_t i)
{
    std::u16string cell;
    // Starts just after the opening quote. A doubled quote yields one quote, and the loop skips
    // its twin.
    for (std::size_t j = i + 1; j < text.size(); ++j) {
        if (text[j] != u'"') {
            cell += text[j];
        } else if (j + 1 < text.size() && text[j + 1] == u'"') {
            cell += u'"';
            ++j;
        } else {
            // A closing quote must be followed by a cell end. For "a"b followed by a TAB, the
            // quote is plain text and the cell is "a"b as written.
            if (!cellEndsAt(text, j + 1))
                return std::nullopt;
            return std::pair(std::move(cell), j + 1);
        }
    }
    // Running out of text before a closing quote also falls back to plain text.
    return std::nullopt;
}

}  // namespace

std::vector<std::vector<std::u16string>> ClipboardRows(std::u16string_view text)
{
    std::vector<std::vector<std::u16string>> rows;
    std::vector<std::u16string> row;
    std::size_t i = 0;
    while (i < text.size()) {
        std::optional<std::pair<std::u16string, std::size_t>> quoted;
        if (text[i] == u'"')
            quoted = quotedCell(text, i);
        if (quoted) {
            row.push_back(std::move(quoted->first));
            i = quoted->second;
        } else {
            std::size_t end = i;
            // Scans to the next TAB, row end or text end. A CR that is not followed by LF stays in
            // the cell text.
            while (!cellEndsAt(text, end))
                ++end;
            row.emplace_back(text.substr(i, end - i));
            i = end;
        }
        // Text with no final row end, such as a TAB b with nothing after, yields no rows at all,
        // and PasteText then writes nothing.
        if (i == text.size())
            break;  // no row end: not a row
        if (text[i] == u'\t') {
            ++i;
            continue;
        }
        // Skips one or two characters, then closes the row. A TAB just before the row end leaves
        // an empty last cell.
        i += rowEndAt(text, i);
        rows.push_back(std::move(row));
        row.clear();
    }
    return rows;
}

int ClearCells(CellGrid &grid, TUndoCells &undo, const Selection &sel)
{
    CellOperation op(grid, undo);
    // Cells the undo list refuses are skipped, so the count can be below the selection's size.
    for (int r = sel.top; r <= sel.bottom; ++r)
        for (int c = sel.left; c <= sel.right; ++c)
            op.change(c, r, std::u16string());
    return op.count();
}

int PasteText(CellGrid &grid, TUndoCells &undo, const Selection &sel, std::u16string_view text)
{
    CellOperation op(grid, undo);
    const std::vector<std::vector<std::u16string>> rows = ClipboardRows(text);
    // Each parsed row i goes to sel.top + i and again every n rows down to sel.bottom. With 2
    // rows, top 3 and bottom 8, row 0 lands on 3, 5, 7 and row 1 on 4, 6, 8. With bottom 7, row 1
    // reaches only 4 and 6.
    const int n = int(rows.size());
    for (int i = 0; i < n; ++i) {
        const std::vector<std::u16string> &pieces = rows[std::size_t(i)];
        for (int j = 0; j < int(pieces.size()); ++j) {
            const int col = sel.left + j;
            if (col >= grid.colCount())
                break;  // the rest of the line lies beyond the last column
            const std::u16string &piece = pieces[std::size_t(j)];
            op.change(col, sel.top + i, piece);
            // The long long keeps row += n from overflowing when sel.bottom is near INT_MAX.
            for (long long row = sel.top + i + n; row <= sel.bottom; row += n)
                op.change(col, int(row), piece);
        }
    }
    return op.count();
}

}  // namespace cells
