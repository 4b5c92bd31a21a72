// DTMs of layers: the link network of a layer's points and the point
// location that elevations, link walks and contours use.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <numbers>
#include <set>
#include <stdexcept>

#include <sqlite3.h>

#include "libraries/cad/tm/TMDtm.h"
#include "libraries/geometry/delaunay_triangulation.h"
#include "libraries/geometry/dtm_links.h"

namespace Rux::tm
{
namespace
{
constexpr double kMaxCoordinate = 1e12;
}

// One linked DTM. Triangles run counter-clockwise (y up). Point location
// goes through a uniform grid of cells over the extent, each listing the
// triangles whose bounding box meets it, so a query tests a few triangles.
// The grid is built at the first query that needs it: a link whose DTM is
// only checked or walked (or linked again) pays nothing for it.
struct CTMDtms::Dtm
{
    int layer = 0;
    int handle = -1;
    std::string fingerprint;
    std::vector<int> points; // point number of each vertex, ascending
    std::vector<double> x, y, z;
    std::vector<std::array<uint32_t, 3>> triangles;
    // Linked point numbers per vertex, ascending: those of vertex v are
    // links[linkStart[v]] to links[linkStart[v + 1] - 1].
    // Built at the first link walk or edge query (most uses of a DTM, its
    // elevations, contours and profiles, need none), once.
    mutable std::vector<uint32_t> linkStart;
    mutable std::vector<int> links;
    mutable std::vector<uint32_t> cornerCount; // triangles meeting at each vertex
    mutable std::once_flag linksBuilt;

    const Dtm& WithLinks() const
    {
        std::call_once(linksBuilt, [this] { BuildLinks(); });
        return *this;
    }

    void BuildLinks() const
    {
        const size_t n = points.size();
        // Two entries per corner of every triangle, sorted per vertex; an
        // inner edge is met from both of its triangles, so duplicates are
        // squeezed out.
        std::vector<uint32_t> start(n + 1, 0);
        for (const auto& t : triangles)
            for (int k = 0; k < 3; ++k)
                start[t[k] + 1] += 2;
        for (size_t i = 0; i < n; ++i)
            start[i + 1] += start[i];
        std::vector<int> all(start[n]);
        {
            std::vector<uint32_t> fill(start.begin(), start.end() - 1);
            for (const auto& t : triangles)
                for (int k = 0; k < 3; ++k)
                {
                    all[fill[t[k]]++] = points[t[(k + 1) % 3]];
                    all[fill[t[k]]++] = points[t[(k + 2) % 3]];
                }
        }
        linkStart.assign(n + 1, 0);
        links.reserve(all.size() / 2 + n);
        for (size_t i = 0; i < n; ++i)
        {
            const auto first = all.begin() + start[i], last = all.begin() + start[i + 1];
            std::sort(first, last);
            links.insert(links.end(), first, std::unique(first, last));
            linkStart[i + 1] = static_cast<uint32_t>(links.size());
        }
        cornerCount.resize(n);
        for (size_t i = 0; i < n; ++i)
            cornerCount[i] = (start[i + 1] - start[i]) / 2;
    }
    mutable double west = 0, south = 0, cell = 1;
    mutable int columns = 1, rows = 1;
    mutable std::vector<uint32_t> cellStart; // columns * rows + 1 offsets into cellTriangles
    mutable std::vector<uint32_t> cellTriangles;
    mutable std::once_flag gridBuilt;

    const Dtm& WithGrid() const
    {
        std::call_once(gridBuilt, [this] { BuildGrid(); });
        return *this;
    }

