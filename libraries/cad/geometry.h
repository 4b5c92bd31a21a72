#pragma once
// The geometry that CAD lines and area boundaries own: 2D and 3D polylines, circular arcs in 2D and
// 3D, elliptical arcs and splines. Angles are azimuths: radians from +y (north) towards +x (east),
// so the point at angle a and distance r from a centre c is (c.x + r sin a, c.y + r cos a).
// Polylines and arcs carry per-vertex attributes; 'vxmp' (KP), 'yla1' and 'yla2' (the two free
// values of a section) are what survey lines store there.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "libraries/cad/tag.h"
#include "libraries/util/vertex.h"

class CSurveyLine;

namespace Rux::cad::geom
{

class visitor;
class modifying_visitor;

class primitive
{
public:
    virtual ~primitive() = default;
    virtual std::unique_ptr<primitive> clone() const = 0;
    virtual void accept(visitor& v) const = 0;
    virtual void accept(modifying_visitor& v) = 0;

protected:
    primitive() = default;
    primitive(const primitive&) = default;
    primitive& operator=(const primitive&) = default;
};

// For the owning containers, which copy through clone.
inline primitive* new_clone(const primitive& p)
{
    return p.clone().release();
}

constexpr std::uint32_t kp_key = tag("vxmp");
constexpr std::uint32_t value_1_key = tag("yla1");
constexpr std::uint32_t value_2_key = tag("yla2");

// One value per vertex under each key. Ordered maps: the writer emits attributes in map order,
// and a model read back must write the same bytes again.
class vertex_attributes : public primitive
{
public:
    std::map<std::uint32_t, std::vector<std::int32_t>> int_attributes;
    std::map<std::uint32_t, std::vector<double>> double_attributes;

    // The double attribute of a vertex, 0 when the key or the index is absent.
    double double_at(std::uint32_t key, std::size_t index) const;
};

template <class V> class line_base final : public vertex_attributes
{
public:
    std::vector<V> vertices;

    std::unique_ptr<primitive> clone() const override { return std::make_unique<line_base>(*this); }
    void accept(visitor& v) const override;
    void accept(modifying_visitor& v) override;
};

using line = line_base<Rux::vertex<double>>;
using line_3d = line_base<Rux::vertex3d<double, double>>;

class arc final : public vertex_attributes
{
public:
    arc() = default;
    // Stores the members and derives the end points from the angles.
    arc(double start, double end, double radius, Rux::vertex<double> centre, bool counterClockwise);

    double start_angle = 0.0;
    double end_angle = 0.0;
    double radius = 0.0;
    Rux::vertex<double> center;
    bool counter_clockwise = false;
    Rux::vertex<double> start_point;
    Rux::vertex<double> end_point;

    std::unique_ptr<primitive> clone() const override { return std::make_unique<arc>(*this); }
    void accept(visitor& v) const override;
    void accept(modifying_visitor& v) override;
};

class arc_3d final : public vertex_attributes
{
public:
    arc_3d() = default;
    // An arc from p1 to p2 of radius |r|; a positive r turns clockwise with the centre right of
    // the chord. A chord longer than the diameter puts the centre on the chord, r from p1.
    arc_3d(const Rux::vertex3d<double, double>& p1, const Rux::vertex3d<double, double>& p2, double r);

    double start_angle = 0.0;
    double end_angle = 0.0;
    Rux::vertex3d<double, double> center;
    double radius = 0.0;
    bool counter_clockwise = false;
    Rux::vertex3d<double, double> start_point;
    Rux::vertex3d<double, double> end_point;

    std::unique_ptr<primitive> clone() const override { return std::make_unique<arc_3d>(*this); }
    void accept(visitor& v) const override;
    void accept(modifying_visitor& v) override;
};

class elliptical_arc final : public vertex_attributes
{
public:
    double start_angle = 0.0;
    double end_angle = 0.0;
    Rux::vertex<double> center;
    double semi_axis_1 = 0.0;
    double semi_axis_2 = 0.0;
    double rotation = 0.0;
    bool counter_clockwise = false;
    Rux::vertex<double> start_point;
    Rux::vertex<double> end_point;

    std::unique_ptr<primitive> clone() const override { return std::make_unique<elliptical_arc>(*this); }
    void accept(visitor& v) const override;
    void accept(modifying_visitor& v) override;
};

class spline final : public primitive
{
public:
    std::vector<Rux::vertex3d<double, double>> control_points;
    std::vector<double> knots;
    std::map<std::uint32_t, std::vector<std::int32_t>> int_attributes;
    std::map<std::uint32_t, std::vector<double>> double_attributes;
    std::int32_t degree = 0;

    std::unique_ptr<primitive> clone() const override { return std::make_unique<spline>(*this); }
    void accept(visitor& v) const override;
    void accept(modifying_visitor& v) override;
};

class visitor
{
public:
    virtual ~visitor() = default;
    virtual void visit(const spline&) {}
    virtual void visit(const elliptical_arc&) {}
    virtual void visit(const arc_3d&) {}
    virtual void visit(const arc&) {}
    virtual void visit(const line_3d&) {}
    virtual void visit(const line&) {}
};

class modifying_visitor
{
public:
    virtual ~modifying_visitor() = default;
    virtual void visit(spline&) {}
    virtual void visit(elliptical_arc&) {}
    virtual void visit(arc_3d&) {}
    virtual void visit(arc&) {}
    virtual void visit(line_3d&) {}
    virtual void visit(line&) {}
};

// Collects the vertices of polylines and arcs as survey-line vertices and builds a survey line of
// them. Elliptical arcs and splines contribute nothing.
class surveyline_visitor : public visitor
{
public:
    struct survey_vertex
    {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        double kp = 0.0;
        double radius = 0.0; // signed radius of the arc starting here, 0 for a straight run
        double value_1 = 0.0;
        double value_2 = 0.0;
    };

    std::vector<survey_vertex> vertices;

    void visit(const line_3d& part) override;
    void visit(const line& part) override;
    void visit(const arc_3d& part) override;
    void visit(const arc& part) override;

    // A closed line repeats its first vertex at the end.
    CSurveyLine make_survey_line(bool closed) const;

private:
    void append(const survey_vertex& v);
};

} // namespace Rux::cad::geom
