/*
 * Tests for the text-editing logic: fetching TEXT entities and block attributes from a scripted
 * pick into records, proposing a step, writing edited lines back, and respacing with Align. The
 * TextLogic fixture joins gtest with HostBench, which provides the document, the scripted picker,
 * failure injection and call counters. Each fetch takes the ids queued on the picker beforehand.
 * WriteBack and Align then change the same records vector in place, and the tests check its size,
 * points and handles. They also check the entities, the undo history and the regen count.
 */
#include "support/hostfixture.h"

#include "textedit/align.h"
#include "textedit/fetch.h"
#include "textedit/writeback.h"

#include <gtest/gtest.h>

using cadhost::EntityId;

namespace {

// Converts the record's stored insertion point to a cad::Point so it can be compared directly with
// expected coordinates.
cad::Point pointOf(const Talvo &t)
{
    return cad::toPoint(t.insPt);
}

// Collects record texts in array order, so one equality check covers both the contents and the
// order.
std::vector<std::u16string> textsOf(const std::vector<Talvo> &list)
{
    std::vector<std::u16string> out;
    for (const Talvo &t : list)
        out.push_back(t.text);
    return out;
}

// The fixture gives each test a fresh HostBench document, plus helpers that fetch and write back
// with default options.
class TextLogic : public ::testing::Test, public HostBench {
protected:
    // Passed by reference into WriteBack. A pump callback can clear it part-way through a
    // write-back, which the abort tests use to stop the run.
    bool runFlag = true;

    // A TEXT fetch of the given entities.
    std::vector<Talvo> fetched(std::vector<EntityId> ids, bool sort = false)
    {
        // The ids must be queued before FetchTexts runs, because the fetch takes its pick from
        // this queue.
        host.scriptedPicker().queueIds(std::move(ids));
        // No pump callback is given, and only the records are kept; the total and excluded counts
        // are dropped.
        return FetchTexts(doc(), sort, {}).records;
    }

    WriteBackResult writeBack(std::vector<Talvo> &list, const Lines &lines, double dX, double dY, bool attMode = false,
                              PumpFn pump = {})
    {
        // Reset before each call so that an abort requested in an earlier write-back cannot stop
        // this one.
        runFlag = true;
        return WriteBack(doc(), {}, list, lines, attMode, dX, dY, pump, runFlag);
    }
};

}  // namespace

// Only spaces and tabs count as blank. Trailing blank lines are dropped but inner ones still
// count, so {a, "", b, " ", ""} gives 3. U+3000 is not treated as blank, so {a, U+3000} keeps both
// lines.
TEST(TextRules, UsedLineCountIgnoresTrailingBlanksButNotIdeographicSpace)
{
    EXPECT_EQ(UsedLineCount({}), 0);
    EXPECT_EQ(UsedLineCount({u"", u" \t"}), 0);
    EXPECT_EQ(UsedLineCount({u"a", u"", u"b", u" ", u""}), 3);
    EXPECT_EQ(UsedLineCount({u"a", u"\u3000"}), 2);
}

// An entry is a tag, then an optional colon and label, then an optional bracketed block pattern.
// The pattern falls back to * when it is absent or empty.
TEST(TextRules, TagListEntryGivesTagAndBlockPattern)
{
    EXPECT_EQ(tagOfEntry(u"SENBAN:線番"), u"SENBAN");
    EXPECT_EQ(tagOfEntry(u"NO"), u"NO");
    EXPECT_EQ(blockPatternOfEntry(u"NO"), u"*");
    EXPECT_EQ(blockPatternOfEntry(u"NO:番号[TITLE*]"), u"TITLE*");
    EXPECT_EQ(blockPatternOfEntry(u"NO:番号[]"), u"*");
    EXPECT_EQ(blockPatternOfEntry(u"N[X]:番号"), u"*");  // brackets before the colon do not count
}

