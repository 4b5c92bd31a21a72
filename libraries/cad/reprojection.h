#pragma once
// Reprojection of CAD layers. A model read from a geometry file may hold layers whose coordinates
// are geographic WGS 84 values (the layer's 'wkte' property is "WGS84"); reproject_layers moves
// every primitive of those layers through a coordinate transformation in place, so that they
// share the coordinates of the rest of the model. Other layers, and primitives placed directly in
// the root, keep their coordinates.
//
// Everything with a position moves: points, mesh vertices, text label anchors, point clouds (in
// x and y; a cloud's heights are soundings and stay), the vertices of polylines, the centres of
// arcs and elliptical arcs and the control points of splines. Radii, angles and per-vertex
// attributes are kept. With a positive tolerance, straight polyline segments are split until the
// image of each midpoint lies within the tolerance of the straight image segment, so that lines
// which are straight in the source system follow the curvature of the target.
#include <functional>
#include <memory>

#include "libraries/cad/geometry.h"
#include "libraries/cad/primitive.h"
#include "libraries/cad/visitor.h"

namespace Rux::geo2
{
class transform;
}

namespace Rux::cad
{

// Maps a point to its image. Copies of a function built from a transform own their own copy of
// it, since transforms keep per-conversion caches.
using coordinate_function = std::function<point3(const point3&)>;
coordinate_function function_of(const Rux::geo2::transform& transform);

namespace geom
{
class geom_reprojection_visitor : public modifying_visitor
{
public:
    geom_reprojection_visitor(coordinate_function function, double tolerance);
    void visit(spline& s) override;
    void visit(elliptical_arc& a) override;
    void visit(arc_3d& a) override;
    void visit(arc& a) override;
    void visit(line_3d& l) override;
    void visit(line& l) override;

private:
    template <class V> void transform_vertices(std::vector<V>& vertices);
    template <class V> void refine(const V& p, const V& q, int depth, std::vector<V>& out);

    coordinate_function m_function;
    double m_tolerance_squared;
};
} // namespace geom

class reprojection_visitor : public modifying_visitor
{
public:
    reprojection_visitor(const coordinate_function& function, double tolerance);
    void visit(triangle_mesh& m) override;
    void visit(text_label& t) override;
    void visit(area& a) override;
    void visit(line& l) override;
    void visit(point_3d& p) override;
    void visit(point_cloud& c) override;

private:
    geom::geom_reprojection_visitor m_geometry;
    coordinate_function m_function;
};

// Reprojects every top-level group whose 'wkte' is exactly "WGS84" with its own copy of the
// transform, after giving every primitive an identifier. A layer that fails is logged and left
// as far as it got; the next is still done. Nothing is raised.
void reproject_layers(group& model, const Rux::geo2::transform& transform);

} // namespace Rux::cad
