/*
 * Exports the attributes of block references from many drawings into one tab-separated table, and
 * imports an edited table back into the drawings. Export reads each file on worker threads, groups
 * the chosen attributes by reference into rows, then writes the table and an identical base copy.
 * Import reads the edited table and that base copy, finds the cells the user changed, and checks
 * each change against the drawing as it is now: a value that moved since export is a conflict and
 * is not written. runOrdered hands results back in file order, so output and column order do not
 * depend on the thread count; the return value distinguishes failure, nothing found and something
 * found.
 */
#include "batch/table.h"

#include "batch/runner.h"
#include "batch/tsv.h"

#include "dxf/codec.h"
#include "dxf/drawingfile.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

namespace batch {

namespace fs = std::filesystem;

namespace {

void put(std::FILE *f, const std::string &s)
{
    std::fwrite(s.data(), 1, s.size(), f);
}

std::string u8(std::u16string_view s)
{
    return dxf::toUtf8(s);
}

// std::to_chars without a format gives the shortest text that reads back to the same double, e.g.
// 1.5 as "1.5"; 40 characters are enough for any double.
std::string number(double v)
{
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Going through std::u8string makes the path treat the bytes as UTF-8, so non-ASCII file names
// survive.
fs::path pathOf(const std::string &utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// One reference: its key columns and its attributes by column name.
struct Row {
    // In the order of the table's key columns: file, handle, block, layer, x, y.
    std::vector<std::string> keys;
    // In the reference's attribute order; only tags passing the tag filter are present.
    std::vector<std::pair<std::string, std::string>> cells;  // column, value
};

// Column names of a reference's attributes: the tag, "TAG#2" for the second of a tag.
std::vector<std::string> columnsOf(const std::vector<const Target *> &attribs)
{
    // Counting per tag gives repeated tags distinct names: tags A, B, A become "A", "B", "A#2".
    // Import recomputes names the same way to find the attribute a column refers to.
    std::map<std::u16string, int> seen;
    std::vector<std::string> out;
    for (const Target *t : attribs) {
        const int n = ++seen[t->tag];
        out.push_back(u8(t->tag) + (n > 1 ? "#" + std::to_string(n) : ""));
    }
    return out;
}

struct ExportResult {
    fs::path path;
    std::vector<Row> rows;
    std::string error;
};

// Errors are caught into the result so one bad drawing does not stop the other workers.
ExportResult exportFile(const fs::path &path, const Selection &selection)
{
    ExportResult r;
    r.path = path;
    try {
        std::unique_ptr<BatchDrawing> d = openDrawing(path);
        if (!d->encodingProblem.empty()) {
            r.error = d->encodingProblem;
            return r;
        }
        // Attributes grouped by reference, in drawing order.
        std::vector<std::u16string> order;
        std::map<std::u16string, std::vector<const Target *>> byInsert;
        for (const Target &t : d->targets) {
            if (t.kind != TargetKind::Attrib)
                continue;
            // The tag filter is cleared for grouping so every other selected attribute of a
            // reference stays in its group and the "#2" numbering counts them; tags are filtered
            // only when cells are chosen below.
            Selection any = selection;
            any.tags.clear();
            if (!any.admits(t))
                continue;
            // The first attribute seen for a handle fixes the row order; the map alone would sort
            // by handle.
            if (!byInsert.count(t.insertHandle))
                order.push_back(t.insertHandle);
            byInsert[t.insertHandle].push_back(&t);
        }
        for (const std::u16string &h : order) {
            const auto &attribs = byInsert[h];
            const std::vector<std::string> names = columnsOf(attribs);
            Row row;
            // Block, layer and position of the row are taken from the reference's first attribute.
            const Target &first = *attribs.front();
            row.keys = {displayPath(path),    u8(h), u8(first.block), u8(first.layer), number(first.point.x),
                        number(first.point.y)};
            for (std::size_t k = 0; k < attribs.size(); ++k)
                if (selection.tags.empty()
                    || std::find(selection.tags.begin(), selection.tags.end(), attribs[k]->tag) != selection.tags.end())
                    row.cells.emplace_back(names[k], u8(attribs[k]->text));
            // A reference with no attribute left after the tag filter gives no row.
            if (!row.cells.empty())
                r.rows.push_back(std::move(row));
        }
    } catch (const std::exception &e) {
        r.error = e.what();
    }
    return r;
}

}  // namespace

// "out.tsv" becomes "out.base.tsv", and a table without extension such as "out" also becomes
// "out.base.tsv".
fs::path baseTableOf(const fs::path &table)
{
    fs::path base = table;
    base.replace_extension();
    base += ".base";
    base += table.has_extension() ? table.extension() : fs::path(".tsv");
    return base;
}

int runExport(const std::vector<fs::path> &files, const std::vector<std::string> &inputErrors,
              const Selection &selection, const fs::path &table, const Console &console)
{
    // Input errors are reported and make the exit code a failure, but export goes on with the
    // files that were found.
    bool failed = !inputErrors.empty();
    for (const std::string &e : inputErrors)
        put(console.err, "talvoedit-batch: " + e + "\n");
    std::vector<Row> rows;
    std::vector<std::string> columns;
    std::set<std::string> known;
    // Requested tags lead the columns in the given order, even when no drawing has them; `known`
    // keeps each name once.
    for (const std::u16string &t : selection.tags) {
        columns.push_back(u8(t));
        known.insert(u8(t));
    }
    // Each worker thread gets its own copy of the selection; a jobs value of zero means the
    // default count.
    runOrdered<ExportResult, Selection>(
        files.size(), console.jobs ? console.jobs : defaultJobs(), [&] { return selection; },
        [&](Selection &s, std::size_t i) { return exportFile(files[i], s); },
        [&](std::size_t, ExportResult &&r) {
            if (!r.error.empty()) {
                failed = true;
                put(console.err, displayPath(r.path) + ": エラー: " + r.error + "\n");
            }
            for (Row &row : r.rows) {
                // New columns are appended in first-seen order across files in file order, so the
                // header is the same for any thread count.
                for (const auto &[name, value] : row.cells)
                    if (known.insert(name).second)
                        columns.push_back(name);
                rows.push_back(std::move(row));
            }
        });
    std::string out = "\xEF\xBB\xBF";
    std::vector<std::string> header = kTableKeys;
    header.insert(header.end(), columns.begin(), columns.end());
    out += tsvRow(header);
    for (const Row &row : rows) {
        std::vector<std::string> fields = row.keys;
        for (const std::string &c : columns) {
            // Cells are found by column name; a missing one leaves an empty field so every row
            // lines up with the header.
            auto it = std::find_if(row.cells.begin(), row.cells.end(), [&](const auto &p) { return p.first == c; });
            fields.push_back(it == row.cells.end() ? std::string() : it->second);
        }
        out += tsvRow(fields);
    }
    try {
        // The base copy is what import diffs against, so it must hold exactly what was exported;
        // when the first write throws, the base is not written.
        dxf::writeFileAtomically(table, out);
        dxf::writeFileAtomically(baseTableOf(table), out);
    } catch (const std::exception &e) {
        put(console.err, std::string("talvoedit-batch: ") + e.what() + "\n");
        return kExitFailure;
    }
    if (console.summary)
        put(console.err, std::to_string(rows.size()) + " 個のブロック参照を " + displayPath(table)
                             + " に書き出しました (照合用の控え " + displayPath(baseTableOf(table)) + ")\n");
    // A table is still written when some files failed, but the exit code reports the failure.
    if (failed)
        return kExitFailure;
    return rows.empty() ? kExitNothing : kExitFound;
}

namespace {

struct Table {
    std::vector<std::string> header;
    // Rows are found by (file, handle); `order` keeps the order they appear in the file.
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> rows;  // (file, handle) → row
    std::vector<std::pair<std::string, std::string>> order;
    std::size_t column(const std::string &name) const
    {
        const auto it = std::find(header.begin(), header.end(), name);
        // std::size_t(-1) serves as the not-found value that callers test for.
        return it == header.end() ? std::size_t(-1) : std::size_t(it - header.begin());
    }
};

Table readTable(const fs::path &path)
{
    Table t;
    auto rows = readTsv(dxf::readFile(path));
    if (rows.empty())
        throw std::runtime_error(displayPath(path) + ": 見出し行がありません");
    t.header = rows.front();
    const std::size_t file = t.column("file"), handle = t.column("handle");
    if (file == std::size_t(-1) || handle == std::size_t(-1))
        throw std::runtime_error(displayPath(path) + ": 見出しに file と handle の列がありません");
    for (std::size_t r = 1; r < rows.size(); ++r) {
        auto &row = rows[r];
        // Rows of nothing but empty fields, such as trailing blank lines, are skipped.
        if (std::all_of(row.begin(), row.end(), [](const std::string &s) { return s.empty(); }))
            continue;
        // Short rows are padded with empty fields so every header index is in range; longer rows
        // are cut to the header.
        row.resize(t.header.size());
        const auto key = std::make_pair(row[file], row[handle]);
        if (!t.rows.emplace(key, row).second)
            throw std::runtime_error(displayPath(path) + ": " + std::to_string(r + 1) + " 行目: " + key.first + " "
                                     + key.second + " が二度あります");
        t.order.push_back(key);
    }
    return t;
}

struct CellChange {
    std::string handle;  // the reference
    std::string column;
    // exported is the value in the base copy, wanted the value in the edited table.
    std::string exported, wanted;
};

struct ImportResult {
    fs::path path;
    std::vector<Change> changes;
    std::vector<std::string> conflicts;  // readable lines
    std::string error;
    bool written = false;
};

ImportResult importFile(const fs::path &path, const std::vector<CellChange> &cells, bool apply,
                        const std::optional<std::string> &backupSuffix)
{
    ImportResult r;
    r.path = path;
    try {
        std::unique_ptr<BatchDrawing> d = openDrawing(path);
        if (!d->encodingProblem.empty()) {
            r.error = d->encodingProblem;
            return r;
        }
        std::map<std::u16string, std::vector<std::size_t>> byInsert;
        // Every attribute of each reference, unfiltered, in drawing order, so the names below are
        // computed as at export.
        for (std::size_t i = 0; i < d->targets.size(); ++i)
            if (d->targets[i].kind == TargetKind::Attrib)
                byInsert[d->targets[i].insertHandle].push_back(i);
        std::vector<NewText> news;
        for (const CellChange &c : cells) {
            const auto it = byInsert.find(dxf::fromUtf8(c.handle));
            std::size_t found = std::size_t(-1);
            if (it != byInsert.end()) {
                std::vector<const Target *> attribs;
                for (std::size_t i : it->second)
                    attribs.push_back(&d->targets[i]);
                const std::vector<std::string> names = columnsOf(attribs);
                for (std::size_t k = 0; k < names.size(); ++k)
                    if (names[k] == c.column)
                        found = it->second[k];
            }
            // A missing reference or column is reported as a conflict and that value is skipped.
            if (found == std::size_t(-1)) {
                r.conflicts.push_back(c.handle + " " + c.column + ": 図面にその属性がありません (表の値 \"" + c.wanted
                                      + "\" は書きません)");
                continue;
            }
            const Target &t = d->targets[found];
            const std::string now = u8(t.text);
            // A drawing that already holds the wanted value needs no change and lists nothing.
            if (now == c.wanted)
                continue;  // already so
            Change ch{t.kind, t.handle, t.layer, t.tag, t.block, t.text, dxf::fromUtf8(c.wanted), Status::Planned};
            // Checks run in order: moved since export, then locked layer, then a value writable
            // refuses; only a change passing all three is queued.
            if (now != c.exported) {
                ch.status = Status::Conflict;
                r.conflicts.push_back(c.handle + " " + c.column + ": 書き出し後に図面で変わっています (書き出し時 \""
                                      + c.exported + "\"、図面 \"" + now + "\"、表 \"" + c.wanted + "\")");
            } else if (t.locked) {
                ch.status = Status::Locked;
            } else if (!writable(ch.after)) {
                ch.status = Status::Rejected;
                r.conflicts.push_back(c.handle + " " + c.column + ": 改行は図面の文字列に書けません (表の値 \""
                                      + c.wanted + "\" は書きません)");
            } else {
                // Only these queued values reach writeDrawing, keyed by target index.
                news.push_back({found, ch.after});
            }
            r.changes.push_back(std::move(ch));
        }
        // Without apply, or with nothing queued, the drawing is left alone and planned changes
        // stay Planned.
        if (apply && !news.empty()) {
            writeDrawing(d, news, path, backupSuffix);
            r.written = true;
            for (Change &c : r.changes)
                if (c.status == Status::Planned)
                    c.status = Status::Applied;
        }
    } catch (const std::exception &e) {
        r.error = e.what();
    }
    return r;
}

}  // namespace

int runImport(const fs::path &tablePath, const fs::path &basePath, bool apply,
              const std::optional<std::string> &backupSuffix, const Console &console)
{
    // A table that cannot be read or has no file and handle columns throws out of runImport before
    // any drawing is touched.
    const Table edited = readTable(tablePath);
    const Table base = readTable(basePath);
    bool failed = false;

    // Changed cells by file, files in the order the edited table names them.
    std::vector<std::string> files;
    std::map<std::string, std::vector<CellChange>> byFile;

    // Rows the export never had are reported and make the run fail but are otherwise ignored.
    for (const auto &key : edited.order) {
        if (!base.rows.count(key)) {
            put(console.err, key.first + " " + key.second + ": 書き出した表にない行です。読み飛ばします\n");
            failed = true;
        }
    }
    // Cells in the order of the export; a row deleted from the table changes nothing.
    for (const auto &key : base.order) {
        const auto b = base.rows.find(key);
        const auto e = edited.rows.find(key);
        if (e == edited.rows.end())
            continue;
        const std::vector<std::string> &row = e->second;
        // Columns are matched by name, so reordering columns in the edited table changes nothing.
        for (std::size_t c = 0; c < edited.header.size(); ++c) {
            const std::string &name = edited.header[c];
            // Key columns identify the row and are never written back.
            if (std::find(kTableKeys.begin(), kTableKeys.end(), name) != kTableKeys.end())
                continue;
            const std::size_t bc = base.column(name);
            if (bc == std::size_t(-1)) {
                // Only cells whose value differs from the base copy become changes.
                continue;  // a column the user added
            }
            if (row[c] == b->second[bc])
                continue;
            if (!byFile.count(key.first))
                files.push_back(key.first);
            // Fields in order: handle, column, exported value, wanted value.
            byFile[key.first].push_back({key.second, name, b->second[bc], row[c]});
        }
    }

    if (console.header)
        put(console.out, tsvRow({"file", "handle", "type", "layer", "tag", "old", "new", "status"}));
    std::size_t changes = 0, conflicts = 0, locked = 0;
    // Import needs no per-thread state, so each worker's state is a dummy int.
    runOrdered<ImportResult, int>(
        files.size(), console.jobs ? console.jobs : defaultJobs(apply), [] { return 0; },
        [&](int &, std::size_t i) { return importFile(pathOf(files[i]), byFile[files[i]], apply, backupSuffix); },
        [&](std::size_t i, ImportResult &&r) {
            const std::string &file = files[i];
            std::string rows;
            for (const Change &c : r.changes) {
                rows += tsvRow({file, u8(c.handle), kindName(c.kind), u8(c.layer), u8(c.tag), u8(c.before), u8(c.after),
                                statusName(c.status)});
                // Planned and applied values count as changes; locked ones are counted apart;
                // conflicts are counted from their message lines.
                if (c.status == Status::Planned || c.status == Status::Applied)
                    ++changes;
                else if (c.status == Status::Locked)
                    ++locked;
            }
            put(console.out, rows);
            for (const std::string &c : r.conflicts) {
                ++conflicts;
                put(console.err, file + ": " + c + "\n");
            }
            if (!r.error.empty()) {
                failed = true;
                put(console.err, file + ": エラー: " + r.error + "\n");
            }
        });
    if (console.summary) {
        std::string s = std::to_string(changes) + " 個の値を"
                        + (apply ? "書き込みました" : "書き込みます (確認のみ。書き込むには --apply)");
        if (conflicts)
            s += "。食い違い " + std::to_string(conflicts) + " 件は書きません";
        if (locked)
            s += "。ロック画層の " + std::to_string(locked) + " 件は除外";
        put(console.err, s + "\n");
    }
    // Any conflict fails the run even when the other values were written.
    if (failed || conflicts)
        return kExitFailure;
    return changes ? kExitFound : kExitNothing;
}

}  // namespace batch
