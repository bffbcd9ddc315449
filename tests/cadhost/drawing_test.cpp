/*
 * Tests for Drawing: entity ids and handles, block definitions and references with attributes,
 * undo steps and groups, the change state, undo recording turned off, copy and erase of
 * references, locked layers and observers. SetUp builds one fixture that every test starts from:
 * block B with one line and two attribute definitions, text t1 on the default layer, text t2 on
 * layer L, and ins, a reference to B. The text and setText helpers read and edit an entity's text.
 * setText goes through modify, so each edit passes the same undo and lock checks as any other
 * change.
 */
#include "cadhost/drawing.h"

#include "cadhost/errors.h"

#include <gtest/gtest.h>

#include <set>

using namespace cadhost;

namespace {

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Block B: one line from (0,0) to (10,0) and two attribute definitions, NO with default
        // "0" at (1,2) and NAME with default "-" at (1,5). The reference and its attribute tests
        // rely on these values and this order.
        d.addBlock({.name = u"B",
                    .lines = {{{0, 0, 0}, {10, 0, 0}}},
                    .attributes = {{.tag = u"NO", .prompt = u"番号", .defaultValue = u"0", .point = {1, 2, 0}},
                                   {.tag = u"NAME", .prompt = u"名前", .defaultValue = u"-", .point = {1, 5, 0}}}});
        t1 = d.addText({.text = u"one", .insertionPoint = {0, 0, 0}});
        t2 = d.addText({.text = u"two", .insertionPoint = {0, 10, 0}, .layer = u"L"});
        // The reference gives NO the value 7 and adds EXTRA, which B does not define.
        // InsertTakesAttributesFromItsDefinition shows EXTRA becomes a third attribute after the
        // two from B.
        ins = d.addInsert({.block = u"B",
                           .insertionPoint = {100, 50, 0},
                           .scale = 2,
                           .attributes = {{u"NO", u"7"}, {u"EXTRA", u"x"}}});
    }

    // Only for ids that still exist: entity returns null for erased ones, as several tests check.
    std::u16string text(EntityId id) const { return d.entity(id)->text; }
    void setText(EntityId id, std::u16string s)
    {
        // The label passed to modify becomes the history step's label, as in
        // ChangesOutsideAGroupAreStepsOfTheirOwn.
        d.modify(id, u"TextString", [&](Entity &e) { e.text = s; });
    }

    Drawing d;
    EntityId t1 = 0, t2 = 0, ins = 0;
};

TEST_F(DrawingTest, HandlesAreUniqueUpperHexAndIdsNeed64Bits)
{
    std::set<std::u16string> handles;
    std::set<EntityId> ids;
    for (EntityId id : d.modelSpace()) {
        const Entity *e = d.entity(id);
        ASSERT_TRUE(e);
        // Every id is above 2^32, so a 32-bit type cannot hold it.
        EXPECT_GT(e->id, EntityId(1) << 32);
        // Every character must be 0-9 or A-F, so handles are upper-case hex.
        for (char16_t c : e->handle)
            EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'));
        handles.insert(e->handle);
        ids.insert(e->id);
    }
    for (const auto &l : d.layers())
        handles.insert(l.handle);
    for (const auto &b : d.blocks())
        handles.insert(b.handle);
    // The set holds each distinct handle once. Its size equals the total count only if no entity,
    // layer or block shares a handle with another.
    EXPECT_EQ(handles.size(), d.modelSpace().size() + d.layers().size() + d.blocks().size());
    // Lower-casing t1's handle (for example "2A" becomes "2a") must still find t1, so handle
    // lookup ignores case.
    std::u16string lower = d.entity(t1)->handle;
    for (auto &c : lower)
        if (c >= u'A' && c <= u'F')
            c = char16_t(c + 32);
    EXPECT_EQ(d.entityByHandle(lower)->id, t1);
}

