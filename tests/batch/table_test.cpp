// Attribute tables out and back: export, edit as Excel would, import.
#include "toolrun.h"

#include "batch/check.h"
#include "batch/table.h"

#include <algorithm>

namespace {

using namespace batchtest;

std::vector<std::vector<std::string>> readTable(const fs::path &p)
{
    const std::string bytes = slurp(p);
    EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u);
    return batch::readTsv(bytes);
}

std::string writeTable(const std::vector<std::vector<std::string>> &rows)
{
    std::string out = "\xEF\xBB\xBF";
    for (const auto &r : rows)
        out += batch::tsvRow(r);
    return out;
}

std::size_t col(const std::vector<std::string> &header, const std::string &name)
{
    return std::size_t(std::find(header.begin(), header.end(), name) - header.begin());
}

TEST(AttributeTable, ExportEditImportLandsExactlyTheChangedCellsAndKeepsConflicts)
{
    const fs::path dir = freshProject("table");
    const ToolRun out = tool(dir, "export --tag NAME --tag RATING -o 機器表.tsv panel/r12_cp932.dxf panel/sub");
    EXPECT_EQ(out.rc, 0) << out.err;
    auto rows = readTable(dir / "機器表.tsv");
    EXPECT_EQ(slurp(dir / "機器表.base.tsv"), slurp(dir / "機器表.tsv"));
    ASSERT_EQ(rows.size(), 4u);  // header and three EQUIP references
    const auto header = rows[0];
    EXPECT_EQ(header, (std::vector<std::string>{"file", "handle", "block", "layer", "x", "y", "NAME", "RATING"}));
    EXPECT_EQ(rows[1][0], "panel/r12_cp932.dxf");
    EXPECT_EQ(rows[1][col(header, "NAME")], "MCCB1");
    EXPECT_EQ(rows[1][col(header, "x")], "100");
    EXPECT_EQ(rows[3][0], "panel/sub/r2018.dxf");

    // In the spreadsheet: a value with a tab, a quote and a line break;
    // a changed RATING in the other file; columns and rows reordered.
    const std::string tricky = "MC\"CB\t1";
    rows[1][col(header, "NAME")] = tricky;
    rows[3][col(header, "RATING")] = "2P 60AF";
    rows[2][col(header, "RATING")] = "AC200V\r\n二行目";  // no DXF value holds a line break
    std::vector<std::vector<std::string>> edited;
    for (const auto &r : rows)
        edited.push_back({r[col(header, "RATING")], r[1], r[0], r[col(header, "NAME")]});
    std::reverse(edited.begin() + 1, edited.end());
    spit(dir / "機器表.tsv", writeTable(edited));

    // Meanwhile the drawing's RATING changed: the cell is a conflict.
    const ToolRun meanwhile = tool(dir, "replace --apply --tag RATING 2P 3P panel/sub/r2018.dxf");
    ASSERT_EQ(meanwhile.rc, 0) << meanwhile.err;

    const auto before = slurp(dir / "panel/r12_cp932.dxf");
    const auto before2018 = slurp(dir / "panel/sub/r2018.dxf");
    const ToolRun dry = tool(dir, "import 機器表.tsv");
    EXPECT_EQ(dry.rc, 2);  // the conflict
    const auto planned = dry.rows();
    ASSERT_EQ(planned.size(), 3u) << dry.out;
    EXPECT_EQ(planned[0][0], "panel/r12_cp932.dxf");
    EXPECT_EQ(planned[0][5], "MCCB1");
    EXPECT_EQ(planned[0][6], tricky);
    EXPECT_EQ(planned[0][7], "planned");
    EXPECT_EQ(planned[1][6], "AC200V\r\n二行目");
    EXPECT_EQ(planned[1][7], "rejected");
    EXPECT_EQ(planned[2][0], "panel/sub/r2018.dxf");
    EXPECT_EQ(planned[2][5], "3P 50AF");
    EXPECT_EQ(planned[2][7], "conflict");
    EXPECT_NE(dry.err.find("書き出し時 \"2P 50AF\"、図面 \"3P 50AF\"、表 \"2P 60AF\""), std::string::npos) << dry.err;
    EXPECT_EQ(slurp(dir / "panel/r12_cp932.dxf"), before);

    const ToolRun applied = tool(dir, "import --apply 機器表.tsv");
    EXPECT_EQ(applied.rc, 2);
    EXPECT_EQ(tagDiff(before, slurp(dir / "panel/r12_cp932.dxf")).size(), 1u);
    EXPECT_EQ(slurp(dir / "panel/sub/r2018.dxf"), before2018);
    const auto lines = audit(dir, "panel/r12_cp932.dxf");
    EXPECT_EQ(lines.at(0).at(1), "0");
    const ToolRun back = tool(dir, "export --tag NAME -o again.tsv panel/r12_cp932.dxf");
    EXPECT_EQ(readTable(dir / "again.tsv").at(1).at(6), tricky);
}

}  // namespace

namespace {

using batchtest::ToolRun;

TEST(Check, ValuesOccurringTwiceAndGapsInRuns)
{
    std::vector<batch::Value> values;
    for (const char16_t *v : {u"W101", u"W102", u"W104", u"W099", u"P-01", u"P-03", u"P-20", u"X", u"X", u""})
        values.push_back({v, {"f", u"1", batch::TargetKind::Text, {}}});
    values.push_back({u"", {"g", u"2", batch::TargetKind::Text, {}}});
    const batch::CheckReport r = batch::checkValues(values, 10);
    ASSERT_EQ(r.duplicates.size(), 1u);
    EXPECT_EQ(r.duplicates[0].text, u"X");
    std::vector<std::u16string> gaps;
    for (const auto &g : r.gaps)
        gaps.push_back(g.first + u".." + g.last);
    // P-03 → P-20 is a jump of 16: a new run. W099 → W101 pads as W099 does.
    EXPECT_EQ(gaps, (std::vector<std::u16string>{u"P-02..P-02", u"W100..W100", u"W103..W103"}));
}

TEST(Check, ListsExactlyThePlantedDuplicatesAndGapsAcrossTheProject)
{
    const auto dir = batchtest::freshProject("check");
    const ToolRun r
        = batchtest::tool(dir, "check --tag SENBAN --tag NAME panel/r12_cp932.dxf panel/r2004.dxf panel/sub");
    EXPECT_EQ(r.rc, 0) << r.err;
    std::vector<std::string> rows;
    for (const auto &row : r.rows())
        rows.push_back(row[0] + " " + row[1] + " " + row[2] + " " + row[4] + " " + row[5]);
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "duplicate MCCB1 panel/r12_cp932.dxf ATTRIB NAME",
                        "duplicate MCCB1 panel/sub/r2018.dxf ATTRIB NAME",
                        "duplicate W102 panel/r12_cp932.dxf ATTRIB SENBAN",
                        "duplicate W102 panel/sub/r2018.dxf ATTRIB SENBAN",
                        "gap W103   ",
                        "gap W202   ",
                    }));
    EXPECT_NE(r.err.find("欠番 W103: W102 と W104 の間"), std::string::npos) << r.err;
    // TEXTs by pattern; nothing to report is exit status 1.
    EXPECT_EQ(batchtest::tool(dir, "check --type text --match-regex '^盤-\\d+$' panel/r12_cp932.dxf").rc, 1);
}

}  // namespace
