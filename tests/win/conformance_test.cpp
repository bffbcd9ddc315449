// The CAD-link conformance suite: the connection helpers and the members
// the program calls, against a CAD stand-in. The same tests run against
// the drawing host in process and, under Wine, over COM.
#include "cadtarget.h"

#include "cad/connection.h"
#include "cad/drawingidentity.h"
#include "cad/windowapi.h"
#include "search/search.h"
#include "textedit/fetch.h"
#include "textedit/tagref.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

using cad::Argument;
using cad::Object;
using cad::Variant;

namespace {

// One target serves the whole suite. It is created in SetUpTestSuite, held as a raw pointer
// released from its unique_ptr, and deleted in TearDownTestSuite. Each test starts from a reset
// drawing and attaches to it anew.
class CadLinkConformance : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_target = wintest::makeConformanceTarget().release(); }
    static void TearDownTestSuite()
    {
        delete s_target;
        s_target = nullptr;
    }
    // The reset runs before attaching, so every test sees one empty drawing. The ASSERTs stop a
    // test early when the target cannot be reached or has no active document.
    void SetUp() override
    {
        target().reset();
        cad::TargetProgID = target().progId();
        ASSERT_TRUE(cad::IsCadRunning());
        app = cad::AttachCad();
        doc = app.get(u"ActiveDocument").toObject();
        ASSERT_FALSE(doc.isNull());
    }
    // Restores the default ProgID so that code outside this suite attaches as usual.
    void TearDown() override { cad::TargetProgID = cad::kDefaultProgID; }

    static wintest::CadTarget &target() { return *s_target; }
    // Looks the handle up by reference, as a string, in doc. doc is the drawing active at SetUp,
    // even after a test activates another.
    Object entity(const std::u16string &handle)
    {
        Argument h{Variant(handle), true};
        return doc.callRef(u"HandleToObject", std::span<Argument>(&h, 1)).toObject();
    }

    Object app, doc;
    static wintest::CadTarget *s_target;
};
// Set once per suite; null between suites.
wintest::CadTarget *CadLinkConformance::s_target = nullptr;

// The same target; these cases look at how the calls reach it.
class CadLinkConformanceShapes : public CadLinkConformance {
public:
    using CadLinkConformance::target;
};

// Reads through the API, and checks writes against the target's own view via textOf.
TEST_F(CadLinkConformance, TextPropertiesReadAndWritten)
{
    target().addLayer(u"注記", false);
    std::u16string h = target().addText(u"A-1", {10, 20, 0}, u"注記");
    Object t = entity(h);
    EXPECT_EQ(t.get(u"TextString"), Variant(u"A-1"));
    // Member names match without regard to case.
    EXPECT_EQ(t.get(u"textstring"), Variant(u"A-1"));  // names in any case
    EXPECT_EQ(t.get(u"Layer"), Variant(u"注記"));
    EXPECT_EQ(t.get(u"Handle").toString(), h);
    EXPECT_EQ(t.get(u"Alignment").toInt(), 0);
    EXPECT_EQ(cad::toPoint(t.get(u"InsertionPoint")), (cad::Point{10, 20, 0}));

    // Full-width text must round-trip unchanged.
    t.put(u"TextString", Variant(u"Ｂ－２"));
    EXPECT_EQ(target().textOf(h), u"Ｂ－２");
    t.put(u"InsertionPoint", cad::fromPoint({1, 2, 0}));
    EXPECT_EQ(cad::toPoint(t.get(u"InsertionPoint")), (cad::Point{1, 2, 0}));
}

