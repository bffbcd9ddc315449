/*
 * Maps the result grid's rows to search records and writes edited rows back to the CAD drawing.
 * Each row stores a 1-based record number as its cell reference. RecordOfRow turns that number
 * into a record pointer, and the change, lock, status and write functions all go through it. A
 * reference of 0 or out of range therefore makes a row unusable. Enter writes one row at once.
 * WriteChangedRows first checks every row to write for control characters, then writes all
 * changed, unlocked rows inside one undo mark.
 */
#include "search/resultrows.h"

#include "base/controlchars.h"
#include "cad/connection.h"

#include <exception>
#include <string>
#include <utility>

namespace {

std::u16string number(long long n)
{
    return cad::fromUtf8(std::to_string(n));
}

// Rows as the page shows them: "1 / 250" counts from 1.
std::u16string rowName(int row)
{
    return number(row + 1) + u" 行目";
}

}  // namespace

// Row r gets list[r]'s text and reference r + 1, so three records give rows 0, 1, 2 with
// references 1, 2, 3. An empty list falls back to one empty row.
void FillResultGrid(cells::CellMatrix &grid, const std::vector<Talvo2> &list)
{
    if (list.empty()) {
        ClearResultGrid(grid);
        return;
    }
    grid.resize(1, int(list.size()));
    for (int r = 0; r < int(list.size()); ++r) {
        grid.setCellText(0, r, list[std::size_t(r)].text);
        grid.setRef(0, r, r + 1);
    }
}

void ClearResultGrid(cells::CellMatrix &grid)
{
    grid.resize(1, 1);
    grid.clear();
}

// Reference k maps to list[k - 1]. A k below 1 (such as the 0 of an empty grid) or above the list
// size gives nullptr, so a grid left over from a longer list never indexes past the current one.
const Talvo2 *RecordOfRow(const std::vector<Talvo2> &list, const cells::CellGrid &grid, int row)
{
    if (!grid.inside(0, row))
        return nullptr;
    const std::int32_t k = grid.ref(0, row);
    if (k < 1 || std::size_t(k) > list.size())
        return nullptr;
    return &list[std::size_t(k - 1)];
}

// The non-const overload reuses the const lookup; the const_cast only gives back the mutability
// the caller's list already has.
Talvo2 *RecordOfRow(std::vector<Talvo2> &list, const cells::CellGrid &grid, int row)
{
    return const_cast<Talvo2 *>(RecordOfRow(std::as_const(list), grid, row));
}

// A row with no record is never changed, whatever its cell holds.
bool IsChangedRow(const std::vector<Talvo2> &list, const cells::CellGrid &grid, int row)
{
    const Talvo2 *rec = RecordOfRow(list, grid, row);
    return rec && grid.cellText(0, row) != rec->text;
}

bool IsLockedRow(const std::vector<Talvo2> &list, const cells::CellGrid &grid, int row)
{
    const Talvo2 *rec = RecordOfRow(list, grid, row);
    return rec && rec->locked;
}

// Row 2 of 250 gets the label "3 / 250". A missing or too short insertion point array gives 0 for
// each missing coordinate.
RowStatus DescribeRow(const std::vector<Talvo2> &list, const cells::CellGrid &grid, int row)
{
    RowStatus s;
    const Talvo2 *rec = RecordOfRow(list, grid, row);
    if (!rec || grid.cellText(0, row).empty())
        return s;
    s.label6 = number(row + 1) + u" / " + number(grid.rowCount());
    s.usable = true;
    s.handle = rec->sHnd;
    s.insPt = rec->insPt;
    cad::DoubleArray p = rec->insPt.isArray() ? rec->insPt.toDoubleArray() : cad::DoubleArray{};
    s.x = p.size() > 0 ? p[0] : 0;
    s.y = p.size() > 1 ? p[1] : 0;
    return s;
}

// Only a usable row whose cell is empty while its record text is not is restored; every other case
// leaves the cell as it is.
bool RestoreEmptiedCell(const std::vector<Talvo2> &list, cells::CellGrid &grid, int row)
{
    const Talvo2 *rec = RecordOfRow(list, grid, row);
    if (!rec || !grid.cellText(0, row).empty() || rec->text.empty())
        return false;
    grid.setCellText(0, row, rec->text);
    return true;
}

