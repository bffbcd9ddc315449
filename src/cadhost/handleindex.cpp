/*
 * Maps handle strings to entity ids in two containers: hex handles as 64-bit keys, the rest as
 * strings. find, set and erase each route a handle through number(), so one handle always lands in
 * the same container.
 */
#include "cadhost/handleindex.h"

namespace cadhost {

// "1A" gives 26. A leading zero, lower-case letters, an empty string or more than 16 digits give
// nullopt, and such handles are kept as strings.
std::optional<std::uint64_t> HandleIndex::number(std::u16string_view h)
{
    // Without a leading zero, so that one number stands for one string.
    if (h.empty() || h.size() > 16 || h.front() == u'0')
        return std::nullopt;
    std::uint64_t v = 0;
    for (char16_t c : h) {
        if (c >= u'0' && c <= u'9')
            v = v << 4 | std::uint64_t(c - u'0');
        else if (c >= u'A' && c <= u'F')
            v = v << 4 | std::uint64_t(c - u'A' + 10);
        else
            return std::nullopt;
    }
    return v;
}

EntityId HandleIndex::find(std::u16string_view handle) const
{
    if (const auto n = number(handle)) {
        const auto it = m_numbers.find(*n);
        return it == m_numbers.end() ? 0 : it->second;
    }
    const auto it = m_others.find(handle);
    return it == m_others.end() ? 0 : it->second;
}

void HandleIndex::set(std::u16string_view handle, EntityId id)
{
    if (const auto n = number(handle))
        m_numbers[*n] = id;
    else
        m_others[std::u16string(handle)] = id;
}

void HandleIndex::erase(std::u16string_view handle)
{
    if (const auto n = number(handle)) {
        m_numbers.erase(*n);
    } else if (const auto it = m_others.find(handle); it != m_others.end()) {
        m_others.erase(it);
    }
}

void HandleIndex::clear()
{
    m_numbers.clear();
    m_others.clear();
}

}  // namespace cadhost
