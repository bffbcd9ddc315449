/*
 * Computes the counts and status texts the text tab's timer shows from plain values the caller
 * reads out of the editor and the document, so none of these rules touch a widget.
 */
#include "textedit/statusrules.h"

#include "base/strings.h"

#include <string>

namespace {

std::u16string decimal(long long n)
{
    const std::string s = std::to_string(n);
    return {s.begin(), s.end()};
}

}  // namespace

int DataLineCount(int lineCount, bool attMode, std::size_t records, const std::function<std::u16string(int)> &line)
{
    if (attMode)
        return int(records);
    int last = lineCount;
    // Only trailing lines are read, from the end backwards: with 5 lines of which the 4th and 5th
    // are blank, line(4) and line(3) are blank and line(2) is not, so the result is 3.
    while (last > 0 && base::isBlank(line(last - 1)))
        --last;
    return last;
}

int SelectedRowCount(std::u16string_view selected)
{
    if (selected.empty())
        return 0;
    int rows = 0;
    for (char16_t c : selected)
        if (c == u'\n')
            ++rows;
    const std::size_t lastBreak = selected.rfind(u'\n');
    // "a\nb" has one break and goes on after it, giving 2 rows; "a\n" ends on its break and stays
    // at 1; "a" has no break and gives 1.
    if (lastBreak == std::u16string_view::npos || lastBreak + 1 < selected.size())
        ++rows;
    return rows;
}

CaretLineMark CaretLineMarkOf(int caretLine, std::size_t records, bool attMode)
{
    // Caret lines are 1-based, so line `records` is still the last record's line and line records
    // + 1 is the first one past them.
    if (caretLine <= int(records))
        return CaretLineMark::Window;
    return attMode ? CaretLineMark::BeyondAttributes : CaretLineMark::BeyondTexts;
}

std::u16string SelectedRowsPanel(int rows)
{
    return u"selRows = " + decimal(rows);
}

std::u16string CaretPanel(int row, int dataLines, int column)
{
    return u"Row = " + decimal(row) + u" / " + decimal(dataLines) + u" Col= " + decimal(column);
}

std::u16string DataCountLabel(int dataLines)
{
    return u"取得データ数 = " + decimal(dataLines);
}
