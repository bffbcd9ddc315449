/*
 * Tests controlCharIn and refuseControlChars. controlCharIn names the first control character in a
 * text: TAB, LF, CR, or its U+ code point, and empty when there is none. refuseControlChars throws
 * a UserError that names the place and that character.
 */
#include "base/controlchars.h"

#include "base/usererror.h"

#include <gtest/gtest.h>

TEST(ControlChars, NamesTheFirstOne)
{
    struct Case {
        std::u16string text;
        std::u16string name;
    };
    const Case cases[] = {
        {u"", u""},
        {u"P-1 機器　名", u""},  // spaces and the ideographic space are text
        {u"a\tb", u"TAB"},
        {u"a\nb\tc", u"LF"},
        {u"a\r\nb", u"CR"},
        {u"\x1b[0m", u"U+001B"},
        {std::u16string(1, u'\0'), u"U+0000"},
        {u"del\x7f", u"U+007F"},
        {u"c1\x85", u"U+0085"},
        {u"\xa0nbsp", u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(base::controlCharIn(c.text), c.name) << base::toUtf8(c.text);
}

TEST(ControlChars, RefusalNamesThePlaceAndTheCharacter)
{
    EXPECT_NO_THROW(base::refuseControlChars(u"plain", u"3 行目"));
    try {
        base::refuseControlChars(u"a\tb", u"3 行目");
        FAIL() << "no refusal";
    } catch (const base::UserError &e) {
        EXPECT_EQ(e.text(), u"3 行目に制御文字 (TAB) が含まれているため、書き込みを中止しました．");
    }
}
