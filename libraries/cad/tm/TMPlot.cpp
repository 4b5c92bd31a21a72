// The plots of a project's views, their extents, and the display and grid
// settings kept in the project.
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "libraries/cad/tm/TMPlot.h"
#include "libraries/cad/tm/TMStatement.h"

namespace Rux::tm
{
namespace
{

constexpr double kPlotPi = 3.14159265358979323846;

// Liang-Barsky: cuts the segment to the rectangle; false when nothing is left.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double left, double top, double right, double bottom)
{
    // The segment is taken as start + t * (dx, dy) with t from 0 to 1, and each edge of the
    // rectangle narrows the range t0 to t1. From (-10, 5) to (30, 5) in a rectangle 0 to 20 wide,
    // the left edge gives t0 = 10/40 = 0.25 and the right edge t1 = 30/40 = 0.75, leaving x from 0
    // to 20.
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
    for (int i = 0; i < 4; ++i)
    {
        // A segment parallel to this edge has no crossing to divide for: it is either wholly
        // outside the edge or not cut by it.
        if (p[i] == 0)
        {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // The new start waits in ax, ay because the new end is still computed from the old x0, y0.
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 = ax;
    y0 = ay;
    return true;
}

// Clamping first keeps the rounded value within an int, since a point far outside the world window
// can map to a huge pixel coordinate. Halves round away from zero: 2.5 gives 3.
int Pixel(double v)
{
    return static_cast<int>(std::lround(std::clamp(v, -1e9, 1e9)));
}

} // namespace

// ---- drawing --------------------------------------------------------------------

CTMPlotter::CTMPlotter(ITMProject& project) : m_project(project)
{}

int CTMPlotter::RegisterCallbacks(TMGraphicCallbacks callbacks)
{
    m_graphics = std::move(callbacks);
    return TM_OK;
}

// The corners may come in any order; they are sorted because ClipSegment and the point test in
// PlotWindow need left <= right and top <= bottom.
int CTMPlotter::SetClip(int left, int top, int right, int bottom)
{
    m_clip[0] = std::min(left, right);
    m_clip[1] = std::min(top, bottom);
    m_clip[2] = std::max(left, right);
    m_clip[3] = std::max(top, bottom);
    return TM_OK;
}

// Unlike the clip rectangle, the corners are kept as given: x0 is where west falls and y0 where
// north falls, so swapping them mirrors the plot.
int CTMPlotter::SetViewport(int x0, int y0, int x1, int y1)
{
    m_viewport[0] = x0;
    m_viewport[1] = y0;
    m_viewport[2] = x1;
    m_viewport[3] = y1;
    return TM_OK;
}

// A refused call leaves the former window in force. A window of no width or height is accepted
// here and refused by PlotWindow.
int CTMPlotter::SetWorld(double west, double north, double east, double south)
{
    if (!std::isfinite(west) || !std::isfinite(north) || !std::isfinite(east) || !std::isfinite(south))
        return TM_ERR_ARGUMENT;
    m_world[0] = west;
    m_world[1] = north;
    m_world[2] = east;
    m_world[3] = south;
    return TM_OK;
}

// Northings grow upwards and pixel rows run from the north edge, hence north - y. With north 200,
// south 100 and viewport rows 0 to 400, y = 175 gives 25 * 400 / 100 = 100. The caller must have
// ruled out a window of no width or height, as both are divisors.
void CTMPlotter::ToPixel(double x, double y, double* px, double* py) const
{
    const double width = m_world[2] - m_world[0];
    const double height = m_world[1] - m_world[3];
    *px = m_viewport[0] + (x - m_world[0]) * (m_viewport[2] - m_viewport[0]) / width;
    *py = m_viewport[1] + (m_world[1] - y) * (m_viewport[3] - m_viewport[1]) / height;
}

// Draws one world segment: cut to the clip rectangle, a move only where the
// pen is not already at its start.
void CTMPlotter::PlotSegment(double x0, double y0, double x1, double y1, bool* penDown, int* lastX, int* lastY)
{
    // Clipping happens after the mapping because the clip rectangle is in pixels, and before
    // rounding so that the cut keeps the segment's slope.
    double ax, ay, bx, by;
    ToPixel(x0, y0, &ax, &ay);
    ToPixel(x1, y1, &bx, &by);
    if (!ClipSegment(ax, ay, bx, by, m_clip[0], m_clip[1], m_clip[2], m_clip[3]))
    {
        *penDown = false;
        return;
    }
    const int sx = Pixel(ax), sy = Pixel(ay), ex = Pixel(bx), ey = Pixel(by);
    // Comparing pixels also catches a line that left the clip rectangle and comes back elsewhere:
    // its cut start differs from the last end, so a move is needed.
    if (!*penDown || sx != *lastX || sy != *lastY)
    {
        if (m_graphics.move)
            m_graphics.move(sx, sy);
    }
    if (m_graphics.line)
        m_graphics.line(ex, ey);
    *penDown = true;
    *lastX = ex;
    *lastY = ey;
}

// The window given here only chooses what is drawn; the scale comes from SetWorld. A line that
// touches the window is drawn whole, up to the clip rectangle. Points, texts and inserts are drawn
// during the query and lines after it, so lines come later whatever their record numbers.
int CTMPlotter::PlotWindow(double x1, double y1, double x2, double y2, int view, int layer)
{
    if (!m_project.IsOpen())
        return TM_ERR_NO_PROJECT;
    if (m_world[2] == m_world[0] || m_world[1] == m_world[3])
        return TM_ERR_ARGUMENT;
    const double west = std::min(x1, x2), east = std::max(x1, x2);
    const double south = std::min(y1, y2), north = std::max(y1, y2);
    TMStatement q(m_project.Database(),
                  "SELECT r.rec, r.type, r.colour, r.x, r.y, r.data FROM records r JOIN layers l ON "
                  "l.idx = r.layer WHERE r.view = ? AND l.displayed <> 0 AND (? < 0 OR r.layer = ?) "
                  "AND r.type IN (1, 3, 4, 5, 10) ORDER BY r.rec");
    // A negative layer switches the layer test off, which takes the records of every displayed
    // layer; the layer is bound twice because the query tests it twice.
    q.Bind(1, view);
    q.Bind(2, layer);
    q.Bind(3, layer);
    std::vector<std::pair<int, int>> lines; // record, colour
    auto inside = [&](double x, double y) { return x >= west && x <= east && y >= south && y <= north; };
    auto point = [&](double x, double y) {
        double px, py;
        ToPixel(x, y, &px, &py);
        if (px >= m_clip[0] && px <= m_clip[2] && py >= m_clip[1] && py <= m_clip[3] && m_graphics.point)
            m_graphics.point(Pixel(px), Pixel(py));
    };
    while (q.Row())
    {
        const int type = q.Int(1);
        const int colour = q.Int(2);
        if (type == TM_SET || type == TM_PLINE)
        {
            lines.emplace_back(q.Int(0), colour);
            continue;
        }
        double x = q.Real(3), y = q.Real(4);
        if (type == TM_TEXT || type == TM_BLOCK)
        {
            // Texts and inserts are marked at their position.
            const std::string data = q.Blob(5);
            // The position is two doubles, x then y, at byte 16 of a text's data and byte 8 of an
            // insert's. A text thus needs at least 32 bytes and an insert 24; shorter data is
            // passed over.
            const size_t at = type == TM_TEXT ? 16 : 8;
            if (data.size() < at + 16)
                continue;
            std::memcpy(&x, data.data() + at, 8);
            std::memcpy(&y, data.data() + at + 8, 8);
        }
        if (!inside(x, y))
            continue;
        if (m_graphics.pen)
            m_graphics.pen(colour);
        point(x, y);
    }
    for (const auto& [record, colour] : lines)
    {
        Polyseg line;
        // A record whose line cannot be built is left out, and the plot goes on and still returns
        // TM_OK.
        if (m_project.RecordLine(record, &line) != TM_OK)
            continue;
        // Lines that miss the window altogether are passed over.
        double bw = INFINITY, be = -INFINITY, bs = INFINITY, bn = -INFINITY;
        // Both ends are widened by the radius, as an arc can bulge beyond them. An arc of at most
        // half a turn has an end within a quarter turn of any extreme it reaches, so this box
        // covers it: from (10, 0) over the top to (-10, 0) about (0, 0), the north bound is 0 +
        // 10. The radius is signed, hence fabs.
        for (const PolysegElement& e : line)
            for (double r : {0.0, std::fabs(e.radius)})
            {
                bw = std::min({bw, e.e0 - r, e.e1 - r});
                be = std::max({be, e.e0 + r, e.e1 + r});
                bs = std::min({bs, e.n0 - r, e.n1 - r});
                bn = std::max({bn, e.n0 + r, e.n1 + r});
            }
        // A line without elements keeps the infinite starting bounds and is dropped here too.
        if (be < west || bw > east || bn < south || bs > north)
            continue;
        if (m_graphics.pen)
            m_graphics.pen(colour);
        bool penDown = false;
        int lastX = 0, lastY = 0;
        for (const PolysegElement& e : line)
        {
            if (e.radius == 0)
            {
                PlotSegment(e.e0, e.n0, e.e1, e.n1, &penDown, &lastX, &lastY);
                continue;
            }
            // The shorter way round the centre, the side the radius gives.
            const double a0 = std::atan2(e.n0 - e.cn, e.e0 - e.ce);
            double sweep = std::atan2(e.n1 - e.cn, e.e1 - e.ce) - a0;
            // The difference of two atan2 angles can exceed half a turn: from 170 to -170 degrees
            // it is -340, which becomes +20.
            while (sweep > kPlotPi)
                sweep -= 2 * kPlotPi;
            while (sweep < -kPlotPi)
                sweep += 2 * kPlotPi;
            const double r = std::hypot(e.e0 - e.ce, e.n0 - e.cn);
            // A sweep of 12 degrees gives 3 chords of 4 degrees. The lower limit of 1 keeps a zero
            // sweep from dividing by zero below.
            const int steps =
                std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / (5.0 * kPlotPi / 180.0))), 1, 72);
            double px = e.e0, py = e.n0;
            for (int k = 1; k <= steps; ++k)
            {
                const double a = a0 + sweep * k / steps;
                // The last chord ends on the stored end point, not a computed one, so the next
                // element joins without a gap or an extra move.
                const double nx = k == steps ? e.e1 : e.ce + r * std::cos(a);
                const double ny = k == steps ? e.n1 : e.cn + r * std::sin(a);
                PlotSegment(px, py, nx, ny, &penDown, &lastX, &lastY);
                px = nx;
                py = ny;
            }
        }
    }
    return TM_OK;
}

