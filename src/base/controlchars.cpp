/*
 * Names the first control character of a text for a message, and turns its presence into a
 * UserError that stops a write before anything is written.
 */
#include "base/controlchars.h"

#include "base/usererror.h"

namespace base {

std::u16string controlCharIn(std::u16string_view text)
{
    for (char16_t c : text) {
        if (!isControlChar(c))
            continue;
        switch (c) {
        case u'\t': return u"TAB";
        case u'\n': return u"LF";
        case u'\r': return u"CR";
        default: break;
        }
        // Other control characters are named by four hex digits, high nibble first: ESC (0x1B)
        // takes shifts 12, 8, 4 and 0, giving 0, 0, 1 and B, so "U+001B".
        static constexpr char16_t hex[] = u"0123456789ABCDEF";
        std::u16string name = u"U+";
        for (int shift = 12; shift >= 0; shift -= 4)
            name += hex[(c >> shift) & 0xF];
        return name;
    }
    return {};
}

void refuseControlChars(std::u16string_view text, std::u16string_view where)
{
    const std::u16string name = controlCharIn(text);
    if (name.empty())
        return;
    throw UserError(std::u16string(where) + u"に制御文字 (" + name + u") が含まれているため、書き込みを中止しました．");
}

}  // namespace base
