#pragma once

#include "base/codepage.h"
#include "base/unicode.h"

#include <string>
#include <string_view>
#include <vector>

namespace dxf {

// Turns the bytes of DXF string values into UTF-16 and back, carets
// included (decodeCarets). Files of AutoCAD 2007 (AC1021) and later are
// UTF-8 and keep "\U+XXXX" as written; older files use the code page of
// $DWGCODEPAGE, with "\U+XXXX" escapes for characters the code page lacks
// and "\M+nXXXX" for double-byte characters of another code page.
class Codec {
public:
    // `codePage`: the $DWGCODEPAGE value ("ANSI_932", "DOS850", "BIG5",
    // ...); ignored when `unicode`. Unknown code pages fall back to ANSI_1252.
    Codec(bool unicode, std::string_view codePage);
    // A Windows code page number (65001: UTF-8); `escapes`: "\U+" and "\M+"
    // are read as characters (files before AutoCAD 2007).
    static Codec forCodePage(int codePage, bool escapes);

    // `clean` (when given): every byte was part of a character; a string
    // that was not clean cannot be written back from its text.
    std::u16string decode(std::string_view bytes, bool *clean = nullptr) const;
    std::string encode(std::u16string_view text) const;

    bool unicode() const { return m_page.number() == base::kUtf8CodePage; }
    int codePage() const { return m_page.number(); }  // Windows code page number; 65001 for UTF-8
    // The $DWGCODEPAGE name of the code page ("ANSI_932"), "UTF-8" for UTF-8.
    std::string name() const;

private:
    Codec() = default;
    base::CodePage m_page{base::kUtf8CodePage};
    bool m_escapes = false;
};

// The Windows code page number of a $DWGCODEPAGE value, 0 when unknown.
// Any letter case; "_", "-" and blanks are ignored, so the names older
// writers use ("ascii", "ISO8859-1", "BIG5", "GB2312", "KSC5601", "DOS932")
// are found as well as AutoCAD's ("ANSI_1252", "DOS850").
int codePageNumber(std::string_view dwgCodePage);
// The $DWGCODEPAGE name AutoCAD writes for a code page number; empty when none.
std::string codePageName(int number);
// The encodings a user may choose to read a file in, the common ones
// first ("UTF-8", "ANSI_932", "ANSI_1252", ...): those this platform
// converts.
std::vector<std::string> encodingChoices();
// The name of the encoding `name` stands for ("ansi-932" and "SJIS" give
// "ANSI_932"); empty when it is unknown or this platform cannot convert it.
std::string encodingName(std::string_view name);

using base::fromUtf8;
using base::toUtf8;

// AutoCAD's form of control characters in strings: U+0000..U+001F as "^"
// and the letter 0x40 above ("^J" a line feed, "^I" a tab), and a caret
// itself as "^ ". A caret before anything else stays as it is.
std::u16string decodeCarets(std::u16string_view text);
std::u16string encodeCarets(std::u16string_view text);

// Replaces "\U+XXXX" (either hex case) by its code unit; pairs of escaped
// surrogates join into one character. "\M+nXXXX" becomes the double-byte
// character XXXX of code page n (1 Japanese 932, 2 Traditional Chinese 950,
// 3 Korean 949, 4 Korean Johab 1361, 5 Simplified Chinese 936).
std::u16string decodeEscapes(std::u16string_view text);

}  // namespace dxf
