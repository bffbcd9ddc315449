#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace base {

constexpr int kUtf8CodePage = 65001;

// One Windows code page (932 Shift_JIS as Windows writes it, 1252, 936,
// 437, ...; 65001 UTF-8) to UTF-16 and back: Windows' own converters on
// Windows, iconv elsewhere, so every file of the program maps bytes alike.
// Bytes that are no character of the code page become U+FFFD, one per byte;
// characters it lacks are never replaced by a best fit ('?' or a look-alike
// would change the text behind the user's back).
class CodePage {
public:
    explicit CodePage(int number);
    ~CodePage();
    CodePage(CodePage &&) noexcept;
    CodePage &operator=(CodePage &&) noexcept;

    // False when this platform has no converter for the number; such a
    // code page reads and writes as UTF-8.
    bool valid() const;
    int number() const { return m_number; }

    // `clean` (when given) tells whether every byte was part of a character.
    std::u16string decode(std::string_view bytes, bool *clean = nullptr) const;
    // Empty when a character has no form in the code page.
    std::optional<std::string> encode(std::u16string_view text) const;
    // Characters without a form go through `missing`, which appends what
    // stands for them (one unit, or a surrogate pair) to the output.
    using Missing = std::function<void(std::string &out, std::u16string_view character)>;
    std::string encode(std::u16string_view text, const Missing &missing) const;

private:
    struct Converter;
    int m_number = 0;
    std::unique_ptr<Converter> m_converter;
};

// Which of UTF-8 (65001), Shift_JIS (932) and Windows Latin 1 (1252)
// non-ASCII bytes most plausibly are: well-formed UTF-8 is UTF-8; else 932
// when its reading has more Japanese in it (kana, punctuation, runs of
// kanji) than the Latin reading has accented letters inside words; else
// 1252. 0 when every byte is ASCII.
int guessCodePage(std::string_view bytes);

}  // namespace base
