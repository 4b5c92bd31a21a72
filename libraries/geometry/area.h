#pragma once
// A region of the plane as closed boundary rings with hole flags, and the
// boolean operations that combine two regions. Operands are read by the
// even-odd rule over all their rings (orientation and hole flags ignored);
// results have clockwise outer rings and counter-clockwise holes (y up), every
// ring of at least 3 points with no point repeated. Failures throw std::runtime_error.
#include <vector>

namespace Rux::cg
{
struct point
{
    double x = 0.0;
    double y = 0.0;
    bool operator==(const point& o) const { return x == o.x && y == o.y; }
};

class area
{
public:
    struct edge
    {
        std::vector<point> points;
        bool hole = false;
    };

    std::vector<edge> edges;

    void clear() { edges.clear(); }
    bool empty() const { return edges.empty(); }
};

enum area_operation : int
{
    area_op_intersection = 0,
    area_op_difference = 1,
    area_op_xor = 2,
    area_op_union = 3,
};

// result may be the same object as subject or clip.
void combine_areas(int operation, const area& subject, const area& clip, area& result);
area area_intersection(const area& a, const area& b);
area area_difference(const area& a, const area& b);
area area_xor(const area& a, const area& b);
area area_union(const area& a, const area& b);
bool areas_intersect(const area& a, const area& b);

// Signed shoelace area, positive for counter-clockwise rings; 0 below 3 points.
double ring_signed_area(const area::edge& ring);
double area_net_area(const area& a);
bool area_is_bounded(const area& a);
inline bool is_outer(const area::edge& ring)
{
    return !ring.hole;
}
void complement(area& a);
area area_complement(const area& a);
void orient_area(area& a);

// All points of all rings, ring by ring.
std::vector<point> area_vertices(const area& a);
// Strictly inside the ring (false on its boundary) / on its boundary.
bool ring_contains(const point& p, const area::edge& ring);
bool ring_touches(const point& p, const area::edge& ring);
// Containment honouring complemented areas (negative net area).
bool area_contains(const point& p, const area& a, bool openOuter, bool openHole);
bool area_contains_parity(const point& p, const std::vector<area::edge>& rings, bool openOuter, bool openHole);
// Each polygon: its outer ring first, then its holes.
std::vector<std::vector<area::edge>> area_polygons(const area& a);
void snap_area_vertices(area& a, double tolerance);
void clean_area(area& a, double tolerance);
// Mitred offset of every ring by `distance` (positive grows), then a self-union.
void grow_area(area& a, double distance);
} // namespace Rux::cg