// Two of the five picked texts lie on a locked layer. total still counts all 5, excluded() is 5 -
// 3 = 2, and the pump fires three times, once for each kept record. Record 1 is "c", whose index
// is 1 although it was picked third.
TEST_F(TextLogic, FetchSkipsLockedLayersAndCleansUpTheSet)
{
    d.addLayer(u"LOCK", 7, true);
    std::vector<EntityId> ids = {text(u"a", 0, 50), text(u"b", 0, 40, u"LOCK"), text(u"c", 0, 30),
                                 text(u"d", 0, 20, u"LOCK"), text(u"e", 0, 10)};
    host.scriptedPicker().queueIds(ids);
    int pumps = 0;
    TextFetch f = FetchTexts(doc(), true, [&] { ++pumps; });
    EXPECT_EQ(f.total, 5);
    EXPECT_EQ(f.excluded(), 2);
    EXPECT_EQ(textsOf(f.records), (std::vector<std::u16string>{u"a", u"c", u"e"}));
    EXPECT_EQ(f.records[1].index, 1);
    EXPECT_EQ(f.records[1].sHnd, handle(ids[2]));
    EXPECT_EQ(pumps, 3);
    // The fetch deletes the selection set it made, so the document's set list is empty again.
    EXPECT_TRUE(d.selectionSets().sets().empty());

    // A cancelled pick reports nothing picked and leaves no set behind.
    host.scriptedPicker().queueCancel();
    // After a cancelled pick the total is 0, and again no selection set is left behind.
    EXPECT_EQ(FetchTexts(doc(), true, {}).total, 0);
    EXPECT_TRUE(d.selectionSets().sets().empty());
}

// For a right-aligned text the record holds the alignment point (9,2), not the insertion point
// (1,2), and the alignment mode is copied into txtAli.
TEST_F(TextLogic, FetchReadsAlignedTextsByTheirAlignmentPoint)
{
    cadhost::TextSpec desc;
    desc.text = u"R";
    desc.insertionPoint = {1, 2, 0};
    desc.alignment = cadhost::AlignRight;
    desc.alignmentPoint = cad::Point{9, 2, 0};
    EntityId r = d.addText(desc);
    auto list = fetched({r});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(pointOf(list[0]), (cad::Point{9, 2, 0}));
    EXPECT_EQ(list[0].txtAli, cadhost::AlignRight);
}

TEST_F(TextLogic, SortOrderFollowsTheWiderSpreadAndTheExchangeSortTies)
{
    // Wider in x: ascending x. The exchange sort puts the later of two equal
    // keys first here (A and C both at x = 5).
    auto list = fetched({text(u"A", 5, 0), text(u"C", 5, 0), text(u"B", 0, 0)}, true);
    // B at x = 0 comes first. A and C tie at x = 5 and come out as C, then A.
    EXPECT_EQ(textsOf(list), (std::vector<std::u16string>{u"B", u"C", u"A"}));

    d.clear();
    // A column: top to bottom.
    list = fetched({text(u"low", 0, 0), text(u"top", 0, 20), text(u"mid", 1, 10)}, true);
    EXPECT_EQ(textsOf(list), (std::vector<std::u16string>{u"top", u"mid", u"low"}));

    d.clear();
    // A square spread sorts by y.
    list = fetched({text(u"p", 0, 0), text(u"q", 10, 10)}, true);
    // With equal spreads of 10 in x and y, the sort uses y, so q at y = 10 precedes p. q was
    // picked second, so its index is 1.
    EXPECT_EQ(textsOf(list), (std::vector<std::u16string>{u"q", u"p"}));

    // Unsorted keeps pick order; index keeps it after sorting.
    EXPECT_EQ(list[0].index, 1);
}

// The step is the difference of the last two points: (0.004,0) - (0,0) gives dX 0.004.
TEST_F(TextLogic, StepProposalComesFromTheLastTwoPoints)
{
    auto list = fetched({text(u"a", 0, 0), text(u"b", 0.004, 0)});
    Step s = proposeStep(list);
    EXPECT_NEAR(s.dX, 0.004, 1e-12);
    EXPECT_EQ(s.dY, 0);
    // With a single record there is no pair of points, so the proposed step is zero.
    list.resize(1);
    s = proposeStep(list);
    EXPECT_EQ(s.dX, 0);
}

