/*
 * Runs one edit command over a single DXF drawing. editFile opens the drawing and refuses it when
 * its strings have an encoding problem. It then lets plan pick the targets and work out their new
 * strings, and writes back only when the job applies and something was planned. plan filters
 * targets by Selection::admits and the matcher, then either assigns serial strings in coordinate
 * order or asks the operation for edits. Its propose step turns those edits into a new string and
 * records a Change with a status. Every outcome lands in the FileResult, including exceptions
 * caught as errors.
 */
#include "batch/edit.h"

#include "cadhost/wildcard.h"
#include "textedit/talvo.h"

#include <algorithm>
#include <exception>

namespace batch {

// Maps each Status to its lowercase name; the empty string after the switch is reached only by a
// value outside the enum.
const char *statusName(Status s)
{
    switch (s) {
    case Status::Found: return "found";
    case Status::Planned: return "planned";
    case Status::Applied: return "applied";
    case Status::Locked: return "locked";
    case Status::Crossing: return "crossing";
    case Status::Conflict: return "conflict";
    case Status::Rejected: return "rejected";
    }
    return "";
}

// A DXF group value is one line, so any CR or LF makes the string unwritable; an empty string
// passes.
bool writable(std::u16string_view text)
{
    return text.find_first_of(u"\r\n") == std::u16string_view::npos;
}

// The kind flags are tested first; tags and block only for ATTRIB, the layer pattern for every
// kind. A pattern of exactly "*" skips the wildcard call. The filter is left to plan.
bool Selection::admits(const Target &t) const
{
    switch (t.kind) {
    case TargetKind::Text:
        if (!text)
            return false;
        break;
    case TargetKind::MText:
        if (!mtext)
            return false;
        break;
    case TargetKind::Attrib:
        if (!attrib)
            return false;
        // An empty tag list admits every tag; otherwise the tag must equal one entry exactly.
        if (!tags.empty() && std::find(tags.begin(), tags.end(), t.tag) == tags.end())
            return false;
        if (blockPattern != u"*" && !cadhost::wildcardMatch(blockPattern, t.block))
            return false;
        break;
    }
    return layerPattern == u"*" || cadhost::wildcardMatch(layerPattern, t.layer);
}

// Each Talvo carries its point's position in index through SortTexts, so reading the indices back
// gives order[k] as an index into points.
std::vector<std::size_t> coordinateOrder(const std::vector<cad::Point> &points, int mode)
{
    std::vector<Talvo> list(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        list[i].insPt = cad::fromPoint(points[i]);
        list[i].index = std::int32_t(i);
    }
    SortTexts(list, mode);
    std::vector<std::size_t> order;
    order.reserve(list.size());
    for (const Talvo &t : list)
        order.push_back(std::size_t(t.index));
    return order;
}

namespace {

// before is the target's current text; after and status say what the command made of it.
Change changeOf(const Target &t, std::u16string after, Status status)
{
    return Change{t.kind, t.handle, t.layer, t.tag, t.block, t.text, std::move(after), status};
}

// New values of the selected strings, by the operation or by serial numbers.
void plan(BatchDrawing &d, EditJob &job, std::vector<NewText> &out, FileResult &r)
{
    // First pass: indices of targets that pass admits and the filter, kept in targets order (TEXT
    // and ATTRIB, then MTEXT).
    std::vector<std::size_t> chosen;
    chosen.reserve(d.targets.size());
    for (std::size_t i = 0; i < d.targets.size(); ++i) {
        const Target &t = d.targets[i];
        if (!job.selection.admits(t))
            continue;
        std::u16string runs;  // MTEXT only: its text without formatting codes
        // MTEXT is matched on its plain text, so formatting codes can neither make nor break a
        // match.
        if (t.kind == TargetKind::MText)
            runs = dxf::MTextRuns(t.text).plain();
        if (job.selection.filter.matches(t.kind == TargetKind::MText ? std::u16string_view(runs) : t.text))
            chosen.push_back(i);
    }

    // Applies edits made against the plain text and records the outcome; an empty edit list or a
    // result equal to the old text records nothing.
    auto propose = [&](std::size_t i, std::vector<Edit> edits) {
        const Target &t = d.targets[i];
        if (edits.empty())
            return;
        std::u16string after;
        if (t.kind == TargetKind::MText) {
            const dxf::MTextRuns runs(t.text);
            std::vector<dxf::MTextRuns::Edit> mine;
            for (Edit &e : edits)
                mine.push_back({e.start, e.length, std::move(e.replacement)});
            std::vector<std::size_t> crossing;
            // Each edit listed in crossing would cross a formatting code and is reported on its
            // own as a Crossing change, its after being the plain text with only that edit
            // applied.
            after = runs.apply(mine, crossing);
            for (std::size_t k : crossing) {
                const auto &e = mine[k];
                std::u16string whole = runs.plain();
                r.changes.push_back(changeOf(t, whole.replace(e.start, e.length, e.replacement), Status::Crossing));
            }
        } else {
            after = applyEdits(t.text, edits);
        }
        if (after == t.text)
            return;
        // Locked wins over Rejected: a locked target whose new text holds a line break is reported
        // Locked. Neither goes to out, so writeDrawing never sees them.
        if (t.locked || !writable(after)) {
            r.changes.push_back(changeOf(t, std::move(after), t.locked ? Status::Locked : Status::Rejected));
            return;
        }
        r.changes.push_back(changeOf(t, after, Status::Planned));
        out.push_back({i, std::move(after)});
    };

    // Serial numbering takes the place of the operation: chosen targets are ordered by their
    // points, and the k-th in that order gets serialString(run, k).
    if (job.serial) {
        std::vector<cad::Point> points;
        for (std::size_t i : chosen)
            points.push_back(d.targets[i].point);
        const std::vector<std::size_t> order = coordinateOrder(points, job.serial->order);
        const tools::SerialRun &run = job.serial->run;
        for (std::size_t k = 0; k < order.size(); ++k) {
            // A positive count caps the run: with count 3 and five chosen strings, only the first
            // three in order change; count <= 0 covers them all.
            if (run.count > 0 && std::int32_t(k) >= run.count)
                break;
            // points was built parallel to chosen, so chosen[order[k]] is the target at position
            // k.
            const std::size_t i = chosen[order[k]];
            const Target &t = d.targets[i];
            const std::u16string plain = t.kind == TargetKind::MText ? dxf::MTextRuns(t.text).plain() : t.text;
            // The serial string is turned into edits against the plain text by difference, then
            // goes through propose like any operation's edits.
            propose(i, difference(plain, tools::serialString(run, std::int32_t(k))));
        }
        return;
    }
    for (std::size_t i : chosen) {
        const Target &t = d.targets[i];
        // Find records each chosen target as Found, with after equal to before, and plans nothing.
        if (job.operation.kind == TextOperation::Kind::Find) {
            r.changes.push_back(changeOf(t, t.text, Status::Found));
            continue;
        }
        if (t.kind == TargetKind::MText) {
            const dxf::MTextRuns runs(t.text);
            // The operation works on the plain text and its breaks; propose maps its edits back
            // through the runs.
            propose(i, job.operation.edits(runs.plain(), runs.breaks()));
        } else {
            propose(i, job.operation.edits(t.text));
        }
    }
}

}  // namespace

FileResult editFile(const std::filesystem::path &path, EditJob &job)
{
    FileResult r;
    r.path = path;
    try {
        std::error_code ec;
        // With the error_code overload a failure does not throw; the standard then returns
        // uintmax_t(-1) as the size.
        r.bytes = std::filesystem::file_size(path, ec);
        std::unique_ptr<BatchDrawing> d = openDrawing(path);
        // Strings that may be misread are neither searched nor changed.
        if (!d->encodingProblem.empty()) {
            r.error = d->encodingProblem;
            return r;
        }
        std::vector<NewText> news;
        plan(*d, job, news, r);
        // A dry run, or a run with nothing planned, leaves the file untouched.
        if (job.apply && !news.empty()) {
            writeDrawing(d, news, path, job.backupSuffix);
            r.written = true;
            // Planned becomes Applied only after writeDrawing returns; if it throws, the catch
            // keeps them Planned and sets error.
            for (Change &c : r.changes)
                if (c.status == Status::Planned)
                    c.status = Status::Applied;
        }
    } catch (const std::exception &e) {
        // Any std::exception from reading, planning or writing becomes the file's error; changes
        // gathered so far stay in r.
        r.error = e.what();
    }
    return r;
}

}  // namespace batch