// The four bounds are written only when flag becomes 1, so callers must test it first: a view
// without points still returns TM_OK. Layers are not consulted, so records on hidden layers count,
// unlike in PlotWindow.
int CTMPlotter::ViewExtents(int view, double* west, double* south, double* east, double* north, double* aspect,
                            int* flag) const
{
    *flag = 0;
    *aspect = 1.0;
    if (!m_project.IsOpen())
        return TM_ERR_NO_PROJECT;
    double w = INFINITY, s = INFINITY, e = -INFINITY, n = -INFINITY;
    auto take = [&](double x, double y) {
        w = std::min(w, x);
        e = std::max(e, x);
        s = std::min(s, y);
        n = std::max(n, y);
    };
    // Points (set members among them) and the control points of polylines.
    TMStatement q(m_project.Database(), "SELECT type, x, y, data FROM records WHERE view = ? AND type IN (1, 3)");
    q.Bind(1, view);
    while (q.Row())
    {
        if (q.Int(0) == TM_POINT)
            take(q.Real(1), q.Real(2));
        else
        {
            const std::string blob = q.Blob(3);
            // Control points are pairs of doubles, 16 bytes each; a shorter remainder is ignored.
            for (size_t i = 0; i + 16 <= blob.size(); i += 16)
            {
                double p[2];
                std::memcpy(p, blob.data() + i, 16);
                take(p[0], p[1]);
            }
        }
    }
    // The bounds start inverted, so they stay so when nothing was taken; a single point gives w ==
    // e and passes.
    if (!(w <= e && s <= n))
        return TM_OK;
    *west = w;
    *south = s;
    *east = e;
    *north = n;
    *flag = 1;
    return TM_OK;
}

