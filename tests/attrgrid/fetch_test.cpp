/*
 * Tests FetchBlocks. It picks inserts, keeps those whose block matches the set's pattern and
 * carries a set tag, and orders them by coordinates. It then fills a number column and one column
 * per tag under a header row, and links each filled cell to an attribute record. Other tests call
 * SortBlocks and exchangeSortOrder directly and read the pattern from a set line. Further cases
 * cover a cancelled pick and stops by the run flag or by the CAD host in each phase, checking
 * which grid, record and undo state survives.
 */
#include "attrhost.h"

#include "attrgrid/sortblocks.h"

#include <gtest/gtest.h>

namespace {

// The default pattern "*" admits every block name.
AttrSet setOf(std::vector<std::u16string> tags, std::u16string pattern = u"*")
{
    AttrSet s;
    s.tags = std::move(tags);
    s.blockPattern = std::move(pattern);
    return s;
}

class AttrFetchTest : public ::testing::Test, public AttrHost {
protected:
    // EQ's RATING prompt is empty, so that header has to come from ABC1. PLAIN shares no tag with
    // the sets these tests use.
    void SetUp() override
    {
        block(u"EQ", {{u"NAME", u"機器名"}, {u"RATING", u""}, {u"TYPE", u"形式"}});
        block(u"ABC1", {{u"NAME", u"名称"}, {u"RATING", u"仕様"}});
        block(u"PLAIN", {{u"OTHER", u"他"}});
    }
};

}  // namespace

TEST_F(AttrFetchTest, FillsRowsHeadersAndReferences)
{
    auto a = insert(u"EQ", 0, 30, {{u"NAME", u"P-1"}, {u"RATING", u"1.5kW"}, {u"TYPE", u"A"}});
    auto none = insert(u"PLAIN", 0, 20, {{u"OTHER", u"x"}});
    auto b = insert(u"ABC1", 0, 10, {{u"NAME", u"P-2"}, {u"RATING", u"3kW"}});
    // Leaves an undo count and a pending undo entry, so the test can show that a completed fetch
    // clears both.
    data.grid.setUndoCount(4);
    data.grid.beginOperation().change(1, 1, data.grid.cellText(1, 1));

    // The inserts are picked out of their top-to-bottom order: b, the PLAIN insert, then a. No
    // block has the tag NONE.
    FetchOutcome r = fetch({b, none, a}, setOf({u"NAME", u"RATING", u"TYPE", u"NONE"}));
    EXPECT_FALSE(r.failed);
    EXPECT_TRUE(r.replaced);
    // picked counts all three inserts, including the PLAIN one that is left out later.
    EXPECT_EQ(r.picked, 3);
    // 2 of the 3 picked inserts carry attributes of the set.
    EXPECT_EQ(labels.back(), u"ATTR = 2 / 3");
    EXPECT_EQ(labels.front(), u"INSERT = 3");

    ASSERT_EQ(data.blkList.size(), 2u);  // the one without the set's tags is left out
    // The number column plus one column per tag gives 1 + 4 = 5 columns. The header plus two
    // blocks gives 3 rows.
    EXPECT_EQ(data.grid.colCount(), 5);
    EXPECT_EQ(data.grid.rowCount(), 3);
    // Spread in y only: rows run top to bottom.
    EXPECT_EQ(data.blkList[0].blkName, u"EQ");
    EXPECT_EQ(data.blkList[0].index, 1);  // appended second, in pick order
    EXPECT_EQ(cell(0, 1), u"1");
    EXPECT_EQ(cell(0, 2), u"2");
    EXPECT_EQ(cell(1, 1), u"P-1");
    EXPECT_EQ(cell(2, 2), u"3kW");
    // ABC1 has no TYPE attribute, so row 2 of the TYPE column is empty and its reference is 0,
    // meaning no record.
    EXPECT_EQ(cell(3, 2), u"");
    EXPECT_EQ(ref(3, 2), 0);
    // No block has NONE, so that column holds no reference.
    EXPECT_EQ(ref(4, 1), 0);
    // Headers: first row with a non-empty prompt; none for NONE.
    EXPECT_EQ(cell(1, 0), u"機器名");
    EXPECT_EQ(cell(2, 0), u"仕様");
    EXPECT_EQ(cell(3, 0), u"形式");
    EXPECT_EQ(cell(4, 0), u"");
    EXPECT_EQ(cell(0, 0), u"");

    // EQ gives three records and ABC1 gives two; NONE adds none.
    ASSERT_EQ(data.attList.size(), 5u);
    // Column 2 is RATING and row 1 is the EQ insert a, which is its second attribute.
    const nAtt *rec = data.record(2, 1);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->text, u"1.5kW");
    EXPECT_EQ(rec->sHnd, attribute(a, 1).handle);
    // A freshly fetched cell equals its record, so it is not marked as changed.
    EXPECT_FALSE(data.changed(2, 1));
    // The completed fetch empties the undo list and resets the count set up above.
    EXPECT_EQ(data.grid.undoList().Count(), 0);
    EXPECT_EQ(data.grid.undoCount(), 0);
}

