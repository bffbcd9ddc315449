#pragma once

#include "batch/regex.h"

#include "tools/number.h"
#include "tools/serial.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

// Which strings a matcher accepts: the search tab's wildcard (the whole
// string against the CAD's selection-filter pattern) or an ICU regular
// expression found anywhere in it.
class Matcher {
public:
    Matcher() = default;  // accepts everything
    // `text` as typed in the search field: "*text*", or "text*" for a head
    // match; an empty text accepts everything.
    static Matcher wildcard(const std::u16string &text, bool headMatch);
    static Matcher regex(std::u16string_view pattern, bool ignoreCase);

    bool matches(std::u16string_view text);
    const std::u16string &pattern() const { return m_pattern; }  // the wildcard pattern as sent

private:
    std::u16string m_pattern;
    std::optional<Regex> m_regex;
    bool m_all = true;
};

// One change inside a string: `length` units from `start` become `replacement`.
struct Edit {
    std::size_t start = 0, length = 0;
    std::u16string replacement;
    bool operator==(const Edit &) const = default;
};

// The width routines by name: the ten table routines and the two whole
// conversions ("HanKanaToZen", ..., "AllToZen", "AllToHan"), any letter case.
using WidthRoutine = void (*)(std::u16string &);
WidthRoutine widthRoutine(std::u16string_view name);
std::vector<std::u16string_view> widthRoutineNames();

// What a string operation does. Serial numbers are not one of these:
// they depend on the order of all strings, not on one string.
struct TextOperation {
    enum class Kind { Find, Replace, Width, Add } kind = Kind::Find;
    Matcher find;                        // Find
    std::u16string search, replacement;  // Replace
    bool ignoreCase = false;             // Replace, literal
    std::optional<Regex> regex;          // Replace by regular expression
    WidthRoutine width = nullptr;        // Width
    tools::AdditionOptions addition;     // Add

    // The edits that turn `text` into the result, sorted, not overlapping.
    // Replace gives one edit per occurrence; the others one edit around
    // what changed (none when nothing does). Width conversion works on the
    // pieces between `breaks` (offsets where formatting codes stood) one by
    // one, as a character never joins one across a code.
    std::vector<Edit> edits(std::u16string_view text, const std::vector<std::size_t> &breaks = {});
};

// The edit around the difference of two strings; none when they are equal.
std::vector<Edit> difference(std::u16string_view before, std::u16string_view after);
std::u16string applyEdits(std::u16string_view text, const std::vector<Edit> &edits);

}  // namespace batch
