/*
 * Keeps the search tab's result list and its grid in step. search runs the whole search into
 * searchList and then refills the grid, showing records only when the search completed. Cell edits
 * reach cellChanged, the Enter key reaches writeCurrentRow, and a full write-back runs through
 * update. Every refill also drops the grid's undo entries.
 */
#include "search/searchdocument.h"

SearchDocument::SearchDocument()
{
    grid.addListener(this);
}

SearchDocument::~SearchDocument()
{
    grid.removeListener(this);
}

void SearchDocument::cellChanged(int, int row)
{
    if (RestoreEmptiedCell(searchList, grid, row))
        return;  // the restore announced its own change
    if (rowChanged && IsChangedRow(searchList, grid, row))
        rowChanged();
}

void SearchDocument::show(bool records)
{
    {
        // The inner scope ends the refill before clearUndo runs, so the undo list is emptied only
        // after the new cells are in place.
        cells::GridDocument::Refill refill(grid);
        if (records)
            FillResultGrid(refill.cells(), searchList);
        else
            ClearResultGrid(refill.cells());
    }
    // The rows the entries named are gone.
    grid.clearUndo();
}

void SearchDocument::showNothing()
{
    show(false);
}

SearchEnd SearchDocument::search(const std::u16string &fieldText, bool headMatch, bool &runFlag, const SearchUi &ui)
{
    // An exception leaves through the catch below, so this initial value is read only when
    // RunSearch returns.
    SearchEnd end = SearchEnd::Aborted;
    try {
        end = RunSearch(fieldText, headMatch, searchList, searchListDrawing, runFlag, ui);
    } catch (...) {
        // The list is empty now; the grid must not name its old records.
        show(false);
        throw;
    }
    show(end == SearchEnd::Completed);
    return end;
}

RowWrite SearchDocument::writeCurrentRow()
{
    const RowWrite w = WriteRowOnEnter(searchListDrawing, searchList, grid, grid.currentRow());
    if (w != RowWrite::Skipped)
        grid.recordsChanged();
    return w;
}

UpdateRun SearchDocument::update()
{
    // The destructor tells the grid its records changed even when RunUpdate raises, because it
    // also runs while the stack unwinds.
    struct Redraw {
        cells::GridDocument &grid;
        ~Redraw() { grid.recordsChanged(); }
    } redraw{grid};
    return RunUpdate(searchListDrawing, searchList, grid);
}
