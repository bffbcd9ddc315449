// The batch tool's parts: MTEXT runs and chunks, the text operations,
// globs, the TSV format and the coordinate order.
#include "batch/edit.h"
#include "batch/inputs.h"
#include "batch/operation.h"
#include "batch/tsv.h"

#include "dxf/mtext.h"

#include <gtest/gtest.h>

namespace {

using batch::Edit;

// Applies edits through MTextRuns and, on request, returns the indices of edits that cross a
// formatting code.
std::u16string applied(const dxf::MTextRuns &runs, std::vector<dxf::MTextRuns::Edit> edits,
                       std::vector<std::size_t> *crossing = nullptr)
{
    std::vector<std::size_t> c;
    std::u16string out = runs.apply(edits, c);
    if (crossing)
        *crossing = c;
    return out;
}

TEST(MTextRuns, LiteralRunsExcludeEveryFormattingCode)
{
    const dxf::MTextRuns runs(u"{\\fMS Gothic|b1;盤-201}\\P盤-\\~202 W1\\S1/2;\\U+4E02x\\\\y^Iz");
    EXPECT_EQ(runs.plain(), u"盤-201盤-202 W1xyz");
    // Codes stand before 盤-201 and between it|盤-|202 W1|x|y|z.
    EXPECT_EQ(runs.breaks(), (std::vector<std::size_t>{0, 5, 7, 13, 14, 15}));
}

TEST(MTextRuns, EditsInsideARunApplyAndEditsAcrossACodeAreReported)
{
    const dxf::MTextRuns runs(u"{\\C1;AB}\\PCD");
    std::vector<std::size_t> crossing;
    // "B" + "C" spans \P; "A" lies inside one run; an insertion at the end of a run is fine.
    EXPECT_EQ(applied(runs, {{0, 1, u"x"}, {1, 2, u"!"}, {4, 0, u"E"}}, &crossing), u"{\\C1;xB}\\PCDE");
    EXPECT_EQ(crossing, (std::vector<std::size_t>{1}));
    // Without codes, the whole text is one run.
    EXPECT_EQ(applied(dxf::MTextRuns(u"plain"), {{0, 5, u"new"}}), u"new");
}

// Builds a minimal DXF with one MTEXT. Group 3 holds a leading chunk when text3 is not empty,
// group 1 holds the last part, and group 73 follows, so tests can check that it keeps its place.
dxf::Document mtextDocument(const std::string &text3, const std::string &text1, const char *nl = "\r\n")
{
    std::string s;
    auto tag = [&](const std::string &code, const std::string &value) { s += code + nl + value + nl; };
    tag("  0", "SECTION");
    tag("  2", "ENTITIES");
    tag("  0", "MTEXT");
    tag("  5", "2A");
    tag("  8", "注記");
    tag(" 10", "1.0");
    tag(" 20", "2.0");
    if (!text3.empty())
        tag("  3", text3);
    tag("  1", text1);
    tag(" 73", "1");
    tag("  0", "ENDSEC");
    tag("  0", "EOF");
    return dxf::Document::parse(s);
}

TEST(MTextChunks, TextIsReadFromChunksAndWrittenBackInTheFilesChunkSize)
{
    const dxf::Codec codec(true, {});
    const dxf::Document doc = mtextDocument("abcd", "ef");
    const std::vector<dxf::MText> all = dxf::readMTexts(doc, codec);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].text, u"abcdef");
    EXPECT_EQ(all[0].handle, u"2A");
    EXPECT_EQ(all[0].layer, u"注記");
    // The chunk size is taken from the file's first group-3 chunk, abcd.
    EXPECT_EQ(all[0].chunkSize, 4u);

    // Chunks of 4; never inside an escape or between a backslash and its letter.
    const dxf::Patch p = dxf::mtextPatch(doc, codec, all[0], u"ab\\P\\U+4E02cdefghij");
    const dxf::Document again = dxf::Document::parse(doc.render({p}));
    std::vector<std::string> groups;
    for (std::size_t i = 0; i < again.size(); ++i)
        if (again.code(i) == 1 || again.code(i) == 3)
            groups.push_back(std::to_string(again.code(i)) + ":" + std::string(again.value(i)));
    // An escape is never split, so \U+4E02 forms a chunk of 7 units. The rest fills chunks of 4,
    // and the last goes to group 1.
    EXPECT_EQ(groups, (std::vector<std::string>{"3:ab\\P", "3:\\U+4E02", "3:cdef", "1:ghij"}));
    EXPECT_EQ(dxf::readMTexts(again, codec)[0].text, u"ab\\P\\U+4E02cdefghij");
    // The tag after the text keeps its place and its bytes.
    EXPECT_NE(again.bytes().find("\r\n 73\r\n1\r\n"), std::string::npos);
}

