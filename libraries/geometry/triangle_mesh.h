#pragma once
// A triangulated surface: a vertex list and triangles of three 0-based indices into it. The index
// triplets lie in one contiguous array, so a mesh is stored and loaded as two raw arrays; nothing
// here checks indices against the vertex count, the readers of outside data do.
#include <array>
#include <cstdint>
#include <vector>

namespace Rux::cg
{

template <class V, class I = std::uint32_t> struct triangle_mesh
{
    using vertex_type = V;
    using index_type = I;
    using triangle = std::array<I, 3>;

    std::vector<V> vertices;
    std::vector<triangle> triangles;

    bool operator==(const triangle_mesh&) const = default;
};

static_assert(sizeof(std::array<std::uint32_t, 3>) == 12);

} // namespace Rux::cg
