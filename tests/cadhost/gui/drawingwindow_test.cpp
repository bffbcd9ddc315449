// The drawing window driven offscreen with real mouse and key events; the
// picks run inside SelectOnScreen/GetSubEntity's nested event loop, so the
// events are queued with QTimer::singleShot before the call.

#include "cadhost/gui/drawingview.h"
#include "cadhost/gui/drawingwindow.h"
#include "cadhost/gui/entityshape.h"
#include "cadhost/testapi.h"

#include "cad/connection.h"
#include "cad/object.h"
#include "cad/qt/qtwindowapi.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QAbstractButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>
#include <memory>

using namespace cadhost;
using cad::Variant;

namespace {

// Builds the array of int16 filter codes passed to SelectOnScreen. data builds the matching string
// values; each call here passes the two with equal length. Code 0 goes with an entity type, code 1
// with a text pattern and code 2 with a block-name pattern.
Variant filter(std::vector<std::int16_t> codes)
{
    return Variant(cad::Int16Array(codes.begin(), codes.end()));
}

Variant data(std::vector<std::u16string> values)
{
    cad::VariantArray a;
    for (auto &v : values)
        a.push_back(Variant(v));
    return Variant(a);
}

}  // namespace

// Qt Test runs each private slot as a test case. init gives each one a fresh Host and
// DrawingWindow with the same entities, and cleanup tears them down.
class DrawingWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowAndCrossingPickWithFilter();
    void shiftRemovesAndRightClickOrSpaceEnds();
    void escapeCancelsPick();
    void subEntityPicksAttributeInsideBlockAndPlainText();
    void zoomCenterThenMarker();
    void minimiseAndRestoreThroughPlatformLayer();
    void undoAndRedoGroupedChange();
    void closingDuringPickStopsHost();
    void panZoomAndCoordinates();
    void drawingTabsFollowTheActiveDrawing();
    void pickedTextStaysReadable();

private:
    DrawingView *view() const { return m_window->view(); }
    // Maps a drawing point to a pixel in the view at the current view centre and height.
    QPoint px(double x, double y) const { return view()->toPixel({x, y}); }
    // The pixel at the centre of the entity's drawn bounds, used as a click point that lands on
    // the entity.
    QPoint centreOf(EntityId id) const
    {
        return view()
            ->toScreen()
            .map(EntityShape(m_host->drawing(), *m_host->drawing().entity(id)).bounds().center())
            .toPoint();
    }
    // Queues f with a zero-delay timer on the window. The timer fires once events are processed,
    // which happens inside the blocking pick call made right after. In every test here f ends the
    // pick, so that call returns.
    void whenPicking(std::function<void()> f) { QTimer::singleShot(0, m_window.get(), std::move(f)); }
    cad::Object doc() const { return m_host->application().get(u"ActiveDocument").toObject(); }
    // A temporary selection set from the active document, made fresh for each pick.
    cad::Object newSet() const { return cad::GetTempSelectionSet(doc()).toObject(); }
    // Reads the set's Count, then each Item's ObjectId, in the set's order.
    std::vector<EntityId> items(const cad::Object &set) const;
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {});

    std::unique_ptr<Host> m_host;
    std::unique_ptr<DrawingWindow> m_window;
    EntityId m_a = 0, m_b = 0, m_c = 0, m_line = 0, m_insert = 0, m_attribute = 0;
};