// The picks are queued first; SelectOnScreen then takes them in queue order, so Item 0 is "one".
TEST_F(CadLinkConformance, PickThroughTheTemporarySelectionSet)
{
    std::u16string a = target().addText(u"one", {0, 0, 0}, u"0");
    std::u16string b = target().addText(u"two", {0, 10, 0}, u"0");
    target().queuePicks({a, b});

    Variant set = cad::GetTempSelectionSet(doc);
    ASSERT_TRUE(set.isObject());
    // A TEXT-only filter: 16-bit group codes, variant data, by reference.
    Argument filter[2] = {{Variant(cad::Int16Array{0}), true}, {Variant(cad::VariantArray{Variant(u"TEXT")}), true}};
    Object s = set.toObject();
    s.callRef(u"SelectOnScreen", filter);
    ASSERT_EQ(s.get(u"Count").toInt(), 2);
    EXPECT_EQ(s.call(u"Item", {Variant(0)}).toObject().get(u"TextString"), Variant(u"one"));
    EXPECT_EQ(s.call(u"Item", {Variant(1)}).toObject().get(u"Handle").toString(), b);

    // Releasing must delete the temporary set from the drawing, so no "SSTEMP" remains.
    cad::ReleaseTempSelectionSet(set);
    auto names = target().selectionSetNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), u"SSTEMP"), 0);
}

// A set named "ssTemp" already exists. GetTempSelectionSet must reuse it despite the case
// difference, so one set exists, and the release removes it.
TEST_F(CadLinkConformance, ExistingTemporarySetIsReusedInAnyCase)
{
    Object sets = doc.get(u"SelectionSets").toObject();
    Argument name{Variant(u"ssTemp"), true};
    sets.callRef(u"Add", std::span<Argument>(&name, 1));
    Variant set = cad::GetTempSelectionSet(doc);
    ASSERT_TRUE(set.isObject());
    EXPECT_EQ(set.toObject().get(u"Name"), Variant(u"ssTemp"));
    EXPECT_EQ(target().selectionSetNames().size(), 1u);
    cad::ReleaseTempSelectionSet(set);
    EXPECT_TRUE(target().selectionSetNames().empty());
}

// The first slot is an object output, the second a by-reference variant that receives the picked
// point as an array, and the last is the prompt.
TEST_F(CadLinkConformance, GetSubEntityFillsItsReferenceArguments)
{
    std::u16string h = target().addText(u"picked", {5, 6, 0}, u"0");
    target().queueSubEntity(h);
    Object utility = doc.get(u"Utility").toObject();
    Argument args[5] = {Argument::objectOut(), {Variant(), true}, {Variant()}, {Variant()}, {Variant(u"文字を選択")}};
    utility.callRef(u"GetSubEntity", args);
    EXPECT_EQ(args[0].value.toObject().get(u"TextString"), Variant(u"picked"));
    EXPECT_TRUE(args[1].value.isArray());
    // Only a target that records argument types checks that an object output sent through a
    // variant slot is refused.
    if (target().recordsArgumentTypes()) {
        // The object output in a variant slot is what a type library
        // refuses: the system's type check fails the call.
        target().queueSubEntity(h);
        Argument variantSlot[5] = {{Variant(), true}, {Variant(), true}, {Variant()}, {Variant()}, {Variant(u"x")}};
        EXPECT_THROW(utility.callRef(u"GetSubEntity", variantSlot), cad::Error);
    }
}

// The two writes inside the UndoMark must count as a single undo step: before + 1.
TEST_F(CadLinkConformance, UndoMarkMakesOneStep)
{
    std::u16string a = target().addText(u"a", {0, 0, 0}, u"0");
    std::u16string b = target().addText(u"b", {0, 5, 0}, u"0");
    int before = target().undoSteps();
    {
        cad::UndoMark mark(doc);
        entity(a).put(u"TextString", Variant(u"A"));
        entity(b).put(u"TextString", Variant(u"B"));
        mark.close();
    }
    EXPECT_EQ(target().undoSteps(), before + 1);
    EXPECT_EQ(target().textOf(a), u"A");
    EXPECT_EQ(target().textOf(b), u"B");
}

// ZoomToPoint must leave the view centred exactly on the point.
TEST_F(CadLinkConformance, ZoomToPointCentresTheView)
{
    cad::ZoomToPoint(app, cad::fromPoint({120, 80, 0}), 3, false, 0.05);
    EXPECT_EQ(target().viewCentre(), (cad::Point{120, 80, 0}));
}