// The drawing check comes before the lock check, so a locked row in another drawing raises instead
// of reverting. A locked row is reverted before the control-character check. On success, the
// record takes the text read back from the drawing, which makes the row unchanged.
RowWrite WriteRowOnEnter(const cad::DrawingIdentity &source, std::vector<Talvo2> &list, cells::CellGrid &grid, int row)
{
    Talvo2 *rec = RecordOfRow(list, grid, row);
    const std::u16string cellText = grid.cellText(0, row);
    if (!rec || cellText.empty() || cellText == rec->text)
        return RowWrite::Skipped;
    if (!cad::IsCadRunning())
        return RowWrite::NoCad;
    cad::Object doc = cad::AttachCad().get(u"ActiveDocument").toObject();
    cad::RequireSameDrawing(doc, source);
    if (rec->locked) {
        grid.setCellText(0, row, rec->text);
        return RowWrite::Locked;
    }
    base::refuseControlChars(cellText, rowName(row));
    try {
        cad::Object e = cad::HandleToObject(doc, rec->sHnd);
        e.put(u"TextString", cad::Variant(cellText));
        e.call(u"Update");
        rec->insPt = e.get(u"InsertionPoint");
        rec->text = e.get(u"TextString").toString();
    } catch (const std::exception &) {
        // The user's edit stays in the grid (red), to be written again
        // or undone; nothing typed is lost.
        return RowWrite::Failed;
    }
    return RowWrite::Written;
}

// Runs in two passes. The first raises on any control character before the undo mark opens, so
// such a failure writes nothing. The second writes the rows and counts the locked ones.
UpdateCount WriteChangedRows(const cad::Object &doc, const cad::DrawingIdentity &source, std::vector<Talvo2> &list,
                             const cells::CellGrid &grid)
{
    cad::RequireSameDrawing(doc, source);
    // Nothing of the update is written when one row would send a control character.
    for (int r = 0; r < grid.rowCount(); ++r)
        if (IsChangedRow(list, grid, r) && !RecordOfRow(list, grid, r)->locked)
            base::refuseControlChars(grid.cellText(0, r), rowName(r));

    UpdateCount c;
    cad::UndoMark group(doc);
    for (int r = 0; r < grid.rowCount(); ++r) {
        if (!IsChangedRow(list, grid, r))
            continue;
        Talvo2 &rec = *RecordOfRow(list, grid, r);
        if (rec.locked) {
            ++c.locked;
            continue;
        }
        ++c.targets;
        const std::u16string &cellText = grid.cellText(0, r);
        try {
            cad::Object e = cad::HandleToObject(doc, rec.sHnd);
            e.put(u"TextString", cad::Variant(cellText));
            e.call(u"Update");
            cad::Variant point = e.get(u"InsertionPoint");
            rec.insPt = std::move(point);
            // Unlike WriteRowOnEnter, the record takes the cell text instead of reading TextString
            // back.
            rec.text = cellText;
            ++c.written;
        } catch (const std::exception &) {
            // Skipped; the row stays changed and counts in targets only.
        }
    }
    // The undo step is closed explicitly here, so a failing close reaches the caller after the
    // writes.
    group.close();
    return c;
}

UpdateRun RunUpdate(const cad::DrawingIdentity &source, std::vector<Talvo2> &list, const cells::CellGrid &grid)
{
    UpdateRun run;
    if (list.empty() || !cad::IsCadRunning())
        return run;
    cad::Object app = cad::AttachCad();
    cad::WindowApi &win = cad::windowApi();
    cad::WindowHandle w = app.get(u"HWND").toInt64();
    // A minimised CAD window is restored and given 500 ms before the write; it is not brought to
    // the front.
    if (win.isMinimised(w)) {
        win.restore(w);
        win.sleep(500);
    }
    cad::Object doc = app.get(u"ActiveDocument").toObject();
    run.count = WriteChangedRows(doc, source, list, grid);
    run.wrote = true;
    return run;
}

// targets 5, written 4 and locked 2 give the update line with "4 / 5", then a second line counting
// 2 locked texts.
std::u16string UpdateMessage(const UpdateCount &count)
{
    std::u16string s = count.targets == 0
                           ? std::u16string(u"更新対象の TEXT はありません．")
                           : number(count.written) + u" / " + number(count.targets) + u" 個の TEXT を更新しました．";
    if (count.locked > 0)
        s += u"\nロック画層の TEXT " + number(count.locked) + u" 個は更新されません．";
    return s;
}
