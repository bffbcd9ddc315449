/*
 * Converts between UTF-8 bytes, UTF-16 byte streams and UTF-16 text, turning whatever is not a
 * well-formed character into U+FFFD. utf8At is the one UTF-8 check: fromUtf8 decodes with it and
 * isUtf8 walks with it, so both agree on what is well-formed. The UTF-8 writers encode code points
 * directly. The UTF-16 reader and writer pass surrogates through only as pairs.
 */
#include "base/unicode.h"

namespace base {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isHigh(char16_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}

bool isLow(char16_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

// The length of the well-formed UTF-8 character at `i` and its code point;
// 0 when there is none.
std::size_t utf8At(std::string_view s, std::size_t i, char32_t &c)
{
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        c = b;
        return 1;
    }
    // The lead byte sets the length: C2–DF gives two, E0–EF three and F0–F4 four. C0 and C1 could
    // only start overlong forms, and F5 and above only values past U+10FFFF, so they give 0, as
    // continuation bytes 80–BF do.
    const std::size_t len = b >= 0xC2 && b < 0xE0 ? 2 : b >= 0xE0 && b < 0xF0 ? 3 : b >= 0xF0 && b < 0xF5 ? 4 : 0;
    if (len == 0 || i + len > s.size())
        return 0;
    // Keeps the payload bits of the lead byte, and each continuation byte shifts in six more. E3
    // 81 82 gives 0x3, then 0xC1, then 0x3042.
    c = len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
    for (std::size_t k = 1; k < len; ++k) {
        const auto t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (t & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are no characters.
    if ((len == 3 && (c < 0x800 || (c >= 0xD800 && c < 0xE000))) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)))
        return 0;
    return len;
}

}  // namespace

// Above U+FFFF, 0x10000 is subtracted first; the high unit then carries the top ten bits and the
// low unit the bottom ten.
void appendUtf16(std::u16string &out, char32_t c)
{
    if (c < 0x10000) {
        out += char16_t(c);
    } else {
        c -= 0x10000;
        out += char16_t(0xD800 + (c >> 10));
        out += char16_t(0xDC00 + (c & 0x3FF));
    }
}

std::u16string fromUtf8(std::string_view s)
{
    // Written in place and cut to size: a unit per byte at most.
    std::u16string out(s.size(), u'\0');
    char16_t *o = out.data();
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            *o++ = b;
            ++i;
            continue;
        }
        char32_t c = 0;
        const std::size_t len = utf8At(s, i, c);
        // An invalid sequence costs one U+FFFD and advances one byte, so the next byte is tried as
        // a lead. A cut-off E3 81 at the end gives two U+FFFD.
        if (len == 0) {
            *o++ = kReplacement;
            ++i;
        } else if (c < 0x10000) {
            *o++ = char16_t(c);
            i += len;
        } else {
            c -= 0x10000;
            *o++ = char16_t(0xD800 + (c >> 10));
            *o++ = char16_t(0xDC00 + (c & 0x3FF));
            i += len;
        }
    }
    out.resize(std::size_t(o - out.data()));
    return out;
}

bool isUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        char32_t c = 0;
        const std::size_t len = utf8At(s, i, c);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string toUtf8(std::u16string_view s)
{
    std::string out;
    appendUtf8(out, s);
    return out;
}

void appendUtf8(std::string &out, std::u16string_view s)
{
    // Written in place and cut to size: three bytes a unit at most.
    const std::size_t start = out.size();
    out.resize(start + 3 * s.size());
    char *o = out.data() + start;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c < 0x80) {
            *o++ = char(c);
            continue;
        }
        // A high surrogate followed by a low one is joined. D83D DE00 gives 0x10000 + (0x3D << 10)
        // + 0x200 = 0x1F600, written as four bytes, within the six bytes reserved for its two
        // units.
        if (isHigh(s[i]) && i + 1 < s.size() && isLow(s[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (isHigh(s[i]) || isLow(s[i])) {
            c = kReplacement;
        }
        if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        } else {
            *o++ = char(0xF0 | (c >> 18));
            *o++ = char(0x80 | ((c >> 12) & 0x3F));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        }
    }
    out.resize(std::size_t(o - out.data()));
}

std::u16string fromUtf16(std::string_view bytes, bool bigEndian)
{
    std::u16string units;
    units.reserve(bytes.size() / 2 + 1);
    // Byte pairs become units first. An odd last byte is left out here and added as one U+FFFD at
    // the end.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        units += char16_t(bigEndian ? (a << 8) | b : (b << 8) | a);
    }
    std::u16string out;
    out.reserve(units.size() + 1);
    // Only a high unit directly followed by a low unit passes through; any unpaired half becomes
    // U+FFFD.
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (isHigh(units[i]) && i + 1 < units.size() && isLow(units[i + 1])) {
            out += units[i];
            out += units[++i];
        } else {
            out += isHigh(units[i]) || isLow(units[i]) ? kReplacement : units[i];
        }
    }
    if (bytes.size() % 2)
        out += kReplacement;
    return out;
}

std::string toUtf16(std::u16string_view s, bool bigEndian)
{
    std::string out;
    out.reserve(2 * s.size());
    auto put = [&](char16_t u) {
        const char hi = char(u >> 8), lo = char(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (isHigh(s[i]) && i + 1 < s.size() && isLow(s[i + 1])) {
            put(s[i]);
            put(s[++i]);
        } else {
            put(isHigh(s[i]) || isLow(s[i]) ? kReplacement : s[i]);
        }
    }
    return out;
}

}  // namespace base
