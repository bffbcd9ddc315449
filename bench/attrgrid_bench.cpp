// The attribute grid on the drawing host: a fetch of 5,000 block
// references with 15 tags each, a paste of 10,000 cells and its undo, and
// a write-back of 10,000 changed cells, beside the host's raw cost for the
// same member calls. `overhead` is our time over that raw cost.

#include "attrgrid/attrfetch.h"
#include "attrgrid/attrwriteback.h"

#include "cells/clipboardrules.h"
#include "cells/griddocument.h"

#include "cad/connection.h"
#include "cadhost/host.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

namespace {

// Turns an int into the host's UTF-16 string by way of its decimal text, so 12 becomes u"12".
// Tags, prompts and values are all built with it.
std::u16string number(int i)
{
    return cad::fromUtf8(std::to_string(i));
}

// CPU time of this thread: the machine is shared, and the host runs in
// the same thread, so wall time would mostly measure the other load.
struct Clock {
    // Reads the CPU time used by this thread as seconds plus nanoseconds times 1e-9. The
    // difference of two readings is the time taken between them.
    static double now()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
    }
};

// Gives the thread CPU time spent since `from`, which must be a value from Clock::now().
double seconds(double from)
{
    return Clock::now() - from;
}

// `refs` block references of one block with `tags` attributes.
struct Drawing {
    cadhost::Host host;
    // The ids of the references, in the order they were added. They are queued to the picker
    // before each fetch so that every reference is selected.
    std::vector<cadhost::EntityId> ids;
    // Holds the tag names in block order, TAG0 to TAG{tags-1}. Both the definition and each
    // reference's values follow this order.
    AttrSet set;
    cad::Object doc;

    Drawing(int refs, int tags)
    {
        cad::TargetProgID = cad::kDefaultProgID;
        auto &d = host.drawing();
        // A single block definition, EQ, carries every tag. Each reference then gives one value
        // per tag, so reference 3, tag 7 holds u"V3-7".
        cadhost::BlockDefinition block{.name = u"EQ"};
        for (int t = 0; t < tags; ++t) {
            set.tags.push_back(u"TAG" + number(t));
            block.attributes.push_back({.tag = set.tags.back(), .prompt = u"P" + number(t)});
        }
        d.addBlock(block);
        for (int i = 0; i < refs; ++i) {
            // Each reference sits one unit lower in y than the one before it, so reference i is
            // placed at (0, -i, 0).
            cadhost::InsertSpec ins{.block = u"EQ", .insertionPoint = {0, -double(i), 0}};
            for (int t = 0; t < tags; ++t)
                ins.attributes.emplace_back(set.tags[std::size_t(t)], u"V" + number(i) + u"-" + number(t));
            ids.push_back(d.addInsert(ins));
        }
        // The document object is taken only after the drawing is filled, and both fetch paths use
        // it.
        doc = host.application().get(u"ActiveDocument").toObject();
    }

    double fetch(AttrGridData &data)
    {
        auto start = Clock::now();
        // The scripted picker answers the fetch's on-screen selection with every reference, so the
        // timing includes no user input. It is queued again before every fetch.
        host.scriptedPicker().queueIds(ids);
        bool runFlag = true;
        FetchHooks hooks;
        // The pump does nothing, which keeps event processing out of the measured time.
        hooks.pump = [] {};
        // runFlag is never cleared, so the fetch runs through every reference.
        FetchBlocks(doc, set, data, runFlag, hooks);
        return seconds(start);
    }

    // The member calls of the fetch, made directly.
    double rawFetch()
    {
        auto start = Clock::now();
        host.scriptedPicker().queueIds(ids);
        cad::Variant sv = cad::GetTempSelectionSet(doc);
        cad::Object ss = sv.toObject();
        ss.call(u"Clear");
        // The filter pairs group code 0 with "INSERT" and group code 2 with "*". This selects
        // block references of any block name, just as the fetch does.
        cad::Argument args[2] = {{cad::Variant(cad::Int16Array{0, 2}), true},
                                 {cad::Variant(cad::VariantArray{cad::Variant(u"INSERT"), cad::Variant(u"*")}), true}};
        ss.callRef(u"SelectOnScreen", args);
        const int n = ss.get(u"Count").toInt();
        std::vector<std::u16string> handles;
        // The first pass reads a few properties of each selected reference and only the tag of its
        // first attribute. It keeps each handle for the second pass.
        for (int i = 0; i < n; ++i) {
            cad::Object e = ss.call(u"Item", {cad::Variant(i)}).toObject();
            benchmark::DoNotOptimize(e.get(u"HasAttributes"));
            cad::VariantArray atts = e.call(u"GetAttributes").toArray();
            benchmark::DoNotOptimize(atts[0].toObject().get(u"TagString"));
            handles.push_back(e.get(u"Handle").toString());
            benchmark::DoNotOptimize(e.get(u"InsertionPoint"));
            benchmark::DoNotOptimize(e.get(u"Layer"));
            benchmark::DoNotOptimize(e.get(u"Name"));
        }
        cad::ReleaseTempSelectionSet(sv);
        // The second pass opens each reference again by its handle and reads five properties of
        // every attribute.
        for (const std::u16string &h : handles) {
            cad::Argument a{cad::Variant(h), true};
            cad::Object e = doc.callRef(u"HandleToObject", std::span<cad::Argument>(&a, 1)).toObject();
            benchmark::DoNotOptimize(e.get(u"HasAttributes"));
            for (const cad::Variant &v : e.call(u"GetAttributes").toArray()) {
                cad::Object att = v.toObject();
                benchmark::DoNotOptimize(att.get(u"TagString"));
                benchmark::DoNotOptimize(att.get(u"Handle"));
                benchmark::DoNotOptimize(att.get(u"TextString"));
                benchmark::DoNotOptimize(att.get(u"InsertionPoint"));
                benchmark::DoNotOptimize(att.get(u"Layer"));
            }
        }
        // Makes one prompt lookup per tag of block EQ.
        for (const std::u16string &tag : set.tags)
            benchmark::DoNotOptimize(GetAttPrompt(doc, u"EQ", tag));
        return seconds(start);
    }

