/*
 * Numbers the primitives of a drawing tree and finds them by visitor walks. Numbering takes two
 * walks, one for the highest identifier and one to hand out numbers from there, and then stores
 * the next free number on the root. A cursor keeps the path of child indices that a search walk
 * found, and find follows it down again.
 */
#include "libraries/cad/visitor.h"

#include <stdexcept>

namespace Rux::cad
{

// The first holder of an identifier keeps it. With 4, 4, 7 and the counter at 7, the second 4
// becomes 8.
void fix_duplicate_ids::visit_primitive(primitive& p)
{
    if (seen.contains(p.id))
    {
        // Above the highest identifier the next number is always free; only a counter that has
        // wrapped past 0xFFFFFFFF can meet one already seen.
        do
            ++counter;
        while (seen.contains(counter));
        p.id = counter;
        ++changed;
    }
    seen.insert(p.id);
}

bool find_visitor::enter_group(const group& g)
{
    if (predicate(g))
        results.push_back(path);
    // The last entry of path is the index of the child visited next; a first child of the root's
    // third child has path 2, 0. The root itself matches with an empty path.
    path.push_back(0);
    return true;
}

void find_visitor::leave_group(const group&)
{
    // Drops the index among this group's children, then steps past the group in its parent.
    // Leaving the root empties the path.
    path.pop_back();
    if (!path.empty())
        ++path.back();
}

void find_visitor::visit_primitive(const primitive& p)
{
    if (predicate(p))
        results.push_back(path);
    if (!path.empty())
        ++path.back();
}

std::uint32_t assign_missing_ids(primitive& root)
{
    find_highest_id highest;
    root.accept(highest);
    fill_unassigned_ids fill(highest.highest);
    root.accept(fill);
    root.int_properties.set(next_free_id_key, std::int32_t(fill.counter + 1));
    return fill.counter;
}

std::int32_t repair_duplicate_ids(primitive& root)
{
    find_highest_id highest;
    root.accept(highest);
    fix_duplicate_ids fix(highest.highest);
    fix.seen.max_load_factor(1.0f);
    root.accept(fix);
    root.int_properties.set(next_free_id_key, std::int32_t(fix.counter + 1));
    return fix.changed;
}

namespace
{
std::vector<std::int32_t> single_path(find_visitor& finder, const group& root)
{
    root.accept(finder);
    if (finder.results.empty())
        throw std::runtime_error("cad::cursor: id not found");
    if (finder.results.size() > 1)
        throw std::runtime_error("cad::cursor: id found multiple times");
    return std::move(finder.results.front());
}

// Follows all indices but the last, which is returned unchecked as a position in the group
// reached. An empty path or a last index of -1 gives the position after the last child.
template <class Group> std::pair<Group*, std::int32_t> find_in(const std::vector<std::int32_t>& indices, Group& root)
{
    Group* current = &root;
    for (std::size_t k = 0; k + 1 < indices.size(); ++k)
    {
        const std::int32_t index = indices[k];
        if (index < 0 || std::size_t(index) >= current->children.size())
            throw std::logic_error("cad::cursor::find: cursor index out of range");
        auto* next = dynamic_cast<Group*>(&current->children[std::size_t(index)]);
        if (next == nullptr)
            throw std::logic_error("cad::cursor::find: cursor does not point to a group");
        current = next;
    }
    if (!indices.empty() && indices.back() != -1)
        return {current, indices.back()};
    return {current, std::int32_t(current->children.size())};
}
} // namespace

cursor::cursor(std::uint32_t identifier, const group& root)
{
    find_visitor finder([identifier](const primitive& p) { return p.id == identifier; });
    indices = single_path(finder, root);
}

cursor::cursor(const primitive& target, const group& root)
{
    // Compares addresses, so an equal copy of the target is not found.
    find_visitor finder([&target](const primitive& p) { return &p == &target; });
    indices = single_path(finder, root);
}

std::pair<const group*, std::int32_t> cursor::find(const group& root) const
{
    return find_in<const group>(indices, root);
}

std::pair<group*, std::int32_t> cursor::find(group& root) const
{
    return find_in<group>(indices, root);
}

} // namespace Rux::cad