TEST_F(TextLogic, AttributeFetchTakesEveryAttributeOfTheTagAndTheBlockPattern)
{
    cadhost::BlockDefinition blk;
    blk.name = u"TAGBLK";
    blk.attributes = {{.tag = u"NO", .prompt = u"", .defaultValue = u"", .point = {0, 0, 0}},
                      {.tag = u"NO", .prompt = u"", .defaultValue = u"", .point = {0, 5, 0}},
                      {.tag = u"X", .prompt = u"", .defaultValue = u"", .point = {0, 9, 0}}};
    d.addBlock(blk);
    cadhost::BlockDefinition other;
    other.name = u"OTHER";
    other.attributes = {{.tag = u"NO", .prompt = u"", .defaultValue = u"", .point = {0, 0, 0}}};
    d.addBlock(other);
    EntityId b1 = d.addInsert({.block = u"TAGBLK",
                               .insertionPoint = {10, 0, 0},
                               .attributes = {{u"NO", u"n1"}, {u"NO", u"n2"}, {u"X", u"x"}}});
    EntityId b2 = d.addInsert({.block = u"OTHER", .insertionPoint = {20, 0, 0}, .attributes = {{u"NO", u"o"}}});

    std::vector<std::u16string> labels;
    host.scriptedPicker().queueIds({b1, b2});
    // The entry gives tag NO with the default pattern *, so both inserts match. TAGBLK contributes
    // its two NO attributes and OTHER contributes one; the X attribute is skipped.
    AttrFetch f = FetchAttributes(doc(), u"NO:番号", false, [&](const std::u16string &s) { labels.push_back(s); });
    EXPECT_EQ(f.blocks, 2);
    EXPECT_EQ(textsOf(f.records), (std::vector<std::u16string>{u"n1", u"n2", u"o"}));
    // The second record's point is the insert's insertion point (10,0), not shifted by the
    // attribute's definition point (0,5).
    EXPECT_EQ(pointOf(f.records[1]), (cad::Point{10, 0, 0}));
    EXPECT_EQ(f.records[1].parentType, u"INSERT");
    EXPECT_EQ(f.records[1].parentHnd, handle(b1));
    // The first progress label reports the number of picked inserts; the last one ends at 2 / 2.
    EXPECT_EQ(labels.front(), u"INSERT=2");
    EXPECT_EQ(labels.back(), u"NO : 2 / 2");
    EXPECT_TRUE(d.selectionSets().sets().empty());

    // The bracketed pattern narrows the pick to matching block names.
    host.scriptedPicker().queueIds({b1, b2});
    // TAG* matches TAGBLK but not OTHER, so one block is counted and its two NO attributes are
    // fetched.
    f = FetchAttributes(doc(), u"NO:番号[TAG*]", false, {});
    EXPECT_EQ(f.blocks, 1);
    EXPECT_EQ(f.records.size(), 2u);
}

TEST_F(TextLogic, WriteBackUpdatesErasesAndAddsAsOneUndoStep)
{
    std::vector<EntityId> ids = {text(u"a", 0, 0), text(u"b", 10, 0), text(u"c", 20, 0)};
    auto list = fetched(ids);
    const std::size_t stepsBefore = d.history().steps().size();

    // b blanked; two added lines with a blank line between them.
    auto r = writeBack(list, {u"a ", u"", u"c", u"x", u"", u"y"}, 10, 0);
    EXPECT_FALSE(r.failed);
    EXPECT_FALSE(r.zeroStep);
    EXPECT_EQ(entity(ids[0]).text, u"a ");  // written with its trailing space
    EXPECT_EQ(d.entity(ids[1]), nullptr);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_TRUE(list[1].sHnd.empty());
    EXPECT_TRUE(list[4].sHnd.empty());
    EXPECT_EQ(pointOf(list[4]), (cad::Point{40, 0, 0}));
    const cadhost::Entity *x = byHandle(list[3].sHnd);
    const cadhost::Entity *y = byHandle(list[5].sHnd);
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->text, u"x");
    EXPECT_EQ(x->insertionPoint, (cad::Point{30, 0, 0}));
    EXPECT_EQ(y->insertionPoint, (cad::Point{50, 0, 0}));
    EXPECT_EQ(list[5].text, u"y");
    // The whole write-back is one closed undo group adding exactly one history step, with a single
    // Regen call.
    EXPECT_FALSE(d.history().groupOpen());
    EXPECT_EQ(d.history().steps().size(), stepsBefore + 1);
    EXPECT_EQ(host.callCount(u"Regen"), 1);

    // One undo in the CAD takes the whole write-back back.
    ASSERT_TRUE(d.undo());
    EXPECT_EQ(texts(), (std::vector<std::u16string>{u"a", u"b", u"c"}));

    // A line typed again on the blanked record recreates a text at its point,
    // with the alignment of the last record.
    ASSERT_TRUE(d.redo());
    // After redo, writing "B" on the blanked record 1 makes a new text at its stored point (10,0).
    r = writeBack(list, {u"a ", u"B", u"c", u"x", u"", u"y"}, 10, 0);
    const cadhost::Entity *again = byHandle(list[1].sHnd);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text, u"B");
    EXPECT_EQ(again->insertionPoint, (cad::Point{10, 0, 0}));
}

