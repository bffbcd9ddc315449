#pragma once

#include "batch/edit.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace batch {

// Where a command writes: results (TSV) to `out`, messages and the
// summary to `err`; progress only when `progress` (a terminal).
struct Console {
    std::FILE *out = stdout;
    std::FILE *err = stderr;
    bool progress = false;
    bool header = true;   // TSV header line
    bool summary = true;  // readable summary on `err`
    unsigned jobs = 0;    // 0: one per core
};

// Exit codes as ripgrep's: something found or changed, nothing, a failure.
inline constexpr int kExitFound = 0;
inline constexpr int kExitNothing = 1;
inline constexpr int kExitFailure = 2;

// find / replace / width / add / serial over `files`; `inputErrors` are
// arguments that named no file, reported first.
int runEdit(const std::vector<std::filesystem::path> &files, const std::vector<std::string> &inputErrors,
            const EditJob &job, const Console &console);

std::string displayPath(const std::filesystem::path &p);
// Files processed at once: one a core; writing, one more, since a worker
// that writes waits for the disk while the others compute.
unsigned defaultJobs(bool writing = false);

}  // namespace batch
