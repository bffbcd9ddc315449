// talvoedit-batch on the generated project: dry runs, --apply, locked
// layers, the damaged file, MTEXT and agreement with the search tab.
#include "toolrun.h"

#include "search/search.h"

#include "cad/connection.h"
#include "cadhost/testapi.h"
#include "dxf/codec.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

using namespace batchtest;

const std::vector<std::string> kFiles{"panel/r12_cp932.dxf", "panel/r2004.dxf", "panel/sub/r2018.dxf"};

std::map<std::string, std::string> snapshot(const fs::path &dir)
{
    std::map<std::string, std::string> m;
    for (const char *f : {"panel/r12_cp932.dxf", "panel/r2004.dxf", "panel/sub/r2018.dxf", "panel/damaged.dxf"})
        m[f] = slurp(dir / f);
    return m;
}

// file, type, layer, tag, old, new, status: the row without its handle.
std::vector<std::string> withoutHandle(std::vector<std::string> row)
{
    EXPECT_EQ(row.size(), 8u);
    EXPECT_FALSE(row.at(1).empty());
    row.erase(row.begin() + 1);
    return row;
}

const std::string kLong = "あいうえおかきくけこ";

std::string repeated(const std::string &s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST(BatchTool, DryRunListsEveryChangeAndWritesNothing)
{
    const fs::path dir = freshProject("dryrun");
    const auto before = snapshot(dir);
    const ToolRun r = tool(dir, "replace 盤- PNL- panel");
    EXPECT_EQ(r.rc, 2) << r.err;  // the damaged file
    std::vector<std::vector<std::string>> rows;
    for (const auto &row : r.rows())
        rows.push_back(withoutHandle(row));
    const std::string longOld = "盤-" + repeated(kLong, 30) + " 盤-END";
    const std::string longNew = "PNL-" + repeated(kLong, 30) + " PNL-END";
    const std::vector<std::vector<std::string>> expected{
        {"panel/r12_cp932.dxf", "TEXT", "注記", "", "盤-101 主回路", "PNL-101 主回路", "planned"},
        {"panel/r12_cp932.dxf", "TEXT", "注記", "", "盤-102", "PNL-102", "planned"},
        {"panel/r12_cp932.dxf", "TEXT", "承認", "", "盤-承認", "PNL-承認", "locked"},
        {"panel/r2004.dxf", "MTEXT", "注記", "", "{\\fMS Gothic|b1;盤-201}\\P盤-\\~202 W1\\S1/2;",
         "{\\fMS Gothic|b1;PNL-201}\\PPNL-\\~202 W1\\S1/2;", "planned"},
        {"panel/r2004.dxf", "MTEXT", "注記", "", longOld, longNew, "planned"},
        {"panel/r2004.dxf", "MTEXT", "承認", "", "盤-承認 MTEXT", "PNL-承認 MTEXT", "locked"},
        {"panel/sub/r2018.dxf", "TEXT", "注記", "", "盤-301", "PNL-301", "planned"},
        {"panel/sub/r2018.dxf", "TEXT", "注記", "", "abc 盤-302", "abc PNL-302", "planned"},
        {"panel/sub/r2018.dxf", "TEXT", "注記", "", "盤-紙", "PNL-紙", "planned"},
        {"panel/sub/r2018.dxf", "MTEXT", "注記", "", "\\A1;盤-\\P303 {\\C1;赤}", "\\A1;PNL-\\P303 {\\C1;赤}",
         "planned"},
    };
    EXPECT_EQ(rows, expected);
    EXPECT_NE(r.err.find("panel/damaged.dxf: エラー: 行 "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("ロック画層で除外 1 件 (承認)"), std::string::npos) << r.err;
    EXPECT_EQ(snapshot(dir), before);
}

TEST(BatchTool, ApplyRewritesExactlyThePlannedTagsAndEzdxfReadsThem)
{
    const fs::path dir = freshProject("apply");
    const auto before = snapshot(dir);
    const ToolRun r = tool(dir, "replace --apply --backup 盤- PNL- panel");
    EXPECT_EQ(r.rc, 2) << r.err;
    for (const auto &row : r.rows())
        EXPECT_TRUE(row[7] == "applied" || row[7] == "locked") << row[7];

    auto diff = [&](const std::string &f) { return tagDiff(before.at(f), slurp(dir / f)); };
    const auto r12 = diff("panel/r12_cp932.dxf");
    ASSERT_EQ(r12.size(), 2u);
    for (const auto &d : r12)
        EXPECT_EQ(d.rfind("1: ", 0), 0u) << d;
    const auto r2004 = diff("panel/r2004.dxf");
    ASSERT_EQ(r2004.size(), 3u);  // one MTEXT's group 1, the long one's group 3 and group 1
    EXPECT_EQ(r2004[1].rfind("3: ", 0), 0u);
    const auto r2018 = diff("panel/sub/r2018.dxf");
    EXPECT_EQ(r2018.size(), 4u);
    for (const auto &d : r2018)
        EXPECT_NE(d.find("PNL-", d.find(" -> ")), std::string::npos) << d;
    EXPECT_EQ(slurp(dir / "panel/damaged.dxf"), before.at("panel/damaged.dxf"));
    EXPECT_EQ(slurp(dir / "panel/r12_cp932.dxf.bak"), before.at("panel/r12_cp932.dxf"));

    const auto lines = audit(dir, "panel/r12_cp932.dxf panel/r2004.dxf panel/sub/r2018.dxf");
    ASSERT_EQ(lines.size(), 3u);
    for (const auto &l : lines)
        EXPECT_EQ(l.at(1), "0") << l.at(0);
    EXPECT_NE(std::find(lines[0].begin(), lines[0].end(), "PNL-101 主回路"), lines[0].end());
    EXPECT_NE(std::find(lines[0].begin(), lines[0].end(), "盤-承認"), lines[0].end());  // locked: kept
    EXPECT_NE(std::find(lines[1].begin(), lines[1].end(), "PNL-" + repeated(kLong, 30) + " PNL-END"), lines[1].end());
    EXPECT_NE(std::find(lines[2].begin(), lines[2].end(), "\\A1;PNL-\\P303 {\\C1;赤}"), lines[2].end());

    // A second run finds nothing left to change.
    const ToolRun again = tool(dir, "replace 盤- PNL- panel/r12_cp932.dxf panel/sub");
    EXPECT_EQ(again.rc, 1);
    ASSERT_EQ(again.rows().size(), 1u);  // the locked TEXT, still listed
    EXPECT_EQ(again.rows()[0][7], "locked");
}

TEST(BatchTool, SerialNumbersFollowTheCoordinateOrderAndAdditionTheDialog)
{
    const fs::path dir = freshProject("serial");
    // WIRE references at y 100, 80, 60: top to bottom.
    const ToolRun s = tool(dir, "serial --tag SENBAN --prefix W --start 001 panel/r12_cp932.dxf");
    EXPECT_EQ(s.rc, 0) << s.err;
    std::vector<std::string> pairs;
    for (const auto &row : s.rows())
        pairs.push_back(row[5] + ">" + row[6] + " " + row[4] + " " + row[2]);
    EXPECT_EQ(pairs, (std::vector<std::string>{"W101>W001 SENBAN ATTRIB", "W102>W002 SENBAN ATTRIB",
                                               "W104>W003 SENBAN ATTRIB"}));
    // The second file's wires lie in a row: left to right.
    const ToolRun x = tool(dir, "serial --tag SENBAN --prefix W --start 1 --step 2 panel/sub/r2018.dxf");
    pairs.clear();
    for (const auto &row : x.rows())
        pairs.push_back(row[5] + ">" + row[6]);
    EXPECT_EQ(pairs, (std::vector<std::string>{"W201>W1", "W203>W3", "W102>W5"}));

    const ToolRun add = tool(dir, "add --by=-1 --tag SENBAN --block 'W*' panel/r12_cp932.dxf");
    pairs.clear();
    for (const auto &row : add.rows())
        pairs.push_back(row[5] + ">" + row[6]);
    EXPECT_EQ(pairs, (std::vector<std::string>{"W101>W100", "W102>W101", "W104>W103"}));
    EXPECT_EQ(tool(dir, "add --by 1 --tag SENBAN --block 'EQUIP*' panel/r12_cp932.dxf").rc, 1);

    const ToolRun width = tool(dir, "width ZenDigitToHan --type text panel/r12_cp932.dxf");
    ASSERT_EQ(width.rows().size(), 1u);
    EXPECT_EQ(width.rows()[0][6], "ﾃｽﾄ ABC123");
    const ToolRun kana = tool(dir, "width HanKanaToZen --type text --apply panel/r12_cp932.dxf");
    EXPECT_EQ(kana.rc, 0);
    EXPECT_EQ(audit(dir, "panel/r12_cp932.dxf")[0][4], "テスト ABC１２３");
}

TEST(BatchTool, MTextChangesAcrossAFormattingCodeAreReportedNotApplied)
{
    const fs::path dir = freshProject("crossing");
    const std::string before = slurp(dir / "panel/r2004.dxf");
    // "201盤" runs over "}\P"; "202" lies after "\~".
    const ToolRun r = tool(dir, "replace --apply --regex '201盤|202' X panel/r2004.dxf");
    ASSERT_EQ(r.rows().size(), 2u) << r.out;
    EXPECT_EQ(r.rows()[0][7], "crossing");
    EXPECT_EQ(r.rows()[1][7], "applied");
    EXPECT_EQ(r.rows()[1][6], "{\\fMS Gothic|b1;盤-201}\\P盤-\\~X W1\\S1/2;");
    EXPECT_EQ(tagDiff(before, slurp(dir / "panel/r2004.dxf")).size(), 1u);
}

TEST(BatchTool, FilesWhoseEncodingIsUnsureAreReportedAndLeftAlone)
{
    const fs::path dir = freshProject("encoding");
    std::string r12 = slurp(dir / "panel/r12_cp932.dxf");
    const std::size_t at = r12.find("ANSI_932");
    ASSERT_NE(at, std::string::npos);
    spit(dir / "panel/r12_cp932.dxf", r12.replace(at, 8, "ANSI_999"));
    // A UTF-8 file with a Shift_JIS string in it.
    std::string r2018 = slurp(dir / "panel/sub/r2018.dxf");
    const std::size_t text = r2018.find("abc ");
    ASSERT_NE(text, std::string::npos);
    spit(dir / "panel/sub/r2018.dxf", r2018.replace(text, 3, "\x94\xd5\x94"));
    const auto before = snapshot(dir);
    const ToolRun r = tool(dir, "replace --apply 盤- PNL- panel/r12_cp932.dxf panel/sub/r2018.dxf");
    EXPECT_EQ(r.rc, 2);
    EXPECT_TRUE(r.rows().empty()) << r.out;
    EXPECT_NE(r.err.find("r12_cp932.dxf: エラー: 文字コードが分かりません"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("r2018.dxf: エラー: 行 "), std::string::npos) << r.err;
    EXPECT_EQ(snapshot(dir), before);
}

TEST(BatchTool, ExitStatusAndHelp)
{
    const fs::path dir = freshProject("exit");
    EXPECT_EQ(tool(dir, "find 盤- panel/r12_cp932.dxf").rc, 0);
    EXPECT_EQ(tool(dir, "find NOTHING-LIKE-THIS panel/r12_cp932.dxf").rc, 1);
    EXPECT_EQ(tool(dir, "find x panel/missing.dxf").rc, 2);
    EXPECT_EQ(tool(dir, "replace '(' x --regex panel/r12_cp932.dxf").rc, 2);
    const ToolRun help = tool(dir, "--help");
    EXPECT_EQ(help.rc, 0);
    EXPECT_NE(help.out.find("Examples"), std::string::npos);
    EXPECT_NE(help.out.find("例"), std::string::npos);
}

// The search tab over the drawing host with the same file opened, beside
// the tool's find: the same TEXT strings, by wildcard and by regex.
TEST(BatchTool, FindAgreesWithTheSearchTab)
{
    const fs::path dir = freshProject("agree");
    for (const std::string file : {"panel/r12_cp932.dxf", "panel/sub/r2018.dxf"}) {
        cad::TargetProgID = cad::kDefaultProgID;
        cadhost::Host host;
        dxf::DrawingFile::load(slurp(dir / file), host.drawing());
        cad::Object doc = host.application().get(u"ActiveDocument").toObject();
        for (const std::string field : {"盤-", "#", "盤-##", "[a-c]@"}) {
            const bool runFlag = true;
            const SearchFetch fetch
                = FetchMatchingTexts(doc, SearchPattern(dxf::fromUtf8(field), false), {}, {}, runFlag);
            std::multiset<std::string> tab, ours, regex;
            for (const Talvo2 &t : fetch.records)
                tab.insert(dxf::toUtf8(t.text));
            for (const auto &row : tool(dir, "find --type text '" + field + "' " + file).rows())
                ours.insert(row[5]);
            // The tool also reads the layouts; the host's selection holds model space only.
            if (auto paper = ours.find("盤-紙"); paper != ours.end() && !tab.count("盤-紙"))
                ours.erase(paper);
            EXPECT_EQ(ours, tab) << file << " " << field;
        }
        // "盤-\d" as a regex and "盤-#" as a wildcard.
        std::multiset<std::string> byRegex, byWildcard;
        for (const auto &row : tool(dir, "find --type text --regex '盤-\\d' " + file).rows())
            byRegex.insert(row[5]);
        for (const auto &row : tool(dir, "find --type text '盤-#' " + file).rows())
            byWildcard.insert(row[5]);
        EXPECT_EQ(byRegex, byWildcard) << file;
        EXPECT_FALSE(byRegex.empty());
    }
}

}  // namespace
