#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "libraries/geo2/operations/engineering_datum_operation.h"
#include "libraries/geo2/transformations/local_grid.h"

using namespace Rux::geo2;

namespace
{

constexpr uint16_t projected = 0x1014;
constexpr uint16_t engineering = 0x1018;

} // namespace

TEST(EngineeringDatumOperation, AppliesTheGridBothWays)
{
    engineering_grid g(vertex3d{0, 0, 0}, vertex3d{0, 100, 0}, vertex3d{1000, 2000, 0}, vertex3d{1000, 2100, 0});
    engineering_datum_operation op(&g);
    ASSERT_NE(op.grid(), nullptr);
    EXPECT_EQ(op.inverse_grid()->method_code(), -9621);

    const coordinate f = op.forward(coordinate("", projected, {1010, 2050, 3}));
    EXPECT_NEAR(f.point.x, 10.0, 1e-9);
    EXPECT_NEAR(f.point.y, 50.0, 1e-9);
    EXPECT_EQ(f.kind, projected | 0x08);
    // The point just computed comes back from the cache with the kind it came in with.
    EXPECT_EQ(op.reverse(coordinate("", engineering, {10, 50, 3})).kind, projected);
    const coordinate r = op.reverse(coordinate("", engineering, {20, 60, 3}));
    EXPECT_NEAR(r.point.x, 1020.0, 1e-9);
    EXPECT_NEAR(r.point.y, 2060.0, 1e-9);
    EXPECT_EQ(r.kind, engineering & ~0x08);
    // A projected point of another datum is not this operation's.
    op.input_policy.set_mode(error_policy_mode::set_undefined);
    EXPECT_TRUE(std::isnan(op.forward(coordinate("other", projected, {1010, 2050, 3})).point.x));

    std::unique_ptr<operation> copy(op.clone());
    EXPECT_NEAR(copy->forward(coordinate("", projected, {1000, 2000, 0})).point.x, 0.0, 1e-9);
}

TEST(EngineeringDatumOperation, EndRules)
{
    engineering_grid g(vertex3d{5, 5, 0}, vertex3d{5, 6, 0}, vertex3d{0, 0, 0}, vertex3d{0, 1, 0});
    engineering_datum_operation op(&g);
    op.input_policy.set_mode(error_policy_mode::set_undefined);
    // Projected and engineering bits together: not the source.
    struct
    {
        uint16_t kind;
        bool source, target;
    } cases[] = {{0x1014, true, false}, {0x101C, false, true}, {0x1018, false, true}, {0x1012, false, false}};
    for (const auto& c : cases)
    {
        const coordinate in("", c.kind, {1, 2, 3});
        EXPECT_EQ(op.source_matches(in), c.source) << std::hex << c.kind;
        EXPECT_EQ(op.target_matches(in), c.target) << std::hex << c.kind;
    }
    EXPECT_TRUE(std::isnan(op.forward(coordinate("", 0x101C, {1, 2, 3})).point.x));

    // The same point again within the tolerance comes from the cache, even after the grid moved.
    engineering_datum_operation cached(&g);
    EXPECT_NEAR(cached.forward(coordinate("", projected, {1, 1, 0})).point.x, 6.0, 1e-12);
    const_cast<engineering_grid*>(static_cast<const engineering_grid*>(cached.grid()))
        ->define_by_origin_and_scale(vertex3d{100, 100, 0}, 1.0, 0.0);
    EXPECT_NEAR(cached.forward(coordinate("", projected, {1, 1 + 1e-6, 0})).point.x, 6.0, 1e-12);
    EXPECT_NE(cached.forward(coordinate("", projected, {2, 1, 0})).point.x, 7.0);
}

TEST(EngineeringDatumOperation, NullGridCopies)
{
    engineering_datum_operation op(nullptr);
    const coordinate f = op.forward(coordinate("", projected, {1, 2, 3}));
    EXPECT_EQ(f.point, (vertex3d{1, 2, 3}));
    EXPECT_EQ(f.kind & 0x08, 0x08);
    const coordinate r = op.reverse(coordinate("", engineering, {4, 5, 6}));
    EXPECT_EQ(r.point, (vertex3d{4, 5, 6}));
    EXPECT_EQ(r.kind & 0x08, 0);
    std::unique_ptr<operation> copy(op.clone());
    EXPECT_EQ(copy->forward(coordinate("", projected, {7, 8, 9})).point, (vertex3d{7, 8, 9}));
}
