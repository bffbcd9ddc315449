#pragma once

#include "batch/commands.h"
#include "batch/edit.h"

#include <filesystem>
#include <string>
#include <vector>

// Attribute tables: every block reference of the files as one row, out to
// a spreadsheet and back.
namespace batch {

// The columns before the tags.
inline const std::vector<std::string> kTableKeys{"file", "handle", "block", "layer", "x", "y"};

// The base copy export keeps beside `table`: "name.base.tsv" for "name.tsv".
std::filesystem::path baseTableOf(const std::filesystem::path &table);

// Writes the table (UTF-8 with a byte-order mark, Excel's quoting, CR LF)
// of the references that hold one of `selection.tags` (all tags when
// none), one row per reference, to `table` and its base copy. A tag that
// occurs twice in one reference gets a second column "TAG#2".
int runExport(const std::vector<std::filesystem::path> &files, const std::vector<std::string> &inputErrors,
              const Selection &selection, const std::filesystem::path &table, const Console &console);

// Reads the edited table and its base copy and writes each changed cell
// into the drawing where the attribute still holds the exported value;
// where it does not, the cell is a conflict: listed, not written. Rows may
// come in any order; columns are matched by their header.
int runImport(const std::filesystem::path &table, const std::filesystem::path &base, bool apply,
              const std::optional<std::string> &backupSuffix, const Console &console);

}  // namespace batch
