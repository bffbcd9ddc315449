/*
 * Converts DXF string values between file bytes and UTF-16, and maps $DWGCODEPAGE names to Windows
 * code page numbers and back. Decoding widens pure ASCII directly and sends other bytes through
 * the code page. It then undoes carets and, when escapes are on, "\U+" and "\M+" escapes. Encoding
 * applies carets first and lets the code page call back for the pieces it hands over.
 * codePageNumber normalizes a name before matching fixed names and numbered prefixes; codePageName
 * gives the canonical name back, and encodingName is the round trip through both with a platform
 * check.
 */
#include "dxf/codec.h"

#include <array>
#include <cstdint>
#include <string>

namespace dxf {

namespace {

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The value of four hex digits at `s[at]`, or -1.
int hex4(std::u16string_view s, std::size_t at)
{
    // With fewer than four units left the result is -1, so the caller copies a truncated escape
    // such as "\U+00E" as plain text.
    if (at + 4 > s.size())
        return -1;
    int v = 0;
    // Digits accumulate from the left: "00E9" gives 0, 0, 14, then 14 * 16 + 9 = 233.
    for (std::size_t k = at; k < at + 4; ++k) {
        const int d = hexDigit(s[k]);
        if (d < 0)
            return -1;
        v = v * 16 + d;
    }
    return v;
}

// Writes "\U+" and exactly four upper-case hex digits, high nibble first, so 0xD83D becomes
// "\U+D83D", the form hex4 reads back.
void appendEscape(std::string &out, char16_t unit)
{
    static const char digits[] = "0123456789ABCDEF";
    out += "\\U+";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += digits[(unit >> shift) & 0xF];
}

// The code pages "\M+n" names, built on first use.
const base::CodePage *multiByteCodePage(char16_t n)
{
    // The digit '1'..'5' picks the array entry in the order the header lists them; the static
    // array is built on the first call and shared by later ones.
    static const std::array<base::CodePage, 5> pages{base::CodePage(932), base::CodePage(950), base::CodePage(949),
                                                     base::CodePage(1361), base::CodePage(936)};
    // Any other digit, or a code page this platform cannot convert, gives null, and the escape is
    // then left as plain text.
    if (n < u'1' || n > u'5')
        return nullptr;
    const base::CodePage &page = pages[std::size_t(n - u'1')];
    return page.valid() ? &page : nullptr;
}

// True when no byte has its high bit set; an empty string counts as ASCII.
bool ascii(std::string_view bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// A spelling with no number in it, compared against the key codePageNumber builds after
// normalizing the input the same way.
struct Named {
    std::string_view name;  // without "_", "-" and blanks, upper case
    int number;
};

constexpr Named kNames[] = {
    {"ASCII", 20127}, {"USASCII", 20127}, {"MACINTOSH", 10000}, {"BIG5", 950},     {"GB2312", 936},
    {"KSC5601", 949}, {"JOHAB", 1361},    {"UTF8", 65001},      {"SHIFTJIS", 932}, {"SJIS", 932},
};

}  // namespace

// Without a backslash the text comes back unchanged. "\U+XXXX" spans seven units and "\M+nXXXX"
// eight; `i` is moved past all but the last, which the loop's increment skips. On any failure,
// such as a bad hex digit, only the backslash is copied and the scan goes on at the next unit.
std::u16string decodeEscapes(std::u16string_view s)
{
    if (s.find(u'\\') == std::u16string_view::npos)
        return std::u16string(s);
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 2 < s.size() && s[i + 2] == u'+') {
            if (s[i + 1] == u'U') {
                if (const int v = hex4(s, i + 3); v >= 0) {
                    out += char16_t(v);  // two escaped surrogates make one character by themselves
                    i += 6;
                    continue;
                }
            } else if (s[i + 1] == u'M' && i + 3 < s.size()) {
                const base::CodePage *page = multiByteCodePage(s[i + 3]);
                if (const int v = hex4(s, i + 4); v >= 0 && page) {
                    // The four hex digits become two bytes, high byte first, decoded as one
                    // double-byte character; a pair the code page does not report clean stays
                    // literal text.
                    const char bytes[2] = {char(v >> 8), char(v & 0xFF)};
                    bool clean = false;
                    const std::u16string c = page->decode(std::string_view(bytes, 2), &clean);
                    if (clean) {
                        out += c;
                        i += 7;
                        continue;
                    }
                }
            }
        }
        out += s[i];
    }
    return out;
}