    // The member calls of the write-back, made directly.
    double rawWriteBack(const AttrGridData &data)
    {
        auto start = Clock::now();
        doc.call(u"StartUndoMark");
        // The loops begin at 1, so row 0 and column 0 of the grid are not written.
        for (int row = 1; row < data.grid.rowCount(); ++row) {
            for (int col = 1; col < data.grid.colCount(); ++col) {
                const nAtt *rec = data.record(col, row);
                cad::Argument a{cad::Variant(rec->sHnd), true};
                cad::Object e = doc.callRef(u"HandleToObject", std::span<cad::Argument>(&a, 1)).toObject();
                // Appending "r" makes each written text differ from the cell, so every put is a
                // real change.
                e.put(u"TextString", data.grid.cellText(col, row) + u"r");
                e.call(u"Update");
            }
        }
        doc.call(u"EndUndoMark");
        return seconds(start);
    }
};

void BM_Fetch5000x15(benchmark::State &state)
{
    Drawing w(5000, 15);
    double ours = 0, raw = 0;
    for (auto _ : state) {
        // A new AttrGridData each iteration keeps one fetch's results out of the next.
        AttrGridData data;
        ours += w.fetch(data);
        raw += w.rawFetch();
    }
    state.counters["ours_ms"] = ours / double(state.iterations()) * 1e3;
    state.counters["raw_ms"] = raw / double(state.iterations()) * 1e3;
    state.counters["overhead"] = ours / raw;
}
BENCHMARK(BM_Fetch5000x15)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1,000 references x 10 tags: 10,000 cells, all pasted over, written back
// and the paste undone.
void BM_Paste10000WriteBackUndo(benchmark::State &state)
{
    Drawing w(1000, 10);
    AttrGridData data;
    // A single untimed fetch fills the grid that each iteration pastes into.
    w.fetch(data);
    std::u16string clip;
    // The clipboard text puts a tab between cells and CRLF after the tenth cell of each row. Row
    // 2, column 3 gets "new23".
    for (int r = 0; r < 1000; ++r) {
        for (int c = 0; c < 10; ++c)
            clip += u"new" + number(r * 10 + c) + (c < 9 ? u"\t" : u"\r\n");
    }
    // The values 1, 1, 10, 1000 match the clipboard's 10 columns by 1,000 rows and start past row
    // 0 and column 0.
    const cells::Selection all{1, 1, 10, 1000};
    double paste = 0, write = 0, raw = 0, undo = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // The first callback returns `clip` as the clipboard's text, so the system clipboard is
        // never read.
        data.grid.editKeys(all, cells::EditKey::V, true, {[&] { return clip; }, {}});
        paste += seconds(start);

        start = Clock::now();
        WriteBackCells(w.doc, data);
        write += seconds(start);
        // The raw write-back runs on the same pasted grid right after ours, and writes each cell's
        // text plus "r".
        raw += w.rawWriteBack(data);

        start = Clock::now();
        // Undoing the paste puts the grid back before the next iteration pastes over it again.
        data.grid.undoLast();
        undo += seconds(start);
    }
    const double runs = double(state.iterations());
    state.counters["paste_ms"] = paste / runs * 1e3;
    state.counters["writeback_ms"] = write / runs * 1e3;
    state.counters["raw_writeback_ms"] = raw / runs * 1e3;
    // The ratio is taken from the totals, so 900 ms against 600 ms gives 1.5.
    state.counters["writeback_overhead"] = write / raw;
    state.counters["undo_ms"] = undo / runs * 1e3;
}
BENCHMARK(BM_Paste10000WriteBackUndo)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
