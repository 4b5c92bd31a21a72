/*
 * Walks visitors through the model tree and implements the primitives' less trivial operations:
 * child lookup in a group, cloning a point cloud, the closed test and building a line from survey
 * sections. A leaf's accept hands the object to the visit overload of its own class, while a
 * group's accept sets the walk over its children between enter_group and leave_group, so nested
 * groups recurse. The closed test uses the same double dispatch one level lower, on the geometry
 * parts of a line.
 */
#include "libraries/cad/primitive.h"

#include "libraries/cad/primitive_visitor.h"
#include "libraries/geometry/SurveyLine.h"

namespace Rux::cad
{

// A visitor that keeps a stack of groups must push only when its enter_group returns true, since
// the matching leave_group follows only then.
void group::accept(visitor& v) const
{
    if (!v.enter_group(*this))
        return;
    for (const auto& child : children)
        child.accept(v);
    v.leave_group(*this);
}

// The children are walked with live iterators: a visitor may change a child, but must not insert
// into or erase from a group that is being walked.
void group::accept(modifying_visitor& v)
{
    if (!v.enter_group(*this))
        return;
    for (auto& child : children)
        child.accept(v);
    v.leave_group(*this);
}

point_3d& group::add_point(const point3& position)
{
    auto point = std::make_unique<point_3d>();
    point->position = position;
    // Taken before the move empties the pointer. It stays valid while the child is in the group,
    // because the vector holds pointers and its growth does not move the point.
    point_3d& result = *point;
    push_back(std::move(point));
    return result;
}

// Looks keys up with find, so children lacking the key gain no empty entry. Without a match the
// result is children.end(), which the caller must check before dereferencing.
boost::ptr_vector<primitive>::iterator group::find_child_by_string(std::uint32_t key, const std::string& text)
{
    for (auto it = children.begin(); it != children.end(); ++it)
    {
        auto found = it->string_properties.find(key);
        if (found != it->string_properties.end() && found->second == text)
            return it;
    }
    return children.end();
}

bool group::any_child(const std::function<bool(const primitive&)>& predicate) const
{
    for (const auto& child : children)
        if (predicate(child))
            return true;
    return false;
}

bool group::remove_first_child(const std::function<bool(const primitive&)>& predicate)
{
    for (auto it = children.begin(); it != children.end(); ++it)
        if (predicate(*it))
        {
            // Erasing destroys the child and invalidates the iterator, so the loop must end here.
            children.erase(it);
            return true;
        }
    return false;
}

void point_3d::accept(visitor& v) const
{
    v.visit(*this);
}
void point_3d::accept(modifying_visitor& v)
{
    v.visit(*this);
}
void line::accept(visitor& v) const
{
    v.visit(*this);
}
void line::accept(modifying_visitor& v)
{
    v.visit(*this);
}
void area::accept(visitor& v) const
{
    v.visit(*this);
}
void area::accept(modifying_visitor& v)
{
    v.visit(*this);
}
void point_cloud::accept(visitor& v) const
{
    v.visit(*this);
}
void point_cloud::accept(modifying_visitor& v)
{
    v.visit(*this);
}
void triangle_mesh::accept(visitor& v) const
{
    v.visit(*this);
}
void triangle_mesh::accept(modifying_visitor& v)
{
    v.visit(*this);
}
void text_label::accept(visitor& v) const
{
    v.visit(*this);
}
void text_label::accept(modifying_visitor& v)
{
    v.visit(*this);
}

std::unique_ptr<primitive> point_cloud::clone() const
{
    // Channels are per-point data that no copy of a cloud carries over.
    auto copy = std::make_unique<point_cloud>(*this);
    // The copy constructor has brought the channels along with points, properties and identifier;
    // a new kind of channel map needs its own clear here.
    copy->byte_channels.clear();
    copy->int_channels.clear();
    copy->float_channels.clear();
    copy->double_channels.clear();
    copy->string_channels.clear();
    return copy;
}

namespace
{
// Polyline ends this close (squared) count as one point.
constexpr double closed_tolerance_squared = 1e-8;

// Part kinds without an override here leave closed at its initial false.
class closed_part_test : public geom::visitor
{
public:
    bool closed = false;
    void visit(const geom::line_3d& part) override
    {
        if (part.vertices.empty())
            return;
        const auto& a = part.vertices.front();
        const auto& b = part.vertices.back();
        const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        // Squares are compared: ends 0.00005 apart give 2.5e-9 and count as closed, ends 0.0002
        // apart give 4e-8 and do not.
        closed = a == b || dx * dx + dy * dy + dz * dz < closed_tolerance_squared;
    }
    void visit(const geom::line& part) override
    {
        if (part.vertices.empty())
            return;
        const auto& a = part.vertices.front();
        const auto& b = part.vertices.back();
        const double dx = a.x - b.x, dy = a.y - b.y;
        closed = a == b || dx * dx + dy * dy < closed_tolerance_squared;
    }
};
} // namespace

bool line::is_closed() const
{
    for (const auto& part : parts)
    {
        // Parts are judged one by one: two open polylines that together form a ring still give
        // false.
        closed_part_test test;
        part.accept(test);
        if (test.closed)
            return true;
    }
    return false;
}

} // namespace Rux::cad

