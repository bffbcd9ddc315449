// UTF-8/UTF-16 with their one rule for bad input, the code pages, and
// which encoding unlabelled bytes are taken for.
#include "base/codepage.h"
#include "base/unicode.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

// Each malformed UTF-8 unit becomes its own U+FFFD.
TEST(Unicode, BadInputBecomesOneReplacementPerUnit)
{
    struct Case {
        const char *label;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"well formed", "a\xC3\xA9\xE6\xA9\x9F\xF0\x9F\x98\x80", u"aé機😀"},
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"cut off at the end", "a\xE6\xA9", u"a\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(base::fromUtf8(c.bytes), c.text);
        // isUtf8 must agree with the decoder: true exactly when no replacement appears.
        EXPECT_EQ(base::isUtf8(c.bytes), c.text.find(u'\uFFFD') == std::u16string::npos);
    }
    // Each lone surrogate is written as the three UTF-8 bytes of U+FFFD.
    EXPECT_EQ(base::toUtf8(u"a\xD83D"
                           u"b\xDE00"),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    EXPECT_EQ(base::toUtf8(u"😀"), "\xF0\x9F\x98\x80");

    // Every character both ways, one to four bytes, appended after text.
    std::u16string all;
    // Skips the surrogate range, which encodes no character by itself.
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        base::appendUtf16(all, c);
    }
    std::string bytes = "前";
    base::appendUtf8(bytes, all);
    ASSERT_TRUE(bytes.starts_with("前"));
    // The expected size is 3 bytes for the prefix, then 0x7F one-byte characters starting at
    // U+0001 and 0x780 two-byte ones. The three-byte range counts less the 0x800 below it and the
    // 0x800 surrogates, and there are 0x100000 four-byte characters.
    EXPECT_EQ(bytes.size(), 3 + 0x7F + 2 * 0x780 + 3 * (0x10000 - 0x800 - 0x800) + 4 * 0x100000);
    EXPECT_EQ(base::fromUtf8(std::string_view(bytes).substr(3)), all);

    // The bool chooses the byte order: false reads the low byte first, true the high byte first.
    EXPECT_EQ(base::fromUtf16("a\0\x3D\xD8\0\xDE"s, false), u"a😀");
    EXPECT_EQ(base::fromUtf16("\0a\xD8\x3D"s, true), u"a\uFFFD");  // a lone high surrogate
    EXPECT_EQ(base::fromUtf16("\0a\0"s, true), u"a\uFFFD");        // an odd last byte
    EXPECT_EQ(base::toUtf16(u"機😀", true), "\x6A\x5F\xD8\x3D\xDE\x00"s);
    // A lone low surrogate becomes U+FFFD, written low byte first.
    EXPECT_EQ(base::toUtf16(u"\xDC00", false), "\xFD\xFF"s);
}

TEST(CodePage, ShiftJisAsWindowsConvertsIt)
{
    // The CodePage is built from its number, and valid() reports whether a converter exists for
    // it.
    const base::CodePage sjis(932);
    ASSERT_TRUE(sjis.valid());
    // clean reports whether every byte decoded to a character.
    bool clean = false;
    // 0x5C is a backslash; NEC and IBM rows decode; 81 60 is the full-width tilde.
    EXPECT_EQ(sjis.decode("\x83\x5C:\x5C\x87\x40\xFB\xFC\x81\x60\x1A\x7F", &clean), u"ソ:\\①髙～\x1A\x7F");
    EXPECT_TRUE(clean);
    // Ⅰ has two codes; Windows writes the NEC one.
    EXPECT_EQ(sjis.decode("\xFA\x4A"), u"Ⅰ");
    EXPECT_EQ(sjis.encode(u"Ⅰ髙ｱ"), "\x87\x54\xFB\xFC\xB1");
    // Bytes that are no character: one U+FFFD each, and not clean.
    EXPECT_EQ(sjis.decode("a\x85\x40"
                          "b\x83",
                          &clean),
              u"a\uFFFD@b\uFFFD");
    EXPECT_FALSE(clean);
    // Characters it lacks: no best fit.
    EXPECT_FALSE(sjis.encode(u"丂"));
    EXPECT_FALSE(sjis.encode(u"😀"));
    // The fallback gets each missing character as its UTF-16 units (two for 😀) and writes its own
    // text in its place.
    EXPECT_EQ(sjis.encode(u"ア😀イ",
                          [](std::string &out, std::u16string_view c) { out += "<" + std::to_string(c.size()) + ">"; }),
              "\x83\x41<2>\x83\x43");
}

