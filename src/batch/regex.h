#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace batch {

// An ICU regular expression. One object serves one thread; copies are
// independent (each worker takes its own).
class Regex {
public:
    // Raises std::invalid_argument with ICU's message and the offset for a
    // pattern that does not compile.
    Regex(std::u16string_view pattern, bool ignoreCase);
    ~Regex();
    Regex(const Regex &other);
    Regex(Regex &&other) noexcept : m_impl(other.m_impl) { other.m_impl = nullptr; }
    Regex &operator=(Regex other) noexcept
    {
        std::swap(m_impl, other.m_impl);
        return *this;
    }

    struct Match {
        std::size_t start = 0, length = 0;
        std::u16string replacement;  // with the groups of this match substituted
    };
    bool search(std::u16string_view text);
    // Every match, left to right; `replacement` uses ICU's "$1" / "${name}"
    // syntax ("\$" for a dollar sign).
    std::vector<Match> replaceAll(std::u16string_view text, std::u16string_view replacement);

    // True when this build can use regular expressions at all.
    static bool available();

private:
    std::u16string group(int n);
    std::u16string expand(std::u16string_view replacement);

    struct Impl;
    Impl *m_impl = nullptr;
};

}  // namespace batch
