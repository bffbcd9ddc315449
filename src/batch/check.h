#pragma once

#include "batch/commands.h"
#include "batch/edit.h"

#include <cstdint>
#include <string>
#include <vector>

// Checks a numbering needs across a project: values that must be unique,
// and the gaps in runs of serial numbers.
namespace batch {

struct Occurrence {
    std::string file;  // as shown
    std::u16string handle;
    TargetKind kind = TargetKind::Attrib;
    std::u16string tag;
};

struct Value {
    std::u16string text;
    Occurrence where;
};

struct Duplicate {
    std::u16string text;
    std::vector<Occurrence> where;  // in the order found
};

// Numbers missing inside one run: the values that share the text before
// and after their last digit run ("W" and "" for W101).
struct Gap {
    std::u16string first, last;   // the missing values, first == last for one
    std::u16string below, above;  // the values around the gap
    std::int64_t count = 0;
};

struct CheckReport {
    std::vector<Duplicate> duplicates;  // by text
    std::vector<Gap> gaps;              // by run, then number
};

// Empty values count for neither. A missing number is written with the
// width of the value below it (W099 → W100). A jump of more than `maxGap`
// missing numbers starts a new run (W1xx, then W2xx) and is no gap.
CheckReport checkValues(const std::vector<Value> &values, std::int64_t maxGap = 10);

// `check` over files: values of the selected strings (MTEXT by its
// literal text), a readable report on `err` and TSV rows on `out`:
// kind ("duplicate" / "gap"), value, file, handle, type, tag; a gap row
// names the missing value, or the first and last of a longer gap.
int runCheck(const std::vector<std::filesystem::path> &files, const std::vector<std::string> &inputErrors,
             const Selection &selection, std::int64_t maxGap, const Console &console);

}  // namespace batch
