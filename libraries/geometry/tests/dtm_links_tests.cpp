#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "libraries/geometry/dtm_links.h"

using namespace Rux::cg;

namespace
{
std::set<std::array<uint32_t, 3>> sorted_triangles(const dtm_mesh& m)
{
    std::set<std::array<uint32_t, 3>> out;
    for (auto t : m.triangles)
    {
        std::sort(t.begin(), t.end());
        out.insert(t);
    }
    return out;
}
} // namespace

// Four points: a 10 x 10 square's lower half and a far point to the right. Triangle 0 is
// small and right-angled, triangle 1 reaches the far point with a 90 m edge, triangle 2 is a
// sliver with a corner of about 174 degrees.
TEST(DtmLinks, DropsExactlyTheTrianglesTheLimitsName)
{
    dtm_mesh m;
    m.vertices = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {100, 0, 0}, {50, 2, 0}};
    m.triangles = {{0, 1, 2}, {1, 3, 2}, {0, 3, 4}};
    struct
    {
        link_limits limits;
        std::set<std::array<uint32_t, 3>> kept;
    } cases[] = {
        {{0.0, 0.0}, {{0, 1, 2}, {1, 2, 3}, {0, 3, 4}}},   // no limits
        {{50.0, 0.0}, {{0, 1, 2}}},                        // edges of 90 and 100 m go
        {{200.0, 0.0}, {{0, 1, 2}, {1, 2, 3}, {0, 3, 4}}}, // nothing that long
        {{0.0, 160.0}, {{0, 1, 2}, {1, 2, 3}}},            // the sliver's wide corner goes
        {{0.0, 180.0}, {{0, 1, 2}, {1, 2, 3}, {0, 3, 4}}}, // 180 or more: no angle limit
        {{0.0, 90.0}, {}},                                 // right and obtuse corners reach the limit
        {{5.0, 160.0}, {{0, 1, 2}, {1, 2, 3}}},            // distance would drop all: all back
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.limits.distance << " m, " << c.limits.angle_deg << " deg");
        dtm_mesh t = m;
        const size_t dropped = filter_links(t, c.limits);
        EXPECT_EQ(sorted_triangles(t), c.kept);
        EXPECT_EQ(dropped, m.triangles.size() - c.kept.size());
    }
}

TEST(DtmLinks, TrianglesNamingNoVertexAreDropped)
{
    dtm_mesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.triangles = {{0, 1, 7}, {0, 1, 2}, {0xFFFFFFFFu, 1, 2}};
    EXPECT_EQ(filter_links(m, {10.0, 170.0}), 2u);
    ASSERT_EQ(m.triangles.size(), 1u);
    EXPECT_EQ(m.triangles[0], (dtm_mesh::triangle{0, 1, 2}));
}
