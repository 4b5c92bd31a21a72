/*
 * Draws lines, curves, fills, icons and text through one QPainter, which the object either creates
 * for a device or borrows from the caller. The helpers below turn integer points, colours and
 * style codes into their Qt forms, with a fallback for unknown codes. Methods that change pen,
 * brush, font or transform do so between save and restore, so a borrowed painter comes back as it
 * was. Text placement runs from Font through MeasureText to Anchored, so a text is measured with
 * the same font it is drawn in; the label along a segment ends in the rotated text call.
 */
#include "libraries/canvas/qt/GdiPlusPainter.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "libraries/core/Numeric.h"
#include "libraries/util/PlaneGeometry.h"

namespace
{
// Measured text carries this padding on each side, as the drawing origin
// does; DrawText takes the two back off.
constexpr double kPadding = 2.0;

// An ARGB word has the bit layout of QRgb, so no byte is moved. fromRgba keeps the alpha, which
// the QColor constructor taking a QRgb would drop: 0x80FF0000 stays a half-transparent red.
QColor Colour(ARGB c)
{
    return QColor::fromRgba(c);
}

// Only the joins are round. The ends keep Qt's default square cap and so reach half the pen width
// past the end points.
QPen RoundPen(ARGB colour, float width)
{
    QPen pen(Colour(colour), width);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

QPolygon Polygon(const std::vector<POINT>& points)
{
    QPolygon poly;
    poly.reserve(static_cast<int>(points.size()));
    for (const POINT& p : points)
        poly << QPoint(p.x, p.y);
    return poly;
}

// Qt measures dash lengths in pen widths, so a wider line has longer dashes and gaps. Codes
// outside 1 to 4 give a solid line.
Qt::PenStyle DashStyle(int dash)
{
    switch (dash)
    {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

Qt::BrushStyle HatchStyle(int hatch)
{
    switch (hatch)
    {
    case 0: return Qt::HorPattern;
    case 1: return Qt::VerPattern;
    case 2: return Qt::FDiagPattern; // upper left to lower right
    case 3: return Qt::BDiagPattern;
    case 4: return Qt::CrossPattern;
    default: return Qt::DiagCrossPattern;
    }
}

// The outline less its holes; none when the outline has under 3 points.
QPainterPath RingsPath(const std::vector<Ring>& rings, Qt::FillRule outlineRule)
{
    QPainterPath path;
    // The empty path returned here is what the fill methods test for before they paint.
    if (rings.empty() || rings.front().size() < 3)
        return path;
    path.addPolygon(QPolygonF(Polygon(rings.front())));
    path.closeSubpath();
    // The rule decides which parts of a self-crossing outline count as inside, so it is set before
    // any hole is cut out.
    path.setFillRule(outlineRule);
    for (size_t i = 1; i < rings.size(); ++i)
    {
        if (rings[i].size() < 3)
            continue;
        QPainterPath hole;
        hole.addPolygon(QPolygonF(Polygon(rings[i])));
        hole.closeSubpath();
        hole.setFillRule(Qt::OddEvenFill);
        // Subtracting keeps the overlap of two holes open. Adding all rings to one even-odd path
        // would count three layers there and fill it.
        path = path.subtracted(hole);
    }
    return path;
}

// Brings the code into 0 to 8 so that callers can split it: the remainder by 3 is the column, the
// quotient the row. Code 5 gives column 2 and row 1, the middle of the right side.
int Anchor(int anchor)
{
    return anchor >= 0 && anchor <= 8 ? anchor : 0;
}
} // namespace

// m_owned is declared before m_graphics in the class, and members are built in that order;
// m_graphics takes its pointer from m_owned, so the declarations must not be swapped.
CGdiPlusPainter::CGdiPlusPainter(QPaintDevice& device, int smoothing, int textHint)
    : m_owned(std::make_unique<QPainter>()), m_graphics(m_owned.get())
{
    if (!m_owned->begin(&device))
        m_lastStatus = 2;
    // Both hints are written either way: only the antialias value, 4, turns one on, and any other
    // value turns it off, including the text antialiasing that a new QPainter has on by default.
    m_graphics->setRenderHint(QPainter::Antialiasing, smoothing == SmoothingModeAntiAlias);
    m_graphics->setRenderHint(QPainter::TextAntialiasing, textHint == TextRenderingHintAntiAlias);
}

// m_owned stays null and the status 0. The caller's render hints are left alone, and its painter
// must outlive this object.
CGdiPlusPainter::CGdiPlusPainter(QPainter& painter) : m_graphics(&painter)
{}

// Ends only a painter made here, and only if it started. The device must therefore still exist
// when this object is destroyed.
CGdiPlusPainter::~CGdiPlusPainter()
{
    if (m_owned && m_owned->isActive())
        m_owned->end();
}

void CGdiPlusPainter::DrawPolyline(const std::vector<POINT>& points, ARGB colour, float width)
{
    if (points.size() < 2)
        return;
    m_graphics->save();
    m_graphics->setPen(RoundPen(colour, width));
    m_graphics->drawPolyline(Polygon(points));
    m_graphics->restore();
}

void CGdiPlusPainter::DrawDashedPolyline(const std::vector<POINT>& points, ARGB colour, float width, int dashStyle)
{
    if (points.size() < 2)
        return;
    QPen pen = RoundPen(colour, width);
    pen.setStyle(DashStyle(dashStyle));
    m_graphics->save();
    m_graphics->setPen(pen);
    m_graphics->drawPolyline(Polygon(points));
    m_graphics->restore();
}

void CGdiPlusPainter::DrawCurve(const std::vector<POINT>& points, ARGB colour, float width)
{
    if (points.size() < 2)
        return;
    // Cardinal spline, tension 0.5: the tangent at a point is half the chord
    // between its neighbours (the point itself at the ends).
    const double t = 0.5 / 3.0;
    QPainterPath path(QPointF(points[0].x, points[0].y));
    // Each pass adds the Bezier piece from point i to point i + 1. A Bezier control point lies a
    // third of the tangent away, hence t = 1/6. For x values 0, 60, 120 the first piece has
    // controls at 0 + 60/6 = 10 and 60 - 120/6 = 40.
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        // The neighbour indexes stop at the ends, so an end point stands in for its missing
        // neighbour. With two points all controls lie on the chord and the curve is a straight
        // line.
        const POINT& p0 = points[i == 0 ? 0 : i - 1];
        const POINT& p1 = points[i];
        const POINT& p2 = points[i + 1];
        const POINT& p3 = points[std::min(i + 2, points.size() - 1)];
        path.cubicTo(QPointF(p1.x + t * (p2.x - p0.x), p1.y + t * (p2.y - p0.y)),
                     QPointF(p2.x - t * (p3.x - p1.x), p2.y - t * (p3.y - p1.y)), QPointF(p2.x, p2.y));
    }
    m_graphics->save();
    m_graphics->setPen(RoundPen(colour, width));
    // drawPath also fills with the current brush, and a borrowed painter may carry one; without
    // this line the area under the curve would be painted.
    m_graphics->setBrush(Qt::NoBrush);
    m_graphics->drawPath(path);
    m_graphics->restore();
}

void CGdiPlusPainter::DrawEllipse(POINT at, int width, int height, ARGB colour, float penWidth)
{
    DrawDashedEllipse(at, width, height, colour, penWidth, 0);
}

// The point is the top-left corner of the bounding box, not the centre.
void CGdiPlusPainter::DrawDashedEllipse(POINT at, int width, int height, ARGB colour, float penWidth, int dashStyle)
{
    QPen pen(Colour(colour), penWidth);
    pen.setStyle(DashStyle(dashStyle));
    m_graphics->save();
    m_graphics->setPen(pen);
    m_graphics->setBrush(Qt::NoBrush);
    m_graphics->drawEllipse(QRectF(at.x, at.y, width, height));
    m_graphics->restore();
}

void CGdiPlusPainter::DrawArc(POINT at, int width, int height, float start, float sweep, ARGB colour, float penWidth)
{
    // Qt turns counter-clockwise on the screen for positive angles.
    QPainterPath path;
    const QRectF box(at.x, at.y, width, height);
    // Moves to the start of the arc first; arcTo alone would join the path's initial position to
    // it with a straight line. Start 0 and sweep 90 run from three o'clock down to six o'clock.
    path.arcMoveTo(box, -start);
    path.arcTo(box, -start, -sweep);
    m_graphics->save();
    m_graphics->setPen(QPen(Colour(colour), penWidth));
    m_graphics->setBrush(Qt::NoBrush);
    m_graphics->drawPath(path);
    m_graphics->restore();
}

void CGdiPlusPainter::FillEllipse(POINT at, int width, int height, ARGB colour)
{
    m_graphics->save();
    // Without this the current pen would outline the ellipse and make it larger than its box.
    m_graphics->setPen(Qt::NoPen);
    m_graphics->setBrush(Colour(colour));
    m_graphics->drawEllipse(QRectF(at.x, at.y, width, height));
    m_graphics->restore();
}

// The pixel goes through the painter, so clip, transform and alpha blending apply; under a scaling
// transform it covers more than one device pixel.
void CGdiPlusPainter::SetPixel(POINT at, ARGB colour)
{
    m_graphics->fillRect(QRectF(at.x, at.y, 1, 1), Colour(colour));
}

// Under the even-odd rule a self-crossing outline leaves its doubly wound parts empty, such as the
// middle of a five-pointed star.
void CGdiPlusPainter::FillPolygons(const std::vector<Ring>& rings, ARGB colour)
{
    const QPainterPath path = RingsPath(rings, Qt::OddEvenFill);
    if (!path.isEmpty())
        m_graphics->fillPath(path, Colour(colour));
}

void CGdiPlusPainter::FillHatched(const std::vector<Ring>& rings, ARGB fore, int hatchStyle, int fillMode)
{
    const QPainterPath path = RingsPath(rings, fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    if (path.isEmpty())
        return;
    m_graphics->save();
    // In opaque mode Qt would also paint the gaps between the hatch lines with the background
    // brush.
    m_graphics->setBackgroundMode(Qt::TransparentMode);
    m_graphics->fillPath(path, QBrush(Colour(fore), HatchStyle(hatchStyle)));
    m_graphics->restore();
}

void CGdiPlusPainter::DrawIcon(POINT at, const QImage& icon)
{
    if (!icon.isNull())
        m_graphics->drawImage(QPoint(at.x, at.y), icon);
}

void CGdiPlusPainter::DrawIconKeyed(POINT at, const QImage& icon, ARGB key)
{
    if (icon.isNull())
        return;
    // The loop below needs one unpremultiplied 32-bit word per pixel, which this format
    // guarantees. It works on a copy, so the caller's icon keeps its pixels.
    QImage keyed = icon.convertToFormat(QImage::Format_ARGB32);
    // Alpha is forced to full on both sides of the comparison, so only red, green and blue count:
    // key 0x00FF00FF also clears a pixel of 0x80FF00FF.
    const QRgb match = key | 0xFF000000u;
    for (int y = 0; y < keyed.height(); ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((line[x] | 0xFF000000u) == match)
                line[x] = 0;
    }
    m_graphics->drawImage(QPoint(at.x, at.y), keyed);
}

QFont CGdiPlusPainter::Font(const std::string& family, int style, float em) const
{
    QFont font(QString::fromStdString(family));
    // Qt takes whole pixels, so the size is raised to 8 and then rounded: 5 gives 8, 12.5 gives
    // 13.
    font.setPixelSize(std::max(8, static_cast<int>(std::lround(std::max(em, 8.0f)))));
    // Each style bit is tested on its own, so 3 is bold and italic together.
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setUnderline(style & 4);
    font.setStrikeOut(style & 8);
    return font;
}

// The layout only caps the width, and only when its own width is positive; its position is not
// used. Text with an advance of 40 measures 44, or 30 in a layout 30 wide. The height is that of
// one line, as nothing wraps here.
QSizeF CGdiPlusPainter::MeasureText(const QRectF& layout, const std::string& text, const std::string& family, int style,
                                    float em) const
{
    if (text.empty())
        return {0, 0};
    const QFontMetricsF metrics(Font(family, style, em));
    const QString s = QString::fromStdString(text);
    double width = metrics.horizontalAdvance(s) + 2 * kPadding;
    if (layout.width() > 0)
        width = std::min(width, layout.width());
    return {width, metrics.height()};
}

QPointF CGdiPlusPainter::Anchored(POINT at, const std::string& text, const std::string& family, int style, float em,
                                  int anchor) const
{
    // The zero-width layout switches the cap off, so taking away both paddings leaves the exact
    // advance.
    const double w = MeasureText(QRectF(at.x, at.y, 0, 0), text, family, style, em).width() - 2 * kPadding;
    // Rows shift by the em size, raised to 8 as in Font, not by the line height. For a text 40
    // wide with em 12 at (100, 50), anchor 4 gives the origin (80, 44) and anchor 8 gives (60,
    // 38).
    const double e = std::max(em, 8.0f);
    double x = at.x, y = at.y;
    switch (Anchor(anchor) % 3)
    {
    case 1: x -= w / 2; break;
    case 2: x -= w; break;
    default: break;
    }
    switch (Anchor(anchor) / 3)
    {
    case 1: y -= e / 2; break;
    case 2: y -= e; break;
    default: break;
    }
    return {x, y};
}

void CGdiPlusPainter::DrawText(POINT at, const std::string& text, const std::string& family, int style, float em,
                               ARGB colour, int anchor)
{
    if (text.empty())
        return;
    const QPointF origin = Anchored(at, text, family, style, em, anchor);
    // drawText at a point expects the left end of the baseline, so the font's ascent is added to
    // the top-left origin.
    const QFont font = Font(family, style, em);
    m_graphics->save();
    m_graphics->setFont(font);
    m_graphics->setPen(Colour(colour));
    // The origin is the top-left corner of the text box.
    m_graphics->drawText(origin + QPointF(0, QFontMetricsF(font).ascent()), QString::fromStdString(text));
    m_graphics->restore();
}

void CGdiPlusPainter::DrawOutlinedText(POINT at, const std::string& text, const std::string& family, int style,
                                       float em, ARGB outline, float outlineWidth, ARGB fill, int anchor)
{
    if (text.empty())
        return;
    const QPointF origin = Anchored(at, text, family, style, em, anchor);
    const QFont font = Font(family, style, em);
    QPainterPath path;
    path.addText(origin + QPointF(0, QFontMetricsF(font).ascent()), font, QString::fromStdString(text));
    m_graphics->save();
    // The stroke is centred on the glyph edges, and the fill painted after it covers the inner
    // half: a width of 4 under an opaque fill shows 2 pixels around the letters. The reverse order
    // would thin the letters.
    m_graphics->strokePath(path, RoundPen(outline, outlineWidth));
    m_graphics->fillPath(path, Colour(fill));
    m_graphics->restore();
}

void CGdiPlusPainter::DrawTextInRect(const QRectF& rect, const std::string& text, const std::string& family, int style,
                                     float em, ARGB colour, int anchor)
{
    if (text.empty())
        return;
    const int a = Anchor(anchor);
    // Qt places the wrapped text in the rectangle, so Anchored has no part here. Code 7 has
    // remainder 1 and quotient 2: centred at the bottom.
    Qt::Alignment align = a % 3 == 1 ? Qt::AlignHCenter : a % 3 == 2 ? Qt::AlignRight : Qt::AlignLeft;
    align |= a / 3 == 1 ? Qt::AlignVCenter : a / 3 == 2 ? Qt::AlignBottom : Qt::AlignTop;
    m_graphics->save();
    m_graphics->setFont(Font(family, style, em));
    m_graphics->setPen(Colour(colour));
    m_graphics->drawText(rect, static_cast<int>(align) | Qt::TextWordWrap, QString::fromStdString(text));
    m_graphics->restore();
}

void CGdiPlusPainter::DrawRotatedText(POINT at, float angle, const std::string& text, const std::string& family,
                                      int style, float em, ARGB colour, int anchor)
{
    if (text.empty())
        return;
    // The text turns about the anchor point, clockwise for positive angles.
    const QPointF origin = Anchored(POINT{0, 0}, text, family, style, em, anchor);
    const QFont font = Font(family, style, em);
    m_graphics->save();
    QTransform t;
    // Qt applies the step added last to a point first: the text is shifted by its anchor offset,
    // turned, then moved to the point. That is why the offset was worked out at (0, 0).
    t.translate(at.x, at.y);
    t.rotate(angle);
    t.translate(origin.x(), origin.y());
    // With true the transform is combined with the one in force instead of replacing it, so a
    // borrowed painter's own scaling or shift still holds.
    m_graphics->setWorldTransform(t, true);
    m_graphics->setFont(font);
    m_graphics->setPen(Colour(colour));
    m_graphics->drawText(QPointF(0, QFontMetricsF(font).ascent()), QString::fromStdString(text));
    m_graphics->restore();
}

int CGdiPlusPainter::ChooseLabelAnchor(POINT at, const QRectF& clip, const std::string& text, const std::string& family,
                                       int style, float em, float angle, bool keepUpright) const
{
    bool flipped = false;
    // Text that would read upside down is turned by half a turn: 120 becomes -60, -200 becomes
    // -20. Exactly 90 and -90 stay. The first turn ends between -90 and 90, so the second cannot
    // follow it.
    if (keepUpright)
    {
        if (angle > -270 && angle < -90)
        {
            angle += 180;
            flipped = true;
        }
        if (angle > 90 && angle < 270)
        {
            angle -= 180;
            flipped = true;
        }
    }
    // The clip caps the measured width, so the label tested is never wider than the clip.
    const QSizeF size = MeasureText(clip, text, family, style, em);
    const double m = NormalizeAngle360(angle);
    double c[4][2] = {{0, size.height()}, {0, 0}, {size.width(), 0}, {size.width(), size.height()}};
    for (int i = 1; i < 4; ++i)
        RotatePoint(c[i][0], c[i][1], m);
    int code = 0;
    for (int i = 0; i < 4; ++i)
    {
        const float x = static_cast<float>(at.x + c[i][0]), y = static_cast<float>(at.y + c[i][1]);
        const bool inside = x >= static_cast<float>(clip.x()) && x < static_cast<float>(clip.x() + clip.width()) &&
                            y >= static_cast<float>(clip.y()) && y < static_cast<float>(clip.y() + clip.height());
        // Bit i stands for corner i lying inside the clip, whose right and bottom edges count as
        // outside. Corners 1 and 2 alone give 2 + 4 = 6.
        code += inside ? (1 << i) : 0;
    }
    // A flipped label takes the diagonally opposite anchor, 2 for 6 and 0 for 8, because the half
    // turn exchanged its corners. Codes 0, 5, 10 and 15, with no corner, two opposite ones or all
    // inside, get 0.
    switch (code)
    {
    case 1:
    case 14: return flipped ? 6 : 2;
    case 2:
    case 3:
    case 13: return flipped ? 0 : 8;
    case 4:
    case 7:
    case 9:
    case 12: return flipped ? 8 : 0;
    case 6:
    case 8:
    case 11: return flipped ? 2 : 6;
    default: return 0;
    }
}

void CGdiPlusPainter::DrawLabelAlongSegment(const QRectF& rect, POINT first, POINT second, const std::string& text,
                                            const std::string& family, int style, float em, ARGB colour)
{
    // The edges are 0 and the rectangle's width and height, so the points must be counted from its
    // top-left corner.
    auto onEdge = [&](POINT p) { return p.x == 0 || p.x == rect.width() || p.y == 0 || p.y == rect.height(); };
    // Makes the label start at the end on the border. If both ends or neither lie there, the given
    // order stays.
    if (onEdge(second) && !onEdge(first))
        std::swap(first, second);
    const QSizeF size = MeasureText(rect, text, family, style, em);
    const double w = size.width();
    // Screen y grows downwards, so it is negated to make up positive for the bearing.
    const double b = GetArcBearing(first.x, -first.y, second.x, -second.y, 0.0, true);
    double angle = NormalizeAngle360(b - 90);
    POINT origin = first;
    // A segment running left would turn the text upside down. The text is turned the other way and
    // starts one text width along the segment, so that it ends at the first point: with bearing
    // 270 and width 44 the origin moves 44 pixels left and the angle is level.
    if (b > 180)
    {
        angle = NormalizeAngle360(b + 90);
        double ax = 0, ay = 0;
        GetPointAtBearing(0, 0, w, b, &ax, &ay);
        origin.x = first.x + static_cast<LONG>(ax);
        origin.y = first.y - static_cast<LONG>(ay);
    }
    // Anchor 6 is the bottom-left one, so the text stands on the segment and not across it.
    DrawRotatedText(origin, static_cast<float>(angle), text, family, style, em, colour, 6);
}
