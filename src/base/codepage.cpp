/*
 * Converts between bytes of a numbered code page and UTF-16, and guesses a code page for a byte
 * string. A CodePage owns a Converter only when the platform converter knows the page. UTF-8,
 * non-positive numbers and unknown pages get none, and decode and encode then fall back to UTF-8.
 * Pages that are not in doubleByte become a byte-to-character table plus a reverse map at
 * construction. The double-byte ones go through the Windows API or iconv on every call. Characters
 * with no encoded form go to the caller's Missing callback, which may append a substitute.
 */
#include "base/codepage.h"

#include "base/unicode.h"

#include <array>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <unordered_map>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace base {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr char16_t kUndefined = 0xFFFF;  // in a byte table: no character

bool doubleByte(int page)
{
    // Only these pages convert per call. Every other number is treated as single-byte and tabled.
    return page == 932 || page == 936 || page == 949 || page == 950 || page == 1361;
}

bool isHigh(char16_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}

bool isLow(char16_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

std::size_t unitsAt(std::u16string_view s, std::size_t i)
{
    // A high surrogate followed by a low one is one character of two units. A lone surrogate
    // counts as one unit, and callers treat it as having no form.
    return isHigh(s[i]) && i + 1 < s.size() && isLow(s[i + 1]) ? 2 : 1;
}

}  // namespace

// Single-byte code pages are two tables built once from the platform's
// converter; double-byte ones convert through it each time.
struct CodePage::Converter {
    // Set only once toText has been filled, so encode and decode can take the table path.
    bool table = false;
    std::array<char16_t, 256> toText{};
    std::unordered_map<char16_t, char> toByte;
#ifdef _WIN32
    UINT page = 0;
#else
    // -1 is iconv_open's failure value. The destructor closes only descriptors that actually
    // opened.
    iconv_t decoder = reinterpret_cast<iconv_t>(-1);
    iconv_t encoder = reinterpret_cast<iconv_t>(-1);
    ~Converter()
    {
        if (decoder != reinterpret_cast<iconv_t>(-1))
            iconv_close(decoder);
        if (encoder != reinterpret_cast<iconv_t>(-1))
            iconv_close(encoder);
    }
#endif
};

namespace {

#ifndef _WIN32
const char *utf16Name()
{
    // The native byte order lets the output buffers be read directly as char16_t.
    return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
}

std::string iconvName(int page)
{
    switch (page) {
    case 932: return "WINDOWS-31J";  // Windows' Shift_JIS: 0x5C a backslash, NEC and IBM rows
    case 1361: return "JOHAB";
    case 20127: return "ASCII";
    case 10000: return "MACINTOSH";
    default: break;
    }
    // For example, 28595 gives "ISO-8859-5", and the range covers 28591 through 28605.
    if (page > 28590 && page < 28606)
        return "ISO-8859-" + std::to_string(page - 28590);
    // Any other number goes as "CP" plus the number, for example 1252 gives "CP1252".
    return "CP" + std::to_string(page);
}

// One character of a double-byte page, or nothing.
bool decodeOne(iconv_t cd, const char *bytes, std::size_t n, std::u16string &out)
{
    // Resetting first keeps shift state from a previous call from changing this character.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *in = const_cast<char *>(bytes);
    char16_t buf[4];
    char *o = reinterpret_cast<char *>(buf);
    std::size_t inLeft = n, outLeft = sizeof buf;
    // Fails on a conversion error or on input left over, such as a lone lead byte.
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == std::size_t(-1) || inLeft != 0)
        return false;
    // 1255 and 1258 hold a letter back for combining marks that may follow.
    if (iconv(cd, nullptr, nullptr, &o, &outLeft) == std::size_t(-1))
        return false;
    // The units written are the output bytes used, divided by two.
    out.append(buf, (sizeof buf - outLeft) / 2);
    return true;
}
#endif

}  // namespace