// A handle not in the drawing raises an error with text. A write to a text on a locked layer
// raises too and leaves the text as it was.
TEST_F(CadLinkConformance, FailuresRaiseWithText)
{
    try {
        entity(u"FFFFFF").get(u"TextString");
        FAIL() << "no error";
    } catch (const cad::Error &e) {
        EXPECT_FALSE(e.text().empty());
    }
    target().addLayer(u"固定", true);
    std::u16string h = target().addText(u"locked", {0, 0, 0}, u"固定");
    EXPECT_THROW(entity(h).put(u"TextString", Variant(u"x")), cad::Error);
    EXPECT_EQ(target().textOf(h), u"locked");
    // The connection survives failed calls.
    EXPECT_EQ(entity(h).get(u"TextString"), Variant(u"locked"));
}

// The collection is indexed from 0 and also by name. With two drawings, index 2 is out of range
// and raises.
TEST_F(CadLinkConformance, DocumentsListTheOpenDrawings)
{
    Object docs = app.get(u"Documents").toObject();
    EXPECT_EQ(docs.get(u"Count").toInt(), 1);
    EXPECT_EQ(doc.get(u"Name"), Variant(u"Drawing1.dwg"));
    EXPECT_EQ(doc.get(u"FullName"), Variant(u""));  // never saved

    target().addDrawing(u"C:\\図面\\B-101.dwg");
    EXPECT_EQ(docs.get(u"Count").toInt(), 2);
    Object active = app.get(u"ActiveDocument").toObject();
    EXPECT_EQ(active.get(u"FullName"), Variant(u"C:\\図面\\B-101.dwg"));
    EXPECT_EQ(active.get(u"Name"), Variant(u"B-101.dwg"));
    EXPECT_EQ(docs.call(u"Item", {Variant(0)}).toObject().get(u"Name"), Variant(u"Drawing1.dwg"));
    EXPECT_EQ(docs.call(u"Item", {Variant(u"B-101.dwg")}).toObject().get(u"FullName"), active.get(u"FullName"));
    EXPECT_THROW(docs.call(u"Item", {Variant(2)}), cad::Error);

    // The identity the program keeps with its records.
    EXPECT_EQ(cad::IdentifyDrawing(active), (cad::DrawingIdentity{u"C:\\図面\\B-101.dwg", u"B-101.dwg"}));
    // doc and the active drawing differ in identity, so RequireSameDrawing refuses with
    // OtherDrawingError.
    EXPECT_THROW(cad::RequireSameDrawing(active, cad::IdentifyDrawing(doc)), cad::OtherDrawingError);
    doc.call(u"Activate");
    EXPECT_EQ(app.get(u"ActiveDocument").toObject().get(u"Name"), Variant(u"Drawing1.dwg"));
}

// An object obtained from one drawing must keep working on that drawing after another becomes
// active.
TEST_F(CadLinkConformance, ObjectsStayWithTheirDrawing)
{
    std::u16string h = target().addText(u"first", {0, 0, 0}, u"0");
    Object text = entity(h);
    // Handles are only unique within a drawing: another one holds an
    // unrelated text of that handle.
    target().addDrawing(u"");
    // Adds up to 200 texts to the new drawing until one receives the same handle as h. Without
    // such a twin, the test cannot show that handles are resolved per drawing.
    bool twin = false;
    for (int i = 0; i < 200 && !twin; ++i)
        twin = target().addText(u"second", {0, 0, 0}, u"0") == h;
    ASSERT_TRUE(twin);
    Object active = app.get(u"ActiveDocument").toObject();
    EXPECT_EQ(active.get(u"Name"), Variant(u"Drawing2.dwg"));

    // The write goes to the first drawing's text. textOf reads the active second drawing, so it
    // still sees "second" until drawing 0 is activated again.
    text.put(u"TextString", Variant(u"FIRST"));
    EXPECT_EQ(target().textOf(h), u"second");
    Argument handle{Variant(h), true};
    EXPECT_EQ(active.callRef(u"HandleToObject", std::span<Argument>(&handle, 1)).toObject().get(u"TextString"),
              Variant(u"second"));
    target().activateDrawing(0);
    EXPECT_EQ(target().textOf(h), u"FIRST");
}

