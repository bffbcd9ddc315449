/*
 * Tests the serial-number generator, which turns typed fields into a run of strings.
 * readSerialFields reads the prefix, start, suffix, step, count and radix into a run, and
 * serialString formats one index of that run. serialPreview sums the run up as its first and last
 * string. The generate helper drives readSerialFields and serialString the way generation does, so
 * each case compares every string made. The preview tests check that the summary agrees with those
 * strings. The error tests check which fields make generation throw ToolError, and whether the
 * preview then throws or simply shows nothing.
 */
#include "tools/serial.h"

#include "tools/tool_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tools::Radix;
using tools::SerialFields;
using tools::SerialUse;

// Reads the fields for Generation, so read errors reach the test as ToolError. It then formats
// indexes 0 to count-1 in order. A count of 0 or below leaves the loop unrun and returns an empty
// vector.
std::vector<std::u16string> generate(const SerialFields &fields)
{
    const tools::SerialRun run = tools::readSerialFields(fields, SerialUse::Generation);
    std::vector<std::u16string> strings;
    for (std::int32_t k = 0; k < run.count; ++k)
        strings.push_back(tools::serialString(run, k));
    return strings;
}

// Builds SerialFields in its declared order. The radix defaults to Decimal, so most cases give
// only the five texts.
SerialFields fields(std::u16string prefix, std::u16string start, std::u16string suffix, std::u16string step,
                    std::u16string count, Radix radix = Radix::Decimal)
{
    return SerialFields{std::move(prefix), std::move(start), std::move(suffix),
                        std::move(step),   std::move(count), radix};
}

TEST(SerialNumbers, GenerateTheRun)
{
    struct Case {
        SerialFields fields;
        std::vector<std::u16string> expected;
    };
    // Each case lists every string made. Zero-padding follows the start text: "01" keeps two
    // digits (SW-01A, SW-02A, SW-03A), while "8" has one and grows to "10" without padding. In
    // hexadecimal "0e" runs 0E, 0F, 10. An empty start repeats the fixed text count times. Below
    // zero, decimal puts the sign before padded digits ("-01"), while hexadecimal shows the 32-bit
    // pattern FFFFFFFF.
    const Case cases[] = {
        {fields(u"sw-", u"01", u"a", u"1", u"3"), {u"SW-01A", u"SW-02A", u"SW-03A"}},
        {fields(u"", u"8", u"", u"1", u"3"), {u"8", u"9", u"10"}},
        {fields(u"", u"0e", u"", u"1", u"3", Radix::Hexadecimal), {u"0E", u"0F", u"10"}},
        {fields(u"", u"06", u"", u"1", u"3", Radix::Octal), {u"06", u"07", u"10"}},
        {fields(u"", u"10", u"", u"-2", u"3"), {u"10", u"08", u"06"}},
        {fields(u"abc", u"", u"", u"1", u"3"), {u"ABC", u"ABC", u"ABC"}},
        // Only ASCII letters are upper-cased.
        {fields(u"ａかx", u"1", u"ß", u"1", u"1"), {u"ａかX1ß"}},
        // Below zero: sign first, then the padded digits; hexadecimal wraps.
        {fields(u"", u"01", u"", u"-1", u"3"), {u"01", u"00", u"-01"}},
        {fields(u"", u"1", u"", u"-1", u"3", Radix::Octal), {u"1", u"0", u"-1"}},
        {fields(u"", u"01", u"", u"-1", u"3", Radix::Hexadecimal), {u"01", u"00", u"FFFFFFFF"}},
        // Defaults for text that is not a number: start 1, step 1, count 1.
        {fields(u"", u"xx", u"", u"?", u"", Radix::Decimal), {u"01"}},
        {fields(u"", u"zz", u"", u"", u"2", Radix::Hexadecimal), {u"01", u"02"}},
        {fields(u"", u"5", u"", u"1", u"0"), {}},
        {fields(u"", u"5", u"", u"1", u"-4"), {}},
    };
    // Streams the start text to name the failing case. Each UTF-16 unit is narrowed to a char,
    // which stays readable for the ASCII starts used here.
    for (const Case &c : cases)
        EXPECT_EQ(generate(c.fields), c.expected) << std::string(c.fields.start.begin(), c.fields.start.end());

    // Default fields make sixteen strings, 00 to 15.
    std::vector<std::u16string> defaults = generate(SerialFields{});
    ASSERT_EQ(defaults.size(), 16u);
    EXPECT_EQ(defaults.front(), u"00");
    EXPECT_EQ(defaults.back(), u"15");
    // A start of "001" keeps three digits, so the tenth string is 010, not 10.
    const std::vector<std::u16string> wide = generate(fields(u"", u"001", u"", u"1", u"10"));
    EXPECT_EQ(wide.back(), u"010");
}