void DrawingWindowTest::init()
{
    m_host = std::make_unique<Host>();
    cad::TargetProgID = Host::kProgId;
    Drawing &d = m_host->drawing();
    // Layer T with colour 3. pickedTextStaysReadable treats unpicked glyphs on it as green.
    d.addLayer(u"T", 3);
    m_a = d.addText({.text = u"W-1", .insertionPoint = {20, 100, 0}, .height = 5, .layer = u"T"});
    m_b = d.addText({.text = u"W-2", .insertionPoint = {20, 80, 0}, .height = 5, .layer = u"T"});
    // Right-aligned at (70,80). Its Japanese text is what the "機*" pattern in the filter tests
    // matches.
    m_c = d.addText({.text = u"機器",
                     .insertionPoint = {60, 80, 0},
                     .alignment = AlignRight,
                     .alignmentPoint = cad::Point{70, 80, 0},
                     .height = 5});
    m_line = d.addLine({{10, 60, 0}, {150, 60, 0}});
    // EQ is a 20 by 10 rectangle centred on its base point, with NAME centred 7 units above it.
    // The reference at (100,100) thus has edges at x 90 and 110 and y 95 and 105, with the
    // attribute at (100,107), above the top edge.
    d.addBlock({.name = u"EQ",
                .lines = {{{-10, -5, 0}, {10, -5, 0}},
                          {{10, -5, 0}, {10, 5, 0}},
                          {{10, 5, 0}, {-10, 5, 0}},
                          {{-10, 5, 0}, {-10, -5, 0}}},
                .attributes = {{.tag = u"NAME",
                                .prompt = u"機器名",
                                .point = {0, 7, 0},
                                .height = 4,
                                .alignment = AlignCenter,
                                .alignmentPoint = cad::Point{0, 7, 0}}}});
    m_insert = d.addInsert({.block = u"EQ", .insertionPoint = {100, 100, 0}, .attributes = {{u"NAME", u"MC1"}}});
    m_attribute = d.entity(m_insert)->attributes.at(0);

    m_window = std::make_unique<DrawingWindow>(*m_host);
    m_window->resize(800, 600);
    m_window->show();
    // Waits until the window is exposed so that pixel mapping and grabbed images use its real
    // size.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // All px and centreOf positions in the tests assume this view: centre (80,80), 100 units high.
    d.setViewCentre({80, 80, 0}, 100);
}

void DrawingWindowTest::cleanup()
{
    // Two tests point the window API at local objects that are gone after the test. Clearing it
    // here keeps later tests from reaching them. The window goes before the host it was built
    // from.
    cad::setWindowApi(nullptr);
    m_window.reset();
    m_host.reset();
}

std::vector<EntityId> DrawingWindowTest::items(const cad::Object &set) const
{
    std::vector<EntityId> out;
    const int n = set.get(u"Count").toInt();
    for (int i = 0; i < n; ++i)
        out.push_back(set.get(u"Item", {Variant(i)}).toObject().get(u"ObjectId").toInt64());
    return out;
}

// The two moves between press and release make the view track a rectangle rather than a click.
void DrawingWindowTest::drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods)
{
    QTest::mousePress(view(), Qt::LeftButton, mods, from);
    QTest::mouseMove(view(), (from + to) / 2);
    QTest::mouseMove(view(), to);
    QTest::mouseRelease(view(), Qt::LeftButton, mods, to);
}

void DrawingWindowTest::windowAndCrossingPickWithFilter()
{
    // Window, left to right, TEXT only: the two texts wholly inside; the
    // line and the block reference crossing the box stay out.
    QString prompt;
    whenPicking([&] {
        prompt = m_window->prompt();
        // Left to right from (12,110) to (45,55) is a window. Both texts at x 20 are wholly
        // inside, while the line at y 60 runs out to x 150.
        drag(px(12, 110), px(45, 55));
        QTest::keyClick(view(), Qt::Key_Return);
    });
    cad::Object set = newSet();
    set.call(u"SelectOnScreen", {filter({0}), data({u"TEXT"})});
    QCOMPARE(items(set), (std::vector<EntityId>{m_a, m_b}));
    QCOMPARE(prompt, QStringLiteral("オブジェクトを選択: "));
    // Once the pick ends, the prompt is cleared.
    QVERIFY(m_window->prompt().isEmpty());
    QVERIFY(view()->picked().empty());  // highlight gone

    // The same box dragged right to left is a crossing: now the line is
    // touched too, but the filter admits only LINE.
    whenPicking([&] {
        drag(px(45, 55), px(12, 110));
        QTest::keyClick(view(), Qt::Key_Enter);
    });
    set = newSet();
    set.call(u"SelectOnScreen", {filter({0}), data({u"LINE"})});
    QCOMPARE(items(set), std::vector<EntityId>{m_line});

    // Crossing through the block's left edge only, block-name wildcard.
    whenPicking([&] {
        // Right to left across x 85 to 92 and y 97 to 99 is a crossing. It touches only the
        // rectangle's left edge at x 90, which spans y 95 to 105.
        drag(px(92, 97), px(85, 99));
        QCOMPARE(view()->picked(), std::vector<EntityId>{m_insert});
        QTest::keyClick(view(), Qt::Key_Return);
    });
    set = newSet();
    // Code 2 with "E*" matches the block name EQ.
    set.call(u"SelectOnScreen", {filter({0, 2}), data({u"INSERT", u"E*"})});
    QCOMPARE(items(set), std::vector<EntityId>{m_insert});

    // A click on an entity the filter refuses picks nothing.
    whenPicking([&] {
        // The line is refused by the TEXT filter. m_c passes both code 0 and the "機*" pattern of
        // code 1.
        QTest::mouseClick(view(), Qt::LeftButton, {}, px(80, 60));  // on the line
        QTest::mouseClick(view(), Qt::LeftButton, {}, centreOf(m_c));
        QTest::keyClick(view(), Qt::Key_Return);
    });
    set = newSet();
    set.call(u"SelectOnScreen", {filter({0, 1}), data({u"TEXT", u"機*"})});
    QCOMPARE(items(set), std::vector<EntityId>{m_c});
}

