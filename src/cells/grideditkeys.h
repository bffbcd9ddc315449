#pragma once

#include <functional>
#include <string>

// The edit keys both grids share and the clipboard they reach.
namespace cells {

enum class EditKey { Other, Delete, C, X, V };

// The platform clipboard's plain text, as the grid view reaches it.
struct ClipboardIo {
    std::function<std::u16string()> read;
    std::function<void(const std::u16string &)> write;
};

}  // namespace cells