// Every line is blank, so the used line count is 0: every text is erased and the array is emptied.
TEST_F(TextLogic, BlankingEveryLineErasesEverythingAndEmptiesTheArray)
{
    auto list = fetched({text(u"a", 0, 0), text(u"b", 0, 10)});
    writeBack(list, {u"", u" "}, 0, 0);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(texts().empty());
}

TEST_F(TextLogic, ZeroStepStopsAddingAndNewRecordsStillGetAPosition)
{
    auto list = fetched({text(u"only", 3, 4)});
    // With a (0,0) step, extra lines make no entities and zeroStep is reported. The array still
    // grows to 3, and the added record at step zero copies (3,4).
    auto r = writeBack(list, {u"only", u"new", u"more"}, 0, 0);
    EXPECT_TRUE(r.zeroStep);
    EXPECT_EQ(texts().size(), 1u);
    ASSERT_EQ(list.size(), 3u);
    // Records the resize adds carry the next step after the one before.
    EXPECT_EQ(pointOf(list[1]), (cad::Point{3, 4, 0}));

    // Trailing blank lines alone also bring the message.
    list.resize(1);
    r = writeBack(list, {u"only", u""}, 0, 0);
    EXPECT_TRUE(r.zeroStep);

    // With a step set, the lengthened records become texts where they lie.
    list = fetched({text(u"p", 0, 0), text(u"q", 0, -5)});
    // With a zero step, the third record copies q's point (0,-5) and stays without an entity.
    r = writeBack(list, {u"p", u"q", u"r"}, 0, 0);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(pointOf(list[2]), (cad::Point{0, -5, 0}));
    // With step (7,0) the record already has a point, so the text is created at (0,-5) instead of
    // being stepped from q.
    r = writeBack(list, {u"p", u"q", u"r"}, 7, 0);
    const cadhost::Entity *made = byHandle(list[2].sHnd);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->text, u"r");
    EXPECT_EQ(made->insertionPoint, (cad::Point{0, -5, 0}));
}

TEST_F(TextLogic, ResizeGivesAddedRecordsTheNextStep)
{
    std::vector<Talvo> list(1);
    list[0].insPt = cad::fromPoint({1, 1, 2});
    // From (1,1,2) with step (2,-1), the added records get (3,0,2) and (5,-1,2); z is carried
    // through unchanged.
    resizeRecords(list, 3, 2, -1);
    EXPECT_EQ(pointOf(list[1]), (cad::Point{3, 0, 2}));
    EXPECT_EQ(pointOf(list[2]), (cad::Point{5, -1, 2}));
    std::vector<Talvo> none;
    // An empty array has no previous point, so the added records have no point.
    resizeRecords(none, 2, 1, 1);
    EXPECT_FALSE(hasPoint(none[1]));  // nothing to step from: no text will be made there
}

TEST_F(TextLogic, AttributeModeWritesBlankValuesAndNeverCreatesOrErases)
{
    cadhost::BlockDefinition blk;
    blk.name = u"B";
    blk.attributes = {{.tag = u"NO", .prompt = u"", .defaultValue = u"", .point = {0, 0, 0}}};
    d.addBlock(blk);
    std::vector<EntityId> ins;
    for (int i = 0; i < 4; ++i)
        ins.push_back(d.addInsert({.block = u"B",
                                   .insertionPoint = {double(i), 0, 0},
                                   .attributes = {{u"NO", u"v" + cad::fromUtf8(std::to_string(i))}}}));
    host.scriptedPicker().queueIds(ins);
    auto list = FetchAttributes(doc(), u"NO", false, {}).records;
    const std::size_t entities = d.modelSpace().size();
    // In attribute mode, lines are written to the four attributes exactly as typed, including ""
    // and " ". Lines past the fourth are ignored, the array is not resized, and the model-space
    // count is unchanged.
    auto r = writeBack(list, {u"", u" ", u"new", u"", u"", u"extra"}, 10, 10, true);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(byHandle(list[0].sHnd)->text, u"");
    EXPECT_EQ(byHandle(list[1].sHnd)->text, u" ");
    EXPECT_EQ(byHandle(list[2].sHnd)->text, u"new");
    EXPECT_EQ(byHandle(list[3].sHnd)->text, u"");
    EXPECT_EQ(d.modelSpace().size(), entities);

    // Attributes past the last non-blank line keep their values.
    writeBack(list, {u"only"}, 10, 10, true);
    // Only the first line is used, so attribute 1 keeps the " " written before.
    EXPECT_EQ(byHandle(list[1].sHnd)->text, u" ");
    EXPECT_EQ(list.size(), 4u);
}

