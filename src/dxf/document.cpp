/*
 * Holds a text DXF file as its unchanged bytes plus a per-tag index: the 32-bit offset where each
 * tag starts and its 16-bit group code. Values are sliced from the bytes on demand and parsed only
 * when asked for. parse refuses binary and oversized input, scans each code/value line pair up to
 * "0 EOF", then checks the section structure. patched renders patches over tag ranges, rescans
 * only the patch bytes and shifts the offsets of the tags around them, falling back to a full
 * parse in unusual cases. New tags are formatted with the file's own line ends and code padding.
 */
#include "dxf/document.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace dxf {

namespace {

// Drops leading blanks and tabs and trailing blanks, tabs and carriage returns, so a CRLF value
// compares like an LF one.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

constexpr std::string_view kBinarySentinel = "AutoCAD Binary DXF";

}  // namespace

Error::Error(std::size_t line, const std::string &expected)
    : std::runtime_error("行 " + std::to_string(line) + ": " + expected + " が必要です")
    , m_line(line)
{}

namespace {

// Where the line from `at` ends: its line feed, or `n`.
std::size_t lineEnd(const char *data, std::size_t at, std::size_t n)
{
    // Zero-byte test on a 64-bit word: XOR with eight copies of '\n' turns each line feed into a
    // zero byte. The word is loaded through memcpy, so `data` needs no alignment.
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    while (at + 8 <= n) {
        std::uint64_t word;
        std::memcpy(&word, data + at, 8);
        const std::uint64_t x = word ^ (kOnes * '\n');
        // A zero byte of x is a line feed; the lowest flagged byte is exact.
        if (const std::uint64_t found = (x - kOnes) & ~x & kHighs) {
            // On little-endian hosts the lowest set bit lies in the first matching byte: a line
            // feed at byte 3 sets bit 31, and 31 / 8 = 3. Other hosts leave the word loop, and the
            // byte loop below finds the line feed.
            if constexpr (std::endian::native == std::endian::little)
                return at + std::size_t(std::countr_zero(found) / 8);
            break;
        }
        at += 8;
    }
    // The last seven bytes or fewer go one at a time; when no line feed is found the result is
    // `n`.
    while (at < n && data[at] != '\n')
        ++at;
    return at;
}

// Marks a line that is not a group code; it lies outside -9999..9999, so no real code can equal
// it.
constexpr int kNoCode = std::numeric_limits<int>::min();

// A group code line: an integer in -9999..9999, blanks around it allowed.
int groupCode(std::string_view line)
{
    const std::string_view digits = trim(line);
    int code = 0;
    // from_chars takes no '+' and stops at inner blanks, so "+5" and "1 0" are not codes; any
    // trailing text fails the end check.
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size() || code < -9999 || code > 9999)
        return kNoCode;
    return code;
}

// Reads tags from `pos` until `stop` or "0 EOF" into `begins` and `codes`;
// returns where it stopped and sets `eof` when it read "0 EOF". Errors name
// lines as counted from the first tag in `begins`.
std::size_t scanTags(const std::string &b, std::size_t pos, std::size_t stop, std::vector<std::uint32_t> &begins,
                     std::vector<std::int16_t> &codes, bool &eof)
{
    const std::size_t n = b.size();
    const char *const data = b.data();
    // The next line from `at`: its text (without line end) and where the
    // following line starts. Lines are short: eight bytes at a time beats
    // a library search call per line.
    auto nextLine = [&](std::size_t at, std::string_view &text) {
        const std::size_t nl = lineEnd(data, at, n);
        std::size_t textEnd = nl;
        if (textEnd > at && data[textEnd - 1] == '\r')
            --textEnd;
        text = std::string_view(data + at, textEnd - at);
        return nl == n ? n : nl + 1;
    };
    eof = false;
    while (pos < stop) {
        // The line number of the tag about to be read, taken from how many tags `begins` already
        // holds.
        const std::size_t line = Document::lineOf(begins.size());
        std::string_view codeText;
        const std::size_t valuePos = nextLine(pos, codeText);
        const int code = groupCode(codeText);
        if (code == kNoCode)
            throw Error(line, "グループコード (整数)");
        // The code line was the last line, so there is no value line and the file is cut short.
        if (valuePos >= n)
            throw Error(line + 1, "グループ " + std::to_string(code) + " の値 (ファイルが途中で終わっています)");
        std::string_view valueText;
        const std::size_t next = nextLine(valuePos, valueText);
        // Even a valid code with more than 65535 bytes of blanks around it is refused with the
        // bad-code error.
        if (valuePos - pos > std::numeric_limits<std::uint16_t>::max())
            throw Error(line, "グループコード (整数)");
        // Only the start offset and code are stored; the value is found again from the bytes when
        // it is read.
        begins.push_back(std::uint32_t(pos));
        codes.push_back(std::int16_t(code));
        pos = next;
        // "0 EOF" ends the scan before `stop`, and the returned position is then the start of
        // whatever follows it.
        if (code == 0 && trim(valueText) == "EOF") {
            eof = true;  // what follows is kept as it is
            break;
        }
    }
    return pos;
}

}  // namespace

