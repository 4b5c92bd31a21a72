/*
 * Checks the CAD tree in memory: its property maps, deep copies, child operations, identifiers,
 * visitors and cursors. A group owns its children, so the tests create objects with new, hand them
 * over with push_back and use the raw pointers only while the tree lives. ids_of walks a tree with
 * a visitor and gives the clone and identifier tests one list to compare.
 */
#include <gtest/gtest.h>

#include <boost/ptr_container/exception.hpp>

#include "libraries/cad/visitor.h"

using namespace Rux::cad;

namespace
{
// Identifiers of a tree in traversal order.
std::vector<std::uint32_t> ids_of(const primitive& root)
{
    std::vector<std::uint32_t> ids;
    // A group is passed before its children, so the root's identifier comes first.
    function_call_visitor collect([&ids](const primitive& p) { ids.push_back(p.id); });
    root.accept(collect);
    return ids;
}

// A root with the given identifiers: the first for the root, the rest for its children (points).
std::unique_ptr<group> tree_with_ids(std::vector<std::uint32_t> ids)
{
    auto root = std::make_unique<group>();
    // ids must hold at least the root's identifier, since front on an empty vector is undefined.
    root->id = ids.front();
    for (std::size_t i = 1; i < ids.size(); ++i)
        root->add_point({}).id = ids[i];
    return root;
}
} // namespace

TEST(CadModel, PropertyMapsStayOrderedAndUnique)
{
    point_3d p;
    p.int_properties.set(tag("styl"), 1);
    p.int_properties.set(tag("hide"), 2);
    p.int_properties.set(tag("gtyp"), 3);
    p.int_properties.set(tag("hide"), 4);
    std::vector<std::uint32_t> keys;
    for (const auto& [key, value] : p.int_properties)
        keys.push_back(key);
    // Keys are sorted as numbers, which for these tags is the order of their letters. The second
    // set of hide replaced the value instead of adding an entry.
    EXPECT_EQ(keys, (std::vector<std::uint32_t>{tag("gtyp"), tag("hide"), tag("styl")}));
    EXPECT_EQ(p.int_properties.value_or(tag("hide"), 0), 4);

    const Rux::color fallback{0.5f, 0.5f, 0.5f, 1.0f};
    // Reading with a fallback adds nothing to the map, while get_or_insert and string_property_ref
    // below leave a default entry behind.
    EXPECT_EQ(p.color_property(tag("lcol"), fallback), fallback);
    EXPECT_TRUE(p.color_properties.empty());
    p.color_properties.set(tag("fncl"), {1, 1, 1, 1});
    EXPECT_EQ(p.color_properties.get_or_insert(tag("lcol")), (Rux::color{}));
    EXPECT_EQ(p.color_properties.begin()->first, tag("fncl"));
    EXPECT_EQ(p.string_property_ref(tag("name")), "");
    EXPECT_TRUE(p.string_properties.contains(tag("name")));
}

TEST(CadModel, ClonesAreDeepAndKeepIdentifiers)
{
    group root;
    root.id = 1;
    auto* layer = new group;
    layer->id = 2;
    root.push_back(layer);
    auto* cloud = new point_cloud;
    cloud->id = 3;
    cloud->points = {{1, 2, 3}};
    cloud->double_channels.set(7, {1.0});
    cloud->int_properties.set(tag("hide"), 1);
    layer->push_back(cloud);
    auto* l = new line;
    geom::line part;
    part.vertices = {{0, 0}, {1, 1}};
    // The element is copied on the way in, so part stays a separate object that can be compared at
    // the end.
    l->add_element(part);
    layer->push_back(l);

    auto copy = root.clone();
    EXPECT_EQ(ids_of(*copy), (std::vector<std::uint32_t>{1, 2, 3, 0}));
    auto& copiedLayer = dynamic_cast<group&>(dynamic_cast<group&>(*copy).children[0]);
    auto& copiedCloud = dynamic_cast<point_cloud&>(copiedLayer.children[0]);
    EXPECT_EQ(copiedCloud.points, cloud->points);
    EXPECT_EQ(copiedCloud.int_properties, cloud->int_properties);
    // Channels are left out of a clone, although points and properties are copied.
    EXPECT_TRUE(copiedCloud.double_channels.empty());
    auto& copiedLine = dynamic_cast<line&>(copiedLayer.children[1]);
    ASSERT_EQ(copiedLine.parts.size(), 1u);
    EXPECT_NE(&copiedLine.parts[0], &l->parts[0]);
    EXPECT_EQ(dynamic_cast<geom::line&>(copiedLine.parts[0]).vertices, part.vertices);
}