void DrawingWindowTest::shiftRemovesAndRightClickOrSpaceEnds()
{
    whenPicking([&] {
        QTest::mouseClick(view(), Qt::LeftButton, {}, centreOf(m_a));
        QTest::mouseClick(view(), Qt::LeftButton, {}, centreOf(m_b));
        QTest::mouseClick(view(), Qt::LeftButton, {}, centreOf(m_c));
        // A Shift click removes m_a. The others keep the order they were picked in.
        QTest::mouseClick(view(), Qt::LeftButton, Qt::ShiftModifier, centreOf(m_a));
        QCOMPARE(view()->picked(), (std::vector<EntityId>{m_b, m_c}));
        QVERIFY(m_window->prompt().contains(QStringLiteral("2 個")));
        // A right click ends the pick and keeps what is picked.
        QTest::mouseClick(view(), Qt::RightButton, {}, px(0, 0));
    });
    cad::Object set = newSet();
    set.call(u"SelectOnScreen", {filter({0}), data({u"TEXT"})});
    QCOMPARE(items(set), (std::vector<EntityId>{m_b, m_c}));

    // Shift with a rectangle removes what it catches.
    whenPicking([&] {
        drag(px(12, 110), px(80, 75));                    // A, B and C
        drag(px(45, 75), px(12, 95), Qt::ShiftModifier);  // crossing: B
        QTest::keyClick(view(), Qt::Key_Space);
    });
    set = newSet();
    // Without filter arguments, nothing is excluded by type.
    set.call(u"SelectOnScreen");
    QCOMPARE(items(set), (std::vector<EntityId>{m_a, m_c}));
}

void DrawingWindowTest::escapeCancelsPick()
{
    whenPicking([&] {
        QTest::mouseClick(view(), Qt::LeftButton, {}, centreOf(m_a));
        QTest::keyClick(view(), Qt::Key_Escape);
    });
    cad::Object set = newSet();
    try {
        // Escape raises kPickCancelled even though m_a was clicked. The set stays empty, the
        // window leaves pick mode and the host keeps running.
        set.call(u"SelectOnScreen", {filter({0}), data({u"TEXT"})});
        QFAIL("a cancelled pick must raise");
    } catch (const cad::Error &e) {
        QCOMPARE(e.text(), std::u16string(kPickCancelled));
    }
    QCOMPARE(set.get(u"Count").toInt(), 0);
    QVERIFY(!m_window->isPicking());
    QCOMPARE(view()->pickMode(), DrawingView::PickMode::None);
    QVERIFY(m_host->isRunning());
}