TEST_F(TextLogic, AbortInTheFirstPassLeavesTheRestAndAddsNothing)
{
    std::vector<EntityId> ids = {text(u"a", 0, 0), text(u"b", 0, 10), text(u"c", 0, 20)};
    auto list = fetched(ids);
    int pumps = 0;
    // The pump clears runFlag on its second call. A and B are written, C is never written and D is
    // never added.
    auto r = writeBack(list, {u"A", u"B", u"C", u"D"}, 0, 10, false, [&] {
        if (++pumps == 2)
            runFlag = false;
    });
    EXPECT_TRUE(r.aborted);
    EXPECT_EQ(entity(ids[0]).text, u"A");
    EXPECT_EQ(entity(ids[1]).text, u"B");
    EXPECT_EQ(entity(ids[2]).text, u"c");
    EXPECT_EQ(texts().size(), 3u);
    EXPECT_EQ(list.size(), 4u);  // cut or lengthened to the used line count all the same
    // Even after the abort the undo group is closed.
    EXPECT_FALSE(d.history().groupOpen());
}

TEST_F(TextLogic, AbortInTheSecondPassKeepsTheTextsAddedSoFar)
{
    auto list = fetched({text(u"a", 0, 0)});
    int pumps = 0;
    auto r = writeBack(list, {u"a", u"b", u"c", u"d"}, 0, 10, false, [&] {
        if (++pumps == 3)  // after the first record and two added lines
            runFlag = false;
    });
    EXPECT_TRUE(r.aborted);
    // The texts b and c were added before the stop. Record 3 has no handle, yet it holds its
    // stepped point (0,30), three steps of 10 from (0,0).
    EXPECT_EQ(texts(), (std::vector<std::u16string>{u"a", u"b", u"c"}));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_TRUE(list[3].sHnd.empty());
    EXPECT_EQ(pointOf(list[3]), (cad::Point{0, 30, 0}));
}

TEST_F(TextLogic, TextLockedAfterTheFetchIsLeftWhileTheRestIsWritten)
{
    d.addLayer(u"L");
    std::vector<EntityId> ids = {text(u"a", 0, 0), text(u"b", 0, 10, u"L"), text(u"c", 0, 20)};
    auto list = fetched(ids);
    d.setLayerLocked(u"L", true);
    // Text b's layer was locked after the fetch. Blanking it neither erases it nor clears its
    // handle, while a and c are still written.
    auto r = writeBack(list, {u"A", u"", u"C"}, 0, 10);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(entity(ids[0]).text, u"A");
    EXPECT_EQ(entity(ids[1]).text, u"b");
    EXPECT_EQ(list[1].sHnd, handle(ids[1]));  // still paired with its entity
    EXPECT_EQ(entity(ids[2]).text, u"C");
}

TEST_F(TextLogic, FailuresEndTheCommandWithTheUndoGroupClosed)
{
    auto list = fetched({text(u"a", 0, 0), text(u"b", 0, 10)});
    // Copy is made to fail. The two existing texts become A and B, but the lines C and D produce
    // no texts.
    host.faults().failMember(u"Copy");
    auto r = writeBack(list, {u"A", u"B", u"C", u"D"}, 0, 10);
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(r.error.empty());
    EXPECT_FALSE(d.history().groupOpen());
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(texts(), (std::vector<std::u16string>{u"A", u"B"}));
    // One undo restores both original texts, so the partial write-back was recorded as a single
    // group.
    ASSERT_TRUE(d.undo());
    EXPECT_EQ(texts(), (std::vector<std::u16string>{u"a", u"b"}));

    // With Copy still failing, Align over three lines for two records also reports failure and
    // leaves no undo group open.
    auto r2 = Align(doc(), {}, list, {u"A", u"B", u"C"}, 0, 10);
    EXPECT_TRUE(r2.failed);
    EXPECT_FALSE(d.history().groupOpen());
}

