/*
 * Sends visitors to the geometry types, derives the centres, angles and end points of circular
 * arcs, and turns polylines and arcs into a survey line. Each accept passes *this with its
 * concrete type, which selects the matching visit overload. A surveyline_visitor gathers vertices
 * across the parts it is sent to, and append merges the joints, so the parts must be visited in
 * running order. make_survey_line then builds the sections from the gathered vertices without
 * changing them.
 */
#include "libraries/cad/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "libraries/geometry/SurveyLine.h"

namespace Rux::cad::geom
{

// An attribute list may be shorter than the vertex list. With three values stored, index 2 gives
// the last of them and index 3 gives 0.0, just as an absent key does.
double vertex_attributes::double_at(std::uint32_t key, std::size_t index) const
{
    auto it = double_attributes.find(key);
    if (it == double_attributes.end() || index >= it->second.size())
        return 0.0;
    return it->second[index];
}

template <class V> void line_base<V>::accept(visitor& v) const
{
    v.visit(*this);
}
template <class V> void line_base<V>::accept(modifying_visitor& v)
{
    v.visit(*this);
}
// The accept bodies live in this source, not in the header, so both vertex types must be
// instantiated here for other sources to link.
template class line_base<Rux::vertex<double>>;
template class line_base<Rux::vertex3d<double, double>>;

arc::arc(double start, double end, double r, Rux::vertex<double> centre, bool counterClockwise)
    : start_angle(start), end_angle(end), radius(r), center(centre), counter_clockwise(counterClockwise)
{
    start_point = {center.x + radius * std::sin(start_angle), center.y + radius * std::cos(start_angle)};
    end_point = {center.x + radius * std::sin(end_angle), center.y + radius * std::cos(end_angle)};
}

arc_3d::arc_3d(const Rux::vertex3d<double, double>& p1, const Rux::vertex3d<double, double>& p2, double r)
    : radius(std::fabs(r)), counter_clockwise(!(r > 0.0)), start_point(p1), end_point(p2)
{
    const double half = 0.5 * std::hypot(p2.x - p1.x, p2.y - p1.y);
    const double chord = std::numbers::pi / 2 - std::atan2(p2.y - p1.y, p2.x - p1.x);
    // A chord longer than the diameter gives a quotient above 1, for which acos returns NaN; the
    // clamp keeps that out of the centre and the angles.
    const double q = std::clamp(half / radius, -1.0, 1.0);
    const double delta = std::acos(q);
    // From (0, 0) to (0, 2) with r = sqrt(2), half is 1, the chord's azimuth is 0 and delta is
    // pi/4, which puts the centre at (1, 1). With r = -sqrt(2) it lies at (-1, 1).
    const double toCentre = r > 0.0 ? chord + delta : chord - delta;
    center = {p1.x + radius * std::sin(toCentre), p1.y + radius * std::cos(toCentre), (p1.z + p2.z) / 2};
    // Turns the angle of atan2 into an azimuth without bringing it into one turn: the example
    // above starts at 5pi/4 and ends at -pi/4, not 7pi/4.
    start_angle = std::numbers::pi / 2 - std::atan2(p1.y - center.y, p1.x - center.x);
    end_angle = std::numbers::pi / 2 - std::atan2(p2.y - center.y, p2.x - center.x);
}

void arc::accept(visitor& v) const
{
    v.visit(*this);
}
void arc::accept(modifying_visitor& v)
{
    v.visit(*this);
}
void arc_3d::accept(visitor& v) const
{
    v.visit(*this);
}
void arc_3d::accept(modifying_visitor& v)
{
    v.visit(*this);
}
void elliptical_arc::accept(visitor& v) const
{
    v.visit(*this);
}
void elliptical_arc::accept(modifying_visitor& v)
{
    v.visit(*this);
}
void spline::accept(visitor& v) const
{
    v.visit(*this);
}
void spline::accept(modifying_visitor& v)
{
    v.visit(*this);
}

namespace
{
// Survey vertices closer than this (squared, metres) are one vertex.
constexpr double merge_distance_squared = 1e-5;
} // namespace

void surveyline_visitor::append(const survey_vertex& v)
{
    if (!vertices.empty())
    {
        const survey_vertex& last = vertices.back();
        const double dx = v.x - last.x, dy = v.y - last.y, dz = v.z - last.z;
        if (dx * dx + dy * dy + dz * dz < merge_distance_squared)
        {
            // The later vertex wins. An arc's end carries radius 0, so where another arc starts at
            // the same point, keeping the earlier vertex would lose the radius of the next
            // section.
            vertices.back() = v;
            return;
        }
    }
    vertices.push_back(v);
}

void surveyline_visitor::visit(const line_3d& part)
{
    for (std::size_t i = 0; i < part.vertices.size(); ++i)
    {
        const auto& p = part.vertices[i];
        append({p.x, p.y, p.z, part.double_at(kp_key, i), 0.0, part.double_at(value_1_key, i),
                part.double_at(value_2_key, i)});
    }
}

void surveyline_visitor::visit(const line& part)
{
    for (std::size_t i = 0; i < part.vertices.size(); ++i)
    {
        const auto& p = part.vertices[i];
        append({p.x, p.y, 0.0, part.double_at(kp_key, i), 0.0, part.double_at(value_1_key, i),
                part.double_at(value_2_key, i)});
    }
}

void surveyline_visitor::visit(const arc_3d& part)
{
    // The radius goes on the start vertex because a section takes its radius from there. A
    // counter-clockwise arc of radius 100 gives -100 on the first vertex and 0 on the second.
    const double signedRadius = part.counter_clockwise ? -part.radius : part.radius;
    append({part.center.x + part.radius * std::sin(part.start_angle),
            part.center.y + part.radius * std::cos(part.start_angle), part.start_point.z, part.double_at(kp_key, 0),
            signedRadius, part.double_at(value_1_key, 0), part.double_at(value_2_key, 0)});
    append({part.center.x + part.radius * std::sin(part.end_angle),
            part.center.y + part.radius * std::cos(part.end_angle), part.end_point.z, part.double_at(kp_key, 1), 0.0,
            part.double_at(value_1_key, 1), part.double_at(value_2_key, 1)});
}

void surveyline_visitor::visit(const arc& part)
{
    const double signedRadius = part.counter_clockwise ? -part.radius : part.radius;
    append({part.center.x + part.radius * std::sin(part.start_angle),
            part.center.y + part.radius * std::cos(part.start_angle), 0.0, part.double_at(kp_key, 0), signedRadius,
            part.double_at(value_1_key, 0), part.double_at(value_2_key, 0)});
    append({part.center.x + part.radius * std::sin(part.end_angle),
            part.center.y + part.radius * std::cos(part.end_angle), 0.0, part.double_at(kp_key, 1), 0.0,
            part.double_at(value_1_key, 1), part.double_at(value_2_key, 1)});
}

CSurveyLine surveyline_visitor::make_survey_line(bool closed) const
{
    CSurveyLine result;
    if (vertices.size() <= 1)
        return result;
    std::vector<survey_vertex> points = vertices;
    // Three vertices give two sections when open and three when closed, the last one running back
    // to the first vertex.
    if (closed)
        points.push_back(points.front());
    std::vector<sSectionRecord> records;
    records.reserve(points.size() - 1);
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
    {
        const survey_vertex& v = points[i];
        const survey_vertex& w = points[i + 1];
        sSectionRecord r;
        r.startEasting = v.x;
        r.startNorthing = v.y;
        r.startHeight = v.z;
        r.endEasting = w.x;
        r.endNorthing = w.y;
        r.endHeight = w.z;
        // Radius and values describe the run that starts at v; those of the final point are not
        // used.
        r.radius = v.radius;
        r.startKP = v.kp;
        r.endKP = w.kp;
        r.value1 = v.value_1;
        r.value2 = v.value_2;
        records.push_back(r);
    }
    result.SetSections(&records);
    return result;
}

} // namespace Rux::cad::geom
