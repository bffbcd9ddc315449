/*
 * Turns the user's on-screen pick of block references into grid rows of attribute text.
 * FetchFromCad attaches the active document and hands it to FetchBlocks, which runs a Fetch. In
 * its first phase, the references that carry one of the set's tags are kept and sorted. In its
 * second phase, each kept reference becomes a row, with one column per tag and row 0 holding the
 * tags' prompts. Between items the hooks report progress and pump events, and a cleared run flag
 * stops the loop. Every outcome leaves at least two grid rows.
 */
#include "attrgrid/attrfetch.h"

#include "attrgrid/sortblocks.h"

#include "cad/connection.h"

#include <map>
#include <unordered_map>
#include <utility>

namespace {

std::u16string number(long long n)
{
    return cad::fromUtf8(std::to_string(n));
}

bool cadStillRunning()
{
    // Any error from the check counts as a CAD that has stopped.
    try {
        return cad::IsCadRunning();
    } catch (const std::exception &) {
        return false;
    }
}

// Tag -> its first column (a tag listed twice fills only its first).
std::unordered_map<std::u16string, int> columnsOfTags(const AttrSet &set)
{
    std::unordered_map<std::u16string, int> columns;
    for (std::size_t t = 0; t < set.tags.size(); ++t)
        columns.emplace(set.tags[t], int(t) + 1);
    return columns;
}

class Fetch {
public:
    Fetch(const cad::Object &doc, const AttrSet &set, AttrGridData &data, const bool &runFlag, const FetchHooks &hooks)
        : m_doc(doc)
        , m_set(set)
        , m_data(data)
        , m_runFlag(runFlag)
        , m_hooks(hooks)
        , m_columns(columnsOfTags(set))
    {}

    void run(FetchOutcome &r)
    {
        cad::TempSelectionSet temp(m_doc);
        cad::Object ss = temp.variant().toObject();
        pick(ss);
        // The count is read after the pick even when it was cancelled; the count decides what
        // follows.
        r.picked = ss.get(u"Count").toInt();
        if (m_hooks.afterPick)
            m_hooks.afterPick(r.picked);
        label(u"INSERT = " + number(r.picked));
        // With nothing picked, the return comes before the refill, so records and cells from the
        // previous fetch stay.
        if (r.picked <= 0)
            return;

        std::vector<nBlk> blocks = qualify(ss, r);
        SortBlocks(blocks, 3);
        const int m = int(blocks.size());
        cad::DrawingIdentity drawing = cad::IdentifyDrawing(m_doc);

        // From here the records and cells describe the new pick: one
        // refill, announced before the first change and after the last.
        cells::GridDocument::Refill refill(m_data.grid);
        m_data.drawing = std::move(drawing);
        m_data.blkList = std::move(blocks);
        m_data.attList.clear();
        cells::CellMatrix &grid = refill.cells();
        ClearGrid(grid);
        // With m = 3 the grid gets 4 rows: the prompt row and rows 1 to 3. With m = 0 it gets the
        // prompt row and one empty row.
        grid.resize(m_set.columns(), m == 0 ? 2 : m + 1);
        if (m > 0 && m_hooks.progressStart)
            m_hooks.progressStart(m);
        // Undo is cleared because the cells it refers to are gone.
        m_data.grid.clearUndo();
        // Set before fill, so an abort or error during fill still reports the old data as
        // replaced.
        r.replaced = true;

        fill(grid, r);
    }

private:
    void label(const std::u16string &text)
    {
        if (m_hooks.label)
            m_hooks.label(text);
    }

    // Runs the pump, then tells whether to go on.
    bool poll()
    {
        // runFlag is held by reference, so a handler run by the pump can clear it and stop the
        // loop.
        if (m_hooks.pump)
            m_hooks.pump();
        return m_runFlag;
    }

    void step(const char16_t *what, int i, int n)
    {
        if (m_hooks.progressStep)
            m_hooks.progressStep();
        // For example, i = 0 and n = 5 give "INSERT = 1 / 5".
        label(what + number(i + 1) + u" / " + number(n));
    }

