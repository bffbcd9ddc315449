#pragma once

#include "batch/tsv.h"

#include "dxf/document.h"
#include "dxf/drawingfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Runs talvoedit-batch on a fresh copy of the generated project.
namespace batchtest {

namespace fs = std::filesystem;

struct ToolRun {
    int rc = -1;
    std::string out, err;
    std::vector<std::vector<std::string>> rows() const  // TSV rows without the header
    {
        auto r = batch::readTsv(out);
        if (!r.empty())
            r.erase(r.begin());
        return r;
    }
};

inline std::string slurp(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void spit(const fs::path &p, const std::string &bytes)
{
    std::ofstream(p, std::ios::binary) << bytes;
}

// A copy of the project's "panel" folder under scratch/<name>; the tool runs there.
inline fs::path freshProject(const std::string &name)
{
    const fs::path dir = fs::path(TALVO_BATCH_SCRATCH) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fs::path(TALVO_BATCH_PROJECT) / "panel", dir / "panel", fs::copy_options::recursive);
    return dir;
}

inline ToolRun tool(const fs::path &cwd, const std::string &args)
{
    ToolRun r;
    const fs::path out = cwd / "stdout.txt", err = cwd / "stderr.txt";
    const std::string cmd = "cd '" + cwd.string() + "' && '" TALVO_BATCH_TOOL "' " + args + " >'" + out.string()
                            + "' 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

// "code: old -> new" for every tag whose value differs; the files must
// have the same tags.
inline std::vector<std::string> tagDiff(const std::string &before, const std::string &after)
{
    const dxf::Document a = dxf::Document::parse(before), b = dxf::Document::parse(after);
    std::vector<std::string> out;
    if (a.size() != b.size()) {
        ADD_FAILURE() << "tag count " << a.size() << " became " << b.size();
        return out;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a.code(i) != b.code(i))
            ADD_FAILURE() << "code changed at line " << dxf::Document::lineOf(i);
        if (a.raw(i) != b.raw(i))
            out.push_back(std::to_string(a.code(i)) + ": " + std::string(a.value(i)) + " -> "
                          + std::string(b.value(i)));
    }
    return out;
}

// ezdxf's audit error count and the strings of each file (audit.py).
inline std::vector<std::vector<std::string>> audit(const fs::path &cwd, const std::string &files)
{
    const fs::path out = cwd / "audit.txt";
    const std::string cmd = "cd '" + cwd.string() + "' && " TALVO_PYTHON " '" TALVO_BATCH_SCRIPTS "/audit.py' " + files
                            + " >'" + out.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(slurp(out));
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::size_t at = 0;
        for (std::size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
            fields.push_back(line.substr(at, tab - at));
        fields.push_back(line.substr(at));
        lines.push_back(fields);
    }
    return lines;
}

}  // namespace batchtest
