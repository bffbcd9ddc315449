#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The rules of the text tab's status timer, apart from the widgets it
// reads and writes.

// Lines that count as data: in attribute mode the records; otherwise the
// lines up to the last non-blank one. `line(i)` reads editor line i and is
// only asked for the trailing blank lines and the last line with content.
int DataLineCount(int lineCount, bool attMode, std::size_t records, const std::function<std::u16string(int)> &line);

// Rows a selection spans: its line breaks (LF), plus one when it goes on
// after its last one (or has none); 0 for an empty selection.
int SelectedRowCount(std::u16string_view selected);

// The editor's background for the caret line (1-based): past the records
// it shows the kind of the records, elsewhere the window colour.
enum class CaretLineMark { Window, BeyondTexts, BeyondAttributes };
CaretLineMark CaretLineMarkOf(int caretLine, std::size_t records, bool attMode);

// Status panel texts of the tab.
std::u16string SelectedRowsPanel(int rows);
std::u16string CaretPanel(int row, int dataLines, int column);
// Label1's text.
std::u16string DataCountLabel(int dataLines);
