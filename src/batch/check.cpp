/*
 * Gathers the selected text values of many drawings and reports values that occur more than once
 * and numbers missing from serial runs. runCheck collects the files in parallel through
 * runOrdered, giving each worker its own copy of the selection, and takes the results in file
 * order. It then passes all values to checkValues. TSV rows go to out and, with summary on, a
 * readable report to err. The exit code puts failure before found or nothing.
 */
#include "batch/check.h"

#include "batch/runner.h"
#include "batch/tsv.h"

#include "dxf/codec.h"
#include "tools/number.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace batch {

namespace {

void put(std::FILE *f, const std::string &s)
{
    std::fwrite(s.data(), 1, s.size(), f);
}

std::string u8(std::u16string_view s)
{
    return dxf::toUtf8(s);
}

std::u16string padded(std::int64_t n, std::size_t width)
{
    std::u16string digits = dxf::fromUtf8(std::to_string(n));
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), u'0');
    return digits;
}

}  // namespace

CheckReport checkValues(const std::vector<Value> &values, std::int64_t maxGap)
{
    CheckReport r;
    // The map groups values by text, so duplicates come out in text order and each distinct text
    // enters its run once, however often it occurs.
    std::map<std::u16string, std::vector<const Value *>> byText;
    for (const Value &v : values)
        if (!v.text.empty())
            byText[v.text].push_back(&v);
    // Runs: (head, tail) → number → the width it was written with.
    std::map<std::pair<std::u16string, std::u16string>, std::map<std::int64_t, std::size_t>> runs;
    for (const auto &[text, where] : byText) {
        if (where.size() > 1) {
            Duplicate d{text, {}};
            for (const Value *v : where)
                d.where.push_back(v->where);
            r.duplicates.push_back(std::move(d));
        }
        const tools::DigitSplit s = tools::SplitDigitRun(text, true);
        // A value joins a run only when its head, digits and tail rebuild the whole text. Numbers
        // longer than 15 digits are skipped; up to 15 always fit in std::stoll's 64-bit result.
        if (s.number.empty() || s.number.size() > 15 || s.head + s.number + s.tail != text)
            continue;
        // emplace keeps the width of the first text seen for a number, so of W007 and W7 the width
        // 3 of W007, which sorts first, is kept.
        runs[{s.head, s.tail}].emplace(std::stoll(u8(s.number)), s.number.size());
    }
    for (const auto &[key, numbers] : runs) {
        const auto &[head, tail] = key;
        for (auto it = numbers.begin(); std::next(it) != numbers.end(); ++it) {
            const auto next = std::next(it);
            // Neighbours one apart leave nothing missing. With maxGap 10, W101 then W105 gives a
            // gap of W102..W104, count 3, while W105 then W200 skips 94 and is no gap.
            if (next->first - it->first < 2 || next->first - it->first - 1 > maxGap)
                continue;
            Gap g;
            g.below = head + padded(it->first, it->second) + tail;
            g.above = head + padded(next->first, next->second) + tail;
            g.first = head + padded(it->first + 1, it->second) + tail;
            // Both ends use the lower value's width: W099 and W103 give W100..W102.
            g.last = head + padded(next->first - 1, it->second) + tail;
            g.count = next->first - it->first - 1;
            r.gaps.push_back(std::move(g));
        }
    }
    return r;
}

namespace {

struct Collected {
    std::filesystem::path path;
    std::vector<Value> values;
    std::string error;
};

// An encoding problem ends the file before any value is kept. An exception becomes the file's
// error and keeps the values gathered before it.
Collected collect(const std::filesystem::path &path, Selection &selection)
{
    Collected c;
    c.path = path;
    try {
        std::unique_ptr<BatchDrawing> d = openDrawing(path);
        if (!d->encodingProblem.empty()) {
            c.error = d->encodingProblem;
            return c;
        }
        for (const Target &t : d->targets) {
            if (!selection.admits(t))
                continue;
            // MTEXT values are matched and compared in MTextRuns' plain() form.
            std::u16string text = t.kind == TargetKind::MText ? dxf::MTextRuns(t.text).plain() : t.text;
            if (!selection.filter.matches(text))
                continue;
            c.values.push_back({std::move(text), {displayPath(path), t.handle, t.kind, t.tag}});
        }
    } catch (const std::exception &e) {
        c.error = e.what();
    }
    return c;
}

}  // namespace

int runCheck(const std::vector<std::filesystem::path> &files, const std::vector<std::string> &inputErrors,
             const Selection &selection, std::int64_t maxGap, const Console &console)
{
    bool failed = !inputErrors.empty();
    for (const std::string &e : inputErrors)
        put(console.err, "talvoedit-batch: " + e + "\n");
    std::vector<Value> values;
    // The consumer runs in file order, so values, and the occurrences listed in each Duplicate,
    // keep the order of the files.
    runOrdered<Collected, Selection>(
        files.size(), console.jobs ? console.jobs : defaultJobs(), [&] { return selection; },
        [&](Selection &s, std::size_t i) { return collect(files[i], s); },
        [&](std::size_t, Collected &&c) {
            if (!c.error.empty()) {
                failed = true;
                put(console.err, displayPath(c.path) + ": エラー: " + c.error + "\n");
            }
            values.insert(values.end(), std::make_move_iterator(c.values.begin()),
                          std::make_move_iterator(c.values.end()));
        });
    const CheckReport report = checkValues(values, maxGap);

    if (console.header)
        put(console.out, tsvRow({"kind", "value", "file", "handle", "type", "tag"}));
    std::string rows, text;
    for (const Duplicate &d : report.duplicates) {
        text += "重複 " + u8(d.text) + " (" + std::to_string(d.where.size()) + " 箇所):";
        for (const Occurrence &o : d.where) {
            rows += tsvRow({"duplicate", u8(d.text), o.file, u8(o.handle), kindName(o.kind), u8(o.tag)});
            text += "\n    " + o.file + " " + u8(o.handle) + " " + kindName(o.kind)
                    + (o.tag.empty() ? "" : " " + u8(o.tag));
        }
        text += "\n";
    }
    for (const Gap &g : report.gaps) {
        const std::string missing = g.count == 1 ? u8(g.first) : u8(g.first) + ".." + u8(g.last);
        rows += tsvRow({"gap", missing, "", "", "", ""});
        text += "欠番 " + missing + (g.count > 1 ? " (" + std::to_string(g.count) + " 個)" : "") + ": " + u8(g.below)
                + " と " + u8(g.above) + " の間\n";
    }
    put(console.out, rows);
    if (console.summary) {
        put(console.err, text);
        put(console.err, std::to_string(values.size()) + " 個の値で重複 " + std::to_string(report.duplicates.size())
                             + " 件、欠番 " + std::to_string(report.gaps.size()) + " 件\n");
    }
    if (failed)
        return kExitFailure;
    // Any file or input error gives exit 2 even when duplicates or gaps were found.
    return report.duplicates.empty() && report.gaps.empty() ? kExitNothing : kExitFound;
}

}  // namespace batch