TEST(CodePage, EveryTableAConverterKnows)
{
    struct Case {
        int page;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {1252, "\xC4\x80\x9F", u"Ä€Ÿ"},
        {1250, "\x8A\xE8", u"Šč"},
        {1251, "\xC6\xE8", u"Жи"},
        {1253, "\xC1", u"Α"},
        {1254, "\xD0", u"Ğ"},
        {1255, "\xE0", u"א"},
        {1256, "\xC7", u"ا"},
        {1257, "\xC0", u"Ą"},
        {1258, "\xC3", u"Ă"},
        {874, "\xA1", u"ก"},
        {936, "\xD6\xD0", u"中"},
        {949, "\xC7\xD1", u"한"},
        {950, "\xA4\xA4", u"中"},
        {1361, "\x88\x61", u"가"},
        {437, "\x82\xB0", u"é░"},
        {850, "\x90", u"É"},
        {866, "\x80", u"А"},
        {28591, "\xE9", u"é"},
        {28595, "\xB0", u"А"},
        {20127, "A", u"A"},
        {10000, "\x80", u"Ä"},
    };
    // Each page must decode cleanly and encode back to the same bytes.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        const base::CodePage page(c.page);
        ASSERT_TRUE(page.valid());
        bool clean = false;
        EXPECT_EQ(page.decode(c.bytes, &clean), c.text);
        EXPECT_TRUE(clean);
        EXPECT_EQ(page.encode(c.text), c.bytes);
    }
    // An unknown page number gives an invalid CodePage.
    EXPECT_FALSE(base::CodePage(12345).valid());
    // 1252 lacks 0x81; ASCII lacks everything above 0x7F.
    bool clean = true;
    EXPECT_EQ(base::CodePage(20127).decode("\xE9", &clean), u"\uFFFD");
    EXPECT_FALSE(clean);
}

TEST(CodePage, GuessWeighsWhichReadingIsPlausible)
{
    struct Case {
        const char *label;
        std::string bytes;
        int page;
    };
    const Case cases[] = {
        {"ASCII", "TEXT\r\nABC", 0},
        {"UTF-8", "\xE6\x97\xA5\xE6\x9C\xAC", 65001},
        {"日本語", "\x93\xFA\x96\x7B\x8C\xEA", 932},
        {"ー、。・ (1252 lacks 0x81)", "\x81\x5B\x81\x41\x81\x42\x81\x45", 932},
        {"ABC改定", "ABC\x89\xFC\x92\xE8", 932},
        {"half-width ﾃｽﾄ", "\xC3\xBD\xC4", 932},
        {"cafés: one kanji in CP932", "caf\xE9s", 1252},
        {"créé", "cr\xE9\xE9", 1252},
        {"Größe: user-defined area in CP932",
         "Gr\xF6\xDF"
         "e",
         1252},
        {"ça",
         "\xE7"
         "a",
         1252},
        {"no Shift_JIS at all", "\xFF\xFE", 1252},
        {"mostly Japanese with one stray byte", "\x93\xFA\x96\x7B\xA0", 1252},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The result is 0 for plain ASCII, 65001 for UTF-8, and otherwise 932 or 1252.
        EXPECT_EQ(base::guessCodePage(c.bytes), c.page);
    }
}