// A caret before a space gives a caret; a caret before 0x40..0x5F gives that value minus 0x40, so
// "^J" (0x4A) becomes 0x0A. Lower-case letters, any other character and a trailing caret leave the
// caret as written.
std::u16string decodeCarets(std::u16string_view s)
{
    if (s.find(u'^') == std::u16string_view::npos)
        return std::u16string(s);
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'^' && i + 1 < s.size()) {
            const char16_t next = s[i + 1];
            if (next == u' ' || (next >= 0x40 && next <= 0x5F)) {
                out += next == u' ' ? u'^' : char16_t(next - 0x40);
                ++i;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// The inverse of decodeCarets: a tab (0x09) becomes "^I" and a caret becomes "^ ", so
// decodeCarets(encodeCarets(t)) gives t back.
std::u16string encodeCarets(std::u16string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    for (char16_t c : s) {
        if (c < 0x20) {
            out += u'^';
            out += char16_t(c + 0x40);
        } else {
            out += c;
            if (c == u'^')
                out += u' ';
        }
    }
    return out;
}

// Underscores, hyphens, blanks and tabs are dropped and ASCII letters upper-cased, so "iso8859-2"
// becomes the key "ISO88592".
int codePageNumber(std::string_view name)
{
    std::string key;
    for (char c : name) {
        if (c == '_' || c == '-' || c == ' ' || c == '\t')
            continue;
        // Once the key holds 33 characters, any further character ends the lookup with 0.
        if (key.size() > 32)
            return 0;
        key += c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    }
    for (const Named &n : kNames)
        if (key == n.name)
            return n.number;
    // A prefix needs one to five digits after it: "ANSI_1252" gives 1252 and "ISO8859-2" gives
    // 28590 + 2 = 28592. A non-digit after a matching prefix returns 0 without trying the later
    // prefixes. Other prefixes return their number unchecked.
    for (std::string_view prefix : {"ANSI", "DOS", "CP", "WINDOWS", "ISO8859"}) {
        if (!key.starts_with(prefix) || key.size() == prefix.size() || key.size() > prefix.size() + 5)
            continue;
        int n = 0;
        for (std::size_t i = prefix.size(); i < key.size(); ++i) {
            if (key[i] < '0' || key[i] > '9')
                return 0;
            n = n * 10 + (key[i] - '0');
        }
        if (prefix == "ISO8859")
            return n >= 1 && n <= 15 ? 28590 + n : 0;
        return n;
    }
    return 0;
}

// 28592 gives "ISO8859-2", 850 gives "DOS850" and 1252 gives "ANSI_1252"; a number outside these
// cases and ranges, such as 20936, gives an empty string.
std::string codePageName(int n)
{
    switch (n) {
    case 65001: return "UTF-8";
    case 20127: return "ASCII";
    case 10000: return "MACINTOSH";
    case 874:
    case 932:
    case 936:
    case 949:
    case 950:
    case 1361: return "ANSI_" + std::to_string(n);
    default: break;
    }
    if (n >= 1250 && n <= 1258)
        return "ANSI_" + std::to_string(n);
    if (n > 28590 && n < 28606)
        return "ISO8859-" + std::to_string(n - 28590);
    if (n >= 437 && n <= 869)
        return "DOS" + std::to_string(n);
    return {};
}

// The table's order is the order offered; a number the platform cannot convert is dropped, not
// replaced.
std::vector<std::string> encodingChoices()
{
    static constexpr int kNumbers[]
        = {65001, 932,   1252,  936,   949,   950,   1361,  874,   1250,  1251,  1253,  1254, 1255, 1256,
           1257,  1258,  437,   850,   852,   855,   857,   860,   861,   863,   864,   865,  866,  869,
           10000, 28591, 28592, 28593, 28594, 28595, 28596, 28597, 28598, 28599, 28600, 20127};
    std::vector<std::string> out;
    for (int n : kNumbers)
        if (base::CodePage(n).valid())
            out.push_back(codePageName(n));
    return out;
}

// Going through the number gives every spelling one form: "sjis" becomes 932 and then "ANSI_932".
// A convertible number without a name comes back as "CP" followed by the number.
std::string encodingName(std::string_view name)
{
    const int n = codePageNumber(name);
    if (n == 0 || !base::CodePage(n).valid())
        return {};
    const std::string named = codePageName(n);
    return named.empty() ? "CP" + std::to_string(n) : named;
}

// A Unicode file keeps the UTF-8 page from the member initializer and reads no escapes. Otherwise
// escapes are on, and an unknown or unconvertible name falls back to code page 1252.
Codec::Codec(bool unicode, std::string_view codePage) : m_escapes(!unicode)
{
    if (unicode)
        return;
    const int number = codePageNumber(codePage);
    base::CodePage page(number == 0 ? 1252 : number);
    m_page = page.valid() ? std::move(page) : base::CodePage(1252);
}

Codec Codec::forCodePage(int codePage, bool escapes)
{
    Codec c;
    c.m_page = base::CodePage(codePage);
    if (!c.m_page.valid())
        c.m_page = base::CodePage(1252);
    c.m_escapes = escapes;
    return c;
}

// A page without a $DWGCODEPAGE name, such as 20936, is called "CP20936", so the result is never
// empty.
std::string Codec::name() const
{
    const std::string n = codePageName(m_page.number());
    return n.empty() ? "CP" + std::to_string(m_page.number()) : n;
}

std::u16string Codec::decode(std::string_view bytes, bool *clean) const
{
    std::u16string text;
    // Pure ASCII is widened byte by byte without asking the code page and counts as clean.
    if (ascii(bytes)) {
        if (clean)
            *clean = true;
        text.assign(bytes.begin(), bytes.end());
    } else {
        text = m_page.decode(bytes, clean);
    }
    // Carets first: an escaped caret ("\U+005E") starts no control character.
    if (text.find(u'^') != std::u16string::npos)
        text = decodeCarets(text);
    if (m_escapes && text.find(u'\\') != std::u16string::npos)
        text = decodeEscapes(text);
    return text;
}

// Carets are applied before the code page encodes, the reverse of decode, which undoes them after
// decoding.
std::string Codec::encode(std::u16string_view plain) const
{
    // Most strings hold neither a control character nor a caret.
    std::u16string escaped;
    std::u16string_view text = plain;
    for (char16_t c : plain) {
        if (c < 0x20 || c == u'^') {
            escaped = encodeCarets(plain);
            text = escaped;
            break;
        }
    }
    // The callback writes the pieces the code page hands it. With escapes, each UTF-16 unit
    // becomes its own "\U+XXXX", which decodeEscapes joins back into one character; without them,
    // a fixed three-byte sequence is written.
    return m_page.encode(text, [&](std::string &out, std::u16string_view c) {
        if (m_escapes) {
            for (char16_t unit : c)  // beyond the BMP: both surrogates, each escaped
                appendEscape(out, unit);
        } else {
            out += "\xEF\xBF\xBD";  // a lone surrogate has no UTF-8 form
        }
    });
}

}  // namespace dxf
