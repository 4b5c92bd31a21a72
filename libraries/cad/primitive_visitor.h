#pragma once
// The two visitors of the CAD model, read-only and modifying: one operation
// per primitive class. The primitives' accept needs only these (the model's
// sources include nothing of the traversals built on them, visitor.h).
namespace Rux::cad
{
class triangle_mesh;
class text_label;
class area;
class line;
class point_3d;
class point_cloud;
class group;

class visitor
{
public:
    virtual ~visitor() = default;
    virtual void visit(const triangle_mesh&) {}
    virtual void visit(const text_label&) {}
    virtual void visit(const area&) {}
    virtual void visit(const line&) {}
    virtual void visit(const point_3d&) {}
    virtual void visit(const point_cloud&) {}
    // False: the group's children and its leave_group are not visited.
    virtual bool enter_group(const group&) { return true; }
    virtual void leave_group(const group&) {}
};

class modifying_visitor
{
public:
    virtual ~modifying_visitor() = default;
    virtual void visit(triangle_mesh&) {}
    virtual void visit(text_label&) {}
    virtual void visit(area&) {}
    virtual void visit(line&) {}
    virtual void visit(point_3d&) {}
    virtual void visit(point_cloud&) {}
    virtual bool enter_group(group&) { return true; }
    virtual void leave_group(group&) {}
};
} // namespace Rux::cad
