/*
 * Puts the texts of changed grid cells back into their CAD attributes and reports the cells that
 * could not be written. WriteBackCells checks the target drawing and every changed cell for
 * control characters before it opens an undo mark, then writes cell by cell through attributeOf
 * and putText, copying the text into the record on success and collecting a CellFailure otherwise.
 * WriteCellNow does the same for one cell without an undo mark and reads the attribute's point and
 * text back into the record. WriteBackToCad and WriteCellToCad attach to the running CAD and use
 * RedrawMarks so the grid's recordsChanged runs whether the write returns or throws.
 * NotWrittenMessage turns the failures into one message text, naming cells through cellName.
 */
#include "attrgrid/attrwriteback.h"

#include "attrgrid/attrfetch.h"

#include "base/controlchars.h"
#include "base/usererror.h"
#include "cad/connection.h"
#include "cad/drawingidentity.h"

#include <string>

namespace {

// An exception from the check itself counts as a stopped CAD, so a broken connection is treated
// like a closed CAD.
bool cadStillRunning()
{
    try {
        return cad::IsCadRunning();
    } catch (const std::exception &) {
        return false;
    }
}

// A UserError already carries text meant for the user; any other exception's what() is read as
// UTF-8.
std::u16string reasonOf(const std::exception &e)
{
    if (auto *ue = dynamic_cast<const base::UserError *>(&e))
        return ue->text();
    return base::fromUtf8(e.what());
}

std::u16string number(long long n)
{
    return base::fromUtf8(std::to_string(n));
}

const char16_t *const kAttributeGone = u"属性が図面にありません (削除されています)．";

// The attribute of a record. Raises with a reason the user can act on when
// the handle finds nothing (the CAD's own "key not found" says little).
cad::Object attributeOf(const cad::Object &doc, const nAtt &rec)
{
    try {
        return cad::HandleToObject(doc, rec.sHnd);
    } catch (const std::exception &) {
        // When the CAD itself has gone, the original error is rethrown so WriteBackCells sees a
        // stopped CAD; only a lookup that fails in a live CAD becomes kAttributeGone.
        if (!cadStillRunning())
            throw;
        throw base::UserError(kAttributeGone);
    }
}

void putText(const cad::Object &attribute, const std::u16string &text)
{
    // Update follows the put so the drawing shows the new text; if the put throws, Update is not
    // called.
    attribute.put(u"TextString", text);
    attribute.call(u"Update");
}

}  // namespace

// The header is the column's row-0 text. For example, row 3 of column 2 gives "3 行目「品名」" under the
// header 品名, and "3 行目 2 列" when the header is empty.
std::u16string cellName(const AttrGridData &data, int col, int row)
{
    const std::u16string header = data.grid.cellText(col, 0);
    std::u16string name = number(row) + u" 行目";
    return header.empty() ? name + u" " + number(col) + u" 列" : name + u"「" + header + u"」";
}

AttrWriteResult WriteBackCells(const cad::Object &doc, AttrGridData &data)
{
    // This runs before any cell is checked or written, so a wrong drawing raises with the records
    // and the drawing untouched.
    cad::RequireSameDrawing(doc, data.drawing);
    const cells::CellMatrix &grid = data.grid.cells();
    // Nothing of the command is written when one cell would send a control character.
    for (int row = 1; row < grid.rowCount(); ++row)
        for (int col = 1; col < grid.colCount(); ++col)
            if (data.changed(col, row))
                base::refuseControlChars(grid.cell(col, row).text, cellName(data, col, row));

    AttrWriteResult r;
    // The mark is opened only after every check has passed, so a control-character refusal leaves
    // no undo group in the CAD.
    cad::UndoMark mark(doc);
    // The outer condition also tests r.stopped, because the break below leaves only the column
    // loop.
    for (int row = 1; row < grid.rowCount() && !r.stopped; ++row) {
        for (int col = 1; col < grid.colCount(); ++col) {
            if (!data.changed(col, row))
                continue;
            nAtt &rec = *data.record(col, row);
            const std::u16string &text = grid.cell(col, row).text;
            try {
                putText(attributeOf(doc, rec), text);
                // The record takes the text only after putText returns, so the record of a failing
                // cell keeps the fetched text.
                rec.text = text;
                ++r.written;
            } catch (const std::exception &e) {
                ++r.skipped;
                r.failures.push_back({col, row, reasonOf(e)});
                // Against a stopped CAD every further cell would fail too.
                if (!cadStillRunning()) {
                    r.stopped = true;
                    break;
                }
            }
        }
    }
    // Against a stopped CAD no close call is sent.
    if (!r.stopped)
        mark.close();
    return r;
}