void DrawingWindowTest::subEntityPicksAttributeInsideBlockAndPlainText()
{
    cad::Object utility = doc().get(u"Utility").toObject();
    // GetSubEntity fills the first two by-reference arguments with the picked object and the pick
    // point. The fifth, passed by value, is the prompt.
    auto pick = [&](QPoint at) {
        whenPicking([this, at] { QTest::mouseClick(view(), Qt::LeftButton, {}, at); });
        cad::Argument args[5] = {{Variant(), true},
                                 {Variant(), true},
                                 {Variant(), true},
                                 {Variant(), true},
                                 {Variant(u"文字を選択"), false}};
        utility.callRef(u"GetSubEntity", args);
        return std::pair(args[0].value.toObject().get(u"ObjectId").toInt64(), args[1].value);
    };

    QString prompt;
    // Queued ahead of the click, so it reads the prompt while GetSubEntity waits.
    QTimer::singleShot(0, m_window.get(), [&] { prompt = m_window->prompt(); });
    // The centre of the attribute's text box lies above the rectangle's top edge, so the click is
    // on the attribute alone.
    const QPoint onAttribute
        = view()
              ->toScreen()
              .map(textBox(*m_host->drawing().entity(m_attribute)).outline().boundingRect().center())
              .toPoint();
    auto [id, point] = pick(onAttribute);
    QCOMPARE(id, m_attribute);
    QCOMPARE(prompt, QStringLiteral("文字を選択"));
    const cad::Point p = cad::toPoint(point);
    const QPointF expected = view()->toDrawing(onAttribute);
    // The returned point is the drawing coordinate under the clicked pixel, not the entity's
    // insertion point.
    QVERIFY(std::abs(p.x - expected.x()) < 1e-9 && std::abs(p.y - expected.y()) < 1e-9);

    // On the block's outline, away from its attribute: the reference.
    QCOMPARE(pick(px(110, 100)).first, m_insert);
    QCOMPARE(pick(centreOf(m_b)).first, m_b);

    // Empty space is no pick; Escape then cancels.
    whenPicking([&] {
        // A click on empty space picks nothing, and the view stays in SubEntity mode until Escape.
        QTest::mouseClick(view(), Qt::LeftButton, {}, px(130, 20));
        QCOMPARE(view()->pickMode(), DrawingView::PickMode::SubEntity);
        QTest::keyClick(view(), Qt::Key_Escape);
    });
    cad::Argument args[5]
        = {{Variant(), true}, {Variant(), true}, {Variant(), true}, {Variant(), true}, {Variant(u"")}};
    QVERIFY_THROWS_EXCEPTION(cad::Error, utility.callRef(u"GetSubEntity", args));
}

void DrawingWindowTest::zoomCenterThenMarker()
{
    cad::QtWindowApi api;
    // With the Qt window API installed, the drawing's screen size matches the view widget's.
    cad::setWindowApi(&api);
    QCOMPARE(m_host->drawing().view().screenWidth, view()->width());
    QCOMPARE(m_host->drawing().view().screenHeight, view()->height());

    // The view is centred on (100,100) and keeps height 100. As the checks below show, 3 becomes
    // the marker's pen width and 0.05 is what the marker points are built from.
    cad::ZoomToPoint(m_host->application(), Variant(cad::DoubleArray{100, 100, 0}), 3, false, 0.05);
    const View &v = m_host->drawing().view();
    QCOMPARE(v.centre.x, 100.0);
    QCOMPARE(v.centre.y, 100.0);
    QCOMPARE(v.height, 100.0);
    QCOMPARE(doc().call(u"GetVariable", {Variant(u"VIEWSIZE")}).toDouble(), 100.0);
    // The new centre maps to the middle of the widget.
    QCOMPARE(view()->toPixel({100, 100}), QPoint(view()->width() / 2, view()->height() / 2));

    QVERIFY(view()->marker().has_value());
    const auto &m = *view()->marker();
    QCOMPARE(m.points, cad::zoomMarker(view()->width(), view()->height(), 0.05));
    QCOMPARE(m.penWidth, 3);
    QCOMPARE(m.rgb, cad::kMarkerColour);

    // The lines are on the view in RGB(255, 100, 100): the middle of the
    // arrowhead's back edge and of its upper side.
    const QImage image = view()->grab().toImage();
    const cad::PixelPoint a = m.points[1], b = m.points[2];
    QCOMPARE(QColor(image.pixel((a.x + b.x) / 2, (a.y + b.y) / 2)), QColor(255, 100, 100));
    const cad::PixelPoint tip = m.points[0];
    QCOMPARE(QColor(image.pixel((tip.x + a.x) / 2, (tip.y + a.y) / 2)), QColor(255, 100, 100));

    // It stays until the next redraw.
    view()->repaint();
    QVERIFY(view()->marker().has_value());
    doc().call(u"Regen", {Variant(0)});
    QVERIFY(!view()->marker().has_value());
}

