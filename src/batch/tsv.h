#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace batch {

// One field as Excel writes tab-separated text: quoted when it holds a
// tab, a quote or a line break, with quotes doubled.
std::string tsvField(std::string_view utf8);
void appendTsvField(std::string &out, std::string_view utf8);
// Fields joined by tabs, ended by CR LF.
std::string tsvRow(const std::vector<std::string> &fields);

// Rows of a tab-separated text as Excel writes it (UTF-8, with or without
// a byte-order mark; UTF-16 LE with one, as "Unicode text" is saved): a
// quoted field may hold tabs, doubled quotes and line breaks; rows end by
// CR LF or LF; a last empty line is no row.
std::vector<std::vector<std::string>> readTsv(std::string_view bytes);

}  // namespace batch