CodePage::CodePage(int number) : m_number(number)
{
    if (number == kUtf8CodePage || number <= 0)
        return;
    auto c = std::make_unique<Converter>();
#ifdef _WIN32
    CPINFO info;
    // An unknown page returns before m_converter is set, so valid() reports false and decoding
    // falls back to UTF-8.
    if (!GetCPInfo(UINT(number), &info))
        return;
    c->page = UINT(number);
    if (!doubleByte(number)) {
        c->table = true;
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            wchar_t w[2];
            // A byte that yields exactly one UTF-16 unit gets that unit. A byte that fails, or
            // yields two units, is marked kUndefined.
            const int n = MultiByteToWideChar(c->page, MB_ERR_INVALID_CHARS, &byte, 1, w, 2);
            c->toText[std::size_t(b)] = n == 1 ? char16_t(w[0]) : kUndefined;
        }
    }
#else
    const std::string name = iconvName(number);
    c->decoder = iconv_open(utf16Name(), name.c_str());
    c->encoder = iconv_open(name.c_str(), utf16Name());
    if (c->decoder == reinterpret_cast<iconv_t>(-1) || c->encoder == reinterpret_cast<iconv_t>(-1))
        return;
    if (!doubleByte(number)) {
        c->table = true;
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            std::u16string one;
            c->toText[std::size_t(b)] = decodeOne(c->decoder, &byte, 1, one) && one.size() == 1 ? one[0] : kUndefined;
        }
    }
#endif
    if (c->table) {
        // The first byte of a character wins, as the converters encode.
        for (int b = 255; b >= 0; --b)
            if (c->toText[std::size_t(b)] != kUndefined)
                c->toByte[c->toText[std::size_t(b)]] = char(b);
    }
    m_converter = std::move(c);
}

CodePage::~CodePage() = default;
CodePage::CodePage(CodePage &&) noexcept = default;
CodePage &CodePage::operator=(CodePage &&) noexcept = default;

bool CodePage::valid() const
{
    return m_number == kUtf8CodePage || m_converter != nullptr;
}

std::u16string CodePage::decode(std::string_view bytes, bool *clean) const
{
    if (clean)
        *clean = true;
    if (!m_converter) {  // UTF-8, and what a code page without converter falls back to
        // Without a converter, clean turns false only for bytes that are not valid UTF-8.
        if (clean && !isUtf8(bytes))
            *clean = false;
        return fromUtf8(bytes);
    }
    std::u16string out;
    out.reserve(bytes.size());
    const Converter &c = *m_converter;
    if (c.table) {
        for (char b : bytes) {
            // The cast to unsigned char makes bytes 0x80 and above index 128 to 255 rather than go
            // negative.
            const char16_t u = c.toText[static_cast<unsigned char>(b)];
            if (u == kUndefined && clean)
                *clean = false;
            out += u == kUndefined ? kReplacement : u;
        }
        return out;
    }
#ifdef _WIN32
    // The API takes an int length, so larger input goes straight to the byte-by-byte path.
    if (bytes.size() < std::size_t(INT_MAX)) {
        const int n = MultiByteToWideChar(c.page, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), nullptr, 0);
        // A positive n means the whole string decodes. Empty input returns an empty string.
        if (n > 0 || bytes.empty()) {
            out.resize(std::size_t(n));
            MultiByteToWideChar(c.page, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()),
                                reinterpret_cast<wchar_t *>(out.data()), n);
            return out;
        }
    }
    // Something does not decode: character by character, one U+FFFD a bad byte.
    for (std::size_t i = 0; i < bytes.size();) {
        const bool lead = IsDBCSLeadByteEx(c.page, BYTE(bytes[i])) != 0;
        // A lead byte in the last position has no trail byte, so it gets n = 0 and becomes U+FFFD.
        const int len = lead && i + 1 < bytes.size() ? 2 : 1;
        wchar_t w[2];
        const int n
            = (lead && len == 1) ? 0 : MultiByteToWideChar(c.page, MB_ERR_INVALID_CHARS, bytes.data() + i, len, w, 2);
        if (n > 0) {
            out.append(reinterpret_cast<const char16_t *>(w), std::size_t(n));
            i += std::size_t(len);
        } else {
            out += kReplacement;
            if (clean)
                *clean = false;
            // Advancing only one byte retries the next byte as a fresh start. A bad lead byte
            // followed by ASCII still yields that ASCII.
            ++i;
        }
    }
