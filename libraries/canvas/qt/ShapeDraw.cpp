// Drawing shapes in one of five views of their 3-D vertices: views 0 to 3
// plot z down against x, mirrored x, mirrored y and y; view 4 plots the
// x, y plane turned by the heading. The plain path draws with a pen and
// brush without smoothing, the smooth path through CGdiPlusPainter with
// antialiasing (and no outline around filled shapes).
#include <algorithm>
#include <cmath>

#include <QPainter>

#include "libraries/canvas/Shape.h"
#include "libraries/canvas/qt/GdiPlusPainter.h"
#include "libraries/util/PlaneGeometry.h"

namespace
{
// The points keep the order and number of the shape's vertices, so one index serves both; -1 means
// that no vertex is selected.
struct sProjected
{
    std::vector<POINT> points;
    int selected = -1; // index into points
};

// Returns false for a view outside 0 to 4, and the callers then draw nothing. With x = 2, z = 3,
// scale 10, zoom 2, ox = 100 and oz = 50, view 0 gives (140, 110) and view 1 gives (60, 110).
// Views 2 and 3 take oy as their horizontal offset.
bool Project(const CShape& shape, int view, double scale, int ox, int oy, int oz, double heading, double zoom,
             sProjected& out)
{
    if (view < 0 || view > 4)
        return false;
    const auto& vertices = shape.Vertices();
    out.points.reserve(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        double x = vertices[i].x, y = vertices[i].y, z = vertices[i].z;
        // The shape's own scale multiplies the model coordinates, before the turn and the view
        // scale, so the pixel offsets are not scaled.
        if (shape.m_bUseScale)
        {
            x *= shape.m_scale;
            y *= shape.m_scale;
            z *= shape.m_scale;
        }
        double sx = 0, sy = 0;
        switch (view)
        {
        case 0:
            sx = x * scale * zoom + ox;
            sy = z * scale * zoom + oz;
            break;
        case 1:
            sx = -x * scale * zoom + ox;
            sy = z * scale * zoom + oz;
            break;
        case 2:
            sx = oy - y * scale * zoom;
            sy = z * scale * zoom + oz;
            break;
        case 3:
            sx = y * scale * zoom + oy;
            sy = z * scale * zoom + oz;
            break;
        default:
            // x and y are local copies, so the turn leaves the shape's vertices alone. It comes
            // before the offsets and therefore goes about the model's origin.
            RotatePoint(x, y, heading);
            sx = x * scale * zoom + ox;
            sy = y * scale * zoom + oy;
            break;
        }
        // Coordinates far outside any device are clamped before truncation.
        auto trunc = [](double v) { return static_cast<LONG>(std::isfinite(v) ? std::clamp(v, -1e9, 1e9) : 0.0); };
        // Casting a double outside the range of LONG is undefined, hence the limit of 1e9, which
        // fits 32 bits. The cast drops the fraction towards zero, 12.9 to 12 and -12.9 to -12; NaN
        // and infinity become 0.
        out.points.push_back(POINT{trunc(sx), trunc(sy)});
        if (static_cast<int>(i) == shape.m_selectedVertex)
            out.selected = static_cast<int>(i);
    }
    return true;
}

// A COLORREF holds red in its lowest byte: 0x00FF8000 is red 0, green 128, blue 255.
QColor FromColorRef(COLORREF c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
// Exchanges the red and blue bytes and sets full alpha, as a COLORREF carries none: 0x00FF8000
// becomes 0xFF0080FF.
ARGB ToArgb(COLORREF c)
{
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Style 5 draws no line at all, so a filled shape then shows only its fill.
Qt::PenStyle GdiPenStyle(int style)
{
    switch (style)
    {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

// The codes match those of the painter's hatch fills, so a shape has the same pattern on both
// paths.
Qt::BrushStyle GdiHatch(int hatch)
{
    switch (hatch)
    {
    case 0: return Qt::HorPattern;
    case 1: return Qt::VerPattern;
    case 2: return Qt::FDiagPattern;
    case 3: return Qt::BDiagPattern;
    case 4: return Qt::CrossPattern;
    default: return Qt::DiagCrossPattern;
    }
}
} // namespace

void CShape::DrawGdi(QPainter& painter, int view, double scale, int ox, int oy, int oz, double heading,
                     double zoom) const
{
    sProjected p;
    // The vertex count is tested first, so Project runs only for shapes that have at least a line
    // to draw.
    if (m_vertices.size() < 2 || !Project(*this, view, scale, ox, oy, oz, heading, zoom, p))
        return;
    painter.save();
    // The caller's painter may have antialiasing on; the restore at the end gives it back.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(FromColorRef(m_penColour), m_penWidth);
    pen.setStyle(GdiPenStyle(m_penStyle));
    painter.setPen(pen);
    QPolygon poly;
    for (const POINT& pt : p.points)
        poly << QPoint(pt.x, pt.y);
    // A closed shape gets outline and fill in one call, and drawPolygon joins the last point to
    // the first. An open shape ignores the fill settings.
    if (m_bClosed)
    {
        if (!m_bFilled)
            painter.setBrush(Qt::NoBrush);
        else if (m_bHatched)
            painter.setBrush(QBrush(FromColorRef(m_fillColour), GdiHatch(m_hatchStyle)));
        else
            painter.setBrush(FromColorRef(m_fillColour));
        painter.drawPolygon(poly, Qt::OddEvenFill);
    }
    else
        painter.drawPolyline(poly);
    if (m_bShowVertices)
    {
        // Each marker is 6 pixels square about its vertex: x = 100 covers 97 to 102.
        for (const POINT& pt : p.points)
            painter.fillRect(QRect(pt.x - 3, pt.y - 3, 6, 6), FromColorRef(m_penColour));
        // Painted after the others, so the magenta square covers the pen-coloured one at the same
        // vertex.
        if (p.selected >= 0)
        {
            const POINT& pt = p.points[static_cast<size_t>(p.selected)];
            painter.fillRect(QRect(pt.x - 3, pt.y - 3, 6, 6), QColor(255, 0, 255));
        }
    }
    painter.restore();
}

void CShape::DrawGdiPlus(QPainter& painter, int view, double scale, int ox, int oy, int oz, double heading,
                         double zoom) const
{
    sProjected p;
    if (m_vertices.size() < 2 || !Project(*this, view, scale, ox, oy, oz, heading, zoom, p))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // This wrapper borrows the painter: it sets no hints itself, which is why they are set above,
    // and its destructor does not end the painter.
    CGdiPlusPainter g(painter);
    if (m_bClosed && m_bFilled)
    {
        // The points form a single outline without holes. The fills need 3 points, so a filled
        // shape with only two vertices shows nothing but its markers.
        const std::vector<Ring> rings{p.points};
        if (m_bHatched)
            g.FillHatched(rings, ToArgb(m_fillColour), m_hatchStyle, CGdiPlusPainter::FillModeAlternate);
        else
            g.FillPolygons(rings, ToArgb(m_fillColour));
    }
    else
        g.DrawLines(p.points, ToArgb(m_penColour), static_cast<float>(m_penWidth));
    if (m_bShowVertices)
    {
        auto square = [&](const POINT& pt, ARGB colour) {
            g.FillPolygons(
                {Ring{{pt.x - 3, pt.y - 3}, {pt.x + 3, pt.y - 3}, {pt.x + 3, pt.y + 3}, {pt.x - 3, pt.y + 3}}}, colour);
        };
        for (const POINT& pt : p.points)
            square(pt, ToArgb(m_penColour));
        // The same magenta as on the plain path, again drawn last to stay on top.
        if (p.selected >= 0)
            square(p.points[static_cast<size_t>(p.selected)], 0xFFFF00FFu);
    }
    painter.restore();
}

int CShapeList::Draw(QPainter& painter, int view, double scale, int ox, int oy, int oz, double heading, double zoom,
                     bool filterByView, bool useGdiPlus)
{
    if (m_shapes.empty())
        return view;
    for (auto& shape : m_shapes)
    {
        // The flags are worked out again only when the view differs from the last one drawn. Views
        // 0 and 1 plot x and z, so they show shapes of constant y; views 2 and 3 want constant x,
        // view 4 constant z.
        if (filterByView && view != m_lastView)
        {
            if (view == 0 || view == 1)
                shape->m_bVisible = shape->IsConstantY();
            else if (view == 2 || view == 3)
                shape->m_bVisible = shape->IsConstantX();
            else if (view == 4)
                shape->m_bVisible = shape->IsConstantZ();
            else
                shape->m_bVisible = TRUE;
        }
        if (filterByView && !shape->m_bVisible)
            continue;
        // The draw methods read the colours from the shape, so an override is written into it for
        // one call, and the saved pair goes back straight after.
        const COLORREF pen = shape->m_penColour, fill = shape->m_fillColour;
        if (m_bOverrideColours)
            shape->m_penColour = shape->m_fillColour = m_overrideColour;
        if (useGdiPlus)
            shape->DrawGdiPlus(painter, view, scale, ox, oy, oz, heading, zoom);
        else
            shape->DrawGdi(painter, view, scale, ox, oy, oz, heading, zoom);
        shape->m_penColour = pen;
        shape->m_fillColour = fill;
    }
    // Set only after the loop: each shape compares the view with the old value, and an earlier
    // change would leave all but the first untested.
    m_lastView = view;
    return view;
}
