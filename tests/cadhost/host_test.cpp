/*
 * Exercises the automation surface of the CAD host end to end. Each test reaches objects through
 * Host::application() and the active document, drives them with get, put, call and callRef, and
 * checks the results on the returned variants or directly on the Drawing model behind them. The
 * HostTest fixture fills one drawing with two extra layers, two block definitions and six
 * model-space entities. Tests reach entities by handle, so every lookup goes through
 * HandleToObject. Scripted picks, injected faults, document observers and the loader are queued or
 * installed on the host before the call that uses them.
 */
#include "cadhost/testapi.h"

#include "cad/connection.h"
#include "support/errortext.h"

#include <gtest/gtest.h>

using namespace cadhost;
using cad::Argument;
using cad::Object;
using cad::Variant;

namespace {

// Shared drawing for most tests; gtest builds a fresh fixture and Host for each test, so one
// test's changes never reach another.
class HostTest : public ::testing::Test {
protected:
    // Layers and blocks are added before the texts and inserts that name them; model space ends
    // with six entities (three texts, one line, two inserts), a count later tests rely on.
    void SetUp() override
    {
        d.addLayer(u"注記");
        // LOCKED is created locked, so every write to `locked` and to `valve` below must fail with
        // kOnLockedLayer.
        d.addLayer(u"LOCKED", 1, true);
        // PUMP holds one line and two attribute definitions, so its definition reports Count 3;
        // RATING has neither a default nor a value on the reference below, so it reads back empty
        // there.
        d.addBlock({.name = u"PUMP",
                    .lines = {{{0, 0, 0}, {5, 0, 0}}},
                    .attributes = {{.tag = u"NO", .prompt = u"機器番号", .defaultValue = u"P-0", .point = {0, 3, 0}},
                                   {.tag = u"RATING", .prompt = u"仕様", .point = {0, -3, 0}}}});
        d.addBlock({.name = u"VALVE", .attributes = {{.tag = u"NO", .prompt = u"弁番号"}}});
        left = d.addText({.text = u"Pump P-101", .insertionPoint = {1, 2, 0}, .layer = u"注記"});
        // The insertion point sits one unit below the alignment point in x and y; moving the
        // alignment point later keeps that offset.
        centred = d.addText({.text = u"ポンプ",
                             .insertionPoint = {9, 9, 0},
                             .alignment = AlignMiddleCenter,
                             .alignmentPoint = cad::Point{10, 10, 0}});
        locked = d.addText({.text = u"locked", .insertionPoint = {0, 50, 0}, .layer = u"LOCKED"});
        line = d.addLine({{0, 0, 0}, {3, 4, 0}});
        // The inserts sit at x 100 and 200, so the window selection near the origin takes only the
        // nearby texts and the line.
        pump = d.addInsert({.block = u"PUMP", .insertionPoint = {100, 0, 0}, .attributes = {{u"NO", u"P-101"}}});
        valve = d.addInsert(
            {.block = u"VALVE", .insertionPoint = {200, 0, 0}, .layer = u"LOCKED", .attributes = {{u"NO", u"V-1"}}});
        // app and doc are taken once per test; documents added later do not change the drawing doc
        // refers to.
        app = host.application();
        doc = app.get(u"ActiveDocument").toObject();
    }

    // Goes through HandleToObject instead of building the object directly, so every test also
    // exercises handle lookup in doc's drawing.
    Object byHandle(EntityId id) const
    {
        return doc.call(u"HandleToObject", {Variant(d.entity(id)->handle)}).toObject();
    }
    // The name is passed by reference, as a scripting client would pass it; a second set with the
    // same name in any letter case fails with kDuplicateName.
    Object newSet(const char16_t *name = u"S1") const
    {
        Argument a{Variant(name), true};
        return doc.get(u"SelectionSets").toObject().callRef(u"Add", std::span<Argument>(&a, 1)).toObject();
    }
    // Calls Select with 5, two empty point arguments and then the filter arrays, and returns the
    // set as labels so expected results read as plain strings.
    std::vector<std::u16string> select(const Object &set, cad::Int16Array types, cad::VariantArray data) const
    {
        set.call(u"Select", {Variant(5), Variant(), Variant(), Variant(std::move(types)), Variant(std::move(data))});
        return strings(set);
    }
    // Labels each item as LINE for a line, the block name for a block reference, and the text
    // string for anything else.
    static std::vector<std::u16string> strings(const Object &set)
    {
        std::vector<std::u16string> out;
        for (int i = 0, n = set.get(u"Count").toInt(); i < n; ++i) {
            Object e = set.call(u"Item", {Variant(i)}).toObject();
            auto name = e.get(u"EntityName").toString();
            if (name == u"AcDbLine")
                out.push_back(u"LINE");
            else
                out.push_back(name == u"AcDbBlockReference" ? e.get(u"Name").toString()
                                                            : e.get(u"TextString").toString());
        }
        return out;
    }