TEST_F(AttrFetchTest, PatternOfTheSetNameFiltersThePick)
{
    auto a = insert(u"EQ", 0, 0, {{u"NAME", u"e"}});
    auto b = insert(u"ABC1", 10, 0, {{u"NAME", u"abc"}});
    // Only ABC1 matches the bracketed ABC*, so one insert of the two is picked.
    FetchOutcome r = fetch({a, b}, attrSetOfLine(u"機器[ABC*],NAME"));
    EXPECT_EQ(r.picked, 1);
    ASSERT_EQ(data.blkList.size(), 1u);
    EXPECT_EQ(cell(1, 1), u"abc");
    // Empty brackets, or "]" before "[": every block name.
    EXPECT_EQ(fetch({a, b}, attrSetOfLine(u"機器[],NAME")).picked, 2);
    EXPECT_EQ(fetch({a, b}, attrSetOfLine(u"機]器[ABC*,NAME")).picked, 2);
}

TEST_F(AttrFetchTest, TwoAttributesOfOneTagAndATagListedTwice)
{
    auto a = insert(u"EQ", 0, 0, {{u"NAME", u"first"}, {u"NAME", u"second"}});
    // EQ gets two NAME attributes, and the set lists NAME twice.
    fetch({a}, setOf({u"NAME", u"NAME"}));
    // The later NAME attribute fills the first NAME column.
    EXPECT_EQ(cell(1, 1), u"second");
    EXPECT_EQ(cell(2, 1), u"");
    EXPECT_EQ(ref(2, 1), 0);
    // The earlier record stays without a cell.
    ASSERT_EQ(data.attList.size(), 2u);
    EXPECT_EQ(data.attList[0].text, u"first");
    // References count records from 1, so 2 names attList[1], the value "second". A reference of 0
    // means no record.
    EXPECT_EQ(ref(1, 1), 2);
}

TEST_F(AttrFetchTest, exchangeSortOrderOfEqualKeys)
{
    auto p = insert(u"EQ", 2, 0, {{u"NAME", u"p"}});
    auto q = insert(u"EQ", 2, 0, {{u"NAME", u"q"}});
    auto s = insert(u"EQ", 1, 0, {{u"NAME", u"s"}});
    // p and q share x = 2, and s at x = 1 sorts first. The tie comes out as q before p, the
    // reverse of the pick order.
    fetch({p, q, s}, setOf({u"NAME"}));
    EXPECT_EQ(cell(1, 1), u"s");
    EXPECT_EQ(cell(1, 2), u"q");
    EXPECT_EQ(cell(1, 3), u"p");

    // false sorts ascending. Key 1 at index 2 comes first, and the tied indices 0 and 1 come out
    // as 1, 0.
    EXPECT_EQ(exchangeSortOrder({2, 2, 1}, false), (std::vector<std::size_t>{2, 1, 0}));
    // true sorts high keys first. 3, 3, 2, 1 gives indices 1, 2, 3, 0, with the tied 1 and 2 kept
    // in their given order.
    EXPECT_EQ(exchangeSortOrder({1, 3, 3, 2}, true), (std::vector<std::size_t>{1, 2, 3, 0}));
}

