#pragma once

#include <string>
#include <string_view>

// Control characters never reach a drawing: a CAD shows them as garbage
// and a DXF file breaks on a line feed inside a value. Every write-back
// asks here before it writes anything.
namespace base {

// U+0000–U+001F, U+007F and U+0080–U+009F.
inline bool isControlChar(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// How a message names the first control character of `text` ("TAB", "LF",
// "CR" or "U+001B"); empty when the text holds none.
std::u16string controlCharIn(std::u16string_view text);

// Raises a UserError naming `where` (a line, a cell) and the character
// when `text` holds a control character.
void refuseControlChars(std::u16string_view text, std::u16string_view where);

}  // namespace base
