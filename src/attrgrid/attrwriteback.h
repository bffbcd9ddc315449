#pragma once

#include "attrgrid/records.h"

#include "cad/object.h"

#include <string>
#include <vector>

// A cell whose text did not reach its attribute, and why (the CAD's error
// text, e.g. a locked layer or an erased attribute).
struct CellFailure {
    int col = 0, row = 0;
    std::u16string reason;
};

struct AttrWriteResult {
    int written = 0;                    // cells put into their attributes
    int skipped = 0;                    // cells whose attribute was gone or refused the text
    bool stopped = false;               // the CAD stopped; the cells left keep their marks
    std::vector<CellFailure> failures;  // the skipped cells, in grid order
};

// "更新": puts the text of every changed cell into its attribute as one
// CAD undo step (the group is closed on every path). Unchanged cells are
// not written, so a value changed in the drawing since the fetch stays. A
// cell that fails keeps its text and stays changed; records of written
// cells take the cell's text. Both writes raise cad::OtherDrawingError,
// changing nothing, when `doc` is not the drawing the records came from,
// and raise, writing nothing, when a changed cell holds a control character.
AttrWriteResult WriteBackCells(const cad::Object &doc, AttrGridData &data);

// Enter with "Enter = 更新": writes one changed cell at once (no undo group,
// no cell undo entry) and reads the attribute's point and text back into
// its record. On failure the cell keeps the user's text (it stays changed)
// and the result names it. Raises, writing nothing, when the cell holds a
// control character.
AttrWriteResult WriteCellNow(const cad::Object &doc, AttrGridData &data, int col, int row);

// The two writes over the running CAD, as "更新" and Enter run them: with
// no CAD running nothing is written (the cells stay changed). "更新"
// restores a minimised CAD and sends Escape first; Enter writes into the
// active document as it is. The grid redraws its marks on every path.
AttrWriteResult WriteBackToCad(AttrGridData &data);
AttrWriteResult WriteCellToCad(AttrGridData &data, int col, int row);

// StringGrid1Click's centring of the CAD view on an attribute; errors are
// ignored. False when no CAD ran or the centring failed.
bool CentreViewOn(const nAtt &rec);

// How messages name a cell: its row number and its column's header.
std::u16string cellName(const AttrGridData &data, int col, int row);

// The report of the cells a write did not put into the drawing; empty when
// every cell was written.
std::u16string NotWrittenMessage(const AttrGridData &data, const AttrWriteResult &result);