TEST(CadModel, GroupChildOperations)
{
    group g;
    // The pointer container behind children throws on null, and the group must stay unchanged.
    EXPECT_THROW(g.push_back(static_cast<primitive*>(nullptr)), boost::bad_pointer);
    EXPECT_TRUE(g.children.empty());
    g.add_point({1, 2, 3});
    auto& named = g.add_point({4, 5, 6});
    named.string_properties.set(tag("name"), "");
    // The first point has no name at all, so a search for an empty name passes over it and finds
    // the second.
    EXPECT_EQ(g.find_child_by_string(tag("name"), ""), g.children.begin() + 1);
    EXPECT_EQ(g.find_child_by_string(tag("name"), "x"), g.children.end());
    EXPECT_TRUE(g.any_child([](const primitive& p) { return p.string_properties.contains(tag("name")); }));
    EXPECT_FALSE(g.remove_first_child([](const primitive& p) { return p.kind() == group::kind_value; }));
    EXPECT_EQ(g.children.size(), 2u);
    EXPECT_TRUE(g.remove_first_child([](const primitive& p) { return p.kind() == point_3d::kind_value; }));
    ASSERT_EQ(g.children.size(), 1u);
    EXPECT_EQ(dynamic_cast<point_3d&>(g.children[0]).position.x, 4);
}

TEST(CadModel, LineIsClosedWhenAPolylineEndsAtItsStart)
{
    struct Case
    {
        double lastX;
        bool closed;
    };
    // lastX is the gap between the first and the last vertex: 0.00005 still counts as closed,
    // 0.0002 does not.
    for (const Case c : {Case{0.00005, true}, Case{0.0002, false}, Case{0.0, true}})
    {
        line l;
        geom::line part;
        part.vertices = {{0, 0}, {5, 5}, {c.lastX, 0}};
        l.add_element(part);
        EXPECT_EQ(l.is_closed(), c.closed) << c.lastX;
    }
    line arcs;
    // 6.2 falls short of 2 * pi, so the ends are about 0.08 apart on this circle of radius 1.
    arcs.add_element(geom::arc(0, 6.2, 1, {0, 0}, false));
    EXPECT_FALSE(arcs.is_closed());
    line single;
    geom::line_3d one;
    one.vertices = {{1, 2, 3}};
    single.add_element(one);
    EXPECT_TRUE(single.is_closed());
    single.remove_last_element();
    EXPECT_TRUE(single.parts.empty());
}