Document Document::parse(std::string bytes)
{
    if (bytes.compare(0, kBinarySentinel.size(), kBinarySentinel) == 0)
        throw Error(1, "テキスト形式の DXF (バイナリ DXF は開けません)");
    // Offsets are stored as 32-bit numbers, so every byte position must fit below the 32-bit
    // maximum.
    if (bytes.size() >= std::numeric_limits<std::uint32_t>::max())
        throw Error("4 GB 以上の DXF ファイルは開けません");
    Document doc;
    doc.m_bytes = std::move(bytes);
    const std::string &b = doc.m_bytes;
    // Two lines a tag: reserving exactly keeps the peak low on large files.
    const std::size_t lines = std::size_t(std::count(b.begin(), b.end(), '\n')) + 1;
    doc.m_begins.reserve(lines / 2 + 1);
    doc.m_codes.reserve(lines / 2 + 1);
    bool eof = false;
    // m_tagsEnd is where the tags stop: the end of the file, or just past "0 EOF". Any bytes after
    // it stay in m_bytes.
    doc.m_tagsEnd = scanTags(b, 0, b.size(), doc.m_begins, doc.m_codes, eof);
    // A first code line starting with a blank means codes are right-aligned to three columns, and
    // appendFormatted then writes them that way.
    doc.m_padded = !doc.m_begins.empty() && !b.empty() && b.front() == ' ';
    doc.checkSections();
    return doc;
}

// Each patch replaces tags [first, last) with its bytes. Patches are taken in ascending order
// without overlap, because render and the copy below only step forward.
Document Document::patched(const std::vector<Patch> &patches) const
{
    std::string bytes = render(patches);
    // The tags between patches are this document's, moved; only the
    // patches' own bytes are read. Anything unusual is read whole.
    for (const Patch &p : patches)
        if (p.last >= m_begins.size() || p.first >= m_begins.size())
            return parse(std::move(bytes));
    // Rendered bytes that begin like a binary file go through parse, which refuses them.
    if (bytes.compare(0, kBinarySentinel.size(), kBinarySentinel) == 0)
        return parse(std::move(bytes));
    if (bytes.size() >= std::numeric_limits<std::uint32_t>::max())
        throw Error("4 GB 以上の DXF ファイルは開けません");
    Document doc;
    doc.m_bytes = std::move(bytes);
    std::size_t count = m_begins.size();
    for (const Patch &p : patches)
        count += p.bytes.size() / 4;  // at most a tag per four bytes
    doc.m_begins.reserve(count);
    doc.m_codes.reserve(count);
    std::size_t t = 0;
    std::int64_t shift = 0;
    // Copies old tags up to `to`, moving their offsets by the bytes gained or lost so far.
    auto copyTags = [&](std::size_t to) {
        for (; t < to; ++t) {
            doc.m_begins.push_back(std::uint32_t(std::int64_t(m_begins[t]) + shift));
            doc.m_codes.push_back(m_codes[t]);
        }
    };
    for (const Patch &p : patches) {
        copyTags(p.first);
        // The patch's first tag lies in the new bytes at its old offset plus the shift so far.
        const std::size_t from = std::size_t(std::int64_t(m_begins[p.first]) + shift);
        const std::size_t to = from + p.bytes.size();
        bool eof = false;
        // The patch must hold whole tags ending exactly at its last byte and must hold no "0 EOF";
        // otherwise the whole text is scanned again.
        if (scanTags(doc.m_bytes, from, to, doc.m_begins, doc.m_codes, eof) != to || eof)
            return parse(std::move(doc.m_bytes));
        // A patch replacing bytes 100..130 with 42 bytes adds 42 - 30 = 12, so the tag that was at
        // 130 is now at 142.
        shift += std::int64_t(p.bytes.size()) - std::int64_t(m_begins[p.last] - m_begins[p.first]);
        // Old tag `last` is the first tag kept after the patch.
        t = p.last;
    }
    copyTags(m_begins.size());
    doc.m_tagsEnd = std::size_t(std::int64_t(m_tagsEnd) + shift);
    doc.m_padded = !doc.m_begins.empty() && doc.m_bytes.front() == ' ';
    // Patches can break the section structure, so it is checked again on the result.
    doc.checkSections();
    return doc;
}