TEST(SortBlocks, SpreadChoosesTheAxis)
{
    auto blocks = [](std::vector<cad::Point> pts) {
        std::vector<nBlk> v;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            nBlk b;
            b.insPt = cad::fromPoint(pts[i]);
            b.index = int(i);
            v.push_back(b);
        }
        return v;
    };
    auto order = [](const std::vector<nBlk> &v) {
        std::vector<int> o;
        for (const nBlk &b : v)
            o.push_back(b.index);
        return o;
    };
    auto wide = blocks({{5, 0, 0}, {0, 1, 0}, {9, 2, 0}});
    SortBlocks(wide, 3);
    // x spans 0 to 9 but y only 0 to 2, so the points go left to right. x values 0, 5, 9 give
    // indices 1, 0, 2.
    EXPECT_EQ(order(wide), (std::vector<int>{1, 0, 2}));
    auto square = blocks({{0, 0, 0}, {4, 4, 0}, {2, 1, 0}});
    SortBlocks(square, 3);  // equal spread: top to bottom
    EXPECT_EQ(order(square), (std::vector<int>{1, 2, 0}));
    // This call sorts the already reordered vector, so the expectations read the index fields, not
    // the positions.
    SortBlocks(square, 2);
    EXPECT_EQ(order(square), (std::vector<int>{1, 2, 0}));
    SortBlocks(square, 0);
    // With 0, the same three points come out as 0, 2, 1.
    EXPECT_EQ(order(square), (std::vector<int>{0, 2, 1}));
}

TEST_F(AttrFetchTest, NothingPickedKeepsEverything)
{
    auto a = insert(u"EQ", 0, 0, {{u"NAME", u"keep"}});
    fetch({a}, setOf({u"NAME"}));
    data.grid.setCellText(1, 1, u"edited");
    data.grid.beginOperation().change(1, 1, data.grid.cellText(1, 1));
    // A cancelled pick must leave the grid, the records and the pending undo entry as they were.
    host.scriptedPicker().queueCancel();
    FetchOutcome r = FetchBlocks(doc(), setOf({u"RATING"}), data, runFlag, hooks());
    EXPECT_EQ(r.picked, 0);
    EXPECT_FALSE(r.replaced);
    EXPECT_EQ(labels.back(), u"INSERT = 0");
    EXPECT_EQ(cell(1, 1), u"edited");
    EXPECT_EQ(data.attList.size(), 1u);
    // The undo entry made before the cancel survives, unlike after a completed fetch.
    EXPECT_EQ(data.grid.undoList().Count(), 1);
}

TEST_F(AttrFetchTest, NoQualifyingReferenceOrNoTags)
{
    auto a = insert(u"PLAIN", 0, 0, {{u"OTHER", u"x"}});
    auto b = insert(u"PLAIN", 5, 0, {{u"OTHER", u"y"}});
    // PLAIN has no NAME, so both picked inserts drop out. The grid still gets a header row, one
    // empty row, a number column and the NAME column.
    fetch({a, b}, setOf({u"NAME"}));
    EXPECT_EQ(labels.back(), u"INSERT = 2 / 2");
    EXPECT_EQ(data.grid.rowCount(), 2);
    EXPECT_EQ(data.grid.colCount(), 2);
    EXPECT_EQ(cell(0, 1), u"");
    EXPECT_EQ(ref(1, 1), 0);

    FetchOutcome r = fetch({a}, setOf({}));  // a set line without tags
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(data.grid.colCount(), 2);
    EXPECT_TRUE(data.blkList.empty());
}

