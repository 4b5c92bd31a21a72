#pragma once
// A triangulated network: points carrying a value in z (a height, a geoid
// separation, a depth), and triangles given as three indices into the points.
// Terrain models, TIN shift models and the meshes of CAD drawings share it.
#include <array>
#include <cstdint>
#include <vector>

namespace Rux
{
struct vertex3d
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    bool operator==(const vertex3d&) const = default;
};
} // namespace Rux

namespace Rux::cg
{
struct triangle_mesh
{
    using triangle = std::array<uint32_t, 3>;
    std::vector<Rux::vertex3d> vertices;
    std::vector<triangle> triangles;
};
} // namespace Rux::cg