// Handles a file holds are kept as it holds them: "0A" is not "A", and a
// handle that is no hex number is still found.
TEST_F(DrawingTest, FileHandlesOfAnyFormFindTheirOwnEntity)
{
    Drawing f;
    std::vector<std::pair<std::u16string, EntityId>> loaded;
    // The handles are a short hex, the same value with a leading zero, a non-hex string, the
    // largest 64-bit value, a value above 64 bits, and a lower-case one.
    for (const char16_t *h : {u"A", u"0A", u"X1", u"FFFFFFFFFFFFFFFF", u"1FFFFFFFFFFFFFFFF", u"a0"}) {
        Entity e;
        e.kind = EntityKind::Line;
        e.owner = f.modelSpaceId();
        e.handle = h;
        loaded.emplace_back(h, f.loadEntity(e));
    }
    for (const auto &[h, id] : loaded) {
        SCOPED_TRACE(std::string(h.begin(), h.end()));
        ASSERT_TRUE(f.entityByHandle(h));
        EXPECT_EQ(f.entityByHandle(h)->id, id);
    }
    // A duplicate gets a handle of its own; an erased handle is found no more.
    Entity again;
    again.kind = EntityKind::Line;
    again.owner = f.modelSpaceId();
    again.handle = u"0a";
    // "0a" differs from the loaded "0A" only by case. It counts as a duplicate and gets another
    // handle, while "0A" keeps its first entity.
    const EntityId other = f.loadEntity(again);
    EXPECT_NE(f.entity(other)->handle, u"0A");
    EXPECT_EQ(f.entityByHandle(u"0A")->id, loaded[1].second);
    // Erasing the entity with handle X1 drops it from lookup. "A" still resolves to its own entity
    // and is not mixed up with "0A".
    f.erase(loaded[2].second);
    EXPECT_EQ(f.entityByHandle(u"X1"), nullptr);
    EXPECT_EQ(f.entityByHandle(u"A")->id, loaded[0].second);
}

TEST_F(DrawingTest, InsertTakesAttributesFromItsDefinition)
{
    const Entity &r = *d.entity(ins);
    EXPECT_EQ(r.blockName, u"B");
    // Two attributes come from B's definitions in definition order, then EXTRA.
    ASSERT_EQ(r.attributes.size(), 3u);
    const Entity &no = *d.entity(r.attributes[0]);
    EXPECT_EQ(no.kind, EntityKind::Attribute);
    EXPECT_EQ(no.tag, u"NO");
    EXPECT_EQ(no.text, u"7");
    EXPECT_EQ(no.owner, ins);
    EXPECT_EQ(no.insertionPoint, (cad::Point{102, 54, 0}));  // base + 2 × (1, 2)
    EXPECT_EQ(d.entity(r.attributes[1])->text, u"-");        // default
    EXPECT_EQ(d.entity(r.attributes[2])->tag, u"EXTRA");
    // Attributes are not model-space entities.
    EXPECT_EQ(d.modelSpace().size(), 3u);
    // The definition holds the line and both attribute definitions, in order.
    const auto &def = d.entitiesOf(d.block(u"b")->id);
    // The block was fetched as "b", so block names match without regard to case. Adding "b" below
    // throws for the same reason.
    ASSERT_EQ(def.size(), 3u);
    EXPECT_EQ(d.entity(def[0])->kind, EntityKind::Line);
    EXPECT_EQ(d.entity(def[2])->prompt, u"名前");
    // A reference to an unknown block throws.
    EXPECT_THROW(d.addInsert({.block = u"NOPE"}), cad::Error);
    EXPECT_THROW(d.addBlock({.name = u"b"}), cad::Error);
}

