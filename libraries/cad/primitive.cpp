#include "libraries/cad/primitive.h"

#include "libraries/cad/visitor.h"

namespace Rux::cad
{

void group::accept(visitor& v) const
{
    if (!v.enter_group(*this))
        return;
    for (const auto& child : children)
        child.accept(v);
    v.leave_group(*this);
}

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
    point_3d& result = *point;
    push_back(std::move(point));
    return result;
}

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
        closed_part_test test;
        part.accept(test);
        if (test.closed)
            return true;
    }
    return false;
}

} // namespace Rux::cad
