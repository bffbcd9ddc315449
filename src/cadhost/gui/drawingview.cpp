/*
 * Draws a Drawing's model space in a Qt widget and turns mouse and key input into view changes and
 * entity picks. One transform, built from the drawing's View (centre and height in drawing units),
 * maps drawing coordinates with y up to pixels with y down. Pan and zoom write a new centre or
 * height back to the Drawing instead of keeping their own. A pick starts in beginSelect or
 * beginSubEntity, collects ids from clicks and rectangles, and finishes in endPick, which emits
 * pickEnded.
 */
#include "cadhost/gui/drawingview.h"

#include "cadhost/drawing.h"
#include "cadhost/gui/entityshape.h"

#include "ui/qstr.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QSet>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace cadhost {

namespace {

constexpr int kPickTolerance = 5;  // pixels
// Compared with the Manhattan length, so 3 pixels right and 2 down (length 5) already counts as a
// drag.
constexpr int kDragThreshold = 4;  // pixels before a press becomes a rectangle
const QColor kBackground(0x21, 0x25, 0x2b);
const QColor kHighlight(0x5a, 0xb4, 0xff);

// The first AutoCAD colour indices; 7 is white on the dark background.
QColor aciColour(int aci)
{
    switch (aci) {
    case 1: return QColor(255, 0, 0);
    case 2: return QColor(255, 255, 0);
    case 3: return QColor(0, 255, 0);
    case 4: return QColor(0, 255, 255);
    case 5: return QColor(80, 120, 255);  // pure blue is unreadable on dark grey
    case 6: return QColor(255, 0, 255);
    case 8: return QColor(128, 128, 128);
    case 9: return QColor(192, 192, 192);
    default: return QColor(235, 235, 235);
    }
}

QColor dimmed(const QColor &c)
{
    // Each channel is one part colour and two parts background: near-white 235 against background
    // red 33 gives (235 + 66) / 3 = 100.
    return QColor((c.red() + kBackground.red() * 2) / 3, (c.green() + kBackground.green() * 2) / 3,
                  (c.blue() + kBackground.blue() * 2) / 3);
}

}  // namespace

DrawingView::DrawingView(Drawing &drawing, QWidget *parent) : QWidget(parent), m_drawing(drawing)
{
    // With tracking on, move events arrive with no button held, so cursorMoved reports the
    // position continuously; strong focus lets Escape and Enter reach keyPressEvent.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setMinimumSize(200, 150);
}

double DrawingView::pixelsPerUnit() const
{
    // max(1, ...) keeps a zero-height widget from giving a zero scale; 600 pixels over a view
    // height of 100 gives 6.
    return std::max(1, height()) / m_drawing.view().height;
}

QTransform DrawingView::toScreen() const
{
    // x maps to k·x + dx and y to −k·y + dy; for an 800×600 widget with k 6 and centre (10, 20),
    // dx is 340 and dy 420, so the centre lands on pixel (400, 300).
    const double k = pixelsPerUnit();
    const cad::Point &c = m_drawing.view().centre;
    // The centre pixel is (width div 2, height div 2), where the
    // ZoomToPoint marker puts its tip.
    return QTransform(k, 0, 0, -k, width() / 2 - c.x * k, height() / 2 + c.y * k);
}

QPointF DrawingView::toDrawing(const QPointF &pixel) const
{
    return toScreen().inverted().map(pixel);
}

QPoint DrawingView::toPixel(const QPointF &drawingPoint) const
{
    return toScreen().map(drawingPoint).toPoint();
}

void DrawingView::zoomExtents()
{
    QRectF r;
    bool any = false;
    for (EntityId id : m_drawing.modelSpace()) {
        if (const Entity *e = m_drawing.entity(id)) {
            const QRectF b = EntityShape(m_drawing, *e).bounds();
            r = any ? r.united(b) : b;
            any = true;
        }
    }
    if (!any)
        return;
    const double aspect = double(std::max(1, width())) / std::max(1, height());
    // The height must fit both the box's height and its width at the widget's aspect, plus 5%;
    // 1e-3 stops a single point giving zero. A 200×50 box in 800×600 needs 200 / 1.333 = 150, so
    // 157.5.
    const double h = std::max({r.height(), r.width() / aspect, 1e-3}) * 1.05;
    m_drawing.setViewCentre({r.center().x(), r.center().y(), 0}, h);
}

