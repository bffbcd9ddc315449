#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace batch {

struct Inputs {
    std::vector<std::filesystem::path> files;  // each once, in the order given
    std::vector<std::string> errors;           // arguments that named nothing
};

// Files as given, folders searched recursively for "*.dxf" (any letter
// case), and globs ("*", "?", "[...]" in any path part, "**" for any
// depth) expanded here, as a Windows shell leaves them to the program.
// Arguments are UTF-8.
Inputs expandInputs(const std::vector<std::string> &arguments);

// Glob matching of one path part: "*", "?", "[abc]", "[a-z]", "[!abc]";
// on Windows letters match in either case, as its file names do.
bool globMatch(std::string_view pattern, std::string_view name);

}  // namespace batch