    void pick(const cad::Object &ss)
    {
        ss.call(u"Clear");
        // The two arrays pair up: each code with the value at the same place.
        cad::Argument args[2]
            = {{cad::Variant(cad::Int16Array{0, 2}), true},
               {cad::Variant(cad::VariantArray{cad::Variant(u"INSERT"), cad::Variant(m_set.blockPattern)}), true}};
        try {
            ss.callRef(u"SelectOnScreen", args);
        } catch (const std::exception &) {
            // A cancelled pick: the count decides.
        }
        cad::windowApi().sleep(500);
    }

    int columnOf(const std::u16string &tag) const
    {
        auto it = m_columns.find(tag);
        // Returns 0 for a tag outside the set, since real columns start at 1.
        return it == m_columns.end() ? 0 : it->second;
    }

    // Phase 1: the picked references that carry one of the set's tags, in
    // pick order. A per-item CAD error skips the item; a CAD that has
    // stopped ends the fetch with records and cells untouched.
    std::vector<nBlk> qualify(const cad::Object &ss, FetchOutcome &r)
    {
        std::vector<nBlk> blocks;
        const int n = r.picked;
        if (m_hooks.progressStart)
            m_hooks.progressStart(n);
        for (int i = 0; i < n; ++i) {
            // A stop here returns an empty list, which run still installs: the records are cleared
            // and the grid is cut to two rows.
            if (!poll()) {
                r.aborted = true;
                blocks.clear();
                break;
            }
            step(u"INSERT = ", i, n);
            try {
                cad::Object e = ss.call(u"Item", {cad::Variant(i)}).toObject();
                // References without attributes yield no record.
                if (!e.get(u"HasAttributes").toBool())
                    continue;
                for (const cad::Variant &a : e.call(u"GetAttributes").toArray()) {
                    if (columnOf(a.toObject().get(u"TagString").toString()) == 0)
                        continue;
                    nBlk b;
                    b.sHnd = e.get(u"Handle").toString();
                    b.insPt = e.get(u"InsertionPoint");
                    b.lay = e.get(u"Layer").toString();
                    // Records the position among the kept references before SortBlocks reorders
                    // them.
                    b.index = int(blocks.size());
                    b.blkName = e.get(u"Name").toString();
                    blocks.push_back(std::move(b));
                    // One record per reference, however many of its tags match.
                    break;
                }
            } catch (const std::exception &) {
                // The error is rethrown only when the CAD has stopped; it leaves run before the
                // refill, so FetchBlocks catches it with nothing changed.
                if (!cadStillRunning())
                    throw;
            }
        }
        return blocks;
    }

    // Phase 2: one row per record. An error inside a row's attributes ends
    // that row; an error reaching the row's block reference ends the fetch.
    void fill(cells::CellMatrix &grid, FetchOutcome &r)
    {
        const int m = int(m_data.blkList.size());
        for (int i = 0; i < m; ++i) {
            if (!poll()) {
                r.aborted = true;
                break;
            }
            // The total shown is the pick count, not m, so seven picked and four kept read "ATTR =
            // 1 / 7".
            step(u"ATTR = ", i, r.picked);
            const int row = i + 1;
            grid.setCellText(0, row, number(row));
            // Outside the try: an error here ends the whole fetch, and the rows already filled
            // stay.
            cad::Object e = cad::HandleToObject(m_doc, m_data.blkList[std::size_t(i)].sHnd);
            if (!e.get(u"HasAttributes").toBool())
                continue;
            const cad::VariantArray atts = e.call(u"GetAttributes").toArray();
            try {
                std::u16string blockName;
                bool haveName = false;
                for (const cad::Variant &v : atts) {
                    cad::Object a = v.toObject();
                    const int t = columnOf(a.get(u"TagString").toString());
                    if (t == 0)
                        continue;
                    nAtt rec;
                    rec.sHnd = a.get(u"Handle").toString();
                    rec.text = a.get(u"TextString").toString();
                    rec.insPt = a.get(u"InsertionPoint");
                    rec.lay = a.get(u"Layer").toString();
                    grid.setCellText(t, row, rec.text);
                    m_data.attList.push_back(std::move(rec));
                    // The ref is the 1-based position of the record in attList; 0, as keepTwoRows
                    // writes it, means no record.
                    grid.setRef(t, row, std::int32_t(m_data.attList.size()));
                    // A column's prompt is filled once, from the first row with that tag; the
                    // block name is read at most once per row.
                    if (grid.cellText(t, 0).empty()) {
                        if (!haveName) {
                            blockName = e.get(u"Name").toString();
                            haveName = true;
                        }
                        // t - 1 because tag columns start at 1.
                        grid.setCellText(t, 0, prompt(blockName, m_set.tags[std::size_t(t - 1)]));
                    }
                }
            } catch (const std::exception &) {}
        }
    }