void DrawingView::zoomAt(const QPointF &pixel, double factor)
{
    // The negated test also rejects a NaN factor.
    if (!(factor > 0))
        return;
    const QPointF before = toDrawing(pixel);
    // Factor 1.2 on height 100 gives 83.3; the clamp keeps many wheel steps from reaching zero or
    // an unbounded height.
    const double h = std::clamp(m_drawing.view().height / factor, 1e-4, 1e8);
    const double k = std::max(1, height()) / h;
    // Keep `before` under the cursor: solve the centre from the new scale.
    const double cx = before.x() - (pixel.x() - width() / 2) / k;
    const double cy = before.y() + (pixel.y() - height() / 2) / k;
    m_drawing.setViewCentre({cx, cy, 0}, h);
}

EntityId DrawingView::entityAt(const QPointF &pixel, const SelectionFilter *filter) const
{
    const QPointF p = toDrawing(pixel);
    const double tol = kPickTolerance / pixelsPerUnit();
    const auto &ms = m_drawing.modelSpace();
    for (auto it = ms.rbegin(); it != ms.rend(); ++it) {  // the last drawn lies on top
        const Entity *e = m_drawing.entity(*it);
        if (!e || (filter && !filter->matches(*e)))
            continue;
        if (EntityShape(m_drawing, *e).isNear(p, tol))
            return e->id;
    }
    // 0 means nothing within the tolerance passed the filter; a null filter accepts every entity.
    return 0;
}

EntityId DrawingView::subEntityAt(const QPointF &pixel) const
{
    const EntityId id = entityAt(pixel, nullptr);
    const Entity *e = m_drawing.entity(id);
    if (!e || e->kind != EntityKind::Insert)
        return id;
    const QPointF p = toDrawing(pixel);
    // An attribute is chosen only when the point lies inside its text box outline; empty
    // attributes are skipped and the first match in the reference's order wins, otherwise the
    // reference itself is returned.
    for (EntityId a : e->attributes)
        if (const Entity *att = m_drawing.entity(a); att && !att->text.empty())
            if (textBox(*att).outline().containsPoint(p, Qt::OddEvenFill))
                return a;
    return id;
}

// --- Picks -------------------------------------------------------------------------------

void DrawingView::beginSelect(const SelectionFilter &filter)
{
    // Ids from the previous pick are dropped, so an accepted selection must be read before the
    // next pick begins.
    m_mode = PickMode::Select;
    m_filter = filter;
    m_picked.clear();
    m_subPick.reset();
    m_leftDown = m_dragging = false;
    setFocus(Qt::OtherFocusReason);
    update();
}

void DrawingView::beginSubEntity()
{
    m_mode = PickMode::SubEntity;
    m_picked.clear();
    m_subPick.reset();
    m_leftDown = m_dragging = false;
    setFocus(Qt::OtherFocusReason);
    update();
}

void DrawingView::cancelPick()
{
    if (m_mode != PickMode::None)
        endPick(false);
}

void DrawingView::endPick(bool accepted)
{
    m_mode = PickMode::None;
    m_leftDown = m_dragging = false;
    // An accepted pick keeps m_picked and m_subPick for whoever receives pickEnded; a cancelled
    // one leaves nothing.
    if (!accepted) {
        m_picked.clear();
        m_subPick.reset();
    }
    update();
    emit pickEnded(accepted);
}

void DrawingView::addOrRemove(const std::vector<EntityId> &ids, bool remove)
{
    // Ids stay unique and in first-picked order; the linear search costs n·m for n rectangle hits
    // against m picked ids.
    for (EntityId id : ids) {
        auto it = std::find(m_picked.begin(), m_picked.end(), id);
        if (remove && it != m_picked.end())
            m_picked.erase(it);
        else if (!remove && it == m_picked.end())
            m_picked.push_back(id);
    }
    update();
    emit selectionChanged(int(m_picked.size()));
}

void DrawingView::applyClick(const QPointF &pixel, bool remove)
{
    if (m_mode == PickMode::SubEntity) {
        const EntityId id = subEntityAt(pixel);
        if (id == 0)
            return;  // nothing there: the CAD keeps asking
        const QPointF p = toDrawing(pixel);
        // The id found there is stored with the press point in drawing units, z 0.
        m_subPick = SubEntityPick{id, {p.x(), p.y(), 0}};
        endPick(true);
        return;
    }
    // Shift removes instead of adding; the same filter limits what clicks and rectangles can pick.
    if (EntityId id = entityAt(pixel, &m_filter))
        addOrRemove({id}, remove);
}

void DrawingView::applyRectangle(const QPointF &from, const QPointF &to, bool remove)
{
    // Left to right: window (wholly inside); right to left: crossing.
    const bool window = to.x() >= from.x();
    const QRectF r = QRectF(toDrawing(from), toDrawing(to)).normalized();
    std::vector<EntityId> ids;
    for (EntityId id : m_drawing.modelSpace()) {
        const Entity *e = m_drawing.entity(id);
        if (!e || !m_filter.matches(*e))
            continue;
        const EntityShape shape(m_drawing, *e);
        if (window ? shape.isInside(r) : shape.touches(r))
            ids.push_back(id);
    }
    addOrRemove(ids, remove);
}

