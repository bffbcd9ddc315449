/*
 * Runs an edit job over many files and prints what it found or changed. runEdit gives each worker
 * its own copy of the job and edits files through editFile in parallel. It takes results in file
 * order. Each file's changes become TSV rows on out, flushed per file, and its counts feed a line
 * for that file and the final summary on err. With progress on, a single line on err is cleared
 * before other output and redrawn after each file.
 */
#include "batch/commands.h"

#include "batch/runner.h"
#include "batch/tsv.h"

#include "base/unicode.h"
#include "dxf/codec.h"

#include <map>
#include <set>
#include <thread>

namespace batch {

std::string displayPath(const std::filesystem::path &p)
{
    // One separator per system: the user's "a/b" and the walk's "a\b" alike.
    const std::u8string s = std::filesystem::path(p).make_preferred().u8string();
    return std::string(s.begin(), s.end());
}

unsigned defaultJobs(bool writing)
{
    // hardware_concurrency may report 0, hence the floor of 1; a writing job adds one worker.
    return std::max(1u, std::thread::hardware_concurrency()) + (writing ? 1 : 0);
}

namespace {

void put(std::FILE *f, const std::string &s)
{
    std::fwrite(s.data(), 1, s.size(), f);
}

std::string u8(std::u16string_view s)
{
    return dxf::toUtf8(s);
}

void progressLine(const Console &c, std::size_t done, std::size_t total, const std::filesystem::path &p)
{
    if (!c.progress)
        return;
    // "\r" returns to the line start and ESC [K clears it, so each progress line overwrites the
    // last. The flush shows it at once whatever buffering err has.
    put(c.err, "\r\x1b[K[" + std::to_string(done) + "/" + std::to_string(total) + "] " + displayPath(p));
    std::fflush(c.err);
}

void progressEnd(const Console &c)
{
    if (c.progress)
        put(c.err, "\r\x1b[K");
}

}  // namespace

int runEdit(const std::vector<std::filesystem::path> &files, const std::vector<std::string> &inputErrors,
            const EditJob &job, const Console &console)
{
    // A serial job never counts as finding, even with a Find operation. Finding selects the
    // six-column rows and counts every row as found.
    const bool finding = !job.serial && job.operation.kind == TextOperation::Kind::Find;
    bool failed = !inputErrors.empty();
    for (const std::string &e : inputErrors)
        put(console.err, "talvoedit-batch: " + e + "\n");
    if (console.header)
        put(console.out, finding ? tsvRow({"file", "handle", "type", "layer", "tag", "text"})
                                 : tsvRow({"file", "handle", "type", "layer", "tag", "old", "new", "status"}));

    std::size_t filesChanged = 0, changes = 0, found = 0, locked = 0, crossing = 0, errors = 0;
    std::set<std::u16string> lockedLayers;
    runOrdered<FileResult, EditJob>(
        files.size(), console.jobs ? console.jobs : defaultJobs(job.apply), [&] { return job; },
        [&](EditJob &mine, std::size_t i) { return editFile(files[i], mine); },
        [&](std::size_t i, FileResult &&r) {
            // Clears the progress line before this file's rows and messages, so they do not land
            // on it.
            progressEnd(console);
            const std::string file = displayPath(r.path);
            std::string rows;
            std::size_t here = 0, hereLocked = 0, hereCrossing = 0, hereRejected = 0;
            std::set<std::u16string> hereLayers;
            // Thousands of rows a file: fields go straight into the rows.
            std::string scratch;
            auto field = [&](std::u16string_view s) {
                scratch.clear();
                base::appendUtf8(scratch, s);
                rows += '\t';
                appendTsvField(rows, scratch);
            };
            // The file column is escaped once and reused for every row of this file.
            std::string fileField;
            appendTsvField(fileField, file);
            for (const Change &c : r.changes) {
                rows += fileField;
                field(c.handle);
                rows += '\t';
                appendTsvField(rows, kindName(c.kind));
                field(c.layer);
                field(c.tag);
                field(c.before);
                if (finding) {
                    rows += "\r\n";
                    ++found;
                    continue;
                }
                field(c.after);
                rows += '\t';
                appendTsvField(rows, statusName(c.status));
                rows += "\r\n";
                // Each change adds to exactly one count. Locked also records its layer for the
                // summary, and whatever is not locked, crossing or rejected counts as changed.
                if (c.status == Status::Locked) {
                    ++hereLocked;
                    hereLayers.insert(c.layer);
                } else if (c.status == Status::Crossing) {
                    ++hereCrossing;
                } else if (c.status == Status::Rejected) {
                    ++hereRejected;
                } else {
                    ++here;
                }
            }
            put(console.out, rows);
            // Flushed per file, so a reader of out gets each file's rows as soon as that file is
            // done.
            std::fflush(console.out);
            if (!r.error.empty()) {
                ++errors;
                failed = true;
                put(console.err, file + ": エラー: " + r.error + "\n");
            }
            changes += here;
            locked += hereLocked;
            crossing += hereCrossing;
            lockedLayers.insert(hereLayers.begin(), hereLayers.end());
            // A file counts as changed only with at least one change that was not excluded.
            if (here)
                ++filesChanged;
            if (console.summary && !finding && (here || hereLocked || hereCrossing || hereRejected)) {
                // r.written picks "changed" for a file that was written and "will change" for a
                // dry run.
                std::string line
                    = file + ": " + std::to_string(here) + " 件" + (r.written ? "変更しました" : "変更します");
                if (hereLocked) {
                    line += ", ロック画層で除外 " + std::to_string(hereLocked) + " 件 (";
                    bool first = true;
                    for (const auto &l : hereLayers) {
                        line += (first ? "" : ", ") + u8(l);
                        first = false;
                    }
                    line += ")";
                }
                if (hereCrossing)
                    line += ", MTEXT の書式コードをまたぐため除外 " + std::to_string(hereCrossing) + " 件";
                if (hereRejected)
                    line += ", 改行を含むため除外 " + std::to_string(hereRejected) + " 件";
                put(console.err, line + "\n");
            }
            // Redraws progress after the file's output, numbered i + 1 of the total.
            progressLine(console, i + 1, files.size(), r.path);
        });
    progressEnd(console);

    if (console.summary) {
        std::string s = std::to_string(files.size()) + " ファイル";
        if (finding) {
            s += "で " + std::to_string(found) + " 件見つかりました";
        } else {
            s += "中 " + std::to_string(filesChanged) + " ファイル、" + std::to_string(changes) + " 件を"
                 + (job.apply ? "変更しました" : "変更します (確認のみ。書き込むには --apply)");
            if (locked)
                s += "。ロック画層の " + std::to_string(locked) + " 件は除外";
            if (crossing)
                s += "。MTEXT の書式をまたぐ " + std::to_string(crossing) + " 件は除外";
        }
        if (errors)
            s += "。エラー " + std::to_string(errors) + " ファイル";
        put(console.err, s + "\n");
    }
    if (failed)
        return kExitFailure;
    // Exit 0 when something was found or changed, 1 when nothing, and 2 after any error.
    return (finding ? found : changes) > 0 ? kExitFound : kExitNothing;
}

}  // namespace batch
