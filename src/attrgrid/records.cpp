/*
 * Looks up the attribute record behind a grid cell, compares cell text with it, and builds a tag
 * set from one list line.
 */
#include "attrgrid/records.h"

#include "attrgrid/tagset.h"

#include <utility>

const nAtt *AttrGridData::record(int col, int row) const
{
    const std::int32_t k = grid.ref(col, row);
    // Reference k maps to attList[k - 1]. For example, k = 3 with two records gives nullptr.
    if (k < 1 || attList.empty() || std::size_t(k) > attList.size())
        return nullptr;
    return &attList[std::size_t(k - 1)];
}

nAtt *AttrGridData::record(int col, int row)
{
    // The non-const overload reuses the const lookup, so both share the same bounds checks.
    return const_cast<nAtt *>(std::as_const(*this).record(col, row));
}

bool AttrGridData::changed(int col, int row) const
{
    const nAtt *r = record(col, row);
    // A cell without a record never counts as changed.
    return r && r->text != grid.cells().cell(col, row).text;
}

AttrSet attrSetOfLine(std::u16string_view line)
{
    TagSet parsed = parseTagSet(line);
    AttrSet set;
    set.tags = std::move(parsed.tags);
    set.blockPattern = std::move(parsed.blockPattern);
    return set;
}