    // The triangle holding (e, n) and its barycentric weights; false outside
    // and for a degenerate triangle.
    bool Locate(double e, double n, uint32_t* triangle, double w[3]) const
    {
        if (!(std::isfinite(e) && std::isfinite(n)) || triangles.empty())
            return false;
        WithGrid();
        const double cx = std::floor((e - west) / cell);
        const double cy = std::floor((n - south) / cell);
        if (cx < 0 || cy < 0 || cx >= columns || cy >= rows)
            return false;
        const size_t c = static_cast<size_t>(cy) * static_cast<size_t>(columns) + static_cast<size_t>(cx);
        for (uint32_t k = cellStart[c]; k < cellStart[c + 1]; ++k)
        {
            const auto& t = triangles[cellTriangles[k]];
            const double x0 = x[t[0]], y0 = y[t[0]], x1 = x[t[1]], y1 = y[t[1]], x2 = x[t[2]], y2 = y[t[2]];
            const double area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
            if (!(area > 0))
                continue; // degenerate: no elevation rather than a division by zero
            const double w0 = ((x1 - e) * (y2 - n) - (x2 - e) * (y1 - n)) / area;
            const double w1 = ((x2 - e) * (y0 - n) - (x0 - e) * (y2 - n)) / area;
            const double w2 = 1.0 - w0 - w1;
            constexpr double tolerance = -1e-12;
            if (w0 >= tolerance && w1 >= tolerance && w2 >= tolerance)
            {
                *triangle = cellTriangles[k];
                w[0] = w0;
                w[1] = w1;
                w[2] = w2;
                return true;
            }
        }
        return false;
    }