// --- Marker ------------------------------------------------------------------------------

void DrawingView::setMarker(Marker marker)
{
    m_marker = std::move(marker);
    update();
}

void DrawingView::clearMarker()
{
    if (m_marker) {
        m_marker.reset();
        update();
    }
}

// --- Painting ------------------------------------------------------------------------------

void DrawingView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    p.setRenderHint(QPainter::Antialiasing);
    const QTransform screen = toScreen();

    auto colourOf = [&](const Entity &e) {
        // An unknown layer draws in colour 7; a locked layer draws dimmed unless the entity is
        // picked.
        const Layer *l = m_drawing.layer(e.layer);
        const QColor c = aciColour(l ? l->colour : 7);
        return l && l->locked ? dimmed(c) : c;
    };
    auto drawText = [&](const Entity &e, const QColor &c) {
        if (e.text.empty())
            return;
        const TextBox box = textBox(e);
        // Under 1.5 pixels of height the glyphs would be noise, so a stroke runs along the box at
        // half height; a width-0 pen is one pixel at any zoom.
        if (box.height * pixelsPerUnit() < 1.5) {  // too small to read: a stroke where it stands
            p.setTransform(screen);
            p.setPen(QPen(c, 0));
            p.drawLine(box.toDrawing().map(QLineF(0, box.height / 2, box.width, box.height / 2)));
            p.resetTransform();
            return;
        }
        QTransform t;
        t.scale(box.fontScale * box.widthFactor, -box.fontScale);  // font pixels, y down, to text units, y up
        // Qt applies t first, then the text box placement, then the screen transform.
        p.setTransform(t * box.toDrawing() * screen);
        p.setFont(textFont());
        p.setPen(c);
        p.drawText(QPointF(0, 0), toQ(e.text));
        p.resetTransform();
    };
    auto drawLines = [&](const std::vector<QLineF> &lines, const QPen &pen) {
        p.setPen(pen);
        for (const QLineF &l : lines)
            p.drawLine(screen.map(l));
    };

    // A picked text keeps its glyphs, in the highlight colour, inside a
    // thin dashed frame kept clear of them: it stays readable.
    auto frameText = [&](const Entity &e) {
        if (e.text.empty())
            return;
        const TextBox box = textBox(e);
        const double m = 2 / pixelsPerUnit();
        // Giving the frame at least a fifth of the height in width keeps it visible for a box with
        // no width; it reaches below the baseline by the descent.
        const double w = std::max(box.width, box.height * 0.2);
        const QRectF r = QRectF(0, -box.descent, w, box.height + box.descent).adjusted(-m, -m, m, m);
        p.setPen(QPen(kHighlight, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(screen.map(box.toDrawing().map(QPolygonF(r))));
    };
    const QSet<EntityId> picked(m_picked.begin(), m_picked.end());
    for (EntityId id : m_drawing.modelSpace()) {
        const Entity *e = m_drawing.entity(id);
        if (!e)
            continue;
        const bool isPicked = picked.contains(id);
        const QColor c = isPicked ? kHighlight : colourOf(*e);
        // Texts and attribute definitions draw as text; a block reference's attributes draw after
        // its outline and take its highlight when it is picked.
        if (e->kind == EntityKind::Text || e->kind == EntityKind::AttributeDefinition) {
            drawText(*e, c);
            if (isPicked)
                frameText(*e);
        } else if (e->kind == EntityKind::Line) {
            drawLines({QLineF(e->insertionPoint.x, e->insertionPoint.y, e->endPoint.x, e->endPoint.y)},
                      isPicked ? QPen(kHighlight, 2, Qt::DashLine) : QPen(c, 1));
        } else if (!e->path.empty() || e->kind == EntityKind::Insert) {
            // An entity of another kind without a path draws nothing.
            drawLines(EntityShape(m_drawing, *e).lines(), isPicked ? QPen(kHighlight, 2, Qt::DashLine) : QPen(c, 1));
            for (EntityId a : e->attributes) {
                if (const Entity *att = m_drawing.entity(a)) {
                    drawText(*att, isPicked ? kHighlight : colourOf(*att));
                    if (isPicked)
                        frameText(*att);
                }
            }
        }
    }

    // The rubber band is in widget pixels: blue and solid for a window, green and dashed for a
    // crossing.
    if (m_mode == PickMode::Select && m_dragging) {
        const QRectF r = QRectF(m_pressPos, m_currentPos).normalized();
        const bool window = m_currentPos.x() >= m_pressPos.x();
        p.setPen(QPen(window ? QColor(90, 140, 255) : QColor(90, 220, 120), 1, window ? Qt::SolidLine : Qt::DashLine));
        p.setBrush(window ? QColor(90, 140, 255, 40) : QColor(90, 220, 120, 40));
        p.drawRect(r);
    }

    // A marker with fewer than two points draws nothing.
    if (m_marker && m_marker->points.size() >= 2) {
        // Antialiasing is off so the polyline's pixels are plain pen colour when XOR combines them
        // with what lies beneath.
        p.setRenderHint(QPainter::Antialiasing, false);
        const std::uint32_t rgb = m_marker->rgb;
        // The platform colour is 0x00BBGGRR, as a Windows COLORREF.
        p.setPen(QPen(QColor(int(rgb & 0xff), int((rgb >> 8) & 0xff), int((rgb >> 16) & 0xff)),
                      std::max(1, m_marker->penWidth), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        if (m_marker->xorMode)
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        QPolygon poly;
        for (const cad::PixelPoint &pt : m_marker->points)
            poly << QPoint(pt.x, pt.y);
        p.drawPolyline(poly);
    }
}

// --- Input ---------------------------------------------------------------------------------

void DrawingView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_drawing.setScreenSize(width(), height());
}

void DrawingView::mousePressEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    // Panning works with or without a pick; the left and right buttons act only during one.
    if (event->button() == Qt::MiddleButton) {
        m_panning = true;
        m_panLast = pos;
        setCursor(Qt::ClosedHandCursor);
    } else if (event->button() == Qt::LeftButton && m_mode != PickMode::None) {
        m_leftDown = true;
        m_dragging = false;
        m_pressPos = m_currentPos = pos;
        // Kept so Shift held at either press or release turns the pick into a removal.
        m_pressModifiers = event->modifiers();
    } else if (event->button() == Qt::RightButton && m_mode != PickMode::None) {
        // Right click is Enter: it ends a selection; for a single pick it
        // means nothing was picked.
        endPick(m_mode == PickMode::Select);
    }
}

void DrawingView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    emit cursorMoved(toDrawing(pos));
    if (m_panning) {
        const double k = pixelsPerUnit();
        const QPointF d = pos - m_panLast;
        m_panLast = pos;
        const cad::Point &c = m_drawing.view().centre;
        // The centre moves against the mouse so the drawing follows it, with y reversed because
        // screen y runs down: at 6 pixels per unit, 12 pixels right moves the centre 2 units left.
        m_drawing.setViewCentre({c.x - d.x() / k, c.y + d.y() / k, 0}, m_drawing.view().height);
        return;
    }
    if (m_leftDown && m_mode == PickMode::Select) {
        m_currentPos = pos;
        // Once past the threshold it stays a drag even if the mouse comes back near the press
        // point.
        if ((pos - m_pressPos).manhattanLength() > kDragThreshold)
            m_dragging = true;
        update();
    }
}