TEST_F(DrawingTest, ChangesOutsideAGroupAreStepsOfTheirOwn)
{
    setText(t1, u"a");
    setText(t1, u"b");
    setText(t1, u"b");  // no change, no step
    // Only two steps: the third edit sets the same value and records nothing.
    ASSERT_EQ(d.history().steps().size(), 2u);
    EXPECT_EQ(d.history().steps()[0].label, u"TextString");
    EXPECT_TRUE(d.undo());
    EXPECT_EQ(text(t1), u"a");
    EXPECT_TRUE(d.undo());
    EXPECT_EQ(text(t1), u"one");
    // Undo past the first step returns false and changes nothing.
    EXPECT_FALSE(d.undo());
    EXPECT_TRUE(d.redo());
    EXPECT_EQ(text(t1), u"a");
    setText(t2, u"new");  // drops the redo step
    EXPECT_FALSE(d.canRedo());
}

TEST_F(DrawingTest, OneUndoRevertsAGroup)
{
    setText(t2, u"before");
    d.startUndoMark();
    setText(t1, u"x");
    d.startUndoMark();  // nested marks make one group
    setText(t2, u"y");
    d.endUndoMark();
    EntityId c = d.copy(t1);
    d.erase(t2);
    d.endUndoMark();
    d.endUndoMark();  // unmatched end: ignored
    // The steps are the edit to "before" and one step labelled "Group" for everything between the
    // outer marks.
    ASSERT_EQ(d.history().steps().size(), 2u);
    EXPECT_EQ(d.history().steps().back().label, u"Group");

    // One undo reverts both text edits, the copy and the erase together.
    ASSERT_TRUE(d.undo());
    EXPECT_EQ(text(t1), u"one");
    EXPECT_EQ(text(t2), u"before");
    EXPECT_EQ(d.entity(c), nullptr);
    // Redo brings the copy back under the same id c.
    ASSERT_TRUE(d.redo());
    EXPECT_EQ(text(t1), u"x");
    EXPECT_EQ(d.entity(t2), nullptr);
    ASSERT_TRUE(d.entity(c));
    EXPECT_EQ(text(c), u"x");
}

TEST_F(DrawingTest, EmptyGroupLeavesNoStepAndUndoClosesAnOpenGroup)
{
    d.startUndoMark();
    d.endUndoMark();
    EXPECT_FALSE(d.canUndo());
    d.startUndoMark();
    setText(t1, u"x");
    EXPECT_TRUE(d.history().groupOpen());
    // An undo while a group is open closes the group and reverts the edits made in it.
    EXPECT_TRUE(d.undo());
    EXPECT_FALSE(d.history().groupOpen());
    EXPECT_EQ(text(t1), u"one");
}

TEST_F(DrawingTest, ChangeStateReturnsWithUndoAndMovesForEveryNewChange)
{
    const auto saved = d.changeState();
    setText(t1, u"a");
    const auto afterA = d.changeState();
    EXPECT_NE(afterA, saved);
    ASSERT_TRUE(d.undo());
    // The change state is an opaque value compared only for equality. Undo returns it to the
    // earlier value and redo restores afterA.
    EXPECT_EQ(d.changeState(), saved);
    ASSERT_TRUE(d.redo());
    EXPECT_EQ(d.changeState(), afterA);
    // The same text again after an undo is another step: not the old state.
    ASSERT_TRUE(d.undo());
    setText(t1, u"a");
    EXPECT_NE(d.changeState(), afterA);
    // An empty group is no change; a lock is one undo does not take back.
    const auto before = d.changeState();
    d.startUndoMark();
    d.endUndoMark();
    EXPECT_EQ(d.changeState(), before);
    d.setLayerLocked(u"L", true);
    EXPECT_NE(d.changeState(), before);
    // Clearing the drawing is a change too: the state moves away from the saved value.
    d.clear();
    EXPECT_NE(d.changeState(), saved);
}

