/*
 * Turns drawing entities into plain geometry in drawing units for picking and box selection. A
 * line, or the path of a circle, arc or polyline, becomes segments. A text becomes a four-corner
 * outline sized from the metrics of one shared font. A block reference becomes its definition's
 * segments mapped through insertTransform, plus the outlines of its non-empty attributes.
 * EntityShape keeps segments and outlines in two lists, and bounds, isNear, isInside and touches
 * each test both; text sizes rest on ratios(), measured once from textFont() at kReferencePixels.
 */
#include "cadhost/gui/entityshape.h"

#include "cadhost/drawing.h"

#include "ui/qstr.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cadhost {

namespace {

// Pixel size the font is set and measured at; ratios and scales divide it out again, so box sizes
// in drawing units do not depend on it.
constexpr double kReferencePixels = 100;

struct FontRatios {
    double cap = 0.7;  // cap height per pixel size
    double descent = 0.2;
};

// Cap height and descent as fractions of the pixel size, measured on first use and cached. A font
// that reports no cap height keeps the 0.7 default; a cap height of 70 pixels gives 70 / 100 =
// 0.7.
const FontRatios &ratios()
{
    static const FontRatios r = [] {
        QFontMetricsF fm(textFont());
        FontRatios out;
        if (fm.capHeight() > 0)
            out.cap = fm.capHeight() / kReferencePixels;
        out.descent = fm.descent() / kReferencePixels;
        return out;
    }();
    return r;
}

// A segment touches when an end lies in the rectangle or it meets one of the four edges within
// both segments; one passing through with both ends outside crosses two edges.
bool segmentTouches(const QLineF &l, const QRectF &r)
{
    if (r.contains(l.p1()) || r.contains(l.p2()))
        return true;
    const QLineF edges[] = {{r.topLeft(), r.topRight()},
                            {r.topRight(), r.bottomRight()},
                            {r.bottomRight(), r.bottomLeft()},
                            {r.bottomLeft(), r.topLeft()}};
    for (const QLineF &e : edges)
        if (l.intersects(e, nullptr) == QLineF::BoundedIntersection)
            return true;
    return false;
}

// Projects p onto the segment and clamps the parameter to 0..1, so points past an end measure to
// that end; a zero-length segment gives t = 0, the distance to p1. For (0,0)-(10,0) and p =
// (15,3): t = 1.5 clamps to 1, q = (10,0), distance about 5.83.
double distanceToSegment(const QPointF &p, const QLineF &l)
{
    const QPointF d = l.p2() - l.p1();
    const double len2 = QPointF::dotProduct(d, d);
    double t = len2 > 0 ? QPointF::dotProduct(p - l.p1(), d) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = l.p1() + t * d;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

}  // namespace

const QFont &textFont()
{
    // Built once; the style hint lets the font system fall back to a sans-serif face when the
    // named family is absent.
    static const QFont font = [] {
        QFont f(QStringLiteral("VL Gothic"));
        f.setStyleHint(QFont::SansSerif);
        f.setPixelSize(int(kReferencePixels));
        return f;
    }();
    return font;
}

// Qt applies these to a point last to first: local coordinates are sheared by tan(oblique), so x
// grows by tan times y, then rotated, then moved to the origin.
QTransform TextBox::toDrawing() const
{
    QTransform t;
    t.translate(origin.x(), origin.y());
    t.rotateRadians(rotation);
    t.shear(std::tan(oblique), 0);
    return t;
}

QPolygonF TextBox::outline() const
{
    const double w = std::max(width, height * 0.2);  // an empty string still has a spot
    // The local box runs from the descender line to cap height and is mapped corner by corner, so
    // rotation and slant carry over to the outline.
    return toDrawing().map(QPolygonF(QRectF(0, -descent, w, height + descent)));
}

// Scale is drawing units per font pixel: text height 2.5 with cap ratio 0.7 gives 2.5 / 70, about
// 0.0357, so a 700-pixel advance at width factor 1 is 25 units wide and a 0.2 descent ratio gives
// 20 times 0.0357, about 0.71 units. A width factor of 0 or less counts as 1.
TextBox textBox(const Entity &e)
{
    const FontRatios &r = ratios();
    TextBox box;
    box.height = e.height;
    box.rotation = e.rotation;
    const double scale = e.height / (r.cap * kReferencePixels);
    box.fontScale = scale;
    box.widthFactor = e.widthFactor > 0 ? e.widthFactor : 1;
    // Beyond what any CAD accepts (±85°) the slant would be a line.
    box.oblique = std::clamp(e.oblique, -85 * std::numbers::pi / 180, 85 * std::numbers::pi / 180);
    box.width = QFontMetricsF(textFont()).horizontalAdvance(toQ(e.text)) * scale * box.widthFactor;
    box.descent = r.descent * kReferencePixels * scale;

    // Offset from the placing point to the baseline's left end, in unrotated text coordinates.
    // Centre alignments move left by half the width and right ones by the full width; middle ones
    // move down by half the cap height, top ones by all of it, and bottom ones up by the descent
    // so the descender line sits on the point. AlignCenter keeps dy 0 and stays on its baseline.
    double dx = 0, dy = 0;
    switch (e.alignment) {
    case AlignCenter:
    case AlignMiddle:
    case AlignTopCenter:
    case AlignMiddleCenter:
    case AlignBottomCenter: dx = -box.width / 2; break;
    case AlignRight:
    case AlignTopRight:
    case AlignMiddleRight:
    case AlignBottomRight: dx = -box.width; break;
    default: break;
    }
    switch (e.alignment) {
    case AlignMiddle:
    case AlignMiddleLeft:
    case AlignMiddleCenter:
    case AlignMiddleRight: dy = -box.height / 2; break;
    case AlignTopLeft:
    case AlignTopCenter:
    case AlignTopRight: dy = -box.height; break;
    case AlignBottomLeft:
    case AlignBottomCenter:
    case AlignBottomRight: dy = box.descent; break;
    default: break;
    }
    // Left-aligned, aligned and fit texts stand on their insertion point.
    const bool byInsertion = e.alignment == AlignLeft || e.alignment == AlignAligned || e.alignment == AlignFit;
    const cad::Point &p = byInsertion ? e.insertionPoint : e.alignmentPoint;
    // The offset turns with the text but is not sheared. At 90 degrees, AlignRight with width 10
    // maps (-10, 0) to (0, -10).
    QTransform rot;
    rot.rotateRadians(e.rotation);
    box.origin = QPointF(p.x, p.y) + rot.map(QPointF(dx, dy));
    return box;
}

// Applied to a point last to first: one uniform scale for both axes, then rotation, then the move
// to the insertion point.
QTransform insertTransform(const Entity &insert)
{
    QTransform t;
    t.translate(insert.insertionPoint.x, insert.insertionPoint.y);
    t.rotateRadians(insert.rotation);
    t.scale(insert.scale, insert.scale);
    return t;
}

// Circles, arcs and polylines use their path vertices in consecutive pairs, so a path of fewer
// than two points adds nothing.
EntityShape::EntityShape(const Drawing &d, const Entity &e)
{
    switch (e.kind) {
    case EntityKind::Line:
        m_lines.emplace_back(e.insertionPoint.x, e.insertionPoint.y, e.endPoint.x, e.endPoint.y);
        break;
    case EntityKind::Circle:
    case EntityKind::Arc:
    case EntityKind::Polyline:
        for (std::size_t i = 1; i < e.path.size(); ++i)
            m_lines.emplace_back(e.path[i - 1].x, e.path[i - 1].y, e.path[i].x, e.path[i].y);
        break;
    case EntityKind::Text:
    case EntityKind::Attribute:
    case EntityKind::AttributeDefinition: m_boxes.push_back(textBox(e).outline()); break;
    case EntityKind::Insert: {
        const QTransform t = insertTransform(e);
        if (const Block *b = d.block(e.blockName)) {
            // Definition parts other than lines add segments from their paths only, so a part with
            // no path adds nothing. A missing block leaves only the attributes.
            for (EntityId id : d.entitiesOf(b->id)) {
                const Entity *part = d.entity(id);
                if (part && part->kind == EntityKind::Line)
                    m_lines.push_back(t.map(
                        QLineF(part->insertionPoint.x, part->insertionPoint.y, part->endPoint.x, part->endPoint.y)));
                else if (part)
                    for (std::size_t i = 1; i < part->path.size(); ++i)
                        m_lines.push_back(
                            t.map(QLineF(part->path[i - 1].x, part->path[i - 1].y, part->path[i].x, part->path[i].y)));
            }
        }
        for (EntityId id : e.attributes)
            if (const Entity *a = d.entity(id); a && !a->text.empty())
                m_boxes.push_back(textBox(*a).outline());
        if (isEmpty())  // a reference to an empty block is still somewhere
            m_lines.emplace_back(QPointF(e.insertionPoint.x, e.insertionPoint.y),
                                 QPointF(e.insertionPoint.x, e.insertionPoint.y));
        break;
    }
    }
}

QRectF EntityShape::bounds() const
{
    // The first part replaces the null rectangle instead of being united with it; an empty shape
    // returns a null QRectF.
    QRectF r;
    bool first = true;
    auto unite = [&](const QRectF &b) {
        r = first ? b : r.united(b);
        first = false;
    };
    // Segments may run right to left or downward; normalized keeps the rectangle's width and
    // height non-negative.
    for (const QLineF &l : m_lines)
        unite(QRectF(l.p1(), l.p2()).normalized());
    for (const QPolygonF &b : m_boxes)
        unite(b.boundingRect());
    return r;
}

bool EntityShape::isNear(const QPointF &p, double tolerance) const
{
    for (const QLineF &l : m_lines)
        if (distanceToSegment(p, l) <= tolerance)
            return true;
    // Outlines count only when p lies inside them; the tolerance applies to segments alone.
    for (const QPolygonF &b : m_boxes)
        if (b.containsPoint(p, Qt::OddEvenFill))
            return true;
    return false;
}

bool EntityShape::isInside(const QRectF &r) const
{
    // An empty shape is never inside any window.
    if (isEmpty())
        return false;
    for (const QLineF &l : m_lines)
        if (!r.contains(l.p1()) || !r.contains(l.p2()))
            return false;
    // Only corners are tested: a segment or a convex outline whose corners all lie in an
    // axis-aligned rectangle lies wholly in it.
    for (const QPolygonF &b : m_boxes)
        for (const QPointF &p : b)
            if (!r.contains(p))
                return false;
    return true;
}

bool EntityShape::touches(const QRectF &r) const
{
    for (const QLineF &l : m_lines)
        if (segmentTouches(l, r))
            return true;
    // The rectangle as a polygon, so outlines can use polygon intersection, which also counts one
    // polygon containing the other.
    const QPolygonF rect(r);
    for (const QPolygonF &b : m_boxes)
        if (b.intersects(rect))
            return true;
    return false;
}

}  // namespace cadhost
