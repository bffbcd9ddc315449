#pragma once

#include "batch/drawing.h"
#include "batch/operation.h"

#include "tools/serial.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace batch {

// Which strings of a drawing a command works on.
struct Selection {
    bool text = true, attrib = true, mtext = true;
    std::vector<std::u16string> tags;    // ATTRIB: only these tags (exact); empty: every tag
    std::u16string blockPattern = u"*";  // ATTRIB: block names, as a tag set's [pattern]
    std::u16string layerPattern = u"*";  // layer names (selection-filter wildcard)
    Matcher filter;                      // strings the command touches; by default all

    // The target passes the type, tag, block and layer tests (not `filter`).
    bool admits(const Target &t) const;
};

struct SerialOptions {
    tools::SerialRun run;  // count <= 0: as many as there are strings
    int order = 3;         // the text tab's order: 0 x ascending, 1 y descending, 2 as read, 3 by the wider spread
};

// One command over one file at a time. Copied for each worker thread.
struct EditJob {
    TextOperation operation;
    std::optional<SerialOptions> serial;  // set: serial numbers instead of `operation`
    Selection selection;
    bool apply = false;
    std::optional<std::string> backupSuffix;
};

enum class Status {
    Found,     // find: the string matches
    Planned,   // dry run: would change
    Applied,   // written
    Locked,    // on a locked layer: left alone
    Crossing,  // MTEXT: the change would cross a formatting code; left alone
    Conflict,  // import: the drawing no longer holds the exported value; left alone
    Rejected,  // the new string holds a line break, which a DXF value cannot; left alone
};

// False for a string a DXF group value cannot hold (CR or LF).
bool writable(std::u16string_view text);
const char *statusName(Status s);

struct Change {
    TargetKind kind = TargetKind::Text;
    std::u16string handle, layer, tag, block;
    std::u16string before, after;
    Status status = Status::Planned;
};

struct FileResult {
    std::filesystem::path path;
    std::vector<Change> changes;
    std::string error;  // the file failed: not read, damaged, unsure encoding, not written
    std::uintmax_t bytes = 0;
    bool written = false;
};

// Runs `job` over one file: reads it, finds the strings and their new
// values, and with job.apply writes them back. Never raises: failures go
// to FileResult::error and leave the file as it was.
FileResult editFile(const std::filesystem::path &path, EditJob &job);

// The order the text tab gives points (SortTexts): indices into `points`.
std::vector<std::size_t> coordinateOrder(const std::vector<cad::Point> &points, int mode);

}  // namespace batch