void DrawingWindowTest::minimiseAndRestoreThroughPlatformLayer()
{
    cad::QtWindowApi qt;
    RecordingWindowApi recording;  // forwards to Qt, keeps the 500 ms on paper
    recording.forwardTo = &qt;
    cad::setWindowApi(&qt);
    // The application's and the document's HWND are both the Qt handle of this window.
    const cad::WindowHandle h = m_host->application().get(u"HWND").toInt64();
    QCOMPARE(h, cad::QtWindowApi::handleOf(m_window.get()));
    QCOMPARE(doc().get(u"HWND").toInt64(), h);

    qt.minimise(h);
    // Polled, because the window's state can change after minimise returns.
    QTRY_VERIFY(m_window->isMinimized());
    QVERIFY(qt.isMinimised(h));
    qt.restore(h);
    QTRY_VERIFY(!m_window->isMinimized());
    QVERIFY(!qt.isMinimised(h));

    // ActivateCad as a fetch runs it: restore after a pause, then front and Escape.
    cad::setWindowApi(&recording);
    recording.minimise(h);
    QTRY_VERIFY(m_window->isMinimized());
    cad::ActivateCad(m_host->application(), false, true);
    // Not polled: the window is restored by the time ActivateCad returns.
    QVERIFY(!m_window->isMinimized());
    QCOMPARE(recording.sleptMilliseconds, 505);
    QCOMPARE(qt.foreground(), h);
    QCOMPARE(recording.escapes, 1);
}

