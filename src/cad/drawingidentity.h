#pragma once

#include "cad/object.h"

#include "base/usererror.h"

#include <string>

namespace cad {

// Which open drawing records came from: the document's FullName, and its
// Name, which alone tells apart drawings never saved (FullName "").
// Handles are only unique within one drawing, so a command that writes
// by handle must run against the drawing its records came from.
struct DrawingIdentity {
    std::u16string fullName;
    std::u16string name;

    // Nothing fetched yet: no records that could name another drawing's
    // entities.
    bool empty() const { return fullName.empty() && name.empty(); }
    // What the user reads: the path, or the name of a drawing never saved.
    const std::u16string &shown() const { return fullName.empty() ? name : fullName; }
    bool operator==(const DrawingIdentity &) const = default;
};

// Reads FullName and Name of `doc`; CAD errors reach the caller.
DrawingIdentity IdentifyDrawing(const Object &doc);

// A command that writes found another drawing active than the one its
// records came from; its text is the message the user sees.
class OtherDrawingError : public base::UserError {
public:
    OtherDrawingError(const DrawingIdentity &records, const DrawingIdentity &active);
};

// The first call of every command that writes records back: raises
// OtherDrawingError unless `doc` is the drawing `records` names. Records
// of no drawing (nothing fetched) pass.
void RequireSameDrawing(const Object &doc, const DrawingIdentity &records);

}  // namespace cad