TEST_F(TextLogic, HostStoppingMidWayFailsAndKeepsArrayAndLinesPaired)
{
    std::vector<EntityId> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(text(u"t", 0, -10.0 * i));
    auto list = fetched(ids);
    // The host stops after six calls. The write-back fails, the host is no longer running, and the
    // group is closed. The array is still resized to 6 lines, and the fifth text is never written.
    host.faults().stopAfter(6);
    auto r = writeBack(list, {u"0", u"1", u"2", u"3", u"4", u"5"}, 0, -10);
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(host.isRunning());
    EXPECT_FALSE(d.history().groupOpen());
    EXPECT_EQ(list.size(), 6u);
    EXPECT_EQ(entity(ids[4]).text, u"t");
}

TEST_F(TextLogic, AlignRespacesWritesAndIsOneUndoStep)
{
    cadhost::TextSpec right;
    right.text = u"r";
    right.insertionPoint = {25, 5, 0};
    right.alignment = cadhost::AlignRight;
    right.alignmentPoint = cad::Point{30, 5, 0};
    std::vector<EntityId> ids = {text(u"a", 0, 5), text(u"b", 7, 5), d.addText(right)};
    auto list = fetched(ids);
    const std::size_t stepsBefore = d.history().steps().size();
    // Spacing starts from the first record at (0,5) with step (10,0). b moves from 7 to 10 and is
    // rewritten. The right-aligned r has its alignment point moved to 20, and the added lines
    // continue at 30 and 40.
    auto r = Align(doc(), {}, list, {u"a", u"B", u"r", u"x", u"y"}, 10, 0);
    EXPECT_FALSE(r.failed);
    EXPECT_FALSE(r.regenerated);
    EXPECT_EQ(entity(ids[0]).insertionPoint, (cad::Point{0, 5, 0}));
    EXPECT_EQ(entity(ids[1]).insertionPoint, (cad::Point{10, 5, 0}));
    EXPECT_EQ(entity(ids[1]).text, u"B");
    EXPECT_EQ(entity(ids[2]).alignmentPoint, (cad::Point{20, 5, 0}));
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(byHandle(list[3].sHnd)->text, u"x");
    EXPECT_EQ(pointOf(list[4]), (cad::Point{40, 5, 0}));
    // Respacing, rewriting and adding all form one history step, and a single undo reverts them.
    EXPECT_EQ(d.history().steps().size(), stepsBefore + 1);
    ASSERT_TRUE(d.undo());
    EXPECT_EQ(entity(ids[1]).insertionPoint, (cad::Point{7, 5, 0}));
    EXPECT_EQ(texts(), (std::vector<std::u16string>{u"a", u"b", u"r"}));
}

TEST_F(TextLogic, AlignWithATinyStepOnlyErasesTrailingRecords)
{
    std::vector<EntityId> ids = {text(u"a", 0, 0), text(u"b", 3, 0), text(u"c", 9, 0)};
    auto list = fetched(ids);
    // With a step of 0.005 in both axes, no text is moved. The blank trailing line erases c, which
    // is reported as regenerated with one Regen call.
    auto r = Align(doc(), {}, list, {u"a", u"b", u""}, 0.005, 0.005);
    EXPECT_TRUE(r.regenerated);
    EXPECT_EQ(entity(ids[1]).insertionPoint, (cad::Point{3, 0, 0}));
    EXPECT_EQ(d.entity(ids[2]), nullptr);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_TRUE(list[2].sHnd.empty());
    EXPECT_EQ(host.callCount(u"Regen"), 1);
}

TEST_F(TextLogic, AlignTurnsABlankedMiddleLineIntoAPlaceholderAtItsStep)
{
    std::vector<EntityId> ids = {text(u"a", 0, 0, u"0", 0, 2), text(u"b", 1, 1), text(u"c", 5, 5)};
    auto list = fetched(ids);
    // Spacing by (0,-10) from a at (0,0): the blanked b is erased but its record keeps the point
    // (0,-10), and c moves to (0,-20).
    Align(doc(), {}, list, {u"a", u"", u"c"}, 0, -10);
    EXPECT_EQ(d.entity(ids[1]), nullptr);
    EXPECT_EQ(pointOf(list[1]), (cad::Point{0, -10, 0}));
    EXPECT_EQ(entity(ids[2]).insertionPoint, (cad::Point{0, -20, 0}));
    // The later write-back creates the text there.
    writeBack(list, {u"a", u"B", u"c"}, 0, -10);
    // The later write-back creates the retyped text at the stored point (0,-10).
    EXPECT_EQ(byHandle(list[1].sHnd)->insertionPoint, (cad::Point{0, -10, 0}));
}
