#pragma once

#include "cadhost/entity.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace cadhost {

// Upper-case handle → entity id. Handles are hex numbers: most are kept as
// that number in a hash table, which costs a large drawing far less than a
// string in a tree node each; anything else a file may hold as a handle
// ("0A", "X1") keeps its string.
class HandleIndex {
public:
    EntityId find(std::u16string_view handle) const;  // 0: none
    void set(std::u16string_view handle, EntityId id);
    void erase(std::u16string_view handle);
    void clear();

private:
    static std::optional<std::uint64_t> number(std::u16string_view handle);
    std::unordered_map<std::uint64_t, EntityId> m_numbers;
    std::map<std::u16string, EntityId, std::less<>> m_others;
};

}  // namespace cadhost