TEST(SerialNumbers, Preview)
{
    struct Case {
        SerialFields fields;
        std::u16string expected;
    };
    // A run with a start number previews as "[ first ] ～ [ last ]". A run without one previews as
    // "[ text ] x count". The cases show that "+5" pads to two digits ("05") and that the preview
    // uses what is made, not the typed text.
    const Case cases[] = {
        {SerialFields{}, u"[ 00 ] ～ [ 15 ]"},
        {fields(u"abc", u"", u"", u"1", u"3"), u"[ ABC ] x 3"},
        {fields(u"p", u"0e", u"", u"1", u"3", Radix::Hexadecimal), u"[ P0E ] ～ [ P10 ]"},
        // What is made, not the fields as typed.
        {fields(u"", u"x", u"", u"1", u"16"), u"[ 1 ] ～ [ 16 ]"},
        {fields(u"", u"00", u"", u"1", u""), u"[ 00 ] ～ [ 00 ]"},
        {fields(u"", u"+5", u"", u"1", u"2"), u"[ 05 ] ～ [ 06 ]"},
        {fields(u"", u"x", u"", u"1", u"", Radix::Hexadecimal), u"[ 1 ] ～ [ 1 ]"},
        {fields(u"", u"7", u"", u"1", u"", Radix::Octal), u"[ 7 ] ～ [ 7 ]"},
        {fields(u"", u"-3", u"", u"1", u"2"), u"[ -03 ] ～ [ -02 ]"},
        // Nothing made, nothing shown: a count of 0, a fixed text whose
        // count is no number, a count beyond the limit.
        {fields(u"", u"00", u"", u"1", u"0"), u""},
        {fields(u"abc", u"", u"d", u"1", u""), u""},
        {fields(u"", u"1", u"", u"1", u"100001"), u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tools::serialPreview(c.fields), c.expected);
}

// The preview shows the first and the last string of what is made, for
// every field as it may be typed.
TEST(SerialNumbers, PreviewMatchesWhatIsMade)
{
    // The starts mix padded, unreadable, signed, empty and hexadecimal texts. The counts include
    // empty, zero, negative and unreadable ones.
    const std::u16string starts[] = {u"00", u"x", u"+5", u"", u"0e", u"-1", u"7"};
    const std::u16string counts[] = {u"16", u"", u"1", u"0", u"3", u"-2", u"x"};
    for (Radix radix : {Radix::Decimal, Radix::Hexadecimal, Radix::Octal}) {
        for (const std::u16string &start : starts) {
            for (const std::u16string &count : counts) {
                const SerialFields f = fields(u"a", start, u"b", u"2", count, radix);
                // In octal, any start with a character other than 0-9 (including "+5" and "-1")
                // makes the preview throw, so such a start has no expected text to build here.
                if (radix == Radix::Octal && start.find_first_not_of(u"0123456789") != std::u16string::npos)
                    continue;  // the octal start's own error, shown while typing
                std::vector<std::u16string> made;
                // A generation error leaves made empty. The preview must then be empty too: a
                // failing or empty run previews as nothing.
                try {
                    made = generate(f);
                } catch (const tools::ToolError &) {}
                std::u16string expected;
                // Mirrors the two preview forms. With no start, the count appears exactly as
                // typed, for example "[ AB ] x 3".
                if (!made.empty())
                    expected = start.empty() ? u"[ " + made.front() + u" ] x " + count
                                             : u"[ " + made.front() + u" ] ～ [ " + made.back() + u" ]";
                EXPECT_EQ(tools::serialPreview(f), expected)
                    << std::string(start.begin(), start.end()) << " / " << std::string(count.begin(), count.end());
            }
        }
    }
}

TEST(SerialNumbers, ReportConversionErrors)
{
    struct Case {
        SerialFields fields;
        bool previewFails;
        std::u16string message;
    };
    // The preview throws only for octal start errors. For every other error here it returns
    // normally, and the empty-preview cases show it returning nothing.
    const Case cases[] = {
        {fields(u"", u"A", u"", u"1", u"3", Radix::Octal), true, u"'A' は整数ではありません"},
        {fields(u"", u"1x", u"", u"1", u"3", Radix::Octal), true, u"'x' は整数ではありません"},
        // No start number: the count must be a whole number, but only to generate.
        {fields(u"a", u"", u"", u"1", u""), false, u"'' は整数ではありません"},
        {fields(u"a", u"", u"", u"1", u"3x"), false, u"'3x' は整数ではありません"},
        // A mistyped count would freeze the program: refused, with or without a start.
        {fields(u"", u"1", u"", u"1", u"2000000000"), false,
         u"作成数 2000000000 は多すぎます。100000 以下にしてください"},
        {fields(u"a", u"", u"", u"1", u"100001"), false, u"作成数 100001 は多すぎます。100000 以下にしてください"},
    };
    for (const Case &c : cases) {
        // readSerialFields must throw for each case. Reaching the next line counts as a failure.
        try {
            tools::readSerialFields(c.fields, SerialUse::Generation);
            ADD_FAILURE() << "generation accepted the fields";
        } catch (const tools::ToolError &error) {
            EXPECT_EQ(error.text(), c.message);
        }
        if (c.previewFails)
            EXPECT_THROW(tools::serialPreview(c.fields), tools::ToolError);
        else
            EXPECT_NO_THROW(tools::serialPreview(c.fields));
    }
    // 100000 is the largest count accepted; the cases above refuse 100001.
    EXPECT_EQ(generate(fields(u"", u"", u"", u"1", u"100000")).size(), 100000u);
    // The numbers never wrap: the last one must fit in 32 bits.
    EXPECT_EQ(generate(fields(u"", u"2147483646", u"", u"1", u"2")).back(), u"2147483647");
    EXPECT_THROW(generate(fields(u"", u"2147483646", u"", u"1", u"3")), tools::ToolError);
    EXPECT_THROW(generate(fields(u"", u"-2147483647", u"", u"-2", u"2")), tools::ToolError);
    // The preview of an overflowing run is empty rather than throwing.
    EXPECT_EQ(tools::serialPreview(fields(u"", u"2147483646", u"", u"1", u"3")), u"");
    // Hexadecimal 7FFFFFFF is the 32-bit maximum, so a single string at it is accepted.
    EXPECT_EQ(generate(fields(u"", u"7FFFFFFF", u"", u"1", u"1", Radix::Hexadecimal)).back(), u"7FFFFFFF");
    // what() gives the message as a narrow string, here equal to the UTF-8 text.
    EXPECT_EQ(tools::ToolError(u"作成数").what(), std::string("作成数"));
    // 8 and 9 pass in octal and weigh as in OctToInt.
    EXPECT_EQ(generate(fields(u"", u"9", u"", u"1", u"1", Radix::Octal)), std::vector<std::u16string>{u"11"});
}

}  // namespace