// Walks the tags once. Comments (group 999) may stand before each "0 SECTION" and before its group
// 2 name. Each section needs a name and a "0 ENDSEC", and the walk must reach "0 EOF". An empty
// file, or one without EOF, fails with the truncation message.
void Document::checkSections() const
{
    // Sections: "0 SECTION", "2 name", ..., "0 ENDSEC", then "0 EOF".
    const std::size_t count = m_begins.size();
    auto skipComments = [&](std::size_t i) {
        while (i < count && code(i) == 999)
            ++i;
        return i;
    };
    const std::string truncated = " (ファイルが途中で終わっています)";
    std::size_t i = 0;
    for (;;) {
        i = skipComments(i);
        if (i >= count)
            throw Error(lineOf(count), "\"0 SECTION\" または \"0 EOF\"" + truncated);
        if (code(i) != 0 || (trimmed(i) != "SECTION" && trimmed(i) != "EOF"))
            throw Error(lineOf(i), "\"0 SECTION\" または \"0 EOF\"");
        if (trimmed(i) == "EOF")
            break;
        i = skipComments(i + 1);
        if (i >= count)
            throw Error(lineOf(count), "セクション名 (グループ 2)" + truncated);
        if (code(i) != 2)
            throw Error(lineOf(i), "セクション名 (グループ 2)");
        for (++i; i < count; ++i) {
            if (code(i) != 0)
                continue;
            const std::string_view v = trimmed(i);
            if (v == "ENDSEC")
                break;
            // A new SECTION or an EOF before ENDSEC means the open section was never closed.
            if (v == "SECTION" || v == "EOF")
                throw Error(lineOf(i), "\"0 ENDSEC\"");
        }
        if (i >= count)
            throw Error(lineOf(count), "\"0 ENDSEC\"" + truncated);
        ++i;
    }
}

// Steps past the code line to the first byte of the value line. The scan refused any code line
// with no line after it, so a line feed is found before the end.
std::size_t Document::valueBegin(std::size_t i) const
{
    // The reader made sure every code line ends in a line feed.
    const char *const data = m_bytes.data();
    std::size_t at = m_begins[i];
    while (data[at] != '\n')
        ++at;
    return at + 1;
}

// The value line runs to end(i); its final line feed, then a carriage return, are dropped, and
// trimmed handles any blanks.
std::string_view Document::value(std::size_t i) const
{
    const std::size_t from = valueBegin(i);
    std::size_t to = end(i);
    if (to > from && m_bytes[to - 1] == '\n')
        --to;
    if (to > from && m_bytes[to - 1] == '\r')
        --to;
    return std::string_view(m_bytes).substr(from, to - from);
}

std::string_view Document::trimmed(std::size_t i) const
{
    return trim(value(i));
}