TEST_F(AttrFetchTest, AbortInEachPhase)
{
    std::vector<cadhost::EntityId> ids;
    // Five EQ inserts at y = 0, 10, … 40, named n0 to n4.
    for (int i = 0; i < 5; ++i)
        ids.push_back(insert(u"EQ", 0, 10.0 * i, {{u"NAME", u"n" + std::u16string(1, char16_t(u'0' + i))}}));

    int pumps = 0;
    FetchHooks h = hooks();
    h.pump = [&] {
        if (++pumps == 3)
            runFlag = false;  // "中止" during phase 1
    };
    FetchOutcome r = fetch(ids, setOf({u"NAME"}), h);
    // An abort in phase 1 still replaces the old content. The grid is reset to a header and one
    // empty row, and no block is listed.
    EXPECT_TRUE(r.aborted);
    EXPECT_TRUE(r.replaced);
    EXPECT_TRUE(data.blkList.empty());
    EXPECT_EQ(data.grid.rowCount(), 2);
    EXPECT_EQ(cell(1, 0), u"");
    EXPECT_EQ(cell(0, 1), u"");

    runFlag = true;
    pumps = 0;
    // The offset 5 passes the five pumps of phase 1, one per insert. The third pump of phase 2
    // then clears the flag.
    h.pump = [&] {
        if (++pumps == 5 + 3)
            runFlag = false;  // during phase 2, before its third row
    };
    r = fetch(ids, setOf({u"NAME"}), h);
    EXPECT_TRUE(r.aborted);
    EXPECT_EQ(data.blkList.size(), 5u);
    // All five blocks are listed and six rows are made. Only rows 1 and 2 got cells and records:
    // n4 and n3, from the highest y.
    EXPECT_EQ(data.grid.rowCount(), 6);
    EXPECT_EQ(cell(1, 1), u"n4");
    EXPECT_EQ(cell(1, 2), u"n3");
    EXPECT_EQ(cell(0, 3), u"");
    EXPECT_EQ(ref(1, 3), 0);
    EXPECT_EQ(data.attList.size(), 2u);
}

TEST_F(AttrFetchTest, CadStoppingKeepsConsistentState)
{
    std::vector<cadhost::EntityId> ids;
    for (int i = 0; i < 4; ++i)
        ids.push_back(insert(u"EQ", 0, 10.0 * i, {{u"NAME", u"v"}, {u"RATING", u"s"}}));
    fetch(ids, setOf({u"NAME"}));
    data.grid.setCellText(1, 1, u"unsaved");
    const auto before = data.attList.size();

    // Stops during phase 1: the previous records and cells stay.
    host.scriptedPicker().queueIds(ids);
    int calls = 0;
    FetchHooks h = hooks();
    h.pump = [&] {
        // From the second pump on, the host is set to stop after a count of further calls.
        if (++calls == 2)
            host.faults().stopAfter(3);
    };
    FetchOutcome r = FetchBlocks(doc(), setOf({u"NAME", u"RATING"}), data, runFlag, h);
    // A host stop in phase 1 is a failure that replaces nothing. The unsaved edit, the old records
    // and the old column count remain.
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(r.replaced);
    EXPECT_EQ(cell(1, 1), u"unsaved");
    EXPECT_EQ(data.attList.size(), before);
    EXPECT_EQ(data.grid.colCount(), 2);

    // Stops during phase 2: the rows filled so far stay, all references valid.
    host.faults().clear();
    // Restarts the host, so the second run can pick and read again.
    host.start();
    // Leaves an undo entry and count, so the test can show that a partial fetch still clears them.
    data.grid.beginOperation().change(1, 1, data.grid.cellText(1, 1));
    data.grid.setUndoCount(1);
    host.scriptedPicker().queueIds(ids);
    calls = 0;
    h.pump = [&] {
        if (++calls == 4 + 2)  // before the second row
            host.faults().stopAfter(9);
    };
    r = FetchBlocks(doc(), setOf({u"NAME", u"RATING"}), data, runFlag, h);
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.replaced);
    EXPECT_EQ(data.blkList.size(), 4u);
    // Four blocks plus the header make five rows, even though filling stopped.
    EXPECT_EQ(data.grid.rowCount(), 5);
    EXPECT_EQ(cell(0, 1), u"1");
    EXPECT_EQ(cell(1, 1), u"v");
    // Wherever the stop hit, every non-zero reference must still resolve to a record.
    for (int row = 1; row < data.grid.rowCount(); ++row)
        for (int col = 1; col < data.grid.colCount(); ++col)
            if (ref(col, row) != 0) {
                EXPECT_NE(data.record(col, row), nullptr);
            }
    EXPECT_EQ(data.grid.undoList().Count(), 0);  // no entry of the old cells survives
    EXPECT_EQ(data.grid.undoCount(), 0);
}