    void BuildGrid() const
    {
        double east = west, north = south;
        bool first = true;
        for (const auto& t : triangles)
            for (uint32_t v : t)
            {
                if (first)
                {
                    west = east = x[v];
                    south = north = y[v];
                    first = false;
                }
                west = std::min(west, x[v]);
                east = std::max(east, x[v]);
                south = std::min(south, y[v]);
                north = std::max(north, y[v]);
            }
        const double width = std::max(east - west, 1e-9), height = std::max(north - south, 1e-9);
        // About four triangles per cell: a query tests a handful, and most
        // triangles fall into one cell, so the lists stay short of the many
        // entries a finer grid repeats.
        const double wanted = std::max<double>(1.0, static_cast<double>(triangles.size()) / 4.0);
        cell = std::max(std::sqrt(width * height / wanted), std::max(width, height) / 4096.0);
        columns = static_cast<int>(std::floor(width / cell)) + 1;
        rows = static_cast<int>(std::floor(height / cell)) + 1;
        const size_t cells = static_cast<size_t>(columns) * static_cast<size_t>(rows);
        // The cell range of each triangle's bounding box, worked out once for
        // the count and the fill that follow.
        struct Span
        {
            int32_t c0, c1, r0, r1;
        };
        std::vector<Span> spans(triangles.size());
        auto clampCell = [](double v, int top) { return v < 0 ? 0 : (v > top ? top : static_cast<int32_t>(v)); };
        cellStart.assign(cells + 1, 0);
        for (size_t i = 0; i < triangles.size(); ++i)
        {
            const auto& t = triangles[i];
            const double lx = std::min({x[t[0]], x[t[1]], x[t[2]]}), hx = std::max({x[t[0]], x[t[1]], x[t[2]]});
            const double ly = std::min({y[t[0]], y[t[1]], y[t[2]]}), hy = std::max({y[t[0]], y[t[1]], y[t[2]]});
            Span& sp = spans[i];
            sp.c0 = clampCell(std::floor((lx - west) / cell), columns - 1);
            sp.c1 = clampCell(std::floor((hx - west) / cell), columns - 1);
            sp.r0 = clampCell(std::floor((ly - south) / cell), rows - 1);
            sp.r1 = clampCell(std::floor((hy - south) / cell), rows - 1);
            for (int r = sp.r0; r <= sp.r1; ++r)
                for (int c = sp.c0; c <= sp.c1; ++c)
                    ++cellStart[static_cast<size_t>(r) * columns + c + 1];
        }
        for (size_t i = 0; i < cells; ++i)
            cellStart[i + 1] += cellStart[i];
        cellTriangles.resize(cellStart[cells]);
        std::vector<uint32_t> fill(cellStart.begin(), cellStart.end() - 1);
        for (uint32_t i = 0; i < triangles.size(); ++i)
        {
            const Span& sp = spans[i];
            for (int r = sp.r0; r <= sp.r1; ++r)
                for (int c = sp.c0; c <= sp.c1; ++c)
                    cellTriangles[fill[static_cast<size_t>(r) * columns + c]++] = i;
        }
    }
};

CTMDtms::CTMDtms(ITMProject& project) : m_project(project)
{}

CTMDtms::~CTMDtms() = default;

void CTMDtms::Clear()
{
    m_dtms.clear();
}

// What a DTM was linked from: the layer's points and the link settings. A
// DTM whose fingerprint no longer matches is stale. One scan of the table in
// its own order serves both the check and the link (which passes fill to
// collect the usable points in the same pass): an ordered or aggregate query
// would cost a second pass or a walk through the point index.
std::string CTMDtms::Fingerprint(int layer, Dtm* fill) const
{
    std::string out;
    sqlite3_stmt* s = m_project.Prepare("SELECT point, x, y, z, rec FROM records WHERE type=1 AND layer=?");
    if (!s)
        return out;
    sqlite3_bind_int(s, 1, layer);
    double count = 0, sx = 0, sy = 0, sz = 0, sp = 0, spx = 0, spy = 0, spz = 0;
    int64_t maxRecord = 0;
    bool sorted = true;
    while (sqlite3_step(s) == SQLITE_ROW)
    {
        const int point = sqlite3_column_int(s, 0);
        // The store keeps a NaN as NULL, which would read back as 0.
        const bool present = sqlite3_column_type(s, 1) != SQLITE_NULL && sqlite3_column_type(s, 2) != SQLITE_NULL &&
                             sqlite3_column_type(s, 3) != SQLITE_NULL;
        const double px = sqlite3_column_double(s, 1), py = sqlite3_column_double(s, 2),
                     pz = sqlite3_column_double(s, 3);
        count += 1;
        sx += px, sy += py, sz += pz, sp += point;
        spx += px * point, spy += py * point, spz += pz * point;
        maxRecord = std::max<int64_t>(maxRecord, sqlite3_column_int64(s, 4));
        // A point without a usable position takes no part in the terrain;
        // the bound keeps the triangulation's and the grid's arithmetic finite.
        if (!fill || !present ||
            !(std::fabs(px) <= kMaxCoordinate && std::fabs(py) <= kMaxCoordinate && std::fabs(pz) <= kMaxCoordinate))
            continue;
        if (!fill->points.empty() && fill->points.back() > point)
            sorted = false;
        fill->points.push_back(point);
        fill->x.push_back(px);
        fill->y.push_back(py);
        fill->z.push_back(pz);
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    char text[160];
    for (double v : {count, sx, sy, sz, sp, static_cast<double>(maxRecord), spx, spy, spz})
    {
        std::snprintf(text, sizeof text, "%a;", v);
        out += text;
    }
    TMLinkSettings link;
    if (m_project.LinkSettings(&link) == TM_OK)
    {
        std::snprintf(text, sizeof text, "%a;%a", link.reals[0], link.reals[1]);
        out += text;
    }
    if (fill && !sorted)
    {
        // Vertices are kept in ascending point number for the link walks.
        std::vector<size_t> order(fill->points.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return fill->points[a] < fill->points[b]; });
        auto permute = [&](auto& v) {
            auto copy = v;
            for (size_t i = 0; i < order.size(); ++i)
                v[i] = copy[order[i]];
        };
        permute(fill->points);
        permute(fill->x);
        permute(fill->y);
        permute(fill->z);
    }
    return out;
}

const CTMDtms::Dtm* CTMDtms::Find(int handle) const
{
    for (const auto& d : m_dtms)
        if (d->handle == handle)
            return d.get();
    return nullptr;
}

const CTMDtms::Dtm* CTMDtms::OfPoint(int point, size_t* vertex) const
{
    for (const auto& d : m_dtms)
    {
        const auto it = std::lower_bound(d->points.begin(), d->points.end(), point);
        if (it != d->points.end() && *it == point)
        {
            *vertex = static_cast<size_t>(it - d->points.begin());
            return d.get();
        }
    }
    return nullptr;
}

int CTMDtms::Check(int layer, int* first, int* handle, int* third, int* valid) const
{
    if (!m_project.IsOpen())
        return TM_ERR_NO_PROJECT;
    layer = m_project.ResolveLayer(layer);
    if (!m_project.ValidLayer(layer))
        return TM_ERR_NOT_FOUND;
    *valid = 0;
    *first = 0;
    *third = 0;
    for (const auto& d : m_dtms)
        if (d->layer == layer && d->fingerprint == Fingerprint(layer))
        {
            *handle = d->handle;
            *first = static_cast<int>(d->points.size());
            *third = static_cast<int>(d->triangles.size());
            *valid = 1;
        }
    return TM_OK;
}

int CTMDtms::Link(int layer, int* handle)
{
    if (!m_project.IsOpen())
        return TM_ERR_NO_PROJECT;
    layer = m_project.ResolveLayer(layer);
    if (!m_project.ValidLayer(layer))
        return TM_ERR_NOT_FOUND;
    // The model linked before on the layer lends its buffers, warm and of
    // about the size wanted, unless someone still holds it.
    std::shared_ptr<const Dtm> previous;
    for (const auto& d : m_dtms)
        if (d->layer == layer)
            previous = d;
    std::erase_if(m_dtms, [&](const auto& d) { return d->layer == layer; });

    auto dtm = std::make_shared<Dtm>();
    dtm->layer = layer;
    Rux::cg::dtm_mesh mesh;
    if (previous && previous.use_count() == 1)
    {
        // Made here, not const, and no longer listed: nobody else sees it.
        Dtm& old = const_cast<Dtm&>(*previous);
        auto lend = [](auto& from, auto& to) {
            to = std::move(from);
            to.clear();
        };
        lend(old.points, dtm->points);
        lend(old.x, dtm->x);
        lend(old.y, dtm->y);
        lend(old.z, dtm->z);
        lend(old.triangles, mesh.triangles);
    }
    previous.reset();
    dtm->fingerprint = Fingerprint(layer, dtm.get());
    const size_t n = dtm->points.size();
    if (n < 3)
        return TM_ERR_ARGUMENT;
    std::vector<double> xy(2 * n);
    for (size_t i = 0; i < n; ++i)
    {
        xy[2 * i] = dtm->x[i];
        xy[2 * i + 1] = dtm->y[i];
    }
    try
    {
        Rux::cg::delaunay_triangulation tri(xy);
        mesh.triangles.reserve(tri.triangle_corners.size() / 3);
        const auto& v = tri.triangle_corners;
        for (size_t t = 0; t + 2 < v.size(); t += 3)
        {
            // Counter-clockwise; a triangle with no area carries no terrain
            // and no elevation, so it is left out here.
            const uint32_t a = v[t], b = v[t + 2], c = v[t + 1];
            const double area = (xy[2 * b] - xy[2 * a]) * (xy[2 * c + 1] - xy[2 * a + 1]) -
                                (xy[2 * c] - xy[2 * a]) * (xy[2 * b + 1] - xy[2 * a + 1]);
            if (area > 0)
                mesh.triangles.push_back({a, b, c});
        }
    }
    catch (const std::exception&)
    {
        return TM_ERR_ARGUMENT; // only collinear or coincident points
    }
    if (mesh.triangles.empty())
        return TM_ERR_ARGUMENT;
    TMLinkSettings link;
    m_project.LinkSettings(&link);
    Rux::cg::link_limits limits;
    limits.angle_deg = link.reals[0] * 180.0 / std::numbers::pi;
    limits.distance = link.reals[1];
    // The rule reads the vertices only when a limit is set.
    if (limits.distance > 0 || (limits.angle_deg > 0 && limits.angle_deg < 180))
    {
        mesh.vertices.resize(n);
        for (size_t i = 0; i < n; ++i)
            mesh.vertices[i] = Rux::cg::dtm_vertex{dtm->x[i], dtm->y[i], dtm->z[i]};
        Rux::cg::filter_links(mesh, limits);
    }
    if (mesh.triangles.empty())
        return TM_ERR_ARGUMENT;
    dtm->triangles = std::move(mesh.triangles);
    // The handle is the lowest point number of the model's vertices.
    uint32_t lowest = UINT32_MAX;
    for (const auto& t : dtm->triangles)
        lowest = std::min({lowest, t[0], t[1], t[2]});
    dtm->handle = dtm->points[lowest];
    *handle = dtm->handle;
    m_dtms.push_back(std::move(dtm));
    return TM_OK;
}

int CTMDtms::Elevation(int handle, double e, double n, int* a, int* b, int* c, int* other, int* found,
                       double* elevation) const
{
    *found = 0;
    *elevation = TM_NO_ELEVATION;
    *a = *b = *c = 0;
    *other = 0;
    if (!m_project.IsOpen())
        return TM_ERR_NO_PROJECT;
    const Dtm* d = Find(handle);
    if (!d)
        return TM_ERR_NOT_FOUND;
    uint32_t t = 0;
    double w[3];
    if (!d->Locate(e, n, &t, w))
        return TM_OK;
    const auto& tri = d->triangles[t];
    *a = d->points[tri[0]];
    *b = d->points[tri[1]];
    *c = d->points[tri[2]];
    *other = static_cast<int>(t) + 1;
    *elevation = w[0] * d->z[tri[0]] + w[1] * d->z[tri[1]] + w[2] * d->z[tri[2]];
    *found = 1;
    return TM_OK;
}

int CTMDtms::NumLinksAtPoint(int point, int* count) const
{
    if (!m_project.IsOpen())
        return TM_ERR_NO_PROJECT;
    size_t v = 0;
    const Dtm* d = OfPoint(point, &v);
    if (!d)
        return TM_ERR_NOT_FOUND;
    d->WithLinks();
    *count = static_cast<int>(d->linkStart[v + 1] - d->linkStart[v]);
    return TM_OK;
}

int CTMDtms::LinkAtPoint(int point, int k, int* linked) const
{
    if (!m_project.IsOpen())
        return TM_ERR_NO_PROJECT;
    size_t v = 0;
    const Dtm* d = OfPoint(point, &v);
    if (!d)
        return TM_ERR_NOT_FOUND;
    d->WithLinks();
    if (k < 1 || static_cast<uint32_t>(k) > d->linkStart[v + 1] - d->linkStart[v])
        return TM_ERR_ARGUMENT;
    *linked = d->links[d->linkStart[v] + static_cast<uint32_t>(k) - 1];
    return TM_OK;
}

int CTMDtms::OnEdge(int layer, int point, int* onEdge) const
{
    if (!m_project.IsOpen())
        return TM_ERR_NO_PROJECT;
    layer = m_project.ResolveLayer(layer);
    if (!m_project.ValidLayer(layer))
        return TM_ERR_NOT_FOUND;
    *onEdge = 0;
    for (const auto& d : m_dtms)
    {
        if (d->layer != layer)
            continue;
        const auto it = std::lower_bound(d->points.begin(), d->points.end(), point);
        if (it == d->points.end() || *it != point)
            return TM_ERR_NOT_FOUND;
        const size_t v = static_cast<size_t>(it - d->points.begin());
        d->WithLinks();
        if (d->cornerCount[v] == 0)
            return TM_ERR_NOT_FOUND;
        // Around an inner vertex the triangles close a full fan: as many
        // triangles as links. An edge leaves the fan open.
        *onEdge = d->cornerCount[v] < d->linkStart[v + 1] - d->linkStart[v] ? 1 : 0;
        return TM_OK;
    }
    return TM_ERR_NOT_FOUND;
}

int CTMDtms::QuickProfile(const char* layers, double e0, double n0, double e1, double n1, int* first, int* count,
                          double* length)
{
    *first = 0;
    *count = 0;
    *length = 0;
    if (!m_project.IsOpen())
        return -TM_ERR_NO_PROJECT;
    if (!layers || !(std::isfinite(e0) && std::isfinite(n0) && std::isfinite(e1) && std::isfinite(n1)))
        return -TM_ERR_ARGUMENT;
    int named = -1;
    const bool all = std::strcmp(layers, "*") == 0;
    if (!all && m_project.LayerIndex(layers, &named) != TM_OK)
        return -TM_ERR_NOT_FOUND;
    std::vector<std::shared_ptr<const Dtm>> chosen;
    for (const auto& d : m_dtms)
        if ((all || d->layer == named) && d->fingerprint == Fingerprint(d->layer))
            chosen.push_back(d);
    if (chosen.empty())
        return -TM_ERR_NOT_FOUND;
    const double de = e1 - e0, dn = n1 - n0;
    *length = std::hypot(de, dn);
    if (!(*length > 0))
        return -TM_ERR_ARGUMENT;
    for (const auto& d : chosen)
    {
        // The cells the section passes through, by stepping from cell to
        // cell where the section crosses a cell's side (bounded by the
        // number of columns and rows).
        std::vector<uint32_t> candidates;
        d->WithGrid();
        {
            const double gx0 = (e0 - d->west) / d->cell, gy0 = (n0 - d->south) / d->cell;
            const double gx1 = (e1 - d->west) / d->cell, gy1 = (n1 - d->south) / d->cell;
            // Clip the section to the grid (Liang-Barsky).
            double t0 = 0, t1 = 1;
            const double dx = gx1 - gx0, dy = gy1 - gy0;
            auto clip = [&](double p, double q) {
                if (p == 0)
                    return q >= 0;
                const double r = q / p;
                if (p < 0)
                    t0 = std::max(t0, r);
                else
                    t1 = std::min(t1, r);
                return t0 <= t1;
            };
            if (clip(-dx, gx0) && clip(dx, d->columns - gx0) && clip(-dy, gy0) && clip(dy, d->rows - gy0))
            {
                int cx = std::clamp(static_cast<int>(std::floor(gx0 + t0 * dx)), 0, d->columns - 1);
                int cy = std::clamp(static_cast<int>(std::floor(gy0 + t0 * dy)), 0, d->rows - 1);
                const int ex = std::clamp(static_cast<int>(std::floor(gx0 + t1 * dx)), 0, d->columns - 1);
                const int ey = std::clamp(static_cast<int>(std::floor(gy0 + t1 * dy)), 0, d->rows - 1);
                const int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
                const double inf = std::numeric_limits<double>::infinity();
                const double stepX = dx != 0 ? std::fabs(1.0 / dx) : inf, stepY = dy != 0 ? std::fabs(1.0 / dy) : inf;
                double nextX = dx != 0 ? ((sx > 0 ? cx + 1 - gx0 : gx0 - cx) / std::fabs(dx)) : inf;
                double nextY = dy != 0 ? ((sy > 0 ? cy + 1 - gy0 : gy0 - cy) / std::fabs(dy)) : inf;
                for (int guard = d->columns + d->rows + 2; guard > 0; --guard)
                {
                    const size_t c = static_cast<size_t>(cy) * static_cast<size_t>(d->columns) + cx;
                    candidates.insert(candidates.end(), d->cellTriangles.begin() + d->cellStart[c],
                                      d->cellTriangles.begin() + d->cellStart[c + 1]);
                    if (cx == ex && cy == ey)
                        break;
                    if (nextX < nextY)
                        cx += sx, nextX += stepX;
                    else
                        cy += sy, nextY += stepY;
                    if (cx < 0 || cy < 0 || cx >= d->columns || cy >= d->rows)
                        break;
                }
            }
        }
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

        // Profile vertices: the section's ends where they lie in the DTM and
        // every crossing of a triangle edge, its height taken along that edge
        // (a crossing lies on the edge, where a point-in-triangle test could
        // miss both neighbours by a rounding).
        struct Vertex
        {
            double t, z;
        };
        std::vector<Vertex> vertices;
        auto locate = [&](double t, double* z) {
            uint32_t tri = 0;
            double w[3];
            if (!d->Locate(e0 + t * de, n0 + t * dn, &tri, w))
                return false;
            const auto& v = d->triangles[tri];
            *z = w[0] * d->z[v[0]] + w[1] * d->z[v[1]] + w[2] * d->z[v[2]];
            return true;
        };
        for (double t : {0.0, 1.0})
            if (double z = 0; locate(t, &z))
                vertices.push_back({t, z});
        for (uint32_t k : candidates)
        {
            const auto& v = d->triangles[k];
            for (int i = 0; i < 3; ++i)
            {
                const uint32_t a = v[i], b = v[(i + 1) % 3];
                const double ax = d->x[a] - e0, ay = d->y[a] - n0;
                const double bx = d->x[b] - d->x[a], by = d->y[b] - d->y[a];
                const double denom = de * by - dn * bx;
                if (denom == 0)
                    continue; // parallel: its ends are met by the neighbouring edges
                const double t = (ax * by - ay * bx) / denom, u = (ax * dn - ay * de) / denom;
                if (t < 0 || t > 1 || u < 0 || u > 1)
                    continue;
                vertices.push_back({t, d->z[a] + u * (d->z[b] - d->z[a])});
            }
        }
        std::sort(vertices.begin(), vertices.end(), [](const Vertex& a, const Vertex& b) { return a.t < b.t; });
        vertices.erase(std::unique(vertices.begin(), vertices.end(),
                                   [&](const Vertex& a, const Vertex& b) { return (b.t - a.t) * *length < 1e-9; }),
                       vertices.end());
        // Stretches: neighbours belong together when the DTM holds the
        // section between them (a gap or a bay of the DTM breaks the line).
        std::vector<double> xy;
        auto emit = [&]() {
            if (xy.size() >= 4)
            {
                int record = 0;
                if (int s = m_project.NewPolyline(d->layer, 0, static_cast<int>(xy.size() / 2), xy.data(), &record);
                    s != TM_OK)
                    return s;
                m_project.MarkMade(record);
                if (*count == 0)
                    *first = record;
                ++*count;
            }
            xy.clear();
            return static_cast<int>(TM_OK);
        };
        for (size_t i = 0; i < vertices.size(); ++i)
        {
            double z = 0;
            if (i > 0 && !locate(0.5 * (vertices[i - 1].t + vertices[i].t), &z))
                if (int s = emit(); s != TM_OK)
                    return -s;
            xy.push_back(vertices[i].t * *length);
            xy.push_back(vertices[i].z);
        }
        if (int s = emit(); s != TM_OK)
            return -s;
    }
    return TM_OK;
}

} // namespace Rux::tm