// Both lines of the tag, line ends included, exactly as they stand in the file.
std::string_view Document::raw(std::size_t i) const
{
    return std::string_view(m_bytes).substr(m_begins[i], end(i) - m_begins[i]);
}

// An index past the last tag gives false instead of reading out of range.
bool Document::is(std::size_t i, int code, std::string_view v) const
{
    return i < m_codes.size() && m_codes[i] == code && trimmed(i) == v;
}

// A leading '+' is skipped because from_chars does not accept it, and infinities and NaN are
// refused. The error names the value line, one after the tag's code line.
double Document::real(std::size_t i) const
{
    const std::string_view s = trimmed(i);
    double v = 0;
    const char *begin = s.data();
    if (!s.empty() && s.front() == '+')
        ++begin;
    const auto [ptr, ec] = std::from_chars(begin, s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v))
        throw Error(lineOf(i) + 1, "グループ " + std::to_string(code(i)) + " の数値");
    return v;
}

// Same rules as real; a value too large for long long fails through from_chars' range error.
long long Document::integer(std::size_t i) const
{
    const std::string_view s = trimmed(i);
    long long v = 0;
    const char *begin = s.data();
    if (!s.empty() && s.front() == '+')
        ++begin;
    const auto [ptr, ec] = std::from_chars(begin, s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size())
        throw Error(lineOf(i) + 1, "グループ " + std::to_string(code(i)) + " の整数");
    return v;
}

std::string Document::format(int code, std::string_view value, std::size_t near) const
{
    std::string out;
    appendFormatted(out, code, value, near);
    return out;
}

// The line end is copied from tag `near`: CRLF when its value line ends in "\r\n", LF otherwise.
// When there is no such tag, CRLF is used.
void Document::appendFormatted(std::string &out, int code, std::string_view value, std::size_t near) const
{
    std::string_view eol = "\r\n";
    if (near < m_begins.size()) {
        const std::string_view r = raw(near);
        const std::size_t valueOffset = valueBegin(near) - m_begins[near];
        if (!r.empty() && r.back() == '\n')
            eol = r.size() >= 2 && r[r.size() - 2] == '\r' ? "\r\n" : "\n";
        else  // the last line of the file: take its code line's end
            eol = valueOffset >= 2 && r[valueOffset - 2] == '\r' ? "\r\n" : "\n";
    }
    char digits[8];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, code);
    const std::size_t width = std::size_t(end - digits);
    // In a padded file code 8 is written "  8" and 10 " 10"; codes of three or more characters get
    // no blanks.
    if (m_padded && width < 3)
        out.append(3 - width, ' ');
    out.append(digits, width);
    out += eol;
    out += value;
    out += eol;
}

// Compares the bytes each patch would replace with the patch's own bytes; an index at or past the
// tag count stands for the end of the tags. An empty list reports no change.
bool Document::changedBy(const std::vector<Patch> &patches) const
{
    for (const Patch &p : patches) {
        const std::size_t from = p.first < m_begins.size() ? m_begins[p.first] : m_tagsEnd;
        const std::size_t to = p.last < m_begins.size() ? m_begins[p.last] : m_tagsEnd;
        if (std::string_view(m_bytes).substr(from, to - from) != p.bytes)
            return true;
    }
    return false;
}

// Copies the bytes between patches and each patch's bytes in turn, then the rest of the file,
// including what follows "0 EOF".
std::string Document::render(const std::vector<Patch> &patches) const
{
    auto offset = [&](std::size_t t) {
        if (t < m_begins.size())
            return std::size_t(m_begins[t]);
        return m_tagsEnd;
    };
    std::size_t extra = 0;
    for (const Patch &p : patches)
        extra += p.bytes.size();
    std::string out;
    out.reserve(m_bytes.size() + extra);
    std::size_t t = 0;
    for (const Patch &p : patches) {
        out.append(m_bytes, offset(t), offset(p.first) - offset(t));
        out += p.bytes;
        t = p.last;
    }
    out.append(m_bytes, offset(t), std::string::npos);
    return out;
}

}  // namespace dxf
