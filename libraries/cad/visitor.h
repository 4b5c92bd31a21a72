#pragma once
// Traversal of the CAD model. A primitive's accept calls the visitor's operation for its class; a
// group calls enter_group, then (when that returned true) hands the visitor to each child in order,
// then leave_group. Function visitors present every primitive, whatever its class, to one
// operation, in pre-order: a group before its children, the root first. On them sit the identifier
// routines and the find visitor with the cursor, which addresses a primitive as the path of child
// indices from the root.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "libraries/cad/primitive.h"
#include "libraries/cad/primitive_visitor.h"

namespace Rux::cad
{

class function_visitor : public visitor
{
public:
    void visit(const triangle_mesh& p) override { visit_primitive(p); }
    void visit(const text_label& p) override { visit_primitive(p); }
    void visit(const area& p) override { visit_primitive(p); }
    void visit(const line& p) override { visit_primitive(p); }
    void visit(const point_3d& p) override { visit_primitive(p); }
    void visit(const point_cloud& p) override { visit_primitive(p); }
    bool enter_group(const group& g) override
    {
        visit_primitive(g);
        return true;
    }
    void leave_group(const group&) override {}
    virtual void visit_primitive(const primitive& p) = 0;
};

class modifying_function_visitor : public modifying_visitor
{
public:
    void visit(triangle_mesh& p) override { visit_primitive(p); }
    void visit(text_label& p) override { visit_primitive(p); }
    void visit(area& p) override { visit_primitive(p); }
    void visit(line& p) override { visit_primitive(p); }
    void visit(point_3d& p) override { visit_primitive(p); }
    void visit(point_cloud& p) override { visit_primitive(p); }
    bool enter_group(group& g) override
    {
        visit_primitive(g);
        return true;
    }
    void leave_group(group&) override {}
    virtual void visit_primitive(primitive& p) = 0;
};

// Runs an action on every primitive; an empty action raises std::bad_function_call.
class function_call_visitor : public function_visitor
{
public:
    explicit function_call_visitor(std::function<void(const primitive&)> a) : action(std::move(a)) {}
    void visit_primitive(const primitive& p) override { action(p); }
    std::function<void(const primitive&)> action;
};

class modifying_function_call_visitor : public modifying_function_visitor
{
public:
    explicit modifying_function_call_visitor(std::function<void(primitive&)> a) : action(std::move(a)) {}
    void visit_primitive(primitive& p) override { action(p); }
    std::function<void(primitive&)> action;
};

class find_highest_id : public function_visitor
{
public:
    void visit_primitive(const primitive& p) override { highest = std::max(highest, p.id); }
    std::uint32_t highest = 0;
};

class fill_unassigned_ids : public modifying_function_visitor
{
public:
    explicit fill_unassigned_ids(std::uint32_t start = 0) : counter(start) {}
    void visit_primitive(primitive& p) override
    {
        if (p.id == 0)
            p.id = ++counter;
    }
    std::uint32_t counter; // the last identifier handed out
};

// The first primitive in traversal order keeps its identifier; later holders of the same one,
// 0 included, are renumbered from counter.
class fix_duplicate_ids : public modifying_function_visitor
{
public:
    explicit fix_duplicate_ids(std::uint32_t start = 0) : counter(start) {}
    void visit_primitive(primitive& p) override;
    std::unordered_set<std::uint32_t> seen;
    std::uint32_t counter;
    std::int32_t changed = 0;
};

// Records the child-index path of every primitive the predicate accepts (the root: empty path).
class find_visitor : public function_visitor
{
public:
    explicit find_visitor(std::function<bool(const primitive&)> p) : predicate(std::move(p)) {}
    bool enter_group(const group& g) override;
    void leave_group(const group& g) override;
    void visit_primitive(const primitive& p) override;

    std::function<bool(const primitive&)> predicate;
    std::vector<std::int32_t> path;
    std::vector<std::vector<std::int32_t>> results;
};

// Numbers every primitive without an identifier above the highest one; the root's property 1500
// becomes the next free identifier. Returns the identifier last handed out.
std::uint32_t assign_missing_ids(primitive& root);
// Renumbers the later holders of a shared identifier the same way; returns how many changed.
std::int32_t repair_duplicate_ids(primitive& root);

// A position in the tree: child indices from a root group. A last index of -1 is the end of the
// group reached by the others, where an appended child would go.
class cursor
{
public:
    cursor() = default;
    explicit cursor(std::vector<std::int32_t> path) : indices(std::move(path)) {}
    // The single place of the primitive with that identifier, or of that very primitive.
    cursor(std::uint32_t identifier, const group& root);
    cursor(const primitive& target, const group& root);

    std::pair<const group*, std::int32_t> find(const group& root) const;
    std::pair<group*, std::int32_t> find(group& root) const;

    std::vector<std::int32_t> indices;
};

} // namespace Rux::cad