void DrawingView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    if (event->button() == Qt::MiddleButton) {
        m_panning = false;
        setCursor(Qt::CrossCursor);
        return;
    }
    if (event->button() != Qt::LeftButton || !m_leftDown)
        return;
    m_leftDown = false;
    const bool remove = (m_pressModifiers | event->modifiers()) & Qt::ShiftModifier;
    // A sub-entity pick never drags; both cases act at the press position, and the second test
    // catches a far release with no move events in between.
    const bool drag
        = m_mode == PickMode::Select && (m_dragging || (pos - m_pressPos).manhattanLength() > kDragThreshold);
    m_dragging = false;
    if (drag)
        applyRectangle(m_pressPos, pos, remove);
    else
        applyClick(m_pressPos, remove);
    update();
}

void DrawingView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends this in place of the second press, so passing it to mousePressEvent lets the next
    // release finish a second click.
    if (event->button() == Qt::MiddleButton)
        zoomExtents();
    else
        mousePressEvent(event);  // a quick second click is a click
}

void DrawingView::wheelEvent(QWheelEvent *event)
{
    const int steps = event->angleDelta().y();
    // A notch is 120 units, so each notch divides the view height by 1.2; two notches forward
    // divide it by 1.44.
    if (steps != 0)
        zoomAt(event->position(), std::pow(1.2, steps / 120.0));
    event->accept();
}

void DrawingView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (m_mode != PickMode::None) {
            endPick(false);
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // As with a right click, these accept a selection but cancel a sub-entity pick.
        if (m_mode != PickMode::None) {
            endPick(m_mode == PickMode::Select);
            return;
        }
        break;
    default: break;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace cadhost
