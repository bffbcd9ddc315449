/*
 * Writes and reads tab-separated text the way Excel does. tsvField and tsvRow build their output
 * through appendTsvField, which quotes a field only when it must. readTsv first turns UTF-16 LE
 * text with a byte-order mark into UTF-8, or drops a UTF-8 mark. It then cuts the bytes into rows
 * and fields in one pass.
 */
#include "batch/tsv.h"

#include "dxf/codec.h"

namespace batch {

std::string tsvField(std::string_view s)
{
    std::string out;
    appendTsvField(out, s);
    return out;
}

void appendTsvField(std::string &out, std::string_view s)
{
    // A field with no tab, quote, CR or LF is written unchanged. Any other field is wrapped in
    // quotes with each quote doubled, so a"b is written as "a""b".
    if (s.find_first_of("\t\"\r\n") == std::string_view::npos) {
        out += s;
        return;
    }
    out += '"';
    for (char c : s) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

std::string tsvRow(const std::vector<std::string> &fields)
{
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += '\t';
        appendTsvField(out, fields[i]);
    }
    out += "\r\n";
    return out;
}

std::vector<std::vector<std::string>> readTsv(std::string_view bytes)
{
    std::string converted;
    // UTF-16 LE with its mark: each pair of bytes after the mark is one code unit, low byte first,
    // and an odd last byte is dropped. `bytes` then views `converted`, so `converted` must live
    // until the scan ends.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF
        && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::u16string units;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            units += char16_t(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
        converted = dxf::toUtf8(units);
        bytes = converted;
    } else if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        // A quote opens a quoted field only at the start of a field. A quote in the middle of
        // unquoted text is kept as an ordinary character.
        if (bytes[i] == '"' && field.empty()) {
            // Quoted: up to the closing quote; text after it up to the
            // separator is kept as Excel does.
            ++i;
            while (i < n) {
                if (bytes[i] == '"') {
                    // Inside quotes, two quotes give one literal quote. A single quote closes the
                    // field.
                    if (i + 1 < n && bytes[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += bytes[i++];
            }
            continue;
        }
        const char c = bytes[i];
        if (c == '\t') {
            row.push_back(std::move(field));
            field.clear();
            ++i;
        } else if (c == '\r' || c == '\n') {
            row.push_back(std::move(field));
            field.clear();
            rows.push_back(std::move(row));
            row.clear();
            // CR LF counts as one line end, so "a\r\nb" gives two rows and not three. A lone CR or
            // LF also ends a row.
            i += (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ? 2 : 1;
        } else {
            field += c;
            ++i;
        }
    }
    // When the text ends in a line break, both field and row are empty here and no extra row is
    // added. Text without a final line break still keeps its last row.
    if (!field.empty() || !row.empty()) {
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace batch
