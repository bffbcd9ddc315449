/*
 * Tests WriteBackCells and WriteCellNow, which send edited grid cells back to the drawing's
 * attributes. SetUp fetches three EQ inserts into NAME and RATING columns and then resets the
 * host's call counts, so each test counts only its own TextString, Update and undo-mark calls. The
 * cases cover writing only changed cells in one undo group, failed cells with their reasons,
 * refusing control characters before any host call, a host that stops partway, and the single-cell
 * write.
 */
#include "attrhost.h"

#include "attrgrid/attrwriteback.h"

#include "base/usererror.h"
#include "cadhost/errors.h"

#include <gtest/gtest.h>

namespace {

class AttrWriteTest : public ::testing::Test, public AttrHost {
protected:
    void SetUp() override
    {
        block(u"EQ", {{u"NAME", u"名"}, {u"RATING", u"仕"}});
        // y falls as i grows (30, 20, 10), so ids[0] with N1 becomes row 1 after the top-to-bottom
        // sort.
        for (int i = 0; i < 3; ++i)
            ids.push_back(insert(u"EQ", 0, 10.0 * (3 - i),
                                 {{u"NAME", u"N" + std::u16string(1, char16_t(u'1' + i))}, {u"RATING", u"S"}}));
        AttrSet set;
        set.tags = {u"NAME", u"RATING"};
        fetch(ids, set);
        host.resetCallCounts();
    }
    // The text of the insert's att-th attribute as it now stands in the drawing.
    std::u16string drawn(int insert, int att) const { return attribute(ids[std::size_t(insert)], att).text; }

    std::vector<cadhost::EntityId> ids;
};

}  // namespace

TEST_F(AttrWriteTest, ChangedCellsOnlyInOneUndoGroup)
{
    const auto steps = d.history().steps().size();
    data.grid.setCellText(1, 2, u"N2'");
    data.grid.setCellText(0, 1, u"ignored");  // no reference: never written
    EXPECT_TRUE(data.changed(1, 2));
    // Changed in the drawing since the fetch; its cell is not changed.
    d.modify(d.entity(ids[0])->attributes[0], u"TextString", [](cadhost::Entity &e) { e.text = u"N1 by CAD"; });

    AttrWriteResult r = WriteBackCells(doc(), data);
    // Only cell (1,2) is written, with one TextString call and one Update call.
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(r.skipped, 0);
    EXPECT_EQ(host.callCount(u"TextString"), 1);
    EXPECT_EQ(host.callCount(u"Update"), 1);
    EXPECT_EQ(drawn(1, 0), u"N2'");
    // The CAD-side change to N1 survives because its cell was never edited.
    EXPECT_EQ(drawn(0, 0), u"N1 by CAD");
    EXPECT_EQ(data.record(1, 2)->text, u"N2'");
    EXPECT_FALSE(data.changed(1, 2));
    // One step is the d.modify above. The last one is the write-back, labelled as a group.
    ASSERT_EQ(d.history().steps().size(), steps + 2);
    EXPECT_EQ(d.history().steps().back().label, cadhost::UndoHistory::kGroupLabel);
    EXPECT_FALSE(d.history().groupOpen());

    d.undo();  // one CAD undo takes the whole write-back back
    EXPECT_EQ(drawn(1, 0), u"N2");
}

TEST_F(AttrWriteTest, FailedCellsAreNamedWithTheirReasonAndKeepTheirText)
{
    data.grid.setCellText(1, 1, u"gone?");
    data.grid.setCellText(2, 3, u"S3");
    data.grid.setCellText(2, 2, u"locked?");
    // Two failures are set up: ids[0] is erased, and the RATING attribute of ids[1] is moved to a
    // locked layer. Row 3's RATING stays writable.
    d.erase(ids[0]);
    d.addLayer(u"L");
    d.modify(d.entity(ids[1])->attributes[1], u"Layer", [](cadhost::Entity &e) { e.layer = u"L"; });
    d.setLayerLocked(u"L", true);
    AttrWriteResult r = WriteBackCells(doc(), data);
    EXPECT_EQ(r.skipped, 2);
    EXPECT_EQ(r.written, 1);
    // A failed cell stays marked changed and keeps its typed text, and its record keeps the old
    // value.
    EXPECT_TRUE(data.changed(1, 1));
    EXPECT_EQ(data.grid.cellText(2, 2), u"locked?");
    EXPECT_EQ(data.record(1, 1)->text, u"N1");
    EXPECT_EQ(drawn(2, 1), u"S3");
    // The failures add no undo marks: one start and one end for the whole run.
    EXPECT_EQ(host.callCount(u"StartUndoMark"), 1);
    EXPECT_EQ(host.callCount(u"EndUndoMark"), 1);
    ASSERT_EQ(r.failures.size(), 2u);
    EXPECT_EQ(r.failures[0].row, 1);
    EXPECT_EQ(r.failures[0].reason, u"属性が図面にありません (削除されています)．");
    EXPECT_EQ(r.failures[1].col, 2);
    EXPECT_EQ(r.failures[1].reason, cadhost::kOnLockedLayer);
    // One line gives the count, then one line per cell with its row, its header in brackets and
    // its reason.
    EXPECT_EQ(NotWrittenMessage(data, r),
              std::u16string(u"次の 2 個のセルは書き込まれませんでした．\n")
                  + u"1 行目「名」：属性が図面にありません (削除されています)．\n2 行目「仕」："
                  + cadhost::kOnLockedLayer);
    // No failures give an empty message.
    EXPECT_EQ(NotWrittenMessage(data, AttrWriteResult{}), u"");
}