    // d is declared after host, so it binds to a drawing that already exists; members initialise
    // in declaration order.
    Host host;
    Drawing &d = host.drawing();
    EntityId left = 0, centred = 0, locked = 0, line = 0, pump = 0, valve = 0;
    Object app, doc;
};

using Strings = std::vector<std::u16string>;

TEST_F(HostTest, ApplicationAndDocumentBasics)
{
    // HWND reads 0 until the host is given a window; member names match in any letter case, as the
    // lower-case hwnd below shows.
    EXPECT_EQ(app.get(u"HWND").toInt64(), 0);
    host.setApplicationWindow(0x1234);
    d.setWindowHandle(0x5678);
    EXPECT_EQ(app.get(u"hwnd").toInt64(), 0x1234);
    EXPECT_EQ(doc.get(u"HWND").toInt64(), 0x5678);
    // VIEWSIZE follows the drawing's view height, and SCREENSIZE stays 800 by 600 until
    // setScreenSize changes it.
    EXPECT_EQ(doc.call(u"GetVariable", {Variant(u"viewsize")}).toDouble(), d.view().height);
    EXPECT_EQ(doc.call(u"GetVariable", {Variant(u"SCREENSIZE")}).toDoubleArray(), (cad::DoubleArray{800, 600}));
    d.setScreenSize(1024, 700);
    EXPECT_EQ(doc.call(u"GetVariable", {Variant(u"SCREENSIZE")}).toDoubleArray(), (cad::DoubleArray{1024, 700}));
    // An unknown system variable raises cad::Error instead of returning an empty value.
    EXPECT_THROW(doc.call(u"GetVariable", {Variant(u"NOSUCHVAR")}), cad::Error);

    // ZoomCenter takes the centre and height by reference; afterwards the view centre is (5, 6, 0)
    // and VIEWSIZE reads 42.
    Argument zoom[2] = {{Variant(cad::DoubleArray{5, 6, 0}), true}, {Variant(42.0), true}};
    app.callRef(u"ZoomCenter", zoom);
    EXPECT_EQ(d.view().centre, (cad::Point{5, 6, 0}));
    EXPECT_EQ(doc.call(u"GetVariable", {Variant(u"VIEWSIZE")}).toDouble(), 42.0);

    int regens = 0;
    // Counts only Regen events; the comparison adds 0 or 1.
    d.addObserver([&](DrawingEvent e) { regens += e == DrawingEvent::Regen; });
    doc.call(u"Regen", {Variant(0)});
    EXPECT_EQ(regens, 1);
    // Reading a member the document lacks gives the kUnknownName text.
    EXPECT_EQ(errorText([&] { doc.get(u"NoSuchMember"); }), kUnknownName);
}

TEST_F(HostTest, LayersAndBlocks)
{
    Object layers = doc.get(u"Layers").toObject();
    // SetUp added two layers, so Count 3 means the drawing begins with one layer of its own.
    ASSERT_EQ(layers.get(u"Count").toInt(), 3);
    std::u16string lockedNames;
    // Only LOCKED is locked, so joining the locked names must give exactly that name.
    for (int i = 0; i < 3; ++i) {
        Object l = layers.call(u"Item", {Variant(i)}).toObject();
        if (l.get(u"Lock").toBool())
            lockedNames += l.get(u"Name").toString();
    }
    EXPECT_EQ(lockedNames, u"LOCKED");
    // Item also takes a name, here a non-ASCII one.
    EXPECT_EQ(layers.get(u"Item", {Variant(u"注記")}).toObject().get(u"Name").toString(), u"注記");
    // Index 3 is one past the end of a three-layer table.
    EXPECT_THROW(layers.call(u"Item", {Variant(3)}), cad::Error);

    // Blocks: model space, paper space, then the definitions.
    Object blocks = doc.get(u"Blocks").toObject();
    // The two spaces plus PUMP and VALVE make 4, and PUMP, added first, sits at index 2.
    ASSERT_EQ(blocks.get(u"Count").toInt(), 4);
    Object def = blocks.call(u"Item", {Variant(2)}).toObject();
    EXPECT_EQ(def.get(u"Name").toString(), u"PUMP");
    // The line comes first, then the two attribute definitions in the order they were given.
    ASSERT_EQ(def.get(u"Count").toInt(), 3);
    EXPECT_EQ(def.call(u"Item", {Variant(0)}).toObject().get(u"EntityName").toString(), u"AcDbLine");
    Object attdef = def.call(u"Item", {Variant(1)}).toObject();
    EXPECT_EQ(attdef.get(u"EntityName").toString(), u"AcDbAttributeDefinition");
    EXPECT_EQ(attdef.get(u"TagString").toString(), u"NO");
    EXPECT_EQ(attdef.get(u"PromptString").toString(), u"機器番号");
    // The TextString of a definition reads its default value.
    EXPECT_EQ(attdef.get(u"TextString").toString(), u"P-0");
}

TEST_F(HostTest, EntityProperties)
{
    Object t = byHandle(left);
    EXPECT_EQ(t.get(u"TextString").toString(), u"Pump P-101");
    EXPECT_EQ(t.get(u"textstring").toString(), u"Pump P-101");  // any letter case
    EXPECT_EQ(t.get(u"EntityName").toString(), u"AcDbText");
    EXPECT_EQ(t.get(u"Layer").toString(), u"注記");
    // A text added without an alignment reads 0.
    EXPECT_EQ(t.get(u"Alignment").toInt(), 0);
    EXPECT_EQ(t.get(u"InsertionPoint").toDoubleArray(), (cad::DoubleArray{1, 2, 0}));
    EXPECT_EQ(t.get(u"Handle").toString(), d.entity(left)->handle);
    // ObjectId comes back as a 64-bit integer equal to the EntityId, and ObjectIdToObject later
    // accepts that same number.
    EXPECT_EQ(t.get(u"ObjectId").type(), Variant::Type::Int64);
    EXPECT_EQ(t.get(u"ObjectId").toInt64(), left);
    EXPECT_EQ(t.get(u"OwnerId").toInt64(), d.modelSpaceId());
    EXPECT_EQ(errorText([&] { t.get(u"HasAttributes"); }), kUnknownName);  // not a member of a text

    Object c = byHandle(centred);
    EXPECT_EQ(c.get(u"Alignment").toInt(), AlignMiddleCenter);
    EXPECT_EQ(c.get(u"TextAlignmentPoint").toDoubleArray(), (cad::DoubleArray{10, 10, 0}));

    // Puts write straight into the Drawing model, which the checks read back through d.entity.
    t.put(u"TextString", Variant(u"changed"));
    t.put(u"InsertionPoint", Variant(cad::DoubleArray{4, 4, 0}));
    EXPECT_EQ(d.entity(left)->text, u"changed");
    EXPECT_EQ(d.entity(left)->insertionPoint, (cad::Point{4, 4, 0}));
    // A variant array of integers is accepted as a point too.
    c.put(u"TextAlignmentPoint", Variant(cad::VariantArray{Variant(20), Variant(30), Variant(0)}));
    EXPECT_EQ(d.entity(centred)->alignmentPoint, (cad::Point{20, 30, 0}));
    EXPECT_EQ(d.entity(centred)->insertionPoint, (cad::Point{19, 29, 0}));  // the text moves as a whole
    // Switching to right alignment sets the alignment point to where the text already starts, the
    // (4, 4, 0) put above.
    t.put(u"Alignment", Variant(AlignRight));
    EXPECT_EQ(d.entity(left)->alignmentPoint, (cad::Point{4, 4, 0}));  // leaves left: stays in place
    // 15 is outside the accepted alignment values; a missing layer and the read-only Handle are
    // refused too.
    EXPECT_THROW(t.put(u"Alignment", Variant(15)), cad::Error);
    EXPECT_THROW(t.put(u"Layer", Variant(u"NOLAYER")), cad::Error);
    EXPECT_THROW(t.put(u"Handle", Variant(u"1")), cad::Error);
    // Update takes no arguments and must not throw.
    t.call(u"Update");

    Object l = byHandle(line);
    EXPECT_EQ(l.get(u"EntityName").toString(), u"AcDbLine");
    EXPECT_EQ(l.get(u"EndPoint").toDoubleArray(), (cad::DoubleArray{3, 4, 0}));
}

TEST_F(HostTest, BlockReferencesAndAttributes)
{
    Object r = byHandle(pump);
    EXPECT_EQ(r.get(u"EntityName").toString(), u"AcDbBlockReference");
    EXPECT_EQ(r.get(u"Name").toString(), u"PUMP");
    EXPECT_TRUE(r.get(u"HasAttributes").toBool());
    // GetAttributes returns a variant array of attribute objects in definition order.
    cad::VariantArray attrs = r.call(u"GetAttributes").toArray();
    ASSERT_EQ(attrs.size(), 2u);
    Object a = attrs[0].toObject();
    EXPECT_EQ(a.get(u"EntityName").toString(), u"AcDbAttribute");
    EXPECT_EQ(a.get(u"TagString").toString(), u"NO");
    EXPECT_EQ(a.get(u"TextString").toString(), u"P-101");
    // An attribute's owner is its block reference, which ObjectIdToObject turns back into the PUMP
    // reference.
    EXPECT_EQ(a.get(u"OwnerId").toInt64(), pump);
    EXPECT_EQ(doc.call(u"ObjectIdToObject", {a.get(u"OwnerId")}).toObject().get(u"Name").toString(), u"PUMP");
    EXPECT_EQ(attrs[1].toObject().get(u"TextString").toString(), u"");

    // Moving the reference moves its attributes, as one undo step.
    r.put(u"InsertionPoint", Variant(cad::DoubleArray{110, 5, 0}));
    // NO was defined at (0, 3, 0) in the block, so with the reference at (110, 5, 0) it lands at
    // (110, 8, 0).
    EXPECT_EQ(a.get(u"InsertionPoint").toDoubleArray(), (cad::DoubleArray{110, 8, 0}));
    // The history holds exactly one step, which covers the reference and its attributes.
    EXPECT_EQ(d.history().steps().size(), 1u);

    // The attribute written through its handle, as the grids do.
    Object again = doc.call(u"HandleToObject", {a.get(u"Handle")}).toObject();
    again.put(u"TextString", Variant(u"P-102"));
    EXPECT_EQ(a.get(u"TextString").toString(), u"P-102");
    // An attribute cannot be deleted on its own.
    EXPECT_THROW(a.call(u"Delete"), cad::Error);
}

TEST_F(HostTest, HandleAndObjectIdLookups)
{
    std::u16string h = d.entity(left)->handle;
    std::u16string lower;
    // Lower-cases only A to F, so the handle differs from the stored one only in letter case; the
    // lookup must still find it.
    for (char16_t ch : h)
        lower += (ch >= u'A' && ch <= u'F') ? char16_t(ch + 32) : ch;
    Argument ref{Variant(lower), true};
    EXPECT_EQ(doc.callRef(u"HandleToObject", std::span<Argument>(&ref, 1)).toObject().get(u"Handle").toString(), h);
    // A handle that names no entity gives kKeyNotFound.
    EXPECT_EQ(errorText([&] { doc.call(u"HandleToObject", {Variant(u"FFFFFF")}); }), kKeyNotFound);
    Argument id{Variant(std::int64_t(centred)), true};
    EXPECT_EQ(doc.callRef(u"ObjectIdToObject", std::span<Argument>(&id, 1)).toObject().get(u"TextString").toString(),
              u"ポンプ");
    // An id that names no entity raises cad::Error.
    EXPECT_THROW(doc.call(u"ObjectIdToObject", {Variant(std::int64_t(1))}), cad::Error);
}

TEST_F(HostTest, CopyDeleteAndLockedLayers)
{
    Object t = byHandle(left);
    // Copy adds a new entity with a new handle but the same text, layer, alignment and both
    // points.
    Object copy = t.call(u"Copy").toObject();
    EXPECT_NE(copy.get(u"Handle").toString(), t.get(u"Handle").toString());
    for (const char16_t *m : {u"TextString", u"Layer", u"Alignment", u"InsertionPoint", u"TextAlignmentPoint"})
        EXPECT_EQ(copy.get(m), t.get(m)) << cad::toUtf8(m);
    copy.call(u"Delete");
    // After Delete the object still exists, but any read on it gives kWasErased.
    EXPECT_EQ(errorText([&] { copy.get(u"TextString"); }), kWasErased);
    // Appending a digit to a valid handle gives one that names nothing.
    EXPECT_THROW(doc.call(u"HandleToObject", {Variant(d.entity(left)->handle + u"0")}), cad::Error);

    Object l = byHandle(locked);
    EXPECT_EQ(l.get(u"TextString").toString(), u"locked");  // reading is fine
    // Every write, Delete and Copy on the locked-layer text fails with kOnLockedLayer; Copy counts
    // as a change even though it would add a separate entity.
    for (auto f : std::vector<std::function<void()>>{
             [&] { l.put(u"TextString", Variant(u"x")); },
             [&] {
                 l.put(u"InsertionPoint", Variant(cad::DoubleArray{0, 0, 0}));
             },
             [&] { l.put(u"Alignment", Variant(0)); },
             [&] { l.put(u"Layer", Variant(u"0")); },
             [&] { l.call(u"Delete"); },
             [&] { l.call(u"Copy"); },
         })
        EXPECT_EQ(errorText(f), kOnLockedLayer);
    // The attributes of a reference on a locked layer share its layer.
    Object va = byHandle(valve).call(u"GetAttributes").toArray()[0].toObject();
    // The valve's attribute takes the reference's LOCKED layer, so its write is refused.
    EXPECT_EQ(errorText([&] { va.put(u"TextString", Variant(u"V-2")); }), kOnLockedLayer);
    // None of the refused writes changed the text.
    EXPECT_EQ(d.entity(locked)->text, u"locked");
}

TEST_F(HostTest, UndoMarksGroupAutomationChanges)
{
    // StartUndoMark and EndUndoMark fold the edit, delete and copy between them into one history
    // step; the edit after the mark is a second step.
    doc.call(u"StartUndoMark");
    byHandle(left).put(u"TextString", Variant(u"a"));
    byHandle(centred).call(u"Delete");
    byHandle(pump).call(u"Copy");
    doc.call(u"EndUndoMark");
    byHandle(left).put(u"TextString", Variant(u"b"));
    ASSERT_EQ(d.history().steps().size(), 2u);
    // The first undo reverts only the edit made after the mark.
    d.undo();
    EXPECT_EQ(d.entity(left)->text, u"a");
    // The second undo reverts the whole mark: the text returns, centred comes back and pump's copy
    // goes, leaving six model-space entities.
    d.undo();
    EXPECT_EQ(d.entity(left)->text, u"Pump P-101");
    EXPECT_TRUE(d.entity(centred));
    EXPECT_EQ(d.modelSpace().size(), 6u);
}

TEST_F(HostTest, SelectionSetsCollection)
{
    Object sets = doc.get(u"SelectionSets").toObject();
    // A fresh document has no selection sets.
    EXPECT_EQ(sets.get(u"Count").toInt(), 0);
    Object s = newSet(u"ssTemp");
    EXPECT_EQ(sets.get(u"Count").toInt(), 1);
    EXPECT_EQ(s.get(u"Name").toString(), u"ssTemp");
    // Names compare in any letter case, so SSTEMP collides with ssTemp.
    EXPECT_EQ(errorText([&] { newSet(u"SSTEMP"); }), kDuplicateName);
    EXPECT_EQ(sets.call(u"Item", {Variant(0)}).toObject().get(u"Name").toString(), u"ssTemp");
    // Deleting a set removes it from the collection and leaves the object unusable.
    s.call(u"Delete");
    EXPECT_EQ(sets.get(u"Count").toInt(), 0);
    EXPECT_THROW(s.get(u"Count"), cad::Error);
}

TEST_F(HostTest, SelectWholeDrawingWithFilters)
{
    Object s = newSet();
    // Code 0 with TEXT takes the three texts in the order they were added.
    EXPECT_EQ(select(s, {0}, {Variant(u"TEXT")}), (Strings{u"Pump P-101", u"ポンプ", u"locked"}));
    s.call(u"Clear");
    // Adding code 1 with *p* keeps the texts whose string matches; of the three, only Pump P-101
    // does.
    EXPECT_EQ(select(s, {0, 1}, {Variant(u"TEXT"), Variant(u"*p*")}), (Strings{u"Pump P-101"}));
    s.call(u"Clear");
    EXPECT_EQ(select(s, {0, 1}, {Variant(u"TEXT"), Variant(u"*ポンプ*")}), (Strings{u"ポンプ"}));
    s.call(u"Clear");
    // Code 2 matches block names on inserts, and * takes both.
    EXPECT_EQ(select(s, {0, 2}, {Variant(u"INSERT"), Variant(u"*")}), (Strings{u"PUMP", u"VALVE"}));
    s.call(u"Clear");
    // Type names match in any letter case, and V* keeps only VALVE.
    EXPECT_EQ(select(s, {0, 2}, {Variant(u"insert"), Variant(u"V*")}), (Strings{u"VALVE"}));
    s.call(u"Clear");
    // A comma list of types takes the line and both inserts, in drawing order.
    EXPECT_EQ(select(s, {0}, {Variant(u"LINE,INSERT")}), (Strings{u"LINE", u"PUMP", u"VALVE"}));
    s.call(u"Clear");
    // ~LOCKED with code 8 drops the one text on the LOCKED layer, which leaves two of the three.
    EXPECT_EQ(select(s, {0, 8}, {Variant(u"TEXT"), Variant(u"~LOCKED")}).size(), 2u);
    s.call(u"Clear");
    // Filter types as a variant array of integers work too.
    s.call(u"Select", {Variant(5), Variant(), Variant(), Variant(cad::VariantArray{Variant(0)}),
                       Variant(cad::VariantArray{Variant(u"TEXT")})});
    EXPECT_EQ(s.get(u"Count").toInt(), 3);
    s.call(u"Clear");
    // No filter: every model-space entity, attributes never on their own.
    s.call(u"Select", {Variant(5)});
    EXPECT_EQ(s.get(u"Count").toInt(), 6);
    s.call(u"Clear");
    // Window selection by points.
    s.call(u"Select", {Variant(0), Variant(cad::DoubleArray{-1, -1, 0}), Variant(cad::DoubleArray{20, 20, 0})});
    EXPECT_EQ(s.get(u"Count").toInt(), 3);  // two texts and the line

    EXPECT_THROW(s.call(u"Select", {Variant(5), Variant(), Variant(), Variant(cad::Int16Array{0, 1}),
                                    Variant(cad::VariantArray{Variant(u"TEXT")})}),
                 cad::Error);  // unequal bounds
    EXPECT_THROW(s.call(u"Select", {Variant(5), Variant(), Variant(), Variant(cad::Int16Array{62}),
                                    Variant(cad::VariantArray{Variant(1)})}),
                 cad::Error);  // unsupported group code
    // An Item index past Count raises cad::Error.
    EXPECT_THROW(s.call(u"Item", {Variant(99)}), cad::Error);
}

TEST_F(HostTest, SelectOnScreenTakesScriptedPicksThroughTheFilter)
{
    Object s = newSet();
    auto &picks = host.scriptedPicker();
    // Three handles form one pick, then a cancel, then two ids of the same entity; each
    // SelectOnScreen below takes the next queued entry.
    picks.queueHandles({d.entity(pump)->handle, d.entity(left)->handle, d.entity(locked)->handle});
    picks.queueCancel();
    picks.queueIds({valve, valve});

    Argument f[2] = {{Variant(cad::Int16Array{0}), true}, {Variant(cad::VariantArray{Variant(u"TEXT")}), true}};
    // The filter comes in by-reference arguments; pump is dropped, and locked passes because
    // selecting does not write.
    s.callRef(u"SelectOnScreen", f);
    EXPECT_EQ(strings(s), (Strings{u"Pump P-101", u"locked"}));  // the block reference does not pass

    s.call(u"Clear");
    // The cancel entry raises kPickCancelled and adds nothing to the set.
    EXPECT_EQ(errorText([&] { s.callRef(u"SelectOnScreen", f); }), kPickCancelled);
    EXPECT_EQ(s.get(u"Count").toInt(), 0);

    s.call(u"SelectOnScreen");  // no filter; duplicates enter once
    EXPECT_EQ(strings(s), (Strings{u"VALVE"}));
    EXPECT_THROW(s.call(u"SelectOnScreen"), cad::Error);  // queue empty: cancelled
    // Four calls were made, the last one against an empty queue.
    EXPECT_EQ(picks.selectOnScreenCount(), 4);
}

TEST_F(HostTest, GetSubEntityFillsItsByRefArguments)
{
    Object attr = byHandle(pump).call(u"GetAttributes").toArray()[0].toObject();
    // One pick on the attribute at (101, 3, 0), then a cancel for the second call.
    host.scriptedPicker().queueSubEntity(attr.get(u"Handle").toString(), {101, 3, 0});
    host.scriptedPicker().queueSubEntityCancel();
    Object util = doc.get(u"Utility").toObject();
    // Arguments 0 and 1 are by reference and receive the picked object and point; the last
    // argument is the prompt, which the picker records.
    Argument a[5] = {{Variant(), true},
                     {Variant(), true},
                     {Variant(cad::Null{}), false},
                     {Variant(cad::Null{}), false},
                     {Variant(u"TAG名を参照する属性を選択 : "), false}};
    util.callRef(u"GetSubEntity", a);
    Object picked = a[0].value.toObject();
    EXPECT_EQ(picked.get(u"EntityName").toString(), u"AcDbAttribute");
    EXPECT_EQ(picked.get(u"TagString").toString(), u"NO");
    EXPECT_EQ(a[1].value.toDoubleArray(), (cad::DoubleArray{101, 3, 0}));
    EXPECT_EQ(host.scriptedPicker().prompts().back(), u"TAG名を参照する属性を選択 : ");
    // Reusing the same arguments takes the queued cancel.
    EXPECT_EQ(errorText([&] { util.callRef(u"GetSubEntity", a); }), kPickCancelled);
}

TEST_F(HostTest, InjectedFaultsAndCallCounts)
{
    Object t = byHandle(left);
    // Counts are reset after byHandle, so HandleToObject stays out of the totals.
    host.resetCallCounts();
    // failCall(2) fails only the second counted call, so the first and third reads succeed.
    host.faults().failCall(2);
    EXPECT_NO_THROW(t.get(u"TextString"));
    EXPECT_EQ(errorText([&] { t.get(u"TextString"); }), kInjectedFault);
    EXPECT_NO_THROW(t.get(u"TextString"));
    // The failed call counts too, giving three reads of TextString, looked up here by the
    // lower-case name.
    EXPECT_EQ(host.callCount(u"textstring"), 3);

    // failMember with 1 fails the next call of that member once; the name matches in any letter
    // case.
    host.faults().failMember(u"handle", 1);
    EXPECT_THROW(t.get(u"Handle"), cad::Error);
    EXPECT_NO_THROW(t.get(u"Handle"));
    // Without a count, the member keeps failing until clear.
    host.faults().failMember(u"Layer");
    EXPECT_THROW(t.get(u"Layer"), cad::Error);
    EXPECT_THROW(t.get(u"Layer"), cad::Error);
    host.faults().clear();
    EXPECT_NO_THROW(t.get(u"Layer"));

    // stopAfter(2) lets two more calls through; after that the host is stopped and answers
    // kServerUnavailable.
    host.faults().stopAfter(2);
    EXPECT_NO_THROW(t.get(u"Layer"));
    EXPECT_NO_THROW(t.get(u"Layer"));
    EXPECT_FALSE(host.isRunning());
    EXPECT_EQ(errorText([&] { t.get(u"Layer"); }), kServerUnavailable);
    // 3 TextString, 2 Handle, 3 Layer reads before stopAfter and 2 after it make 10; the call
    // refused by the stopped host is not counted.
    EXPECT_EQ(host.totalCalls(), 10);
}

TEST_F(HostTest, StoppedHostAnswersNothing)
{
    Object t = byHandle(left);
    // Stopping empties both the application and the running-object lookup, and existing objects
    // answer kServerUnavailable.
    host.stop();
    EXPECT_TRUE(host.application().isNull());
    EXPECT_TRUE(host.activeObject(Host::kClassId).isNull());
    EXPECT_EQ(errorText([&] { doc.get(u"HWND"); }), kServerUnavailable);
    host.start();
    // References from before the stop stay dead, as those of a closed CAD.
    EXPECT_EQ(errorText([&] { t.get(u"TextString"); }), kServerUnavailable);
    EXPECT_FALSE(host.application().isNull());
    // ProgId lookup ignores letter case, and an unknown ProgId raises kInvalidClassString.
    EXPECT_EQ(host.classIdFromProgId(u"bricscadapp.acadapplication"), Host::kClassId);
    EXPECT_EQ(errorText([&] { host.classIdFromProgId(u"AutoCAD.Application"); }), cad::kInvalidClassString);
}

// --- Several open drawings -----------------------------------------------------------

TEST_F(HostTest, DocumentsNameTheOpenDrawings)
{
    Object docs = app.get(u"Documents").toObject();
    // A new host has one document, Drawing1.dwg, with an empty FullName.
    EXPECT_EQ(docs.get(u"Count").toInt(), 1);
    EXPECT_EQ(doc.get(u"Name"), Variant(u"Drawing1.dwg"));
    EXPECT_EQ(doc.get(u"FullName"), Variant(u""));  // never saved
    EXPECT_TRUE(doc.get(u"Active").toBool());

    // addDrawing makes the new drawing active, so after two additions the third is at index 2 and
    // host.drawing() returns it.
    Drawing &second = host.addDrawing();
    Drawing &third = host.addDrawing(u"C:\\図面\\B-101.dxf");
    EXPECT_EQ(docs.get(u"Count").toInt(), 3);
    EXPECT_EQ(host.activeIndex(), 2);
    EXPECT_EQ(&host.drawing(), &third);
    EXPECT_EQ(host.indexOf(second), 1);
    Object active = app.get(u"ActiveDocument").toObject();
    EXPECT_EQ(active.get(u"FullName"), Variant(u"C:\\図面\\B-101.dxf"));
    // Name is the last part of the path, here after a backslash, and DWGNAME gives the same value.
    EXPECT_EQ(active.get(u"Name"), Variant(u"B-101.dxf"));
    EXPECT_EQ(active.call(u"GetVariable", {Variant(u"DWGNAME")}), Variant(u"B-101.dxf"));
    // The first document is no longer active, though doc still refers to it.
    EXPECT_FALSE(doc.get(u"Active").toBool());

    // Item by 0-based index or by Name in any letter case.
    EXPECT_EQ(docs.call(u"Item", {Variant(1)}).toObject().get(u"Name"), Variant(u"Drawing2.dwg"));
    EXPECT_EQ(docs.call(u"Item", {Variant(u"drawing1.DWG")}).toObject().get(u"FullName"), Variant(u""));
    // Index 3 is one past the three documents.
    EXPECT_EQ(errorText([&] { docs.call(u"Item", {Variant(3)}); }), kIndexOutOfRange);
    EXPECT_EQ(errorText([&] { docs.call(u"Item", {Variant(u"Drawing9.dwg")}); }), kKeyNotFound);

    // Saved under a new name: FullName and Name follow the file.
    host.setFullName(1, u"/tmp/plan.dxf");
    // A forward-slash path works too: /tmp/plan.dxf gives plan.dxf.
    EXPECT_EQ(docs.call(u"Item", {Variant(1)}).toObject().get(u"Name"), Variant(u"plan.dxf"));
    // Drawing2's number stays taken after the rename, so the next new drawing is Drawing3, and Add
    // makes it active.
    Object added = docs.call(u"Add").toObject();
    EXPECT_EQ(added.get(u"Name"), Variant(u"Drawing3.dwg"));  // names are not reused
    EXPECT_TRUE(added.get(u"Active").toBool());
}

TEST_F(HostTest, ActiveDocumentSwitchesAndObjectsStayWithTheirDrawing)
{
    int told = 0;
    // The observer fires on each change of active document, and the returned token removes it.
    const int token = host.addDocumentObserver([&] { ++told; });
    Object text = byHandle(left);
    // Adding a drawing activates it, which is the first notification.
    Drawing &other = host.addDrawing();
    EXPECT_EQ(told, 1);
    // A new drawing gives the same handles: the one of `left` names
    // another text there.
    EntityId twin = 0;
    // Adds texts to the new drawing until one gets left's handle, at most 100 times; the assert
    // fails if none does.
    for (int i = 0; i < 100 && !twin; ++i)
        if (EntityId t = other.addText({.text = u"unrelated"}); other.entity(t)->handle == d.entity(left)->handle)
            twin = t;
    ASSERT_NE(twin, 0u);

    // An object keeps writing to the drawing it came from, even though another drawing is now
    // active.
    text.put(u"TextString", Variant(u"into the first"));
    EXPECT_EQ(d.entity(left)->text, u"into the first");
    EXPECT_EQ(other.entityByHandle(d.entity(left)->handle)->text, u"unrelated");
    // HandleToObject answers from the drawing of the document it is called on: doc finds left, and
    // the active document finds the twin.
    EXPECT_EQ(doc.call(u"HandleToObject", {Variant(d.entity(left)->handle)}).toObject().get(u"TextString"),
              Variant(u"into the first"));
    Object now = app.get(u"ActiveDocument").toObject();
    EXPECT_EQ(now.call(u"HandleToObject", {Variant(d.entity(left)->handle)}).toObject().get(u"TextString"),
              Variant(u"unrelated"));

    // ActiveDocument is written, or a document activates itself.
    app.put(u"ActiveDocument", Variant(doc));
    EXPECT_EQ(host.activeIndex(), 0);
    EXPECT_EQ(&host.drawing(), &d);
    // Activating the second document again is the third notification.
    now.call(u"Activate");
    EXPECT_EQ(host.activeIndex(), 1);
    EXPECT_EQ(told, 3);
    // Only a document object can be written to ActiveDocument; a text raises cad::Error and sends
    // no notification.
    EXPECT_THROW(app.put(u"ActiveDocument", Variant(text)), cad::Error);
    // host.activate notifies as well.
    host.activate(0);
    EXPECT_EQ(told, 4);
    host.removeDocumentObserver(token);
    // After removeDocumentObserver, no notification arrives.
    host.activate(1);
    EXPECT_EQ(told, 4);
}

TEST_F(HostTest, PicksRunInTheActiveDrawingOnly)
{
    Object set = newSet();
    Drawing &other = host.addDrawing();
    const EntityId there = other.addText({.text = u"there"});
    // The user picks in the drawing on screen; a set of another drawing
    // cannot be picked into.
    host.scriptedPicker().queueIds({left});
    // set belongs to the first drawing, which is no longer active, so SelectOnScreen raises
    // kNotActiveDocument.
    EXPECT_EQ(errorText([&] { set.call(u"SelectOnScreen"); }), kNotActiveDocument);
    host.scriptedPicker().queueSubEntity(other.entity(there)->handle);
    Argument args[2] = {{Variant(), true}, {Variant(), true}};
    // GetSubEntity through the first document's Utility is refused the same way.
    EXPECT_EQ(errorText([&] { doc.get(u"Utility").toObject().callRef(u"GetSubEntity", args); }), kNotActiveDocument);

    Object otherDoc = app.get(u"ActiveDocument").toObject();
    // A set made in the active drawing can be picked into; here Add takes the name by value.
    Object picked = otherDoc.get(u"SelectionSets").toObject().call(u"Add", {Variant(u"P")}).toObject();
    // Clearing the picker drops whatever the refused calls left in the queue.
    host.scriptedPicker().clear();
    host.scriptedPicker().queueHandles({other.entity(there)->handle});
    picked.call(u"SelectOnScreen");
    ASSERT_EQ(picked.get(u"Count").toInt(), 1);
    EXPECT_EQ(picked.call(u"Item", {Variant(0)}).toObject().get(u"TextString"), Variant(u"there"));
}

TEST_F(HostTest, DocumentsOpenGoesThroughTheLoader)
{
    Object docs = app.get(u"Documents").toObject();
    // Without a loader, Open raises and adds no document.
    EXPECT_THROW(docs.call(u"Open", {Variant(u"/x/a.dxf")}), cad::Error);  // no loader
    EXPECT_EQ(host.documentCount(), 1);
    std::vector<std::u16string> asked;
    // The loader records each path, throws for bad.dxf, and otherwise fills the new drawing with
    // one text.
    host.setLoader([&](const std::u16string &path, Drawing &into) {
        asked.push_back(path);
        if (path.ends_with(u"bad.dxf"))
            throw std::runtime_error("line 7: bad group code");
        into.addText({.text = u"loaded"});
    });
    // A successful Open adds the drawing, activates it at index 1, and takes FullName and Name
    // from the path.
    Object opened = docs.call(u"Open", {Variant(u"/x/a.dxf")}).toObject();
    EXPECT_EQ(opened.get(u"FullName"), Variant(u"/x/a.dxf"));
    EXPECT_EQ(opened.get(u"Name"), Variant(u"a.dxf"));
    EXPECT_EQ(host.activeIndex(), 1);
    EXPECT_EQ(host.drawing().entity(host.drawing().modelSpace().at(0))->text, u"loaded");
    // The loader's exception text becomes the error text; the failed Open adds nothing and index 1
    // stays active.
    EXPECT_EQ(errorText([&] { docs.call(u"Open", {Variant(u"/x/bad.dxf")}); }), u"line 7: bad group code");
    EXPECT_EQ(host.documentCount(), 2);  // nothing added
    EXPECT_EQ(host.activeIndex(), 1);
    EXPECT_EQ(asked, (std::vector<std::u16string>{u"/x/a.dxf", u"/x/bad.dxf"}));
    // A file already open is shown again, not read a second time.
    host.activate(0);
    EXPECT_EQ(docs.call(u"Open", {Variant(u"/x/a.dxf")}).toObject().get(u"Name"), Variant(u"a.dxf"));
    EXPECT_EQ(host.documentCount(), 2);
    EXPECT_EQ(host.activeIndex(), 1);
    EXPECT_EQ(asked.size(), 2u);
}

// Checks buildSampleDrawing on its own Host without the fixture; its drawing must hold more than
// three texts.
TEST(SampleDrawing, BuildsAndIsSelectable)
{
    Host host;
    buildSampleDrawing(host.drawing());
    Object doc = host.application().get(u"ActiveDocument").toObject();
    Argument name{Variant(u"S"), true};
    Object s = doc.get(u"SelectionSets").toObject().callRef(u"Add", std::span<Argument>(&name, 1)).toObject();
    s.call(u"Select", {Variant(5), Variant(), Variant(), Variant(cad::Int16Array{0}),
                       Variant(cad::VariantArray{Variant(u"TEXT")})});
    EXPECT_GT(s.get(u"Count").toInt(), 3);
}

}  // namespace
