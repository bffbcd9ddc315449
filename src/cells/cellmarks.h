#pragma once

namespace cells {

// What a tab says of its grid's cells from its records: the one thing in
// which the two grids differ. Cell coordinates, fixed cells included.
class CellMarks {
public:
    virtual ~CellMarks() = default;
    // The text differs from its record's (drawn red).
    virtual bool changed(int col, int row) const = 0;
    // Drawn silver, also when selected.
    virtual bool locked(int col, int row) const = 0;
    // The in-place editor may open on it.
    virtual bool editable(int /*col*/, int /*row*/) const { return true; }
    // A cell whose text is kept but not shown.
    virtual bool hidden(int /*col*/, int /*row*/) const { return false; }
};

}  // namespace cells