TEST_F(AttrWriteTest, AControlCharacterInAChangedCellRefusesTheWholeWrite)
{
    data.grid.setCellText(1, 1, u"fine");
    // A line feed in one changed cell stops the whole write, so even the valid cell (1,1) is not
    // written.
    data.grid.setCellText(2, 2, u"two\nlines");
    try {
        WriteBackCells(doc(), data);
        FAIL() << "written";
    } catch (const base::UserError &e) {
        EXPECT_EQ(e.text(), u"2 行目「仕」に制御文字 (LF) が含まれているため、書き込みを中止しました．");
    }
    // The single-cell path refuses the same text.
    EXPECT_THROW(WriteCellNow(doc(), data, 2, 2), base::UserError);
    EXPECT_EQ(host.callCount(u"StartUndoMark"), 0);
    EXPECT_EQ(host.callCount(u"TextString"), 0);
    EXPECT_EQ(drawn(0, 0), u"N1");
    EXPECT_TRUE(data.changed(2, 2));
}

TEST_F(AttrWriteTest, StoppingCadClosesTheGroupAndLosesNoCell)
{
    for (int row = 1; row <= 3; ++row)
        data.grid.setCellText(1, row, u"new" + std::u16string(1, char16_t(u'0' + row)));
    host.faults().stopAfter(1 + 3 * 2);  // StartUndoMark and the first cell
    AttrWriteResult r = WriteBackCells(doc(), data);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.written, 1);
    // The undo group is closed even though the host stopped.
    EXPECT_FALSE(d.history().groupOpen());
    // Only the written cell loses its changed mark. The rest keep their text and mark for a later
    // write.
    EXPECT_FALSE(data.changed(1, 1));
    EXPECT_TRUE(data.changed(1, 2));
    EXPECT_TRUE(data.changed(1, 3));
    EXPECT_EQ(data.grid.cellText(1, 3), u"new3");
}

TEST_F(AttrWriteTest, EmptyFetchStillOpensAndClosesAGroup)
{
    AttrSet none;
    none.tags = {u"NOPE"};
    // No block has NOPE, so this fetch leaves no references to write.
    fetch(ids, none);
    host.resetCallCounts();
    AttrWriteResult r = WriteBackCells(doc(), data);
    EXPECT_EQ(r.written, 0);
    EXPECT_EQ(host.callCount(u"StartUndoMark"), 1);
    EXPECT_EQ(host.callCount(u"EndUndoMark"), 1);
}

TEST_F(AttrWriteTest, EnterWritesOneCellAtOnce)
{
    data.grid.setCellText(2, 2, u"written");
    // WriteCellNow writes one cell without opening an undo group.
    EXPECT_EQ(WriteCellNow(doc(), data, 2, 2).written, 1);
    EXPECT_EQ(drawn(1, 1), u"written");
    EXPECT_FALSE(data.changed(2, 2));
    EXPECT_EQ(host.callCount(u"StartUndoMark"), 0);

    data.grid.setCellText(2, 3, u"kept");
    // Taken while the host still runs, so the write below reaches a stopped host.
    cad::Object before = doc();
    host.stop();
    const AttrWriteResult r = WriteCellNow(before, data, 2, 3);
    EXPECT_EQ(r.written, 0);
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_EQ(r.failures[0].row, 3);
    EXPECT_EQ(data.grid.cellText(2, 3), u"kept");  // the typing stays, marked as changed
    EXPECT_TRUE(data.changed(2, 3));
    EXPECT_EQ(WriteCellNow(before, data, 0, 3).written, 0);  // no reference
}