// --- The shapes a CAD's type library expects ------------------------------------------

// The recorded argument types of each call of `member` since the reset.
std::vector<std::u16string> callsOf(const std::u16string &member)
{
    return CadLinkConformanceShapes::target().argumentTypes(member);
}

// Queues the second attribute's handle, so ReferenceAttributeTag picks RATING and its prompt and
// replaces the OLD and old fields.
TEST_F(CadLinkConformanceShapes, ReferencePicksAnAttributeThroughAnObjectSlot)
{
    target().addBlock(u"EQ", {u"NAME", u"RATING"}, {u"名称", u"仕様"});
    std::u16string insert = target().addInsert(u"EQ", {0, 0, 0}, {u"NAME", u"RATING"}, {u"ポンプ", u"1kW"});
    cad::VariantArray attributes = entity(insert).call(u"GetAttributes").toArray();
    ASSERT_EQ(attributes.size(), 2u);
    target().queueSubEntity(attributes[1].toObject().get(u"Handle").toString());

    TagFields fields{u"OLD", u"old"};
    ReferenceAttributeTag(doc, fields);
    EXPECT_EQ(fields.tag, u"RATING");
    EXPECT_EQ(fields.prompt, u"仕様");
    if (target().recordsArgumentTypes()) {
        // Object, picked point, matrix and context as outputs; the prompt.
        EXPECT_EQ(callsOf(u"GetSubEntity"),
                  (std::vector<std::u16string>{u"VT_BYREF|VT_DISPATCH, VT_BYREF|VT_VARIANT (VT_EMPTY), "
                                               u"VT_BYREF|VT_VARIANT (VT_EMPTY), VT_BYREF|VT_VARIANT (VT_EMPTY), "
                                               u"VT_BSTR"}));
    }
}

// Of the two texts, only one matches the wildcard pattern.
TEST_F(CadLinkConformanceShapes, SearchOmitsTheWindowPointsWithTheMissingMarker)
{
    target().addText(u"部品-1", {0, 0, 0}, u"0");
    target().addText(u"図番", {0, 10, 0}, u"0");
    bool runFlag = true;
    SearchFetch found = FetchMatchingTexts(doc, u"*部品*", {}, {}, runFlag);
    ASSERT_EQ(found.records.size(), 1u);
    EXPECT_EQ(found.records[0].text, u"部品-1");
    if (target().recordsArgumentTypes()) {
        // Mode 5 (all) takes no points: both go as "parameter not found";
        // the filter is 16-bit group codes and variant data.
        EXPECT_EQ(callsOf(u"Select"),
                  (std::vector<std::u16string>{u"VT_I4, VT_ERROR, VT_ERROR, VT_BYREF|VT_VARIANT (VT_ARRAY|VT_I2), "
                                               u"VT_BYREF|VT_VARIANT (VT_ARRAY|VT_VARIANT)"}));
    }
}

// A single queued pick must yield a single fetched record.
TEST_F(CadLinkConformanceShapes, TextPickSendsTypedFilterArrays)
{
    std::u16string a = target().addText(u"A", {0, 0, 0}, u"0");
    target().queuePicks({a});
    TextFetch fetched = FetchTexts(doc, false, {});
    ASSERT_EQ(fetched.records.size(), 1u);
    if (target().recordsArgumentTypes()) {
        EXPECT_EQ(callsOf(u"SelectOnScreen"),
                  (std::vector<std::u16string>{
                      u"VT_BYREF|VT_VARIANT (VT_ARRAY|VT_I2), VT_BYREF|VT_VARIANT (VT_ARRAY|VT_VARIANT)"}));
        // The handle lookups of a write-back take the handle as a string.
        entity(a);
        for (const auto &call : callsOf(u"HandleToObject"))
            EXPECT_EQ(call.find(u"->"), std::u16string::npos) << cad::toUtf8(call);
    }
}

