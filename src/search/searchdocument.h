#pragma once

#include "search/resultrows.h"
#include "search/search.h"
#include "search/talvo2.h"

#include "cad/drawingidentity.h"
#include "cells/griddocument.h"

#include <functional>
#include <string>
#include <vector>

// The search tab's document: the found records, the drawing searched and
// the result grid StringGrid2 (its cells, cell undo list FUndoCells2 and
// counter sgUndoCnt2). An emptied cell shows its record's text again at
// once, so no write can ever send an empty string.
class SearchDocument : private cells::GridListener {
public:
    SearchDocument();
    ~SearchDocument() override;
    SearchDocument(const SearchDocument &) = delete;
    SearchDocument &operator=(const SearchDocument &) = delete;

    std::vector<Talvo2> searchList;          // one record per row of StringGrid2
    cad::DrawingIdentity searchListDrawing;  // the drawing searched; writes refuse another
    cells::GridDocument grid{1, 1};
    const ResultMarks marks{searchList, grid};

    // An edit left its row changed (the page enables "更新").
    std::function<void()> rowChanged;

    // The search over the running CAD (see RunSearch); a completed one
    // shows its records, an aborted or failed one an empty grid. Either
    // way the grid's undo list starts empty.
    SearchEnd search(const std::u16string &fieldText, bool headMatch, bool &runFlag, const SearchUi &ui);
    // One empty row; the undo list empty.
    void showNothing();

    // Enter's write of the current row (see WriteRowOnEnter).
    RowWrite writeCurrentRow();
    // "更新" (see RunUpdate); the marks are redrawn also when it fails.
    UpdateRun update();

private:
    void cellChanged(int col, int row) override;
    void show(bool records);
};