TEST_F(DrawingTest, WithoutUndoRecordingEditsStillCountAsChanges)
{
    setText(t1, u"kept");
    // With recording off, edits add no history steps but still move the change state. The handle
    // index and attribute ownership stay consistent.
    d.setUndoRecording(false);
    const auto before = d.changeState();
    const std::size_t steps = d.history().steps().size();
    setText(t1, u"a");
    const EntityId c = d.copy(ins);
    d.erase(t2);
    EXPECT_EQ(d.history().steps().size(), steps);
    EXPECT_NE(d.changeState(), before);
    EXPECT_EQ(text(t1), u"a");
    EXPECT_EQ(d.entityByHandle(d.entity(t1)->handle)->id, t1);
    EXPECT_EQ(d.entity(d.entity(c)->attributes[0])->owner, c);
    EXPECT_EQ(d.entity(t2), nullptr);
    // Recording again: the next edit is undone alone.
    d.setUndoRecording(true);
    setText(t1, u"b");
    // Undo takes back only "b". The "a" set while recording was off stays.
    ASSERT_TRUE(d.undo());
    EXPECT_EQ(text(t1), u"a");
}

TEST_F(DrawingTest, CopyAndEraseOfABlockReferenceTakeItsAttributes)
{
    EntityId c = d.copy(ins);
    const Entity &copy = *d.entity(c);
    ASSERT_EQ(copy.attributes.size(), 3u);
    // The copy's attributes are new entities owned by the copy, not shared with ins.
    EXPECT_NE(copy.attributes[0], d.entity(ins)->attributes[0]);
    EXPECT_EQ(d.entity(copy.attributes[0])->owner, c);
    EXPECT_EQ(d.entity(copy.attributes[0])->text, u"7");
    // A copy is appended at the end of model space.
    EXPECT_EQ(d.modelSpace().back(), c);

    auto attrs = d.entity(ins)->attributes;
    std::u16string handle = d.entity(ins)->handle;
    d.erase(ins);
    EXPECT_EQ(d.entity(ins), nullptr);
    EXPECT_EQ(d.entity(attrs[0]), nullptr);
    EXPECT_EQ(d.entityByHandle(handle), nullptr);
    ASSERT_TRUE(d.undo());  // one step brings back reference and attributes, same handle
    EXPECT_EQ(d.entityByHandle(handle)->id, ins);
    EXPECT_EQ(d.entity(attrs[0])->text, u"7");
    // Order in model space is kept.
    EXPECT_EQ(d.modelSpace()[2], ins);

    EXPECT_THROW(d.erase(attrs[0]), cad::Error);  // attributes go with their reference
}

TEST_F(DrawingTest, LockedLayerRefusesChanges)
{
    // The layer is named "L"; locking it as "l" shows layer names match without regard to case.
    d.setLayerLocked(u"l", true);
    try {
        setText(t2, u"x");
        FAIL();
    } catch (const cad::Error &e) {
        EXPECT_EQ(e.text(), kOnLockedLayer);
    }
    EXPECT_THROW(d.erase(t2), cad::Error);
    EXPECT_THROW(d.copy(t2), cad::Error);
    EXPECT_EQ(text(t2), u"two");
    // Refused edits leave no undo step.
    EXPECT_FALSE(d.canUndo());
    d.setLayerLocked(u"L", false);
    setText(t2, u"x");
    EXPECT_EQ(text(t2), u"x");
    // Locking an unknown layer throws.
    EXPECT_THROW(d.setLayerLocked(u"none", true), cad::Error);
}

TEST_F(DrawingTest, ObserversHearChangesAndViewUpdates)
{
    std::vector<DrawingEvent> events;
    int token = d.addObserver([&](DrawingEvent e) { events.push_back(e); });
    setText(t1, u"x");
    d.setViewCentre({1, 2, 0}, 50);
    d.undo();
    d.removeObserver(token);
    setText(t1, u"y");
    // The events are the text edit (Entities), the view change (View) and the undo (Entities). The
    // edit after removeObserver is not heard.
    EXPECT_EQ(events, (std::vector<DrawingEvent>{DrawingEvent::Entities, DrawingEvent::View, DrawingEvent::Entities}));
    EXPECT_EQ(d.view().height, 50);
    // A view height of zero is refused.
    EXPECT_THROW(d.setViewCentre({0, 0, 0}, 0), cad::Error);
}

}  // namespace
