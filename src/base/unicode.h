#pragma once

#include <optional>
#include <string>
#include <string_view>

// UTF-8 and UTF-16 for every layer. One rule for bad input everywhere:
// each unit that does not belong to a well-formed character (a stray or cut
// off UTF-8 byte, an overlong form, an encoded surrogate, a lone surrogate,
// an odd last byte of UTF-16) becomes one U+FFFD.
namespace base {

std::u16string fromUtf8(std::string_view bytes);
std::string toUtf8(std::u16string_view text);
// The UTF-8 bytes of one code point (a surrogate is written as it is).
void appendUtf8(std::string &out, char32_t c);
// toUtf8 into `out`, after what it holds.
void appendUtf8(std::string &out, std::u16string_view text);
// True when `bytes` are well-formed UTF-8 throughout.
bool isUtf8(std::string_view bytes);

// UTF-16 bytes (no byte-order mark) to text and back.
std::u16string fromUtf16(std::string_view bytes, bool bigEndian);
std::string toUtf16(std::u16string_view text, bool bigEndian);

// Appends one code point as one or two UTF-16 units.
void appendUtf16(std::u16string &out, char32_t c);

}  // namespace base
