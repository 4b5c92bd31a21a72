#pragma once
// The rule that decides which triangles of a triangulation belong to a terrain
// model: a Delaunay triangulation fills the convex hull of the points, so bays,
// gaps between survey lines and the hull's slivers get triangles that join
// points which were never neighbours. A triangle is dropped when one of its
// edges is longer than the link distance (in x/y) or one of its corners is at
// least as wide as the link angle.
#include <cstddef>

#include "libraries/geometry/triangle_mesh.h"
#include "libraries/util/vertex.h"

namespace Rux::cg
{
using dtm_vertex = Rux::vertex3d<double, double>;
using dtm_mesh = triangle_mesh<dtm_vertex>;

struct link_limits
{
    // Metres (model units); 0 or less: no distance limit.
    double distance = 0.0;
    // Degrees; only a value in (0, 180) limits the angle.
    double angle_deg = 0.0;
};

bool exceeds_link_distance(const dtm_vertex& a, const dtm_vertex& b, const dtm_vertex& c, double distance);
bool exceeds_link_angle(const dtm_vertex& a, const dtm_vertex& b, const dtm_vertex& c, double angle_deg);

// Applies the rule to the mesh's triangles: first the distance limit (when it
// would drop every triangle, all are kept, since a model of sparse points is
// still a model), then the angle limit. A dropped triangle is replaced by the
// last one, so the order of the others changes. Triangles whose indices do not
// name a vertex are dropped too. Returns the number dropped.
std::size_t filter_links(dtm_mesh& mesh, const link_limits& limits);
} // namespace Rux::cg