int CTMPlotter::DisplaySettings(TMDisplaySettings* settings) const
{
    if (!m_project.IsOpen())
        return TM_ERR_NO_PROJECT;
    *settings = TMDisplaySettings{};
    std::istringstream in(m_project.Setting("display", ""));
    // Values go into a separate object and are used only if all of them parse, so a missing or
    // short setting yields the defaults and never a mixture.
    TMDisplaySettings read;
    in >> read.real;
    for (int& v : read.ints)
        in >> v;
    if (in)
        *settings = read;
    return TM_OK;
}

int CTMPlotter::SetDisplaySettings(const TMDisplaySettings& settings)
{
    if (!m_project.IsOpen())
        return TM_ERR_NO_PROJECT;
    char text[64];
    // 17 significant digits bring a double back unchanged. The order, the real and then the
    // integers, must match DisplaySettings.
    std::snprintf(text, sizeof text, "%.17g", settings.real);
    std::string value = text;
    for (int v : settings.ints)
        value += ' ' + std::to_string(v);
    m_project.Touch();
    return m_project.PutSetting("display", value);
}

int CTMPlotter::GridSettings(int view, double* spacing1, double* spacing2, double* real3, double* real4, int* shown,
                             int* value1, int* value2) const
{
    if (!m_project.IsOpen())
        return TM_ERR_NO_PROJECT;
    if (view < 0 || view >= TM_VIEWS)
        return TM_ERR_ARGUMENT;
    // These defaults stand unless all seven stored values parse. Each view has its own setting,
    // such as "grid0" for view 0.
    double reals[4] = {100.0, 100.0, 0.0, 0.0};
    int ints[3] = {0, 0, 0};
    std::istringstream in(m_project.Setting(("grid" + std::to_string(view)).c_str(), ""));
    double r[4];
    int k[3];
    if (in >> r[0] >> r[1] >> r[2] >> r[3] >> k[0] >> k[1] >> k[2])
    {
        std::copy(r, r + 4, reals);
        std::copy(k, k + 3, ints);
    }
    *spacing1 = reals[0];
    *spacing2 = reals[1];
    *real3 = reals[2];
    *real4 = reals[3];
    *shown = ints[0];
    *value1 = ints[1];
    *value2 = ints[2];
    return TM_OK;
}

int CTMPlotter::SetGridSettings(int view, double spacing1, double spacing2, double real3, double real4, int shown,
                                int value1, int value2)
{
    if (!m_project.IsOpen())
        return TM_ERR_NO_PROJECT;
    if (view < 0 || view >= TM_VIEWS)
        return TM_ERR_ARGUMENT;
    // Four reals of up to 24 characters, three integers of up to 11, six spaces and the terminator
    // make 136, within the buffer. GridSettings reads the values back in this order.
    char text[160];
    std::snprintf(text, sizeof text, "%.17g %.17g %.17g %.17g %d %d %d", spacing1, spacing2, real3, real4, shown,
                  value1, value2);
    m_project.Touch();
    return m_project.PutSetting(("grid" + std::to_string(view)).c_str(), text);
}

} // namespace Rux::tm
