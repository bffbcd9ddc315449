/*
 * Wraps the ICU C regular-expression API: a heap Impl holds the compiled expression and a private
 * copy of the text being searched. Construction compiles the pattern and reports a bad one with a
 * one-based position; copying clones the compiled expression so each copy keeps its own match
 * state. search and replaceAll first copy the text into the Impl, because ICU reads it through a
 * pointer, then run the matcher. replaceAll expands each match's replacement through expand, which
 * reads captured groups through group; both depend on the match state left by the last find.
 */
#include "batch/regex.h"

#include "base/unicode.h"

#include <stdexcept>
#include <string>

#include <unicode/uregex.h>
#include <unicode/utypes.h>

namespace batch {

struct Regex::Impl {
    // Owned by this Impl and closed in ~Regex; a copy gets a clone, never the same handle.
    URegularExpression *re = nullptr;
    std::u16string text;  // ICU keeps a pointer to the text it searches
};

namespace {

// Any ICU failure code becomes std::invalid_argument naming the step and ICU's error name; success
// and warning codes pass.
void check(UErrorCode status, const char *what)
{
    if (U_FAILURE(status))
        throw std::invalid_argument(std::string(what) + ": " + u_errorName(status));
}

}  // namespace

bool Regex::available()
{
    // The ICU code is compiled in unconditionally here, so the answer is always true.
    return true;
}

Regex::Regex(std::u16string_view pattern, bool ignoreCase) : m_impl(new Impl)
{
    // where.offset is zero-based, so the message adds one: an error at offset 2 is reported as the
    // third character.
    UParseError where{};
    UErrorCode status = U_ZERO_ERROR;
    m_impl->re = uregex_open(reinterpret_cast<const UChar *>(pattern.data()), std::int32_t(pattern.size()),
                             ignoreCase ? UREGEX_CASE_INSENSITIVE : 0, &where, &status);
    if (U_FAILURE(status)) {
        // A throwing constructor never runs the destructor, so the Impl is freed here before
        // throwing.
        delete m_impl;
        throw std::invalid_argument("正規表現 \"" + base::toUtf8(pattern) + "\" の " + std::to_string(where.offset + 1)
                                    + " 文字目が誤りです (" + u_errorName(status) + ")");
    }
}

Regex::Regex(const Regex &other) : m_impl(new Impl)
{
    UErrorCode status = U_ZERO_ERROR;
    // The clone has its own match state, which is what lets each worker thread use its own copy.
    m_impl->re = uregex_clone(other.m_impl->re, &status);
    if (U_FAILURE(status)) {
        delete m_impl;
        check(status, "regex");
    }
}

Regex::~Regex()
{
    // A moved-from object holds a null m_impl and has nothing to close.
    if (!m_impl)
        return;
    uregex_close(m_impl->re);
    delete m_impl;
}

bool Regex::search(std::u16string_view text)
{
    // ICU keeps only a pointer, so the text is copied into the Impl where it lives until the next
    // setText; the caller's view could otherwise dangle.
    m_impl->text.assign(text);
    UErrorCode status = U_ZERO_ERROR;
    uregex_setText(m_impl->re, reinterpret_cast<const UChar *>(m_impl->text.data()), std::int32_t(text.size()),
                   &status);
    check(status, "regex");
    // Finding from index 0 looks anywhere in the text; the pattern need not cover the whole
    // string.
    const bool found = uregex_find(m_impl->re, 0, &status);
    check(status, "regex");
    return found;
}

std::u16string Regex::group(int n)
{
    UErrorCode status = U_ZERO_ERROR;
    // Both calls share status, so a failure in either gives an empty result; a start of -1 marks a
    // group that did not take part.
    const std::int32_t start = uregex_start(m_impl->re, n, &status);
    const std::int32_t end = uregex_end(m_impl->re, n, &status);
    if (U_FAILURE(status) || start < 0)
        return {};  // a group that took no part in the match
    return m_impl->text.substr(std::size_t(start), std::size_t(end - start));
}

std::u16string Regex::expand(std::u16string_view replacement)
{
    UErrorCode status = U_ZERO_ERROR;
    // The group count limits how many digits after "$" are read as a group number.
    const int groups = uregex_groupCount(m_impl->re, &status);
    std::u16string out;
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        const char16_t c = replacement[i];
        // A backslash copies the next unit literally; a backslash at the very end falls through to
        // the last branch and is kept.
        if (c == u'\\' && i + 1 < replacement.size()) {
            out += replacement[++i];
        } else if (c == u'$' && i + 1 < replacement.size() && replacement[i + 1] == u'{') {
            const std::size_t close = replacement.find(u'}', i + 2);
            if (close == std::u16string_view::npos)
                throw std::invalid_argument("置換文字列の ${ が閉じていません");
            const std::u16string_view name = replacement.substr(i + 2, close - i - 2);
            status = U_ZERO_ERROR;
            const int n = uregex_groupNumberFromName(m_impl->re, reinterpret_cast<const UChar *>(name.data()),
                                                     std::int32_t(name.size()), &status);
            if (U_FAILURE(status))
                throw std::invalid_argument("置換文字列のグループ名 \"" + base::toUtf8(name) + "\" がありません");
            out += group(n);
            i = close;
        } else if (c == u'$' && i + 1 < replacement.size() && replacement[i + 1] >= u'0'
                   && replacement[i + 1] <= u'9') {
            // As ICU: as many digits as still name an existing group.
            int n = replacement[++i] - u'0';
            // Digits are added only while the number still names a group: with 12 groups "$123" is
            // group 12 followed by "3"; with 5 groups "$12" is group 1 followed by "2".
            while (i + 1 < replacement.size() && replacement[i + 1] >= u'0' && replacement[i + 1] <= u'9'
                   && n * 10 + (replacement[i + 1] - u'0') <= groups)
                n = n * 10 + (replacement[++i] - u'0');
            // Only the first digit can name a missing group, for example "$7" with three groups;
            // "$0" is the whole match.
            if (n > groups)
                throw std::invalid_argument("置換文字列の $" + std::to_string(n) + " に当たるグループがありません");
            out += group(n);
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<Regex::Match> Regex::replaceAll(std::u16string_view text, std::u16string_view replacement)
{
    std::vector<Match> matches;
    m_impl->text.assign(text);
    UErrorCode status = U_ZERO_ERROR;
    uregex_setText(m_impl->re, reinterpret_cast<const UChar *>(m_impl->text.data()), std::int32_t(text.size()),
                   &status);
    check(status, "regex");
    // After setText, findNext starts at the beginning and each call continues after the previous
    // match.
    while (uregex_findNext(m_impl->re, &status)) {
        const std::int32_t start = uregex_start(m_impl->re, 0, &status);
        const std::int32_t end = uregex_end(m_impl->re, 0, &status);
        check(status, "regex");
        // expand runs before the next findNext, while the group offsets still belong to this
        // match.
        matches.push_back({std::size_t(start), std::size_t(end - start), expand(replacement)});
    }
    // findNext also returns false on an error, so the status is checked once more after the loop.
    check(status, "regex");
    return matches;
}

}  // namespace batch
