/*
 * Tests the line commands: splitting a selection into lines and joining it back, converting,
 * replacing and adding to numbers line by line, and reporting an out-of-range sum with its editor
 * line. It also covers stopping through MessagePacer and generating serial strings. Every command
 * takes a pacer and a running flag. The pacer pumps events as time passes, and once the flag is
 * cleared the command stops, keeping the lines it has already done.
 */
#include "tools/linecommands.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tools::Lines;

TEST(splitLines, KeepsEveryBreakOfASelection)
{
    // Each text must come back unchanged after a split and join, so a lone CR, a lone LF and CR LF
    // each keep their exact form, including at the end.
    const std::u16string texts[] = {u"", u"a", u"a\r\nb", u"a\r\nb\r\n", u"\r\n", u" x \r\r\n\ny ", u"a\n\r"};
    for (const std::u16string &text : texts)
        EXPECT_EQ(tools::joinLines(tools::splitLines(text)), text);
    const tools::LineSplit split = tools::splitLines(u"ab\r\ncd\r\n");
    // A trailing break yields a final empty line, and this is what lets the join restore that
    // break.
    EXPECT_EQ(split.lines, (Lines{u"ab", u"cd", u""}));

    // Whole lines selected: converting keeps the final break and blanks.
    tools::LineSplit selection = tools::splitLines(u" (a) \r\n(b)\r\n");
    tools::MessagePacer pacer(nullptr);
    const bool running = true;
    tools::convertLines(selection.lines, tools::Conversion::Parentheses, pacer, running);
    // Full-width parentheses replace the ASCII ones, while the spaces and the final break are
    // kept.
    EXPECT_EQ(tools::joinLines(selection), u" （a） \r\n（b）\r\n");
}

TEST(LineCommands, ConvertReplaceAndAdd)
{
    tools::MessagePacer pacer(nullptr);
    const bool running = true;
    Lines lines{u"f(x)+(y)", u"ｱｲ", u""};
    tools::convertLines(lines, tools::Conversion::Parentheses, pacer, running);
    EXPECT_EQ(lines[0], u"f（x）+（y）");
    tools::convertLines(lines, tools::Conversion::HanKanaToZen, pacer, running);
    EXPECT_EQ(lines[1], u"アイ");

    Lines words{u"ABC abc", u"xAbCx"};
    // With case ignored, every spelling of "abc" is replaced, including one inside a longer word.
    tools::replaceLines(words, {u"abc", u"X", true}, pacer, running);
    EXPECT_EQ(words, (Lines{u"X X", u"xXx"}));

    Lines numbers{u"SW-009", u"  ", u"P", u"  P7  "};
    tools::AdditionOptions add;
    add.addend = 1;
    tools::addToLines(numbers, add, pacer, running);
    // Default options add at the end in decimal. A changed line is trimmed ("  P7  " becomes
    // "P8"), and blank or digitless lines are left untouched.
    EXPECT_EQ(numbers, (Lines{u"SW-010", u"  ", u"P", u"P8"}));
}

TEST(LineCommands, AdditionOutOfRangeNamesTheEditorLine)
{
    tools::MessagePacer pacer(nullptr);
    const bool running = true;
    tools::AdditionOptions add;
    add.addend = 1;
    const struct {
        int firstLine;
        std::u16string message;
    } cases[] = {
        {1, u"3 行目の数値が 32 ビットの範囲外のため、加算を中止しました．"},
        {7, u"9 行目の数値が 32 ビットの範囲外のため、加算を中止しました．"},
    };
    for (const auto &c : cases) {
        Lines lines{u"P1", u"", u"P2147483647", u"P2"};
        try {
            // The overflow is at index 2, and the message names firstLine plus that index: 1 + 2 =
            // 3 and 7 + 2 = 9.
            tools::addToLines(lines, add, pacer, running, c.firstLine);
            ADD_FAILURE() << "the sum beyond 32 bits was written";
        } catch (const tools::ToolError &error) {
            EXPECT_EQ(error.text(), c.message);
        }
    }
}

TEST(LineCommands, AbortKeepsTheLinesConvertedSoFar)
{
    Lines lines(6, u"a");
    bool running = true;
    int pumps = 0;
    std::chrono::steady_clock::time_point t{};
    // Each clock read moves 20 ms on: the first pump comes after the
    // second line, and it brings the abort.
    tools::MessagePacer pacer([&] { running = ++pumps < 1; }, [&] { return t += std::chrono::milliseconds(20); });
    const std::size_t visited = tools::convertLines(lines, tools::Conversion::AllToZen, pacer, running);
    // convertLines returns the number of lines it visited before it saw running turn false: two
    // converted lines, then four left as they were.
    EXPECT_EQ(visited, 2u);
    EXPECT_EQ(lines, (Lines{u"ａ", u"ａ", u"a", u"a", u"a", u"a"}));
}

TEST(LineCommands, serialStrings)
{
    tools::SerialFields fields;
    fields.prefix = u"sw-";
    fields.start = u"01";
    fields.suffix = u"a";
    fields.count = u"3";
    EXPECT_EQ(tools::serialStrings(tools::readSerialFields(fields, tools::SerialUse::Generation)),
              (Lines{u"SW-01A", u"SW-02A", u"SW-03A"}));
    fields.count = u"0";
    EXPECT_TRUE(tools::serialStrings(tools::readSerialFields(fields, tools::SerialUse::Generation)).empty());
}

}  // namespace
