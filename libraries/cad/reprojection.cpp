/*
 * Moves the positions of CAD primitives through a coordinate function, in place. reproject_layers
 * picks the layers and sends a fresh reprojection_visitor into each; that visitor handles meshes,
 * labels, points and clouds itself and hands the geometry parts of lines and areas to its
 * geom_reprojection_visitor. Polylines go through transform_vertices, which calls refine to add
 * vertices where a tolerance asks for them. The two visitors hold separate copies of the function,
 * and so separate clones of the transform when it comes from function_of.
 */
#include "libraries/cad/reprojection.h"

#include <exception>
#include <string>
#include <utility>

#include "libraries/cad/tag.h"
#include "libraries/core/QLog.h"
#include "libraries/geo2/model/transform.h"

namespace Rux::cad
{
namespace
{
// A callable that owns a copy of the transform; copying it copies the transform.
class transform_function
{
public:
    explicit transform_function(const Rux::geo2::transform& t) : m_transform(t.clone()) {}
    // std::function needs a copyable target and a unique_ptr cannot be copied, so the clone is
    // made by hand. Declaring this constructor also removes the implicit move: a move falls back
    // to cloning, and the source keeps its transform.
    transform_function(const transform_function& other) : m_transform(other.m_transform->clone()) {}
    transform_function& operator=(const transform_function& other)
    {
        // clone() finishes before the old transform is released, so assigning an object to itself
        // works.
        m_transform = other.m_transform->clone();
        return *this;
    }
    point3 operator()(const point3& p) const { return m_transform->apply(p); }

private:
    std::unique_ptr<Rux::geo2::transform> m_transform;
};

// Bounds the recursion where an image never gets straight enough. transform_vertices starts both
// halves at depth 1, so a half gains at most 1 + 2 + ... + 256 = 511 vertices and a whole segment
// 2 * 511 + 1 = 1023.
constexpr int max_refine_depth = 10;

point3 as_3d(const Rux::vertex<double>& v)
{
    // A plane vertex enters the transform at height 0, and the matching assign drops the height
    // that comes back.
    return {v.x, v.y, 0.0};
}
point3 as_3d(const point3& v)
{
    return v;
}
void assign(Rux::vertex<double>& v, const point3& image)
{
    v.x = image.x;
    v.y = image.y;
}
void assign(point3& v, const point3& image)
{
    v = image;
}
Rux::vertex<double> midpoint(const Rux::vertex<double>& a, const Rux::vertex<double>& b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}
point3 midpoint(const point3& a, const point3& b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}
// The squared distance of the image of the midpoint from the middle of the images.
double deviation_squared(const Rux::vertex<double>&, const point3& ia, const point3& ib, const point3& im)
{
    // With end images (0, 0) and (10, 0) and a midpoint image (5, 0.3) the result is 0.09, which
    // exceeds a tolerance of 0.2 (squared 0.04), so the segment is split.
    const double dx = im.x - (ia.x + ib.x) / 2, dy = im.y - (ia.y + ib.y) / 2;
    return dx * dx + dy * dy;
}
double deviation_squared(const point3&, const point3& ia, const point3& ib, const point3& im)
{
    const double dx = im.x - (ia.x + ib.x) / 2, dy = im.y - (ia.y + ib.y) / 2, dz = im.z - (ia.z + ib.z) / 2;
    return dx * dx + dy * dy + dz * dz;
}
} // namespace

coordinate_function function_of(const Rux::geo2::transform& transform)
{
    return transform_function(transform);
}

namespace geom
{
// The tolerance is kept squared so that it compares with deviation_squared without a square root.
geom_reprojection_visitor::geom_reprojection_visitor(coordinate_function function, double tolerance)
    : m_function(std::move(function)), m_tolerance_squared(tolerance * tolerance)
{}

void geom_reprojection_visitor::visit(spline& s)
{
    // Control points move with the layer like every other position.
    for (point3& p : s.control_points)
        p = m_function(p);
}

void geom_reprojection_visitor::visit(elliptical_arc& a)
{
    assign(a.center, m_function(as_3d(a.center)));
}

void geom_reprojection_visitor::visit(arc_3d& a)
{
    a.center = m_function(a.center);
}

void geom_reprojection_visitor::visit(arc& a)
{
    assign(a.center, m_function(as_3d(a.center)));
}

void geom_reprojection_visitor::visit(line_3d& l)
{
    transform_vertices(l.vertices);
}

void geom_reprojection_visitor::visit(line& l)
{
    transform_vertices(l.vertices);
}

// p, q and m are source positions; what is appended to out is already transformed. The ends are
// left to the caller, and the order left half, middle, right half keeps the new vertices in
// sequence along the line.
template <class V> void geom_reprojection_visitor::refine(const V& p, const V& q, int depth, std::vector<V>& out)
{
    if (depth >= max_refine_depth)
        return;
    const V m = midpoint(p, q);
    const point3 im = m_function(as_3d(m));
    if (deviation_squared(m, m_function(as_3d(p)), m_function(as_3d(q)), im) > m_tolerance_squared)
    {
        refine(p, m, depth + 1, out);
        V v = m;
        assign(v, im);
        out.push_back(v);
        refine(m, q, depth + 1, out);
    }
}

template <class V> void geom_reprojection_visitor::transform_vertices(std::vector<V>& vertices)
{
    // The vertex count stays the same on this path. Vertices are overwritten one by one, so an
    // exception part-way leaves the earlier ones moved and the later ones not.
    if (m_tolerance_squared == 0.0 || vertices.size() < 2)
    {
        for (V& v : vertices)
            assign(v, m_function(as_3d(v)));
        return;
    }
    // The refined list is built apart because the loop still needs the source position of both
    // ends of the next segment. An exception here leaves the original vertices as they were.
    std::vector<V> result;
    result.reserve(vertices.size());
    const auto image_of = [this](const V& v) {
        // Starting from a copy keeps whatever the vertex holds besides its coordinates.
        V out = v;
        assign(out, m_function(as_3d(v)));
        return out;
    };
    result.push_back(image_of(vertices.front()));
    for (std::size_t i = 1; i < vertices.size(); ++i)
    {
        const V& a = vertices[i - 1];
        const V& b = vertices[i];
        const V m = midpoint(a, b);
        const point3 im = m_function(as_3d(m));
        if (deviation_squared(m, m_function(as_3d(a)), m_function(as_3d(b)), im) > m_tolerance_squared)
        {
            refine(a, m, 1, result);
            V v = m;
            assign(v, im);
            result.push_back(v);
            refine(m, b, 1, result);
        }
        result.push_back(image_of(b));
    }
    vertices = std::move(result);
}
} // namespace geom

reprojection_visitor::reprojection_visitor(const coordinate_function& function, double tolerance)
    : m_geometry(function, tolerance), m_function(function)
{}

void reprojection_visitor::visit(triangle_mesh& m)
{
    for (point3& v : m.mesh.vertices)
        v = m_function(v);
}

void reprojection_visitor::visit(text_label& t)
{
    // A label stays with what it names.
    t.position = m_function(t.position);
}

void reprojection_visitor::visit(area& a)
{
    for (area_edge& edge : a.edges)
        for (geom::primitive& part : edge.parts)
            part.accept(m_geometry);
}

void reprojection_visitor::visit(line& l)
{
    for (geom::primitive& part : l.parts)
        part.accept(m_geometry);
}

void reprojection_visitor::visit(point_3d& p)
{
    p.position = m_function(p.position);
}

void reprojection_visitor::visit(point_cloud& c)
{
    for (point3& p : c.points)
    {
        const point3 image = m_function(p);
        p.x = image.x;
        p.y = image.y;
    }
}

void reproject_layers(group& model, const Rux::geo2::transform& transform)
{
    try
    {
        // A failure here reaches the outer handler, so no layer has been moved yet.
        assign_missing_ids(model);
        for (primitive& child : model.children)
        {
            auto* layer = dynamic_cast<group*>(&child);
            if (!layer)
                continue;
            // Nothing here changes the property afterwards, so a second call on the same model
            // would transform the layer again.
            const std::string reference = layer->string_properties.value_or(tag("wkte"), std::string());
            if (reference != "WGS84")
                continue;
            try
            {
                // Building the visitor inside the inner try means that a clone that fails costs
                // this layer and not the following ones.
                reprojection_visitor visitor(function_of(transform), 0.0);
                layer->accept(visitor);
            }
            catch (const std::exception& e)
            {
                const std::string name = layer->string_properties.value_or(tag("name"), std::string("Unknown"));
                QLog::Log(QLog::Error, "Failed To transform layer %s - %s", name.c_str(), e.what());
            }
        }
    }
    catch (const std::exception& e)
    {
        QLog::Log(QLog::Error, "Failed to transform cad file %s", e.what());
    }
}

} // namespace Rux::cad
