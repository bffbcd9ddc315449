/*
 * Provides the per-string parts of a batch operation: matchers that accept a string by wildcard or
 * regular expression, lookup of the width routines by name, and the edit lists that say how an
 * operation changes one string. TextOperation::edits picks a strategy by kind and returns Edit
 * records whose offsets point into the original text. difference reduces any before/after pair to
 * a single edit around the changed middle. applyEdits rebuilds a result by copying the untouched
 * stretches between edits, so it needs the edits ascending and not overlapping.
 */
#include "batch/operation.h"

#include "cadhost/wildcard.h"
#include "search/search.h"
#include "tools/casefold.h"
#include "tools/width.h"

#include <algorithm>
#include <array>
#include <utility>

namespace batch {

Matcher Matcher::wildcard(const std::u16string &text, bool headMatch)
{
    Matcher m;
    // Clearing m_all makes matches consult the stored pattern instead of accepting everything as a
    // default-constructed matcher does.
    m.m_pattern = SearchPattern(text, headMatch);
    m.m_all = false;
    return m;
}

Matcher Matcher::regex(std::u16string_view pattern, bool ignoreCase)
{
    Matcher m;
    m.m_regex.emplace(pattern, ignoreCase);
    // The pattern text is kept as well so pattern() reports it for a regex matcher; matches never
    // reads it while m_regex is set.
    m.m_pattern = std::u16string(pattern);
    m.m_all = false;
    return m;
}

bool Matcher::matches(std::u16string_view text)
{
    // The order sets priority: a default matcher accepts before any test, and a regex is used in
    // preference to the wildcard pattern.
    if (m_all)
        return true;
    // Regex::search stores a copy of the text in the expression object, which is why matches
    // cannot be const.
    if (m_regex)
        return m_regex->search(text);
    return cadhost::wildcardMatch(m_pattern, text);
}

namespace {

// The order here is the order widthRoutineNames reports; the array size must equal the entry
// count.
constexpr std::array<std::pair<std::u16string_view, WidthRoutine>, 12> kRoutines{{
    {u"HanKanaToZen", tools::HanKanaToZen},
    {u"ZenKanaToHan", tools::ZenKanaToHan},
    {u"HanDigitToZen", tools::HanDigitToZen},
    {u"ZenDigitToHan", tools::ZenDigitToHan},
    {u"HanNumToZen", tools::HanNumToZen},
    {u"ZenNumToHan", tools::ZenNumToHan},
    {u"HanAlphaToZen", tools::HanAlphaToZen},
    {u"ZenAlphaToHan", tools::ZenAlphaToHan},
    {u"HanSymbolToZen", tools::HanSymbolToZen},
    {u"ZenSymbolToHan", tools::ZenSymbolToHan},
    {u"AllToZen", tools::AllToZen},
    {u"AllToHan", tools::AllToHan},
}};

char16_t lower(char16_t c)
{
    // Only ASCII capitals are folded (they sit 32 below the small letters), which is enough for
    // these ASCII names: "alltohan" and "ALLTOHAN" both find AllToHan.
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

}  // namespace

WidthRoutine widthRoutine(std::u16string_view name)
{
    // The four-iterator std::equal also compares lengths, so a prefix such as "AllTo" matches
    // nothing and the lookup returns nullptr.
    for (const auto &[known, routine] : kRoutines)
        if (std::equal(known.begin(), known.end(), name.begin(), name.end(),
                       [](char16_t a, char16_t b) { return lower(a) == lower(b); }))
            return routine;
    return nullptr;
}

std::vector<std::u16string_view> widthRoutineNames()
{
    std::vector<std::u16string_view> names;
    for (const auto &r : kRoutines)
        names.push_back(r.first);
    return names;
}

std::vector<Edit> difference(std::u16string_view before, std::u16string_view after)
{
    // Equal strings give an empty list rather than an edit of length zero.
    if (before == after)
        return {};
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    std::size_t tail = 0;
    // Bounding tail by what remains after head keeps prefix and suffix from overlapping: "aa" to
    // "aaa" gives head 2, tail 0 and the edit {2, 0, "a"}.
    while (tail < before.size() - head && tail < after.size() - head
           && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    // Example: "abcXYdef" to "abcZdef" gives head 3, tail 3, so the edit replaces 2 units at
    // offset 3 with "Z".
    return {Edit{head, before.size() - head - tail, std::u16string(after.substr(head, after.size() - head - tail))}};
}

std::u16string applyEdits(std::u16string_view text, const std::vector<Edit> &edits)
{
    std::u16string out;
    std::size_t at = 0;
    for (const Edit &e : edits) {
        // Copies the unchanged stretch before this edit; an edit starting before `at` would make
        // the count underflow, hence the sorted, non-overlapping requirement.
        out.append(text.substr(at, e.start - at));
        out += e.replacement;
        at = e.start + e.length;
    }
    // The rest after the last edit, or the whole text when there are no edits.
    out.append(text.substr(at));
    return out;
}

std::vector<Edit> TextOperation::edits(std::u16string_view text, const std::vector<std::size_t> &breaks)
{
    switch (kind) {
    case Kind::Find: return {};
    case Kind::Replace: {
        std::vector<Edit> out;
        if (regex) {
            // Matches whose replacement is empty and which cover nothing change nothing, so they
            // are dropped.
            for (Regex::Match &m : regex->replaceAll(text, replacement))
                if (!(m.length == 0 && m.replacement.empty()))
                    out.push_back({m.start, m.length, std::move(m.replacement)});
            return out;
        }
        // An empty needle would be found at every position without advancing, so no edits are
        // produced.
        if (search.empty())
            return out;
        // As the replace dialog: folding keeps lengths, so offsets carry over.
        std::u16string foldedText, foldedSearch;
        // The folded copies are declared outside the if so the views into them stay valid through
        // the loop.
        std::u16string_view haystack = text, needle = search;
        if (ignoreCase) {
            foldedText = tools::foldCase(text);
            foldedSearch = tools::foldCase(search);
            haystack = foldedText;
            needle = foldedSearch;
        }
        // Searching resumes after each hit, so hits never overlap: "aa" in "aaa" is found once, at
        // 0.
        for (std::size_t hit = haystack.find(needle); hit != std::u16string_view::npos;
             hit = haystack.find(needle, hit + needle.size()))
            if (text.substr(hit, needle.size()) != replacement)
                out.push_back({hit, needle.size(), replacement});
        return out;
    }
    case Kind::Width: {
        std::vector<Edit> out;
        std::size_t from = 0;
        // Runs once more than there are breaks so the piece after the last break, up to the end,
        // is converted too.
        for (std::size_t k = 0; k <= breaks.size(); ++k) {
            // Clamping keeps each piece within [from, size]: breaks {5, 3} on ten units give
            // [0,5), [5,5) and [5,10), never a backwards range.
            const std::size_t to = k < breaks.size() ? std::clamp(breaks[k], from, text.size()) : text.size();
            std::u16string piece(text.substr(from, to - from));
            width(piece);
            // difference reports offsets within the piece; adding `from` moves them into the whole
            // text.
            for (Edit &e : difference(text.substr(from, to - from), piece)) {
                e.start += from;
                out.push_back(std::move(e));
            }
            from = to;
        }
        return out;
    }
    case Kind::Add: {
        const auto after = tools::addToNumber(text, addition);
        // When addToNumber yields nothing, the text is left without edits.
        return after ? difference(text, *after) : std::vector<Edit>{};
    }
    }
    // Reached only for a kind value outside the enumerators.
    return {};
}

}  // namespace batch
