#pragma once
// The processed-data files that feed a dynamic surface, by name and by area: each file's box in an
// ordered map and in an R-tree (at most 16 values per node), so that the files touching an area
// are found without visiting all of them.
#include <array>
#include <map>
#include <string>
#include <utility>

// Boost.Geometry includes Boost.Math, which still includes a Boost header that
// Boost itself marks deprecated; the switch Boost documents for that keeps the
// build from printing a note that is Boost's, not ours.
#ifndef BOOST_ALLOW_DEPRECATED_HEADERS
#define BOOST_ALLOW_DEPRECATED_HEADERS
#endif
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

namespace Rux::KVT2::Surface
{

// Minimum x, minimum y, maximum x, maximum y.
using Box2 = std::array<double, 4>;

class surface_index
{
public:
    using point = boost::geometry::model::point<double, 2, boost::geometry::cs::cartesian>;
    using box = boost::geometry::model::box<point>;
    using value = std::pair<box, std::string>;
    using tree_type = boost::geometry::index::rtree<value, boost::geometry::index::quadratic<16>>;

    // Adds a tree value for every call; the map keeps the last box of a name.
    void insert(const std::string& name, const Box2& b);
    // Takes one tree value (map box, name) and the map entry out; the box comes back with each
    // axis ordered. A name not present leaves everything, out included, untouched.
    void remove(const std::string& name, Box2& out);
    // Empties the tree; the map keeps its entries.
    void clear();

    const tree_type& tree() const { return m_tree; }
    const std::map<std::string, Box2>& boxes() const { return m_boxes; }
    std::size_t tree_count() const { return m_count; }

    static Box2 ordered(const Box2& b);
    static box to_box(const Box2& b);

private:
    tree_type m_tree;
    std::map<std::string, Box2> m_boxes;
    std::size_t m_count = 0;
};

} // namespace Rux::KVT2::Surface