TEST(CadIdentifiers, AssignAndRepairAsInTheExamples)
{
    struct Case
    {
        bool repair;
        std::vector<std::uint32_t> before, after;
        // From assign_missing_ids the highest identifier after the call, from repair_duplicate_ids
        // the number of objects that were renumbered.
        std::int64_t result;
        std::int32_t next;
    };
    // To assign_missing_ids, 0 means missing. In the first case the highest identifier is 5, so
    // the zeros become 6 and 7 in traversal order and 8 is next. In the fourth, the first 4 and
    // the first 7 keep their numbers and the later ones become 8 and 9. Repair treats 0 like other
    // numbers: the root keeps it and the later zeros are renumbered.
    const Case cases[] = {
        {false, {0, 5, 0, 3}, {6, 5, 7, 3}, 7, 8},
        {false, {0, 0, 0}, {1, 2, 3}, 3, 4},
        {false, {4, 9, 2}, {4, 9, 2}, 9, 10},
        {true, {4, 7, 4, 7, 2}, {4, 7, 8, 9, 2}, 2, 10},
        {true, {0, 0, 0, 0}, {0, 1, 2, 3}, 3, 4},
        // A file's identifier at the top of the range wraps the counter; renumbered ids stay unique.
        {true, {0, 0xffffffff, 0xffffffff}, {0, 0xffffffff, 1}, 1, 2},
    };
    for (const Case& c : cases)
    {
        auto root = tree_with_ids(c.before);
        const std::int64_t result = c.repair ? std::int64_t(repair_duplicate_ids(*root)) : assign_missing_ids(*root);
        EXPECT_EQ(ids_of(*root), c.after);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(root->int_properties.value_or(next_free_id_key, -1), c.next);
    }
}

TEST(CadVisitors, EnterGroupFalseSkipsChildrenAndLeave)
{
    struct counting : visitor
    {
        int points = 0, leaves = 0;
        void visit(const point_3d&) override { ++points; }
        bool enter_group(const group& g) override { return g.id != 2; }
        void leave_group(const group&) override { ++leaves; }
    };
    group root;
    auto* skipped = new group;
    skipped->id = 2;
    skipped->add_point({});
    root.push_back(skipped);
    root.add_point({});
    counting v;
    root.accept(v);
    EXPECT_EQ(v.points, 1);
    // The one leave is the root's; the skipped group gets none.
    EXPECT_EQ(v.leaves, 1);
    function_call_visitor empty{std::function<void(const primitive&)>()};
    // The visitor can be built with an empty function; only the call to it throws.
    EXPECT_THROW(root.accept(empty), std::bad_function_call);
}

TEST(CadCursor, PathsAndTheirGroups)
{
    // root: [A: [x, y], p]
    group root;
    auto* a = new group;
    a->id = 10;
    root.push_back(a);
    a->add_point({}).id = 11;
    auto& y = a->add_point({});
    y.id = 12;
    auto& p = root.add_point({});
    p.id = 13;

    struct Case
    {
        std::uint32_t id;
        std::vector<std::int32_t> path;
        const group* holder;
        std::int32_t index;
    };
    // Identifier 12 is child 1 of child 0. For 0 the path is empty, and find gives the root with
    // index 2, the number of its children.
    for (const Case& c : {Case{12, {0, 1}, a, 1}, Case{13, {1}, &root, 1}, Case{0, {}, &root, 2}})
    {
        cursor byId(c.id, root);
        EXPECT_EQ(byId.indices, c.path);
        const auto [holder, index] = byId.find(static_cast<const group&>(root));
        EXPECT_EQ(holder, c.holder);
        EXPECT_EQ(index, c.index);
    }
    EXPECT_EQ(cursor(y, root).indices, (std::vector<std::int32_t>{0, 1}));
    // -1 as the last index means behind the last child: a has two, so the index is 2.
    EXPECT_EQ(cursor(std::vector<std::int32_t>{0, -1}).find(root), std::make_pair(static_cast<group*>(a), 2));

    auto message = [&](auto&& f) {
        try
        {
            f();
        }
        catch (const std::exception& e)
        {
            return std::string(e.what());
        }
        // Empty when nothing was thrown, so a missing exception fails the comparison.
        return std::string();
    };
    EXPECT_EQ(message([&] { cursor(99u, root); }), "cad::cursor: id not found");
    y.id = 13;
    EXPECT_EQ(message([&] { cursor(13u, root); }), "cad::cursor: id found multiple times");
    EXPECT_EQ(message([&] {
                  // Step 1 leads to p, a point, which has no child to step into.
                  cursor(std::vector<std::int32_t>{1, 0}).find(root);
              }),
              "cad::cursor::find: cursor does not point to a group");
    EXPECT_THROW(cursor(std::vector<std::int32_t>{5, 0}).find(root), std::logic_error);
}