AttrWriteResult WriteCellNow(const cad::Object &doc, AttrGridData &data, int col, int row)
{
    AttrWriteResult r;
    // A cell without a record gives an empty result: nothing is written and nothing is reported.
    nAtt *rec = data.record(col, row);
    if (!rec)
        return r;
    const std::u16string text = data.grid.cellText(col, row);
    base::refuseControlChars(text, cellName(data, col, row));
    try {
        cad::RequireSameDrawing(doc, data.drawing);
        cad::Object a = attributeOf(doc, *rec);
        putText(a, text);
        // Both values are read before either is stored, so a failing read leaves the record as it
        // was; insPt is the point CentreViewOn later zooms to.
        cad::Variant point = a.get(u"InsertionPoint");
        std::u16string back = a.get(u"TextString").toString();
        rec->insPt = std::move(point);
        rec->text = std::move(back);
        ++r.written;
    } catch (const cad::OtherDrawingError &) {
        throw;  // nothing was written: the user is told which drawing is wrong
    } catch (const std::exception &e) {
        ++r.skipped;
        r.failures.push_back({col, row, reasonOf(e)});
    }
    return r;
}

namespace {

// Written cells lose their red mark also when a write stops half-way.
struct RedrawMarks {
    cells::GridDocument &grid;
    // The destructor runs on return and on a throw alike.
    ~RedrawMarks() { grid.recordsChanged(); }
};

}  // namespace

AttrWriteResult WriteBackToCad(AttrGridData &data)
{
    // An empty result has no failures, so NotWrittenMessage returns empty text and no message
    // appears.
    if (!cad::IsCadRunning())
        return {};
    // The guard is built after the running check, so with no CAD the marks are not redrawn.
    RedrawMarks redraw{data.grid};
    return WriteBackCells(cad::AttachActiveDocument(false, true), data);
}

AttrWriteResult WriteCellToCad(AttrGridData &data, int col, int row)
{
    if (!cad::IsCadRunning())
        return {};
    RedrawMarks redraw{data.grid};
    return WriteCellNow(cad::AttachCad().get(u"ActiveDocument").toObject(), data, col, row);
}

bool CentreViewOn(const nAtt &rec)
{
    // IsCadRunning sits inside the try, so an error from the check itself also gives false.
    try {
        if (!cad::IsCadRunning())
            return false;
        cad::ZoomToPoint(cad::AttachCad(), rec.insPt, 3, false, 0.05);
        return true;
    } catch (const std::exception &) {
        return false;  // the view stays where it was
    }
}

std::u16string NotWrittenMessage(const AttrGridData &data, const AttrWriteResult &result)
{
    if (result.failures.empty())
        return {};
    // A message box holds a few dozen lines; the cells stay red all the same.
    constexpr std::size_t kListed = 20;
    // The first line counts every failure, not just the listed ones. With 25 failures the message
    // lists 20 cells and ends with "ほか 5 個".
    std::u16string s = u"次の " + number(long(result.failures.size())) + u" 個のセルは書き込まれませんでした．";
    for (std::size_t i = 0; i < result.failures.size() && i < kListed; ++i) {
        const CellFailure &f = result.failures[i];
        s += u"\n" + cellName(data, f.col, f.row) + u"：" + f.reason;
    }
    if (result.failures.size() > kListed)
        s += u"\nほか " + number(long(result.failures.size() - kListed)) + u" 個";
    // This note follows the list, because the cells after the stop are not among the failures.
    if (result.stopped)
        s += u"\nCAD が応答しないため、残りのセルは書き込んでいません．";
    return s;
}