namespace Rux::cad
{

// Consecutive straight sections collect in run until an arc or the end of the sections moves it
// into parts. A joint between a straight run and an arc is stored once, in the arc.
line::line(const CSurveyLine& survey)
{
    using geom::kp_key;
    using geom::value_1_key;
    using geom::value_2_key;
    geom::line_3d run;
    // Keeps the three value lists as long as the vertex list, so that entry i belongs to vertex i.
    auto add_vertex = [&run](const point3& p, double kp, double f1, double f2) {
        run.vertices.push_back(p);
        run.double_attributes[kp_key].push_back(kp);
        run.double_attributes[value_1_key].push_back(f1);
        run.double_attributes[value_2_key].push_back(f2);
    };
    for (int i = 0; i < survey.GetSectionCount(); ++i)
    {
        sSectionRecord r;
        if (!survey.GetSectionRecord(i, r))
            continue;
        const point3 s{r.startEasting, r.startNorthing, r.startHeight};
        const point3 e{r.endEasting, r.endNorthing, r.endHeight};
        if (r.radius != 0.0)
        {
            // An arc without a chord is passed over before the run is flushed, so the run
            // continues across it.
            if (s == e)
                continue;
            if (!run.vertices.empty())
            {
                if (run.vertices.back() == s)
                {
                    run.vertices.pop_back();
                    for (auto key : {kp_key, value_1_key, value_2_key})
                    {
                        auto& values = run.double_attributes[key];
                        if (!values.empty())
                            values.pop_back();
                    }
                }
                add_element(run);
                run = geom::line_3d();
            }
            geom::arc_3d bend(s, e, r.radius);
            bend.double_attributes[kp_key] = {r.startKP, r.endKP};
            bend.double_attributes[value_1_key] = {r.value1};
            bend.double_attributes[value_2_key] = {r.value2};
            add_element(bend);
            continue;
        }
        // A joint keeps the values of the section before it: A to B with value 5, then B to C with
        // value 7, gives A 5, B 5, C 7.
        bool skipStart = !run.vertices.empty() && run.vertices.back() == s;
        if (run.vertices.empty() && !parts.empty())
        {
            // With an empty run the joint can only be the end of the arc stored last.
            const auto* previous = dynamic_cast<const geom::arc_3d*>(&parts.back());
            skipStart = previous != nullptr && previous->end_point == s;
        }
        if (!skipStart)
            add_vertex(s, r.startKP, r.value1, r.value2);
        add_vertex(e, r.endKP, r.value1, r.value2);
    }
    if (!run.vertices.empty())
        add_element(run);
}

} // namespace Rux::cad
