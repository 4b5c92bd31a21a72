/*
 * Thins a terrain mesh by dropping triangles with edges too long or corners too wide. filter_links
 * makes one pass per active limit and hands each pass's test to remove_triangles, which edits the
 * triangle list in place. The distance pass comes first because it alone can be undone; the angle
 * pass then works on what is left. Lengths and angles are taken in x and y, so height plays no
 * part.
 */
#include "libraries/geometry/dtm_links.h"

#include <cmath>
#include <numbers>

namespace Rux::cg
{
namespace
{
double squared_xy(const dtm_vertex& a, const dtm_vertex& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return dx * dx + dy * dy;
}

bool names_vertices(const dtm_mesh::triangle& t, std::size_t count)
{
    return t[0] < count && t[1] < count && t[2] < count;
}

// drop is called only when all three indices name vertices: the index test stands first in the ||,
// which keeps the lookups in range.
template <class Drop> std::size_t remove_triangles(dtm_mesh& mesh, Drop drop)
{
    std::size_t removed = 0;
    auto& tris = mesh.triangles;
    std::size_t i = 0;
    while (i < tris.size())
    {
        const auto& t = tris[i];
        if (!names_vertices(t, mesh.vertices.size()) ||
            drop(mesh.vertices[t[0]], mesh.vertices[t[1]], mesh.vertices[t[2]]))
        {
            // The last triangle takes the place and is tested in turn.
            tris[i] = tris.back();
            tris.pop_back();
            ++removed;
        }
        else
        {
            ++i;
        }
    }
    return removed;
}
} // namespace

bool exceeds_link_distance(const dtm_vertex& a, const dtm_vertex& b, const dtm_vertex& c, double distance)
{
    // Written as a negation so that a NaN distance also means no limit.
    if (!(distance > 0.0))
        return false;
    // Squares are compared, which saves the roots. A distance of 50 gives 2500, and an edge of
    // exactly 50 stays.
    const double limit = distance * distance;
    return squared_xy(a, b) > limit || squared_xy(b, c) > limit || squared_xy(c, a) > limit;
}

bool exceeds_link_angle(const dtm_vertex& a, const dtm_vertex& b, const dtm_vertex& c, double angle_deg)
{
    if (!(angle_deg > 0.0 && angle_deg < 180.0))
        return false;
    // The cosine falls as the angle grows, so a corner reaches the limit when its cosine is at or
    // below this one: 160 degrees gives about -0.94, and a corner of 174 degrees about -0.99.
    const double limit = std::cos(angle_deg * std::numbers::pi / 180.0);
    const dtm_vertex* p[3] = {&a, &b, &c};
    for (int k = 0; k < 3; ++k)
    {
        const dtm_vertex& o = *p[k];
        const dtm_vertex& u = *p[(k + 1) % 3];
        const dtm_vertex& w = *p[(k + 2) % 3];
        const double ux = u.x - o.x, uy = u.y - o.y;
        const double wx = w.x - o.x, wy = w.y - o.y;
        const double lu = std::hypot(ux, uy), lw = std::hypot(wx, wy);
        // A corner on top of another point has no angle; the distance rule and the
        // degenerate-triangle check deal with it.
        if (lu == 0.0 || lw == 0.0)
            continue;
        const double cosine = (ux * wx + uy * wy) / (lu * lw);
        if (!(cosine > limit))
            return true;
    }
    return false;
}

std::size_t filter_links(dtm_mesh& mesh, const link_limits& limits)
{
    std::size_t removed = 0;
    if (limits.distance > 0.0)
    {
        const auto all = mesh.triangles;
        removed = remove_triangles(mesh, [&](const dtm_vertex& a, const dtm_vertex& b, const dtm_vertex& c) {
            return exceeds_link_distance(a, b, c, limits.distance);
        });
        if (mesh.triangles.empty() && !all.empty())
        {
            mesh.triangles = all;
            // This test drops nothing itself, so only triangles with bad indices go, and the count
            // starts afresh.
            removed =
                remove_triangles(mesh, [](const dtm_vertex&, const dtm_vertex&, const dtm_vertex&) { return false; });
        }
    }
    if (limits.angle_deg > 0.0 && limits.angle_deg < 180.0)
        removed += remove_triangles(mesh, [&](const dtm_vertex& a, const dtm_vertex& b, const dtm_vertex& c) {
            return exceeds_link_angle(a, b, c, limits.angle_deg);
        });
    return removed;
}
} // namespace Rux::cg
