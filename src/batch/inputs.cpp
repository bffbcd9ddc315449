/*
 * Turns command-line arguments into a list of files. Existing paths are taken as given, and
 * folders are searched for .dxf files. Arguments that name nothing but hold *, ? or [ are split
 * into a literal base and wildcard parts, which globWalk expands one part at a time with
 * globMatch. A set of canonical paths keeps each file once, in first-seen order. Arguments that
 * yield nothing become error messages rather than stopping the run.
 */
#include "batch/inputs.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <system_error>

namespace batch {

namespace fs = std::filesystem;

namespace {

// The bytes go through u8string, so they are read as UTF-8 rather than in the locale's narrow
// encoding.
fs::path fromUtf8(const std::string &s)
{
    return fs::path(std::u8string(s.begin(), s.end()));
}

std::string toUtf8(const fs::path &p)
{
    // The generic form uses / separators, so names compare alike on every system.
    const std::u8string s = p.generic_u8string();
    return std::string(s.begin(), s.end());
}

bool isDxf(const fs::path &p)
{
    std::string ext = toUtf8(p.extension());
    // Lowercasing the extension makes x.DXF and x.Dxf count as well.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) { return char(std::tolower((unsigned char)c)); });
    return ext == ".dxf";
}

bool hasWildcard(std::string_view s)
{
    // Any of *, ? or [ marks a glob part, even a [ with no closing ].
    return s.find_first_of("*?[") != std::string_view::npos;
}

// Sorted, so that runs list files in the same order on every system.
std::vector<fs::path> dxfFilesUnder(const fs::path &dir)
{
    std::vector<fs::path> out;
    std::error_code ec;
    // Errors end the walk quietly rather than throw; files found up to then are kept.
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && isDxf(it->path()))
            out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}

// Depth-first walk: k is the next pattern part to match below base; once every part is used, base
// is kept only if it is a regular file.
void globWalk(const fs::path &base, const std::vector<std::string> &parts, std::size_t k, std::vector<fs::path> &out)
{
    std::error_code ec;
    if (k == parts.size()) {
        if (fs::is_regular_file(base, ec))
            out.push_back(base);
        return;
    }
    const std::string &part = parts[k];
    if (part == "**") {
        globWalk(base, parts, k + 1, out);
        for (fs::directory_iterator it(base.empty() ? fs::path(".") : base, ec), end; !ec && it != end;
             it.increment(ec))
            if (it->is_directory(ec))
                globWalk(base / it->path().filename(), parts, k, out);
        return;
    }
    if (!hasWildcard(part)) {
        // A literal part is joined without listing the directory; a missing name ends at the
        // regular-file test or an empty listing.
        globWalk(base / fromUtf8(part), parts, k + 1, out);
        return;
    }
    std::vector<fs::path> names;
    // An empty base lists the current directory, while joining names to that empty base keeps the
    // results relative.
    for (fs::directory_iterator it(base.empty() ? fs::path(".") : base, ec), end; !ec && it != end; it.increment(ec))
        if (globMatch(part, toUtf8(it->path().filename())))
            names.push_back(it->path().filename());
    // Sorted so that matches come out in the same order on every system.
    std::sort(names.begin(), names.end());
    for (const fs::path &n : names)
        globWalk(base / n, parts, k + 1, out);
}

}  // namespace

namespace {

// Windows' file names ignore the case of letters, and so do its globs.
char nameChar(char c)
{
#ifdef _WIN32
    return char(std::tolower((unsigned char)c));
#else
    return c;
#endif
}

}  // namespace

// Greedy match with one backtrack point. Pattern a*c on abc: a matches; * records si = 1; c fails
// on b, so the star takes b and si = 2; then c matches c, and the pattern is used up.
bool globMatch(std::string_view p, std::string_view s)
{
    std::size_t pi = 0, si = 0, starP = std::string_view::npos, starS = 0;
    while (si < s.size()) {
        bool step = false;
        if (pi < p.size()) {
            if (p[pi] == '*') {
                starP = pi++;
                starS = si;
                continue;
            }
            if (p[pi] == '?') {
                step = true;
                ++pi;
            } else if (p[pi] == '[' && p.find(']', pi + 2) != std::string_view::npos) {
                const std::size_t close = p.find(']', pi + 2);
                std::string_view set = p.substr(pi + 1, close - pi - 1);
                const bool negate = !set.empty() && (set[0] == '!' || set[0] == '^');
                if (negate)
                    set.remove_prefix(1);
                bool in = false;
                const char c = nameChar(s[si]);
                for (std::size_t j = 0; j < set.size(); ++j) {
                    // x-y is a range only when a character follows the -; a trailing - is literal,
                    // so [a-] holds a and -.
                    if (j + 2 < set.size() && set[j + 1] == '-') {
                        in = in || (c >= nameChar(set[j]) && c <= nameChar(set[j + 2]));
                        j += 2;
                    } else {
                        in = in || c == nameChar(set[j]);
                    }
                }
                // A failed set counts like a failed literal: no step, so backtracking to a star
                // may still save the match.
                if (in != negate) {
                    step = true;
                    pi = close + 1;
                }
            } else if (nameChar(p[pi]) == nameChar(s[si])) {
                step = true;
                ++pi;
            }
        }
        if (step) {
            ++si;
        } else if (starP != std::string_view::npos) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so a* matches a.
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

Inputs expandInputs(const std::vector<std::string> &arguments)
{
    Inputs in;
    // Keys are weakly_canonical paths, so ./a.dxf and a.dxf, or a file reached twice, are added
    // once; files keeps the path as written. If canonicalising fails, the raw path is the key.
    std::set<fs::path> seen;
    auto add = [&](const fs::path &p) {
        std::error_code ec;
        fs::path key = fs::weakly_canonical(p, ec);
        if (ec)
            key = p;
        if (seen.insert(key).second)
            in.files.push_back(p);
    };
    for (const std::string &arg : arguments) {
        const fs::path p = fromUtf8(arg);
        std::error_code ec;
        // An existing path is tried before globbing, so a file whose name holds * or [ is taken
        // literally.
        if (fs::is_directory(p, ec)) {
            for (const fs::path &f : dxfFilesUnder(p))
                add(f);
        } else if (fs::exists(p, ec)) {
            add(p);
        } else if (hasWildcard(arg)) {
            std::vector<std::string> parts;
            fs::path base;
            bool wild = false;
            for (const fs::path &part : p) {
                const std::string s = toUtf8(part);
                wild = wild || hasWildcard(s);
                if (wild)
                    parts.push_back(s);
                else
                    base /= part;
            }
            std::vector<fs::path> found;
            globWalk(base, parts, 0, found);
            // A glob with no match is reported, and the other arguments still run.
            if (found.empty())
                in.errors.push_back(arg + ": 一致するファイルがありません");
            for (const fs::path &f : found)
                add(f);
        } else {
            in.errors.push_back(arg + ": ファイルもフォルダもありません");
        }
    }
    return in;
}

}  // namespace batch
