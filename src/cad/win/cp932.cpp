#include "cad/win/cp932.h"

#include "base/codepage.h"

namespace cad::win {

namespace {

// Windows' own converter, through the program's one code-page module.
const base::CodePage &cp932()
{
    static const base::CodePage page(932);
    return page;
}

}  // namespace

std::optional<std::u16string> decodeCp932(std::string_view bytes)
{
    bool clean = false;
    std::u16string text = cp932().decode(bytes, &clean);
    if (!clean)
        return std::nullopt;
    return text;
}

std::optional<std::string> encodeCp932(std::u16string_view text)
{
    return cp932().encode(text);
}

}  // namespace cad::win