TEST(MTextChunks, AShortTextIsOneGroup1AndCodePageFilesEncodeEachChunk)
{
    const dxf::Codec codec(false, "ANSI_932");
    const dxf::Document doc = mtextDocument("", "x", "\n");
    const dxf::MText m = dxf::readMTexts(doc, codec).at(0);
    const std::string out = doc.render({dxf::mtextPatch(doc, codec, m, u"盤-1")});
    // With no group 3 the new text stays in one group 1, encoded in the file's code page and kept
    // with the file's LF line ends.
    EXPECT_NE(out.find("  1\n\x94\xd5-1\n 73\n"), std::string::npos);
}

batch::TextOperation replace(std::u16string search, std::u16string replacement, bool ignoreCase = false)
{
    batch::TextOperation op;
    op.kind = batch::TextOperation::Kind::Replace;
    op.search = std::move(search);
    op.replacement = std::move(replacement);
    op.ignoreCase = ignoreCase;
    return op;
}

TEST(TextOperation, LiteralReplaceFoldsCaseAsTheReplaceDialog)
{
    // ignoreCase also folds full-width letters, so ＡＢ matches ａｂ. The ASCII Ab does not match the
    // full-width search.
    auto op = replace(u"ａｂ", u"X", true);
    EXPECT_EQ(batch::applyEdits(u"ＡＢ ａｂ Ab", op.edits(u"ＡＢ ａｂ Ab")), u"X X Ab");
    auto exact = replace(u"ab", u"X");
    EXPECT_EQ(batch::applyEdits(u"AB ab", exact.edits(u"AB ab")), u"AB X");
    // Replacing a string by itself is no change.
    EXPECT_TRUE(replace(u"ab", u"ab").edits(u"ab").empty());
}

TEST(TextOperation, RegexReplacementUsesGroupsAndNames)
{
    // The search text is empty and op.regex does the matching. $1 takes a numbered group and ${n}
    // a named one.
    auto op = replace(u"", u"WIRE-$1/${n}");
    op.regex.emplace(u"W(\\d)(?<n>\\d+)", false);
    const std::u16string text = u"W101 x W22";
    EXPECT_EQ(batch::applyEdits(text, op.edits(text)), u"WIRE-1/01 x WIRE-2/2");
    auto bad = replace(u"", u"$3");
    bad.regex.emplace(u"(a)", false);
    // The pattern has one group, so $3 makes edits throw.
    EXPECT_THROW(bad.edits(u"a"), std::invalid_argument);
    // An unbalanced pattern throws as soon as the Regex is built.
    EXPECT_THROW(batch::Regex(u"(", false), std::invalid_argument);
}

TEST(TextOperation, WidthAndAdditionChangeOnlyWhatDiffers)
{
    batch::TextOperation w;
    w.kind = batch::TextOperation::Kind::Width;
    w.width = batch::widthRoutine(u"zendigittohan");
    ASSERT_NE(w.width, nullptr);
    // The edit is {start 1, length 2, "12"}, so 盤 stays untouched.
    EXPECT_EQ(w.edits(u"盤１２"), (std::vector<Edit>{{1, 2, u"12"}}));
    // Pieces between formatting codes convert one by one.
    EXPECT_EQ(w.edits(u"１x２", {1, 2}).size(), 2u);
    EXPECT_EQ(batch::widthRoutine(u"NoSuchRoutine"), nullptr);
    EXPECT_EQ(batch::widthRoutineNames().size(), 12u);

    batch::TextOperation a;
    a.kind = batch::TextOperation::Kind::Add;
    a.addition = {tools::Radix::Decimal, true, 2, 5};
    // 098 becomes 103 and keeps its three-digit width.
    EXPECT_EQ(batch::applyEdits(u"W098", a.edits(u"W098")), u"W103");
    EXPECT_TRUE(a.edits(u"no digits").empty());
}