#else
    iconv(c.decoder, nullptr, nullptr, nullptr, nullptr);
    char *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = bytes.size();
    char16_t buf[512];
    while (inLeft > 0) {
        char *o = reinterpret_cast<char *>(buf);
        std::size_t outLeft = sizeof buf;
        const std::size_t r = iconv(c.decoder, &in, &inLeft, &o, &outLeft);
        out.append(buf, (sizeof buf - outLeft) / 2);
        // E2BIG only means the buffer is full: what was converted is kept and the loop goes on.
        // Any other error skips one byte as U+FFFD.
        if (r == std::size_t(-1) && errno != E2BIG) {
            out += kReplacement;
            if (clean)
                *clean = false;
            ++in;
            --inLeft;
            // The reset clears any half-read state before the next byte.
            iconv(c.decoder, nullptr, nullptr, nullptr, nullptr);
        }
    }
#endif
    return out;
}

std::string CodePage::encode(std::u16string_view text, const Missing &missing) const
{
    std::string out;
    out.reserve(text.size() * 2);
    if (!m_converter) {
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t n = unitsAt(text, i);
            // With the UTF-8 fallback, only lone surrogates have no form.
            if (n == 1 && (isHigh(text[i]) || isLow(text[i])))
                missing(out, text.substr(i, 1));
            else
                out += toUtf8(text.substr(i, n));
            i += n;
        }
        return out;
    }
    const Converter &c = *m_converter;
    if (c.table) {
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t n = unitsAt(text, i);
            // toByte keys are single units, so a two-unit character never matches and goes to
            // missing.
            const auto it = n == 1 ? c.toByte.find(text[i]) : c.toByte.end();
            if (it != c.toByte.end())
                out += it->second;
            else
                missing(out, text.substr(i, n));
            i += n;
        }
        return out;
    }
#ifdef _WIN32
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = unitsAt(text, i);
        char buf[16];
        BOOL lossy = FALSE;
        // A lone surrogate goes to missing without calling the API.
        const int len = isHigh(text[i]) || isLow(text[i])
                            ? 0
                            : WideCharToMultiByte(c.page, WC_NO_BEST_FIT_CHARS,
                                                  reinterpret_cast<const wchar_t *>(text.data() + i), int(n), buf,
                                                  sizeof buf, nullptr, &lossy);
        // lossy becomes true when the API would put in its default character. WC_NO_BEST_FIT_CHARS
        // keeps it from using look-alike characters instead.
        if (len > 0 && !lossy)
            out.append(buf, std::size_t(len));
        else
            missing(out, text.substr(i, n));
        i += n;
    }
#else
    iconv(c.encoder, nullptr, nullptr, nullptr, nullptr);
    char *in = reinterpret_cast<char *>(const_cast<char16_t *>(text.data()));
    // iconv counts bytes, two per UTF-16 unit.
    std::size_t inLeft = text.size() * 2;
    char buf[1024];
    while (inLeft > 0) {
        char *o = buf;
        std::size_t outLeft = sizeof buf;
        const std::size_t r = iconv(c.encoder, &in, &inLeft, &o, &outLeft);
        out.append(buf, sizeof buf - outLeft);
        if (r == std::size_t(-1) && errno != E2BIG) {
            // `in` stops at the character iconv has no form for.
            const std::size_t i = text.size() - inLeft / 2;
            const std::size_t n = unitsAt(text, i);
            missing(out, text.substr(i, n));
            in += 2 * n;
            inLeft -= 2 * n;
            iconv(c.encoder, nullptr, nullptr, nullptr, nullptr);
        }
    }
#endif
    return out;
}

std::optional<std::string> CodePage::encode(std::u16string_view text) const
{
    bool lacking = false;
    // The callback appends nothing and only notes the gap, so any character without a form makes
    // the result empty.
    std::string out = encode(text, [&](std::string &, std::u16string_view) { lacking = true; });
    if (lacking)
        return std::nullopt;
    return out;
}

