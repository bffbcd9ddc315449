#pragma once

#include "search/talvo2.h"

#include "cells/undocells.h"

#include "cad/drawingidentity.h"

#include <vector>

// The search tab's own data: the found texts, one per row of StringGrid2,
// the drawing searched, and the grid's cell undo list with its counter.
struct SearchDocument {
    std::vector<Talvo2> searchList;
    cad::DrawingIdentity searchListDrawing;  // writes refuse another drawing
    cells::TUndoCells FUndoCells2;           // cell undo of StringGrid2
    int sgUndoCnt2 = 0;                      // cell edits of its latest group
};