// The two recorded ZoomCenter calls both pass a double array and a double by value.
TEST_F(CadLinkConformanceShapes, ZoomCenterTakesItsArgumentsByValue)
{
    cad::ZoomToPoint(app, cad::fromPoint({120, 80, 0}), 3, false, 0.05);
    EXPECT_EQ(target().viewCentre(), (cad::Point{120, 80, 0}));
    if (target().recordsArgumentTypes()) {
        EXPECT_EQ(callsOf(u"ZoomCenter"),
                  (std::vector<std::u16string>{u"VT_ARRAY|VT_R8, VT_R8", u"VT_ARRAY|VT_R8, VT_R8"}));
    }
}

// Waits of the client's own: a retry outside the message filter.
class NoRetryLoop : public cad::WindowApi {
public:
    std::vector<int> sleeps;
    bool isMinimised(cad::WindowHandle) override { return false; }
    void restore(cad::WindowHandle) override {}
    void minimise(cad::WindowHandle) override {}
    void showNormal(cad::WindowHandle) override {}
    void setForeground(cad::WindowHandle) override {}
    cad::WindowHandle foreground() override { return 0; }
    std::uint64_t windowThread(cad::WindowHandle) override { return 0; }
    void attachThreadInput(std::uint64_t, std::uint64_t, bool) override {}
    void bringToTop(cad::WindowHandle) override {}
    void pressEscape() override {}
    void sleep(int ms) override
    {
        sleeps.push_back(ms);
        if (sleeps.size() >= 3)
            throw std::runtime_error("still retrying a rejected call");
    }
    void drawPolyline(cad::WindowHandle, int, bool, std::uint32_t, std::span<const cad::PixelPoint>) override {}
};

// With every call rejected, the Invoke must fail as a cad::Error after exactly one rejection and
// no client sleeps. A second rejection or a sleep would show a client-side retry.
TEST_F(CadLinkConformanceShapes, RejectingCadFailsTheCallInTheCaller)
{
    if (!target().canBeBusy())
        GTEST_SKIP() << "no message filter of its own";
    std::u16string h = target().addText(u"x", {0, 0, 0}, u"0");
    Object text = entity(h);
    text.get(u"TextString");  // names resolved: the rejected call is the Invoke
    NoRetryLoop win;
    cad::setWindowApi(&win);
    target().busy(1, -1);  // SERVERCALL_REJECTED, for good
    try {
        text.get(u"TextString");
        ADD_FAILURE() << "a rejected call succeeded";
    } catch (const cad::Error &e) {
        EXPECT_FALSE(e.text().empty());
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
    }
    cad::setWindowApi(nullptr);
    const int rejected = target().rejections();
    // busy(0, 0) makes the server accept calls again.
    target().busy(0, 0);
    EXPECT_TRUE(win.sleeps.empty());
    EXPECT_EQ(rejected, 1);
    // A write fails alike and changes nothing; the object works again
    // once the CAD accepts calls.
    target().busy(1, -1);
    // A rejected write must fail and leave the text unchanged. After busy(0, 0), the same object
    // reads again.
    EXPECT_THROW(text.put(u"TextString", Variant(u"y")), cad::Error);
    target().busy(0, 0);
    EXPECT_EQ(target().textOf(h), u"x");
    EXPECT_EQ(text.get(u"TextString"), Variant(u"x"));
}

// Three RETRYLATER answers, then acceptance. The call must succeed with no sleeps from the client,
// so any waiting stays inside the COM call.
TEST_F(CadLinkConformanceShapes, BusyCadCompletesTheCallOnceItAccepts)
{
    if (!target().canBeBusy())
        GTEST_SKIP() << "no message filter of its own";
    std::u16string h = target().addText(u"ready", {0, 0, 0}, u"0");
    Object text = entity(h);
    text.get(u"TextString");
    NoRetryLoop win;
    cad::setWindowApi(&win);
    target().busy(2, 3);  // SERVERCALL_RETRYLATER three times, then accepted
    Variant value;
    EXPECT_NO_THROW(value = text.get(u"TextString"));
    cad::setWindowApi(nullptr);
    EXPECT_EQ(value, Variant(u"ready"));
    EXPECT_GE(target().rejections(), 1);
    EXPECT_TRUE(win.sleeps.empty());
    target().busy(0, 0);
}

}  // namespace