// --- Guessing ---------------------------------------------------------------

namespace {

bool asciiLetter(unsigned char b)
{
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// Letters of Windows-1252 above ASCII.
bool latinLetter(unsigned char b)
{
    if (b >= 0xC0)
        return b != 0xD7 && b != 0xF7;
    return b == 0x8A || b == 0x8C || b == 0x8E || b == 0x9A || b == 0x9C || b == 0x9E || b == 0x9F;
}

// Accented letters inside words count for Latin; bytes 1252 lacks count
// heavily against it.
long latinScore(std::string_view s)
{
    // Each accented letter scores 1 per letter neighbour, so one inside a word scores 2 and one at
    // a word edge scores 1.
    long score = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80)
            continue;
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
            // One such byte outweighs four accented letters inside words.
            score -= 8;
            continue;
        }
        if (!latinLetter(b))
            continue;
        auto letter = [&](std::size_t k) {
            const auto n = static_cast<unsigned char>(s[k]);
            return asciiLetter(n) || latinLetter(n);
        };
        score += (i > 0 && letter(i - 1)) + (i + 1 < s.size() && letter(i + 1));
    }
    return score;
}

// Kana and Japanese punctuation count most, kanji next to other Japanese
// characters more than a lone one between Latin letters; the user-defined
// area counts against. Empty when the bytes are no Shift_JIS.
std::optional<long> japaneseScore(std::string_view s)
{
    long score = 0;
    bool previousJapanese = false;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            previousJapanese = false;
            ++i;
            continue;
        }
        if (b >= 0xA1 && b <= 0xDF) {  // half-width katakana
            const bool nextKana = i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0xA1
                                  && static_cast<unsigned char>(s[i + 1]) <= 0xDF;
            // A half-width katakana byte standing alone scores 0.
            score += previousJapanese || nextKana ? 1 : 0;
            previousJapanese = true;
            ++i;
            continue;
        }
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        // A high byte that is not a lead byte, or a lead byte at the very end, means the bytes are
        // not Shift_JIS.
        if (!lead || i + 1 >= s.size())
            return std::nullopt;
        const auto t = static_cast<unsigned char>(s[i + 1]);
        if (t < 0x40 || t == 0x7F || t > 0xFC)
            return std::nullopt;
        if ((b >= 0x85 && b <= 0x86) || (b >= 0xEB && b <= 0xEC) || b == 0xEF)
            return std::nullopt;  // rows no Windows table fills
        int weight;
        if (b >= 0x81 && b <= 0x83)
            weight = 3;  // punctuation, full-width letters, hiragana, katakana
        else if (b >= 0x88 && b <= 0xEA)
            weight = previousJapanese || (i + 2 < s.size() && static_cast<unsigned char>(s[i + 2]) >= 0x81) ? 2 : 1;
        else if (b >= 0xF0 && b <= 0xF9)
            weight = -4;  // user-defined characters
        else
            weight = 0;  // NEC and IBM extensions, Cyrillic, box drawing
        // For example, "A" followed by a pair with lead byte 0x82 scores 3.
        score += weight;
        previousJapanese = true;
        i += 2;
    }
    return score;
}

}  // namespace

int guessCodePage(std::string_view bytes)
{
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return 0;
    if (isUtf8(bytes))
        return kUtf8CodePage;
    const std::optional<long> japanese = japaneseScore(bytes);
    // The Japanese score must be positive and beat the Latin score. A missing score, meaning not
    // Shift_JIS, skips this branch.
    if (japanese && *japanese > 0 && *japanese > latinScore(bytes)) {
        bool clean = false;
        // A full decode must also be clean, so pairs the structural check accepts but the
        // converter cannot map fall back to 1252. If page 932 has no converter, decode checks the
        // bytes as UTF-8, which they already failed, so clean stays false.
        CodePage(932).decode(bytes, &clean);
        if (clean)
            return 932;
    }
    return 1252;
}

}  // namespace base