namespace Rux::tm
{

int CTMDtms::ContourSettings(TMContourSettings* settings) const
{
    if (!m_project.IsOpen())
        return TM_ERR_NO_PROJECT;
    const std::string blob = m_project.Setting("contour_settings", "");
    *settings = TMContourSettings{};
    if (blob.size() == sizeof(TMContourSettings))
        std::memcpy(static_cast<void*>(settings), blob.data(), blob.size());
    for (auto& text : settings->texts)
        text[255] = '\0';
    return TM_OK;
}

int CTMDtms::SetContourSettings(const TMContourSettings& settings)
{
    if (!m_project.IsOpen())
        return TM_ERR_NO_PROJECT;
    m_project.Touch();
    return m_project.PutSetting("contour_settings",
                                std::string(reinterpret_cast<const char*>(&settings), sizeof(TMContourSettings)));
}

int CTMDtms::GenerateContours(int layer, int target)
{
    if (!m_project.IsOpen())
        return TM_ERR_NO_PROJECT;
    layer = m_project.ResolveLayer(layer);
    if (!m_project.ValidLayer(layer) || !m_project.ValidLayer(target))
        return TM_ERR_NOT_FOUND;
    std::shared_ptr<const Dtm> dtm;
    for (const auto& d : m_dtms)
        if (d->layer == layer && d->fingerprint == Fingerprint(layer))
            dtm = d;
    TMContourSettings settings;
    ContourSettings(&settings);
    const double interval = settings.reals[0], base = settings.reals[2];
    if (!dtm || !(interval > 0) || !std::isfinite(base))
        return TM_ERR_ARGUMENT;
    const auto [low, high] = std::minmax_element(dtm->z.begin(), dtm->z.end());
    const double first = std::ceil((*low - base) / interval), last = std::floor((*high - base) / interval);
    if (last - first > 100000)
        return TM_ERR_LIMIT;
    for (double k = first; k <= last; ++k)
    {
        const double level = base + k * interval;
        // The crossing of each triangle edge, keyed by its two vertices, and
        // the segments through each triangle; a vertex on the level counts as
        // just above it, so every crossing lies strictly inside an edge.
        using Edge = std::pair<uint32_t, uint32_t>;
        std::map<Edge, std::vector<Edge>> next; // edge -> edges it is joined to
        for (const auto& t : dtm->triangles)
        {
            Edge crossed[2];
            int count = 0;
            for (int i = 0; i < 3; ++i)
            {
                const uint32_t a = t[i], b = t[(i + 1) % 3];
                if ((dtm->z[a] >= level) != (dtm->z[b] >= level) && count < 2)
                    crossed[count++] = {std::min(a, b), std::max(a, b)};
            }
            if (count == 2)
            {
                next[crossed[0]].push_back(crossed[1]);
                next[crossed[1]].push_back(crossed[0]);
            }
        }
        auto point = [&](const Edge& e, std::vector<double>& xy) {
            const double za = dtm->z[e.first], zb = dtm->z[e.second];
            const double f = (level - za) / (zb - za);
            xy.push_back(dtm->x[e.first] + f * (dtm->x[e.second] - dtm->x[e.first]));
            xy.push_back(dtm->y[e.first] + f * (dtm->y[e.second] - dtm->y[e.first]));
        };
        // Open lines start at an edge with one neighbour; closed ones anywhere.
        std::set<Edge> done;
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& [start, joined] : next)
            {
                if (done.contains(start) || (pass == 0 && joined.size() != 1))
                    continue;
                std::vector<double> xy;
                Edge at = start;
                for (;;)
                {
                    done.insert(at);
                    point(at, xy);
                    const auto& n = next[at];
                    const auto it = std::find_if(n.begin(), n.end(), [&](const Edge& e) { return !done.contains(e); });
                    if (it == n.end())
                    {
                        if (pass == 1)
                            point(start, xy); // a closed contour ends where it starts
                        break;
                    }
                    at = *it;
                }
                int record = 0;
                int status = m_project.NewPolyline(target, 0, static_cast<int>(xy.size() / 2), xy.data(), &record);
                if (status != TM_OK)
                    return status;
                status = m_project.SetPolylineHeader(record, 0, 0.0, level);
                if (status != TM_OK)
                    return status;
            }
    }
    return TM_OK;
}

} // namespace Rux::tm
