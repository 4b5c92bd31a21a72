#pragma once
// Delaunay triangulation of plane points by the sweep-hull method: points are
// added in order of their distance from the circumcentre of a seed triangle,
// joined to the hull edges they see, and made Delaunay by edge flips.
// Triangles run clockwise with y up. Failures throw std::runtime_error.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Rux::cg
{
class delaunay_triangulation
{
public:
    static constexpr uint32_t invalid_index = 0xFFFFFFFFu;

    // x and y interleaved; the sequence must outlive the object. An odd last value is ignored.
    explicit delaunay_triangulation(const std::vector<double>& coordinates);

    // Twice the area of the (clockwise) hull, summed with compensation.
    double hull_area() const;

    const std::vector<double>& coordinates;
    std::vector<uint32_t> triangle_corners;
    std::vector<uint32_t> opposite_half_edge;
    std::vector<uint32_t> hull_before;
    std::vector<uint32_t> hull_after;
    std::vector<uint32_t> hull_half_edge;
    uint32_t hull_first = invalid_index;

private:
    double x(uint32_t i) const { return coordinates[2 * static_cast<std::size_t>(i)]; }
    double y(uint32_t i) const { return coordinates[2 * static_cast<std::size_t>(i) + 1]; }
    uint32_t hash_key(double px, double py) const;
    uint32_t add_triangle(uint32_t a, uint32_t b, uint32_t c, uint32_t na, uint32_t nb, uint32_t nc);
    void connect(uint32_t a, uint32_t b);
    void link_one(uint32_t a, uint32_t b);
    uint32_t flip_pass(uint32_t a);

    double m_cx = 0.0;
    double m_cy = 0.0;
    uint32_t m_hash_slots = 0;
    std::vector<uint32_t> m_hash;
    std::vector<uint32_t> m_stack;
};
} // namespace Rux::cg