TEST(Matcher, WildcardIsTheSearchTabsPatternAndRegexSearchesAnywhere)
{
    batch::Matcher part = batch::Matcher::wildcard(u"盤-#", false);
    // Without the head anchor, the pattern is wrapped in * on both sides. # needs a digit, so 盤-A
    // fails.
    EXPECT_EQ(part.pattern(), u"*盤-#*");
    EXPECT_TRUE(part.matches(u"x盤-1y"));
    EXPECT_FALSE(part.matches(u"盤-A"));
    // true anchors the pattern at the start of the text.
    batch::Matcher head = batch::Matcher::wildcard(u"盤", true);
    EXPECT_FALSE(head.matches(u"x盤"));
    batch::Matcher re = batch::Matcher::regex(u"^W\\d{3}$", false);
    EXPECT_TRUE(re.matches(u"W101"));
    EXPECT_FALSE(re.matches(u"W1011"));
    batch::Matcher copy = re;  // each worker's own
    EXPECT_TRUE(copy.matches(u"W999"));
}

TEST(Inputs, GlobsMatchPathPartsAndFoldersAreSearchedForDxf)
{
    EXPECT_TRUE(batch::globMatch("*.dxf", "a.dxf"));
    EXPECT_FALSE(batch::globMatch("*.dxf", "a.dxf.bak"));
    EXPECT_TRUE(batch::globMatch("r[0-9]?_*", "r12_cp932.dxf"));
    // [!r] matches any character except r.
    EXPECT_FALSE(batch::globMatch("[!r]*", "r12"));
    const auto dir = std::filesystem::path(TALVO_BATCH_SCRATCH) / "inputs";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "a" / "b");
    for (const char *f : {"a/x.dxf", "a/b/y.DXF", "a/b/z.txt", "w.dxf"})
        std::fclose(std::fopen((dir / f).string().c_str(), "w"));
    const std::string d = dir.generic_string();
    // The inputs are a folder, a file, the same file again, a ** glob and a glob with no match.
    // Duplicates collapse, and the folder search accepts .DXF in either case but skips .txt. The
    // names come out in sorted path order, and the glob with no match gives the one error.
    batch::Inputs in = batch::expandInputs({d + "/a", d + "/w.dxf", d + "/a/x.dxf", d + "/**/*.dxf", d + "/none*"});
    std::vector<std::string> names;
    for (const auto &f : in.files)
        names.push_back(f.lexically_relative(dir).generic_string());
    EXPECT_EQ(names, (std::vector<std::string>{"a/b/y.DXF", "a/x.dxf", "w.dxf"}));
    EXPECT_EQ(in.errors.size(), 1u);
}

TEST(Tsv, ExcelQuotingRoundTripsTabsQuotesAndLineBreaks)
{
    const std::vector<std::string> row{"a\tb", "say \"hi\"", "two\r\nlines", "", "plain"};
    // readTsv must skip the UTF-8 byte-order mark in front.
    const std::string text = "\xEF\xBB\xBF" + batch::tsvRow(row) + batch::tsvRow({"x"});
    // Fields with a tab, a quote or a line break are quoted, inner quotes are doubled, and each
    // row ends in CRLF.
    EXPECT_EQ(batch::tsvRow(row), "\"a\tb\"\t\"say \"\"hi\"\"\"\t\"two\r\nlines\"\t\tplain\r\n");
    const auto rows = batch::readTsv(text);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], row);
    EXPECT_EQ(rows[1], (std::vector<std::string>{"x"}));
}

TEST(CoordinateOrder, FollowsTheTextTabsOrder)
{
    const std::vector<cad::Point> wide{{30, 0, 0}, {10, 1, 0}, {20, 2, 0}};
    // x spans 20 and y only 2, so the points go left to right: 10, 20, 30 gives 1, 2, 0.
    EXPECT_EQ(batch::coordinateOrder(wide, 3), (std::vector<std::size_t>{1, 2, 0}));
    const std::vector<cad::Point> tall{{0, 10, 0}, {1, 30, 0}, {2, 20, 0}};
    // y spans more, so the points go top to bottom: 30, 20, 10 gives 1, 2, 0.
    EXPECT_EQ(batch::coordinateOrder(tall, 3), (std::vector<std::size_t>{1, 2, 0}));
    // With 2 the same points keep their given order, which here is also ascending x.
    EXPECT_EQ(batch::coordinateOrder(tall, 2), (std::vector<std::size_t>{0, 1, 2}));
}

}  // namespace
