/*
 * Draws canvas shapes, images and text, given in metres, on a Qt paint device through a QPainter.
 * Vector shapes and text go through a standing transform that takes millimetres to device pixels,
 * while patterns, images and gradient triangles switch to device pixels over m_base and put the
 * standing transform back afterwards. A canvas either owns its painter or borrows the caller's,
 * and binding must come before drawing. Sub-canvases are canvases over their own image, whose
 * pixels other canvases tile or stamp. Text rests on fonts, glyph runs and widths that are worked
 * out on first use and kept until the canvas is retargeted.
 */
#include "libraries/canvas/qt/gdiplus.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <mutex>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

namespace Rux::canvas
{
namespace
{
// Degrees in one radian; canvas angles are radians and Qt's are degrees.
constexpr double degrees = 57.29577951308232;
// One point in metres, 0.0254 / 72. Text of 11 points has an em of about 0.00388 m, or 11.6 pixels
// at 3000 pixels per metre.
constexpr float point_metres = 0.00035277777f;
// Fonts are laid out at this pixel size and scaled: QFont takes whole pixel sizes only.
constexpr int layout_pixels = 1000;
// Text up to this em size in device pixels is drawn from a font near its own size, which Qt draws
// from its glyph cache; beyond it Qt draws outlines whatever the font's size.
constexpr double cached_text_pixels = 64.0;
// Laid-out texts kept per canvas before the store starts again.
constexpr std::size_t kept_texts = 4096;

// Families in place of the sans-serif, serif and monospace faces the corrections were measured
// for; the sans row is the one of the face they replace ("Arial"), the mono row likewise.
constexpr const char* family_names[3] = {"Liberation Sans", "Liberation Serif", "Liberation Mono"};
// Rows follow the order of family_names. The constructor copies them into m_metrics, so each
// canvas works from its own set.
constexpr font_metrics family_rows[3] = {
    {0.84f, -0.35f, -0.17f, -0.14f},
    {0.80f, -0.35f, -0.15f, -0.20f},
    {1.235f, -0.12f, -0.07f, -0.068f},
};

// Truncates instead of rounding, so 0.5 becomes 127. Values belong in 0 to 1: outside that range
// they wrap, and 1.01 gives 257 and hence 1. The step through a 64-bit integer keeps the
// conversion defined for negative and moderately large values.
std::uint8_t channel(float v)
{
    return std::uint8_t(static_cast<std::int64_t>(v * 255.0f) & 0xFF);
}

// Converts the half-open range of points with factor k, rounding each coordinate to single
// precision.
QPolygonF polygon(const point* first, const point* last, double k)
{
    QPolygonF out;
    out.reserve(int(last - first));
    for (const point* p = first; p != last; ++p)
        out.append(QPointF(float(p->x * k), float(p->y * k)));
    return out;
}

// Wraps the bitmap's memory without copying, so the bitmap must outlive the returned image. An
// empty bitmap gives a null image, which draw_image skips.
template <class P> QImage image_of(const bitmap_i<P>& b, QImage::Format format)
{
    if (b.width() == 0 || b.height() == 0 || !b.data())
        return {};
    return QImage(reinterpret_cast<const uchar*>(b.data()), int(b.width()), int(b.height()), int(b.stride()), format);
}
} // namespace

QRgb to_argb(const colour& c)
{
    return qRgba(channel(c.red), channel(c.green), channel(c.blue), channel(c.alpha));
}

// Sets the scale and text corrections but no painter. The other constructors start here and then
// call bind or setup; nothing may be drawn before that.
gdiplus::gdiplus(double sx, double sy)
{
    set_resolution(sx, sy);
    for (int i = 0; i < 3; ++i)
        m_metrics[std::size_t(i)] = family_rows[i];
}

const QString& gdiplus::family(int index) const
{
    // Looked up on first use: drawing without text needs no font database.
    if (!m_fonts_resolved)
    {
        // All three families are resolved together, and the flag keeps later calls from asking
        // again until retarget clears it.
        m_fonts_resolved = true;
        for (int i = 0; i < 3; ++i)
        {
            // QFontInfo reports the family Qt really matched, which differs from the one asked for
            // when that is not installed.
            const QString found = QFontInfo(QFont(family_names[i])).family();
            m_families[std::size_t(i)] = found;
            if (found != family_names[i])
            {
                // A missing face never stops drawing: the nearest family stands in, said once per run.
                static std::once_flag said[3];
                std::call_once(said[i], [&] {
                    std::clog << "canvas: font " << family_names[i] << " missing, using " << found.toStdString()
                              << '\n';
                });
            }
        }
    }
    return m_families[std::size_t(family_index(index))];
}

// The canvas makes its own painter on the device, so the device must outlive it or be let go
// through retarget.
gdiplus::gdiplus(QPaintDevice& device, double sx, double sy) : gdiplus(sx, sy)
{
    bind(device);
}

// The painter stays the caller's: it is not ended here, and unbind sets its world transform back
// to m_base.
gdiplus::gdiplus(QPainter& painter, double sx, double sy) : gdiplus(sx, sy)
{
    m_painter = &painter;
    setup();
}

// The image lies directly over the bitmap's pixels, so drawing writes straight into the bitmap,
// which must outlive the canvas. A bitmap without pixels gives a null image, and bind then leaves
// the painter inactive.
gdiplus::gdiplus(bitmap_i<rgba_pixel>& bitmap, double sx, double sy) : gdiplus(sx, sy)
{
    m_own_image = bitmap.width() && bitmap.height()
                      ? QImage(reinterpret_cast<uchar*>(bitmap.data()), int(bitmap.width()), int(bitmap.height()),
                               int(bitmap.stride()), QImage::Format_ARGB32)
                      : QImage();
    bind(*m_own_image);
}

// The same arrangement for 24-bit pixels, whose bytes lie in the order blue, green, red.
gdiplus::gdiplus(bitmap_i<rgb_pixel>& bitmap, double sx, double sy) : gdiplus(sx, sy)
{
    m_own_image = bitmap.width() && bitmap.height()
                      ? QImage(reinterpret_cast<uchar*>(bitmap.data()), int(bitmap.width()), int(bitmap.height()),
                               int(bitmap.stride()), QImage::Format_BGR888)
                      : QImage();
    bind(*m_own_image);
}

gdiplus::~gdiplus()
{
    unbind();
}

// Moves the canvas to another image with its resolution unchanged. With a null target it is bound
// to a null image and draws nothing until the next call.
void gdiplus::retarget(QImage* target)
{
    // The old painter has to end before its image is released below.
    unbind();
    // Everything derived from the font lookup goes with it, so fonts, ratios, runs and widths
    // never mix results from two lookups.
    m_fonts_resolved = false;
    m_fonts = {};
    m_ascent_ratios = {};
    m_drawing_fonts.clear();
    m_runs.clear();
    m_advances.clear();
    if (target)
    {
        m_own_image.reset();
        bind(*target);
    }
    else
    {
        m_own_image = QImage();
        bind(*m_own_image);
    }
}

// m_painter is set even when painting cannot begin. Calls then reach an inactive painter, which
// ignores them, so the drawing methods need no null test.
void gdiplus::bind(QPaintDevice& device)
{
    m_own_painter = std::make_unique<QPainter>();
    // Qt allows one active painter per device and cannot paint on an empty one, so begin is tried
    // only when both conditions are met.
    if (!device.paintingActive() && device.width() > 0 && device.height() > 0)
        m_own_painter->begin(&device);
    m_painter = m_own_painter.get();
    setup();
}

// Ends a painter of our own, or hands a borrowed one back with its base transform. Clearing the
// pointers makes a second call harmless, as when the destructor follows a retarget.
void gdiplus::unbind()
{
    if (m_own_painter)
    {
        if (m_own_painter->isActive())
            m_own_painter->end();
        m_own_painter.reset();
    }
    else if (m_painter)
        m_painter->setWorldTransform(m_base);
    m_painter = nullptr;
}

void gdiplus::setup()
{
    // The transform found on the painter becomes the base. It must be read before
    // restore_standing, which builds the canvas scale on top of it.
    m_base = m_painter->worldTransform();
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    restore_standing();
}

// Qt applies the left factor first: millimetres are scaled to pixels, then pass through the base.
// At 3000 pixels per metre one millimetre becomes 3 pixels. This is why drawing calls multiply
// metres by 1000.
QTransform gdiplus::standing_transform() const
{
    return QTransform::fromScale(float(sx / 1000.0), float(sy / 1000.0)) * m_base;
}

void gdiplus::restore_standing()
{
    m_painter->setWorldTransform(standing_transform());
}

// The shift is in metres and adds to earlier ones; 0.01 m at 3000 pixels per metre moves the
// origin by 30 pixels. Taking the scale out again leaves m_base with the same shift in device
// pixels, so both kinds of drawing move together.
void gdiplus::translate(const point& d)
{
    m_painter->setWorldTransform(QTransform::fromTranslate(1000 * d.x, 1000 * d.y) * m_painter->worldTransform());
    // The new base keeps the scale: later device-unit operations start from it as it is.
    m_base = QTransform::fromScale(1000.0 / sx, 1000.0 / sy) * m_painter->worldTransform();
}

// Replaces any earlier clip. The rectangle is mapped by the transform in force now and does not
// follow later translations.
void gdiplus::set_clip(double x, double y, double width, double height)
{
    m_painter->setClipRect(QRectF(x * 1000, y * 1000, width * 1000, height * 1000));
}

// Builds the pen for outlines, with its width in millimetres to suit the standing transform.
QPen gdiplus::pen(const colour& c, double width, line_style style, bool mitred) const
{
    colour faded = c;
    // A line narrower than a device pixel is faded in proportion instead of being thinned out of
    // sight. At 3000 pixels per metre a width of 0.0003 is 0.9 pixel, so alpha is multiplied by
    // 0.9; a width of zero ends up fully transparent.
    if (width < double(1.0f / float(sx)))
        faded.alpha = float(double(c.alpha) * width * sx);
    QPen p(QColor::fromRgba(to_argb(faded)));
    // The stroke is half the width passed in: 0.0012 m gives a pen of 0.6 mm.
    p.setWidthF(float(width * 0.5 * 1000));
    // Flat caps keep dashes and gaps at their stated lengths; square or round caps would grow each
    // dash into the gap.
    p.setCapStyle(Qt::FlatCap);
    p.setMiterLimit(1.5);
    p.setJoinStyle(mitred ? Qt::MiterJoin : Qt::BevelJoin);
    // The dash patterns of the stored line styles, in pen widths.
    switch (style)
    {
    // With the 0.6 mm pen above this makes dashes of 1.8 mm and gaps of 0.6 mm. Styles not listed
    // stay solid.
    case dash: p.setDashPattern({3, 1}); break;
    case dot: p.setDashPattern({1, 1}); break;
    case dash_dot: p.setDashPattern({3, 1, 1, 1}); break;
    case dash_dot_dot: p.setDashPattern({3, 1, 1, 1, 1, 1}); break;
    default: break;
    }
    return p;
}

// Works in raw device pixels, whatever the canvas transform. save and restore bring back the
// transform and composition mode, and a clip in force still limits the fill.
void gdiplus::clear(const colour& c)
{
    m_painter->save();
    m_painter->resetTransform();
    // Source mode replaces the pixels, alpha included. With normal blending a transparent colour
    // would leave the old picture standing.
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    // An inactive painter has no device.
    if (auto* device = m_painter->device())
        m_painter->fillRect(QRect(0, 0, device->width(), device->height()), QColor::fromRgba(to_argb(c)));
    m_painter->restore();
}

void gdiplus::draw_polyline(const point* first, const point* last, const colour& c, double width, line_style style)
{
    m_painter->setPen(pen(c, width, style, true));
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawPolyline(polygon(first, last, 1000));
}

// Outline only: Qt joins the last point back to the first, so callers do not repeat it.
void gdiplus::draw_polygon(const point* first, const point* last, const colour& c, double width, line_style style)
{
    m_painter->setPen(pen(c, width, style, true));
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawPolygon(polygon(first, last, 1000), Qt::OddEvenFill);
}

// The fill is even-odd, so an outline that crosses itself leaves its doubly covered parts empty.
void gdiplus::fill_polygon(const point* first, const point* last, const colour& c)
{
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(QColor::fromRgba(to_argb(c)));
    m_painter->drawPolygon(polygon(first, last, 1000), Qt::OddEvenFill);
}

// Width and height are full diameters, and the angle is in radians about the centre.
void gdiplus::draw_ellipse(const point& centre, double width, double height, const colour& c, double line_width,
                           line_style style, double angle)
{
    m_painter->setPen(pen(c, line_width, style, false));
    m_painter->setBrush(Qt::NoBrush);
    // An upright ellipse is drawn directly. The turned one below moves the origin to the centre
    // first, so that the rotation leaves the centre in place.
    if (angle == 0.0)
    {
        m_painter->drawEllipse(
            QRectF((centre.x - width * 0.5) * 1000, (centre.y - height * 0.5) * 1000, width * 1000, height * 1000));
        return;
    }
    const QTransform saved = m_painter->worldTransform();
    m_painter->translate(1000 * centre.x, 1000 * centre.y);
    m_painter->rotate(angle * degrees);
    m_painter->drawEllipse(QRectF(-width * 0.5 * 1000, -height * 0.5 * 1000, width * 1000, height * 1000));
    m_painter->setWorldTransform(saved);
}

void gdiplus::fill_ellipse(const point& centre, double width, double height, const colour& c, double angle)
{
    // Flat or negative sizes cover no area and are skipped.
    if (width <= 0.0 || height <= 0.0)
        return;
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(QColor::fromRgba(to_argb(c)));
    if (angle == 0.0)
    {
        m_painter->drawEllipse(
            QRectF((centre.x - width * 0.5) * 1000, (centre.y - height * 0.5) * 1000, width * 1000, height * 1000));
        return;
    }
    const QTransform saved = m_painter->worldTransform();
    m_painter->translate(1000 * centre.x, 1000 * centre.y);
    m_painter->rotate(angle * degrees);
    m_painter->drawEllipse(QRectF(-width * 0.5 * 1000, -height * 0.5 * 1000, width * 1000, height * 1000));
    m_painter->setWorldTransform(saved);
}

namespace
{
// Canvas angles run clockwise from the device's up direction; Qt's run counter-clockwise from +x
// in sixteenths of a degree on a y-down device, hence the sign.
std::pair<int, int> qt_angles(double start, double end)
{
    // Start 0 becomes -90 and then +1440 sixteenths, Qt's up direction. An end of a quarter turn
    // gives a span of -1440, clockwise from up to the right. The second result is the span, not
    // the end angle.
    const double from = double(float(start * degrees)) - 90.0;
    const double sweep = (end - start) * degrees;
    return {int(std::lround(-from * 16)), int(std::lround(-sweep * 16))};
}
} // namespace

void gdiplus::draw_arc(const point& centre, double width, double height, double start, double end, const colour& c,
                       double line_width, line_style style, double)
{
    m_painter->setPen(pen(c, line_width, style, false));
    m_painter->setBrush(Qt::NoBrush);
    const auto [a, s] = qt_angles(start, end);
    m_painter->drawArc(
        QRectF((centre.x - width * 0.5) * 1000, (centre.y - height * 0.5) * 1000, width * 1000, height * 1000), a, s);
}

void gdiplus::fill_pie(const point& centre, double width, double height, double start, double end, const colour& c,
                       double angle)
{
    // Equal angles mean the whole ellipse here, where Qt would draw a pie of no span.
    if (start == end)
    {
        fill_ellipse(centre, width, height, c, angle);
        return;
    }
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(QColor::fromRgba(to_argb(c)));
    const auto [a, s] = qt_angles(start, end);
    m_painter->drawPie(
        QRectF((centre.x - width * 0.5) * 1000, (centre.y - height * 0.5) * 1000, width * 1000, height * 1000), a, s);
}

void gdiplus::draw_area(const Rux::cg::area& a, const colour& c, double line_width, line_style style)
{
    m_painter->setPen(pen(c, line_width, style, true));
    m_painter->setBrush(Qt::NoBrush);
    // Each ring is outlined on its own, holes just like outer edges.
    for (const auto& e : a.edges)
    {
        QPolygonF poly;
        for (const auto& p : e.points)
            poly.append(QPointF(float(p.x * 1000), float(p.y * 1000)));
        m_painter->drawPolygon(poly, Qt::OddEvenFill);
    }
}

namespace
{
// Builds the region inside the first ring and outside the others. The factors choose the units:
// 1000 for millimetres under the standing transform, or the resolution for device pixels. With no
// ring, or an empty first one, the path is empty and callers draw nothing.
QPainterPath holed_path(const ring* first, const ring* last, double kx, double ky)
{
    QPainterPath path;
    if (first == last || first->empty())
        return path;
    const auto add = [&](const ring& r) {
        QPolygonF poly;
        for (const auto& p : r)
            poly.append(QPointF(float(p.x * kx), float(p.y * ky)));
        QPainterPath sub;
        sub.addPolygon(poly);
        sub.closeSubpath();
        return sub;
    };
    QPainterPath region = add(*first);
    region.setFillRule(Qt::OddEvenFill);
    // Holes are subtracted one after another, so overlapping holes stay open and parts outside the
    // outer ring have no effect. A ring of fewer than three points encloses nothing and is passed
    // over.
    for (const ring* r = first + 1; r != last; ++r)
        if (r->size() >= 3)
            region = region.subtracted(add(*r));
    return region;
}
} // namespace

void gdiplus::fill_holed_polygon(const ring* first, const ring* last, const colour& c)
{
    const QPainterPath path = holed_path(first, last, 1000, 1000);
    if (path.isEmpty())
        return;
    m_painter->fillPath(path, QColor::fromRgba(to_argb(c)));
}

// Sorts rings by their hole flag, so unlike in holed_path their order does not matter. Rings of
// one kind combine even-odd: where two outer rings overlap, the overlap is left unfilled.
void gdiplus::fill_area(const Rux::cg::area& a, const colour& c)
{
    QPainterPath outer, holes;
    outer.setFillRule(Qt::OddEvenFill);
    holes.setFillRule(Qt::OddEvenFill);
    for (const auto& e : a.edges)
    {
        QPolygonF poly;
        for (const auto& p : e.points)
            poly.append(QPointF(float(p.x * 1000), float(p.y * 1000)));
        (e.hole ? holes : outer).addPolygon(poly);
        (e.hole ? holes : outer).closeSubpath();
    }
    const QPainterPath region = holes.isEmpty() ? outer : outer.subtracted(holes);
    m_painter->fillPath(region, QColor::fromRgba(to_argb(c)));
}

// Corner colours are blended pixel by pixel into a small image, which is then placed on the
// device.
void gdiplus::fill_gradient_triangle(const point* first, const point* last, const std::vector<colour>& colours)
{
    // Device points and colours; missing corners stay at the origin in opaque black.
    QPointF p[3];
    colour k[3] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    // Points beyond the third are ignored, and a corner without a colour of its own keeps the
    // default.
    const std::size_t n = std::min<std::size_t>(3, std::size_t(last - first));
    for (std::size_t i = 0; i < n; ++i)
    {
        p[i] = QPointF(float(first[i].x) * float(sx), float(first[i].y) * float(sy));
        if (i < colours.size())
            k[i] = colours[i];
    }
    const double x0 = std::min({p[0].x(), p[1].x(), p[2].x()}), x1 = std::max({p[0].x(), p[1].x(), p[2].x()});
    const double y0 = std::min({p[0].y(), p[1].y(), p[2].y()}), y1 = std::max({p[0].y(), p[1].y(), p[2].y()});
    const QTransform standing = m_painter->worldTransform();
    // The corners are already in device pixels, so the canvas scale must be off while they are
    // drawn.
    m_painter->setWorldTransform(m_base);
    const bool smooth = m_painter->testRenderHint(QPainter::Antialiasing);
    // With smoothing on, the edge pixels of a flat triangle would be partly covered, and
    // neighbouring triangles of a mesh would show a seam between them.
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    const colour centre{(k[0].red + k[1].red + k[2].red) / 3.0f, (k[0].green + k[1].green + k[2].green) / 3.0f,
                        (k[0].blue + k[1].blue + k[2].blue) / 3.0f, (k[0].alpha + k[1].alpha + k[2].alpha) / 3.0f};
    // Twice the signed area. Zero means the corners lie on one line, and the weights below would
    // divide by it.
    const double det = (p[1].y() - p[2].y()) * (p[0].x() - p[2].x()) + (p[2].x() - p[1].x()) * (p[0].y() - p[2].y());
    // A triangle whose bounding box is at most 16 square pixels, 4 by 4 for instance, takes the
    // mean colour, since a gradient would hardly show and a tile would cost more.
    if ((x1 - x0) * (y1 - y0) <= 16.0 || det == 0.0)
    {
        m_painter->setPen(Qt::NoPen);
        m_painter->setBrush(QColor::fromRgba(to_argb(centre)));
        m_painter->drawPolygon(p, 3, Qt::OddEvenFill);
    }
    else
    {
        // Each pixel whose centre lies in the triangle takes the barycentric mix of the corners.
        const int ix0 = int(std::floor(x0)), iy0 = int(std::floor(y0));
        // The extra pixel covers the far edge: x from 15.2 to 164.7 starts at column 15 and needs
        // 165 - 15 + 1 = 151 columns.
        const int w = int(std::ceil(x1)) - ix0 + 1, h = int(std::ceil(y1)) - iy0 + 1;
        QImage tile(w, h, QImage::Format_ARGB32);
        // Pixels outside the triangle stay transparent, so the tile leaves its surroundings alone.
        tile.fill(0);
        for (int row = 0; row < h; ++row)
        {
            auto* line = reinterpret_cast<QRgb*>(tile.scanLine(row));
            const double y = iy0 + row + 0.5;
            for (int col = 0; col < w; ++col)
            {
                const double x = ix0 + col + 0.5;
                // Each weight is 1 at its own corner and 0 along the opposite side; together they
                // add up to 1, which gives the third without another division.
                const double l0 =
                    ((p[1].y() - p[2].y()) * (x - p[2].x()) + (p[2].x() - p[1].x()) * (y - p[2].y())) / det;
                const double l1 =
                    ((p[2].y() - p[0].y()) * (x - p[2].x()) + (p[0].x() - p[2].x()) * (y - p[2].y())) / det;
                const double l2 = 1.0 - l0 - l1;
                // The small tolerance keeps pixels whose centre falls on an edge from being lost
                // to rounding, which could leave gaps between neighbours.
                constexpr double e = -1e-9;
                if (l0 < e || l1 < e || l2 < e)
                    continue;
                const auto mix = [&](float colour::*ch) {
                    // The tolerance lets a weight dip just below zero, so the mix is clamped
                    // before it becomes a byte.
                    const double v = l0 * (k[0].*ch) + l1 * (k[1].*ch) + l2 * (k[2].*ch);
                    return int(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
                };
                line[col] = qRgba(mix(&colour::red), mix(&colour::green), mix(&colour::blue), mix(&colour::alpha));
            }
        }
        m_painter->drawImage(QPointF(ix0, iy0), tile);
    }
    m_painter->setRenderHint(QPainter::Antialiasing, smooth);
    m_painter->setWorldTransform(standing);
}

// The sub-canvas takes this canvas's resolution, so its pixels match the device one to one when
// tiled under a plain base.
pattern gdiplus::create_subcanvas(double width, double height)
{
    return std::make_shared<gdiplus_subcanvas>(width, height, sx, sy);
}

// The path must be in device pixels, not millimetres, because it is filled under m_base. Tiles
// start from that space's origin and not from the shape, so adjacent shapes with the same pattern
// line up.
void gdiplus::pattern_fill_path(const QPainterPath& device_path, const pattern& image)
{
    const auto* sub = dynamic_cast<const gdiplus_subcanvas*>(image.get());
    if (!sub || sub->image().isNull())
        return; // only our own sub-canvases carry pixels to tile
    const QTransform standing = m_painter->worldTransform();
    m_painter->setWorldTransform(m_base);
    m_painter->fillPath(device_path, QBrush(sub->image()));
    m_painter->setWorldTransform(standing);
}

void gdiplus::pattern_fill(pattern image)
{
    if (auto* device = m_painter->device())
    {
        QPainterPath all;
        // The device rectangle is taken back through the base, which is applied again when
        // filling. Under a rotated base the mapped bounding box still covers the whole device.
        all.addRect(m_base.inverted().mapRect(QRectF(0, 0, device->width(), device->height())));
        pattern_fill_path(all, image);
    }
}

// Scales by the resolution instead of 1000, as pattern_fill_path expects.
void gdiplus::pattern_fill_polygon(const point* first, const point* last, pattern image)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    QPolygonF poly;
    for (const point* p = first; p != last; ++p)
        poly.append(QPointF(float(p->x) * float(sx), float(p->y) * float(sy)));
    path.addPolygon(poly);
    pattern_fill_path(path, image);
}

void gdiplus::pattern_fill_ellipse(const point& centre, double width, double height, pattern image, double angle)
{
    const double w = width * sx, h = height * sy;
    QPainterPath path;
    path.addEllipse(QRectF(-w * 0.5, -h * 0.5, w, h));
    // Qt applies the last operation first: the ellipse, built around the origin, is turned and
    // then moved to its centre.
    pattern_fill_path(QTransform().translate(centre.x * sx, centre.y * sy).rotate(angle * degrees).map(path), image);
}

void gdiplus::pattern_fill_holed_polygon(const ring* first, const ring* last, pattern image)
{
    const QPainterPath path = holed_path(first, last, sx, sy);
    if (!path.isEmpty())
        pattern_fill_path(path, image);
}

// Stamps a sub-canvas once, without tiling. A pattern of another kind, or one without pixels, is
// skipped.
void gdiplus::draw_subcanvas(const point& position, pattern image, const conformal_matrix& t)
{
    const auto* sub = dynamic_cast<const gdiplus_subcanvas*>(image.get());
    if (!sub || sub->image().isNull())
        return;
    const QTransform standing = m_painter->worldTransform();
    // Device pixels: the anchor on the position, the image through the caller's matrix.
    const QTransform place = QTransform(t.m11, t.m12, t.m21, t.m22, 0, 0) *
                             QTransform::fromTranslate(position.x * sx, position.y * sy) * m_base;
    m_painter->setWorldTransform(place);
    // The image is shifted back by its anchor before the matrix applies, so turning and scaling
    // happen about the anchor. An anchor of 0.002 m at 3000 pixels per metre starts the image 6
    // pixels left of and above the position.
    m_painter->drawImage(QPointF(-sub->anchor.x * sx, -sub->anchor.y * sy), sub->image());
    m_painter->setWorldTransform(standing);
}

// Stretches the image to the given size in metres. The position is the image's top left corner,
// and the angle turns it about that corner.
void gdiplus::draw_image(const point& position, double width, double height, double angle, const QImage& image)
{
    if (image.isNull())
        return;
    const QTransform standing = m_painter->worldTransform();
    QTransform place = QTransform::fromTranslate(position.x * sx, position.y * sy);
    if (angle != 0.0)
        place = QTransform().rotate(angle * degrees) * place;
    m_painter->setWorldTransform(place * m_base);
    m_painter->drawImage(QRectF(0, 0, width * sx, height * sy), image);
    m_painter->setWorldTransform(standing);
}

namespace
{
// The size a bitmap covers: its own resolution when it has one, else one device pixel per pixel.
template <class P> std::pair<double, double> natural_size(const bitmap_i<P>& b, double sx, double sy)
{
    // Dividing pixels by pixels per metre gives metres. A bitmap 300 pixels wide at 6000 per metre
    // covers 0.05 m; without a resolution of its own, on a canvas at 3000, it covers 0.1 m, which
    // is again 300 device pixels.
    const double rx = b.resolution_x > 0 ? b.resolution_x : sx;
    const double ry = b.resolution_y > 0 ? b.resolution_y : sy;
    return {b.width() / rx, b.height() / ry};
}
} // namespace

// The scaled overloads differ just in the Qt format matching their pixel type. A wrong alpha
// convention here would darken or brighten translucent edges.
void gdiplus::draw_bitmap_scaled(const point& at, double w, double h, double a,
                                 const bitmap_i<premultiplied_rgba_pixel>& b)
{
    draw_image(at, w, h, a, image_of(b, QImage::Format_ARGB32_Premultiplied));
}
void gdiplus::draw_bitmap_scaled(const point& at, double w, double h, double a, const bitmap_i<rgba_pixel>& b)
{
    draw_image(at, w, h, a, image_of(b, QImage::Format_ARGB32));
}
void gdiplus::draw_bitmap_scaled(const point& at, double w, double h, double a, const bitmap_i<rgb_pixel>& b)
{
    draw_image(at, w, h, a, image_of(b, QImage::Format_BGR888));
}
void gdiplus::draw_bitmap_scaled(const point& at, double w, double h, double a, const bitmap_i<palette_pixel>& b)
{
    draw_image(at, w, h, a, image_of(b, QImage::Format_Indexed8));
}
// The unscaled overloads work out the natural size and hand over to the scaled ones with no
// rotation.
void gdiplus::draw_bitmap(const point& at, const bitmap_i<premultiplied_rgba_pixel>& b)
{
    const auto [w, h] = natural_size(b, sx, sy);
    draw_bitmap_scaled(at, w, h, 0.0, b);
}
void gdiplus::draw_bitmap(const point& at, const bitmap_i<rgba_pixel>& b)
{
    const auto [w, h] = natural_size(b, sx, sy);
    draw_bitmap_scaled(at, w, h, 0.0, b);
}
void gdiplus::draw_bitmap(const point& at, const bitmap_i<rgb_pixel>& b)
{
    const auto [w, h] = natural_size(b, sx, sy);
    draw_bitmap_scaled(at, w, h, 0.0, b);
}
void gdiplus::draw_bitmap(const point& at, const bitmap_i<palette_pixel>& b)
{
    const auto [w, h] = natural_size(b, sx, sy);
    draw_bitmap_scaled(at, w, h, 0.0, b);
}

namespace
{
// Gives each family and style pair one of 12 places, so the result can index the font arrays
// directly. Unknown values fall back to family 0 or style 0; family 2 with style 3 is place 11.
std::size_t font_slot(int family, int style)
{
    const int fam = family == 1 || family == 2 ? family : 0;
    const int st = style >= 1 && style <= 3 ? style : 0;
    return std::size_t(fam * 4 + st);
}
} // namespace

// The descriptor's size plays no part: one font at layout size serves all text sizes, and callers
// scale it. Style 1 is bold, 2 italic and 3 both.
QFont gdiplus::qfont(const font_descriptor& f) const
{
    auto& slot = m_fonts[font_slot(f.family, f.style)];
    if (!slot)
    {
        QFont font(family(f.family));
        font.setPixelSize(layout_pixels);
        // Without hinting and kerning, advances grow in proportion to the size, so widths measured
        // at 1000 pixels can be scaled down.
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setKerning(false);
        font.setBold(f.style == 1 || f.style == 3);
        font.setItalic(f.style == 2 || f.style == 3);
        slot = font;
    }
    return *slot;
}

const gdiplus::small_font& gdiplus::drawing_font(const font_descriptor& f, int pixels) const
{
    // The slot sits above the low 16 bits and the pixel size within them, so slot 5 at 12 pixels
    // gives 327692 and no two pairs collide.
    const int key = int(font_slot(f.family, f.style)) << 16 | pixels;
    auto found = m_drawing_fonts.find(key);
    if (found == m_drawing_fonts.end())
    {
        QFont font = qfont(f);
        font.setPixelSize(pixels);
        found = m_drawing_fonts.emplace(key, small_font{font, QRawFont::fromFont(font)}).first;
    }
    return found->second;
}

// Lays the text out at the large size and shrinks the glyph positions to the small font. Null
// means the text does not suit this and must be drawn the ordinary way. Use the pointer at once: a
// later call may empty the store.
const QGlyphRun* gdiplus::small_text_run(const font_descriptor& f, int pixels, const std::u16string& text) const
{
    std::u16string key;
    key.reserve(text.size() + 2);
    // Slot and size take one unit each in front of the text, so keys for different fonts cannot be
    // confused.
    key += char16_t(font_slot(f.family, f.style));
    key += char16_t(pixels);
    key += text;
    auto found = m_runs.find(key);
    if (found == m_runs.end())
    {
        if (m_runs.size() >= kept_texts)
            m_runs.clear();
        // An empty result is stored too, so unsuitable text is not examined again on each drawing.
        std::optional<QGlyphRun> run;
        const small_font& small = drawing_font(f, pixels);
        // Latin text only: one direction, and what the layout gives is what drawing the text shapes.
        if (small.raw.isValid() &&
            std::all_of(text.begin(), text.end(), [](char16_t u) { return u >= 0x20 && u < 0x250; }))
        {
            const QFont font = qfont(f);
            QTextLayout layout(QString::fromUtf16(text.data(), qsizetype(text.size())), font);
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            option.setTextDirection(Qt::LeftToRight);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            if (line.isValid())
                line.setLineWidth(1e6);
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            // Several runs, or a different raw font, mean Qt took glyphs from another face. Glyph
            // numbers hold within one face only, so such text is refused.
            if (line.isValid() && runs.size() == 1 && runs.front().rawFont() == QRawFont::fromFont(font))
            {
                QGlyphRun r = runs.front();
                // At 12 pixels the factor is 0.012, so a glyph 556 units along lands at 6.672.
                // Taking off the line's ascent makes heights relative to the baseline, where
                // draw_text places the run.
                const double s = double(pixels) / layout_pixels;
                QList<QPointF> at = r.positions();
                for (QPointF& p : at)
                    p = QPointF(p.x() * s, (p.y() - line.ascent()) * s);
                r.setPositions(at);
                r.setRawFont(small.raw);
                run = r;
            }
        }
        found = m_runs.emplace(std::move(key), std::move(run)).first;
    }
    return found->second ? &*found->second : nullptr;
}

// Ascent as a share of the em, kept per slot. Zero marks a ratio not yet worked out and -1 a font
// that could not be loaded, which callers see as 0.
double gdiplus::ascent_ratio(const font_descriptor& f) const
{
    double& ratio = m_ascent_ratios[font_slot(f.family, f.style)];
    if (ratio == 0.0)
    {
        const QRawFont raw = QRawFont::fromFont(qfont(f));
        ratio = raw.isValid() && raw.pixelSize() > 0 ? raw.ascent() / raw.pixelSize() : -1.0;
    }
    return ratio < 0.0 ? 0.0 : ratio;
}

double gdiplus::text_size(const font_descriptor& f) const
{
    return double(f.size * point_metres);
}

// Width in metres. The advance is kept at layout size, so one entry serves all text sizes: an
// advance of 2500 is 2.5 em. The family's correction is added once per text, not per character;
// empty text has no width at all.
double gdiplus::text_width(const std::u16string& text, const font_descriptor& f) const
{
    if (text.empty())
        return 0.0;
    const float em = f.size * point_metres;
    std::u16string key;
    key.reserve(text.size() + 1);
    key += char16_t(font_slot(f.family, f.style));
    key += text;
    auto found = m_advances.find(key);
    if (found == m_advances.end())
    {
        if (m_advances.size() >= kept_texts)
            m_advances.clear();
        const QFontMetricsF m(qfont(f));
        found =
            m_advances
                .emplace(std::move(key), m.horizontalAdvance(QString::fromUtf16(text.data(), qsizetype(text.size()))))
                .first;
    }
    const double advance = found->second;
    return double(em * metrics(f.family).width_correction) + advance / layout_pixels * em;
}

double gdiplus::text_ascent(const font_descriptor& f) const
{
    const float em = f.size * point_metres;
    return double(float(ascent_ratio(f) * em * metrics(f.family).ascent_factor));
}

// The rest of the em below the ascent, so ascent and descent always add up to the text size, apart
// from rounding.
double gdiplus::text_descent(const font_descriptor& f) const
{
    return double(f.size * point_metres - float(text_ascent(f)));
}

// Unlike ascent and descent, this reads the font's own spacing, including its leading. It returns
// 0 when the font cannot be loaded.
double gdiplus::text_line_height(const font_descriptor& f) const
{
    const float em = f.size * point_metres;
    const QRawFont raw = QRawFont::fromFont(qfont(f));
    if (!raw.isValid())
        return 0.0;
    const double spacing = (raw.ascent() + raw.descent() + raw.leading()) / raw.pixelSize();
    return em * spacing * 100.0 / 72.0;
}

void gdiplus::draw_text(const point& position, const std::u16string& text, const colour& c, const font_descriptor& f,
                        text_anchor anchor)
{
    if (text.empty())
        return;
    // The remainder picks the horizontal alignment and the group of three the vertical one. Anchor
    // 4 moves the text left by half its width and up by half its ascent. Anchors 0 to 2 need no
    // vertical shift.
    const int column = anchor % 3;
    double x = position.x, y = position.y;
    if (column == 1)
        x -= text_width(text, f) * 0.5;
    else if (column == 2)
        x -= text_width(text, f);
    if (anchor >= 3 && anchor <= 5)
        y -= text_ascent(f) * 0.5;
    else if (anchor >= 6 && anchor <= 8)
        y -= text_ascent(f);
    else if (anchor >= 9 && anchor <= 11)
        y -= text_ascent(f) + text_descent(f);
    const float em = f.size * point_metres;
    const font_metrics& m = metrics(f.family);
    // The offsets are shares of the em, so they grow with the text; the sum is turned into
    // millimetres for the standing transform.
    const float X = float((double(m.x_offset * em) + x) * 1000);
    const float Y = float((double(m.y_offset * em) + y) * 1000);
    // The layout cell's top left on the origin: the baseline lies one cell ascent below it. Placement
    // and widths come from the layout size; small text is drawn from a font at the whole pixel size
    // nearest its size on the device, scaled by the little that remains, so Qt takes its glyphs
    // from the cache instead of filling outlines.
    const QTransform saved = m_painter->worldTransform();
    m_painter->translate(X, Y);
    const QTransform device = m_painter->deviceTransform();
    // The root of the determinant is the scale from millimetres to device pixels, including any
    // transform the caller set. An 11 point em of 3.88 mm at 3 pixels per millimetre measures
    // 11.64 pixels.
    const double device_em = double(em) * 1000 * std::sqrt(std::fabs(device.determinant()));
    int pixels = layout_pixels;
    // Skewed or perspective transforms and larger text keep the layout font. Otherwise 11.64
    // becomes a 12 pixel font, and sizes that would round to zero use one pixel.
    if (device.type() <= QTransform::TxRotate && device_em > 0.0 && device_em <= cached_text_pixels)
        pixels = std::max(1, int(std::lround(device_em)));
    // Makes up for the rounding: 3.88 / 12 is 0.323, which with the 3 pixels per millimetre leaves
    // a scale of 0.97.
    const double k = double(em) * 1000 / pixels;
    m_painter->scale(k, k);
    m_painter->setPen(QColor::fromRgba(to_argb(c)));
    // Measured in font pixels, since the scale above is already in force.
    const QPointF baseline(0, ascent_ratio(f) * pixels);
    // The layout size goes straight to drawText; smaller text does so only when no glyph run could
    // be made.
    if (const QGlyphRun* run = pixels == layout_pixels ? nullptr : small_text_run(f, pixels, text))
        m_painter->drawGlyphRun(baseline, *run);
    else
    {
        const QFont font = pixels == layout_pixels ? qfont(f) : drawing_font(f, pixels).font;
        if (!(m_painter->font() == font))
            m_painter->setFont(font);
        m_painter->drawText(baseline, QString::fromUtf16(text.data(), qsizetype(text.size())));
    }
    m_painter->setWorldTransform(saved);
}

void gdiplus::draw_rotated_text(const point& position, double angle, const std::u16string& text, const colour& c,
                                const font_descriptor& f, text_anchor anchor)
{
    if (text.empty())
        return;
    const QTransform saved = m_painter->worldTransform();
    // The origin moves to the position before turning, and the text is then drawn at (0, 0). The
    // anchor shifts are therefore turned too, and the text rotates about its anchor point.
    m_painter->translate(1000 * position.x, 1000 * position.y);
    m_painter->rotate(angle * degrees);
    draw_text({0, 0}, text, c, f, anchor);
    m_painter->setWorldTransform(saved);
}

gdiplus_subcanvas::gdiplus_subcanvas(double w, double h, double sx_, double sy_)
    : gdiplus(sx_, sy_),
      // Whole device pixels, truncated: 0.00999 m at 3000 per metre is 29 pixels.
      m_image(std::max(0, int(w * sx_)), std::max(0, int(h * sy_)), QImage::Format_ARGB32_Premultiplied)
{
    // The size in metres stays as requested, even where the image was cut to whole pixels.
    width = w;
    height = h;
    // A new QImage holds undefined pixels, so it is made transparent before anything is drawn on
    // it.
    if (!m_image.isNull())
        m_image.fill(0);
    // Binding waits until the image exists, because the base class is constructed before it. A
    // size below one pixel gives a null image, which the pattern and stamp methods skip.
    bind(m_image);
}

} // namespace Rux::canvas