void DrawingWindowTest::undoAndRedoGroupedChange()
{
    cad::Object d = doc();
    // Nothing to undo at the start, so the action starts disabled.
    QVERIFY(!m_window->findChild<QAction *>(QStringLiteral("undoAction"))->isEnabled());
    {
        // The mark groups both edits, one to a text and one to an attribute inside a block
        // reference, made through HandleToObject.
        cad::UndoMark mark(d);
        d.call(u"HandleToObject", {Variant(m_host->drawing().entity(m_a)->handle)})
            .toObject()
            .put(u"TextString", Variant(u"X-1"));
        d.call(u"HandleToObject", {Variant(m_host->drawing().entity(m_attribute)->handle)})
            .toObject()
            .put(u"TextString", Variant(u"MC9"));
        mark.close();
    }
    auto texts
        = [&] { return std::pair(m_host->drawing().entity(m_a)->text, m_host->drawing().entity(m_attribute)->text); };
    QCOMPARE(texts(), std::pair(std::u16string(u"X-1"), std::u16string(u"MC9")));
    auto *undo = m_window->findChild<QAction *>(QStringLiteral("undoAction"));
    auto *redo = m_window->findChild<QAction *>(QStringLiteral("redoAction"));
    // Polled until the action states catch up with the new step.
    QTRY_VERIFY(undo->isEnabled() && !redo->isEnabled());

    // Makes the window active so that Ctrl+Z and Ctrl+Y reach its shortcuts.
    QApplication::setActiveWindow(m_window.get());
    // One Ctrl+Z reverts both texts, so the mark made a single step.
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(texts(), std::pair(std::u16string(u"W-1"), std::u16string(u"MC1")));
    QVERIFY(!undo->isEnabled() && redo->isEnabled());
    QTest::keyClick(view(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(texts(), std::pair(std::u16string(u"X-1"), std::u16string(u"MC9")));
    undo->trigger();
    QCOMPARE(texts(), std::pair(std::u16string(u"W-1"), std::u16string(u"MC1")));
    redo->trigger();
    QCOMPARE(texts(), std::pair(std::u16string(u"X-1"), std::u16string(u"MC9")));
}

void DrawingWindowTest::closingDuringPickStopsHost()
{
    whenPicking([&] {
        QTest::mouseClick(view(), Qt::LeftButton, {}, centreOf(m_a));
        // Closing the window mid-pick makes SelectOnScreen throw, stops the host and leaves no
        // running CAD.
        m_window->close();
    });
    cad::Object set = newSet();
    QVERIFY_THROWS_EXCEPTION(cad::Error, set.call(u"SelectOnScreen"));
    QVERIFY(!m_window->isPicking());
    QVERIFY(!m_host->isRunning());
    QVERIFY(!cad::IsCadRunning());
}

void DrawingWindowTest::panZoomAndCoordinates()
{
    // The cursor's drawing coordinates in the status bar.
    QTest::mouseMove(view(), px(30, 40));
    auto *coords = m_window->findChild<QLabel *>(QStringLiteral("coordinateLabel"));
    const QPointF under = view()->toDrawing(px(30, 40));
    // The label shows the drawing coordinates under the cursor with two decimals.
    QCOMPARE(coords->text(), QStringLiteral("%1, %2").arg(under.x(), 0, 'f', 2).arg(under.y(), 0, 'f', 2));
    // px rounds to whole pixels, so the point mapped back lies within 0.2 units of (30,40).
    QVERIFY(std::abs(under.x() - 30) < 0.2 && std::abs(under.y() - 40) < 0.2);

    // Wheel zoom keeps the point under the cursor.
    const QPoint at = px(30, 40);
    // A wheel step of 120 upwards zooms in, so the view height drops below 100.
    QWheelEvent wheel(at, view()->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(view(), &wheel);
    QVERIFY(m_host->drawing().view().height < 100);
    const QPointF still = view()->toDrawing(at);
    QVERIFY(std::abs(still.x() - under.x()) < 1e-9 && std::abs(still.y() - under.y()) < 1e-9);

    // Middle drag pans by the dragged distance.
    const cad::Point before = m_host->drawing().view().centre;
    // k is pixels per drawing unit. Dragging 50 px right moves the centre left by 50/k units.
    const double k = view()->height() / m_host->drawing().view().height;
    QTest::mousePress(view(), Qt::MiddleButton, {}, QPoint(100, 100));
    QTest::mouseMove(view(), QPoint(150, 100));
    QTest::mouseRelease(view(), Qt::MiddleButton, {}, QPoint(150, 100));
    QVERIFY(std::abs(m_host->drawing().view().centre.x - (before.x - 50 / k)) < 1e-6);

    // Double middle click: everything in view.
    QTest::mouseDClick(view(), Qt::MiddleButton, {}, QPoint(10, 10));
    for (EntityId id : m_host->drawing().modelSpace()) {
        const QRectF b
            = view()->toScreen().mapRect(EntityShape(m_host->drawing(), *m_host->drawing().entity(id)).bounds());
        QVERIFY(QRectF(view()->rect()).contains(b.topLeft()) && QRectF(view()->rect()).contains(b.bottomRight()));
    }
}

void DrawingWindowTest::pickedTextStaysReadable()
{
    // Inside the picked text's box: glyphs in the highlight colour over
    // the background, not a block of either; at a normal and a far zoom.
    const QColor background(0x21, 0x25, 0x2b);
    // A highlight pixel is clearly blue: blue above 180, more than 60 above red, with green above
    // 100.
    auto isHighlight = [](QColor c) { return c.blue() > 180 && c.blue() > c.red() + 60 && c.green() > 100; };
    for (double viewHeight : {100.0, 350.0}) {
        m_host->drawing().setViewCentre({80, 80, 0}, viewHeight);
        int ground = 0, glyph = 0, other = 0, total = 0;
        whenPicking([&] {
            QTest::mouseClick(view(), Qt::LeftButton, {}, centreOf(m_a));
            QCOMPARE(view()->picked(), std::vector<EntityId>{m_a});
            view()->repaint();
            const QImage image = view()->grab().toImage();
            // The text box is shrunk by 2 px on each side so that its border pixels are not
            // counted.
            const QRect inner = view()
                                    ->toScreen()
                                    .map(textBox(*m_host->drawing().entity(m_a)).outline())
                                    .boundingRect()
                                    .toRect()
                                    .adjusted(2, 2, -2, -2);
            for (int y = inner.top(); y <= inner.bottom(); ++y) {
                for (int x = inner.left(); x <= inner.right(); ++x) {
                    const QColor c(image.pixel(x, y));
                    ++total;
                    if (c == background)
                        ++ground;
                    else if (isHighlight(c))
                        ++glyph;
                    else if (c.green() > c.blue() + 60)
                        ++other;  // the layer's green: not highlighted
                }
            }
            QTest::keyClick(view(), Qt::Key_Return);
        });
        cad::Object set = newSet();
        set.call(u"SelectOnScreen");
        QCOMPARE(items(set), std::vector<EntityId>{m_a});
        // At least 30% of the box must be background, more than one pixel in 30 must be highlight,
        // and none may be the layer's unpicked green.
        QVERIFY2(total > 20, qPrintable(QString::number(total)));
        QVERIFY2(ground * 10 > total * 3, qPrintable(QStringLiteral("%1 of %2").arg(ground).arg(total)));
        QVERIFY2(glyph * 30 > total, qPrintable(QStringLiteral("%1 of %2").arg(glyph).arg(total)));
        QCOMPARE(other, 0);
    }
}

// Creates the application and runs every private slot, with init and cleanup around each.
QTEST_MAIN(DrawingWindowTest)
#include "drawingwindow_test.moc"

void DrawingWindowTest::drawingTabsFollowTheActiveDrawing()
{
    QTabWidget *tabs = m_window->findChild<QTabWidget *>(QStringLiteral("drawingTabs"));
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Drawing1.dwg"));
    DrawingView *first = view();

    // A drawing added through automation gets its tab and is shown.
    cad::Object app = m_host->application();
    // Documents.Add creates Drawing2. It becomes the shown tab with a view of its own, gives the
    // window its title and reports the window's handle as its HWND.
    cad::Object added = app.get(u"Documents").toObject().call(u"Add").toObject();
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(tabs->tabText(1), QStringLiteral("Drawing2.dwg"));
    QVERIFY(m_window->windowTitle().startsWith(QStringLiteral("Drawing2.dwg")));
    QVERIFY(view() != first);
    QCOMPARE(tabs->currentWidget(), view());
    QCOMPARE(added.get(u"HWND").toInt64(), std::int64_t(cad::QtWindowApi::handleOf(m_window.get())));

    // Undo follows the drawing shown.
    Drawing &second = m_host->drawing();
    const EntityId t = second.addText({.text = u"new"});
    {
        cad::UndoMark mark(added);
        added.call(u"HandleToObject", {Variant(second.entity(t)->handle)})
            .toObject()
            .put(u"TextString", Variant(u"changed"));
        mark.close();
    }
    auto *undo = m_window->findChild<QAction *>(QStringLiteral("undoAction"));
    QTRY_VERIFY(undo->isEnabled());
    // The tab text gains "*" once the drawing has an unsaved change.
    QTRY_COMPARE(tabs->tabText(1), QStringLiteral("Drawing2.dwg*"));

    // Clicking the other tab makes its drawing active.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
    QCOMPARE(m_host->activeIndex(), 0);
    QCOMPARE(app.get(u"ActiveDocument").toObject().get(u"Name"), Variant(u"Drawing1.dwg"));
    QCOMPARE(view(), first);
    // Drawing1 has no steps, so undo is disabled again.
    QVERIFY(!undo->isEnabled());

    // No switching while the user picks in the drawing shown.
    bool switchable = true;
    whenPicking([&] {
        switchable = tabs->tabBar()->isEnabled();
        QTest::keyClick(view(), Qt::Key_Escape);
    });
    cad::Object set = newSet();
    QVERIFY_THROWS_EXCEPTION(cad::Error, set.call(u"SelectOnScreen"));
    // The tab bar was disabled while the pick ran and is enabled again after Escape.
    QVERIFY(!switchable);
    QVERIFY(tabs->tabBar()->isEnabled());

    // A tab's close button closes its drawing, asking about its changes
    // first, as for a file; the last one stays open.
    auto *close = tabs->tabBar()->tabButton(1, QTabBar::RightSide);
    QVERIFY(close);
    QString question;
    QTimer answer;
    // Clicking the close button blocks in the message box, so this timer checks every 10 ms for
    // the modal box, records its text and answers Discard.
    connect(&answer, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            answer.stop();
            question = box->text();
            box->button(QMessageBox::Discard)->click();
        }
    });
    answer.start(10);
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY2(question.contains(QStringLiteral("Drawing2.dwg への変更を保存しますか")), qPrintable(question));
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(m_host->documentCount(), 1);
    // Closing the drawing leaves its automation objects unusable, so any call on them throws.
    QVERIFY_THROWS_EXCEPTION(cad::Error, added.get(u"Name"));  // its objects are dead
    QCOMPARE(view(), first);
    // The last drawing cannot be closed: closeDrawing returns false and the count stays 1.
    QVERIFY(!m_window->closeDrawing(0));
    QCOMPARE(m_host->documentCount(), 1);
}