    // Prompts do not change while the fetch runs; each block and tag is
    // looked up once.
    std::u16string prompt(const std::u16string &blockName, const std::u16string &tag)
    {
        auto key = std::make_pair(blockName, tag);
        auto it = m_prompts.find(key);
        if (it == m_prompts.end())
            it = m_prompts.emplace(std::move(key), GetAttPrompt(m_doc, blockName, tag)).first;
        return it->second;
    }

    const cad::Object &m_doc;
    const AttrSet &m_set;
    AttrGridData &m_data;
    const bool &m_runFlag;
    // All five refer to the caller's objects; the Fetch is a temporary inside FetchBlocks, so they
    // outlive it.
    const FetchHooks &m_hooks;
    const std::unordered_map<std::u16string, int> m_columns;
    std::map<std::pair<std::u16string, std::u16string>, std::u16string> m_prompts;
};

}  // namespace

void ClearGrid(cells::CellMatrix &grid)
{
    grid.clear();
}

void keepTwoRows(cells::CellMatrix &grid)
{
    // A grid of 0 or 1 rows grows to two; the cells of row 1 are emptied and their refs set to 0.
    if (grid.rowCount() >= 2)
        return;
    grid.resize(grid.colCount(), 2);
    for (int c = 0; c < grid.colCount(); ++c) {
        grid.setCellText(c, 1, std::u16string());
        grid.setRef(c, 1, 0);
    }
}

std::u16string GetAttPrompt(const cad::Object &doc, const std::u16string &blockName, const std::u16string &tag)
{
    cad::Object blocks = doc.get(u"Blocks").toObject();
    const int count = blocks.get(u"Count").toInt();
    for (int i = 0; i < count; ++i) {
        cad::Object block = blocks.call(u"Item", {cad::Variant(i)}).toObject();
        // Only the first block with this name is searched; without a matching definition it gives
        // an empty prompt at once.
        if (block.get(u"Name").toString() != blockName)
            continue;
        const int entities = block.get(u"Count").toInt();
        for (int j = 0; j < entities; ++j) {
            cad::Object e = block.call(u"Item", {cad::Variant(j)}).toObject();
            if (e.get(u"EntityName").toString() == u"AcDbAttributeDefinition" && e.get(u"TagString").toString() == tag)
                return e.get(u"PromptString").toString();
        }
        return {};
    }
    return {};
}

FetchOutcome FetchBlocks(const cad::Object &doc, const AttrSet &set, AttrGridData &data, const bool &runFlag,
                         const FetchHooks &hooks)
{
    FetchOutcome r;
    try {
        Fetch(doc, set, data, runFlag, hooks).run(r);
    } catch (const std::exception &) {
        // Errors are swallowed here; the caller learns of them only from the failed flag.
        r.failed = true;  // the fetch ends silently
    }
    // Runs after success, abort or failure alike, so the grid always has the prompt row plus one
    // row.
    if (data.grid.rowCount() < 2) {
        cells::GridDocument::Refill refill(data.grid);
        keepTwoRows(refill.cells());
    }
    return r;
}

FetchOutcome FetchFromCad(const AttrSet &set, AttrGridData &data, const bool &runFlag, const FetchHooks &hooks)
{
    FetchOutcome r;
    try {
        // When the CAD is not running, the outcome stays default and the data is untouched.
        if (cad::IsCadRunning())
            r = FetchBlocks(cad::AttachActiveDocument(true, true), set, data, runFlag, hooks);
    } catch (const std::exception &) {
        r.failed = true;  // attaching failed: the fetch ends silently too
    }
    try {
        // Runs whether the fetch ran, was skipped or failed.
        cad::RestoreMainWindow();
    } catch (const std::exception &) {
        // The window stays as it is; the fetch has ended all the same.
    }
    return r;
}
