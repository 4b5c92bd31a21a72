#pragma once
// Plain points of two and three coordinates, shared by the CAD model, the display list and the
// geodetic transforms so that coordinates pass between them without copies. Both are aggregates
// with the layout of their members in order: arrays of them are the vertex arrays of the geometry
// block files.
#include <type_traits>

namespace Rux
{

// A horizontal pair of values.
template <class T> struct vertex
{
    T x{};
    T y{};

    bool operator==(const vertex&) const = default;
};

template <class T> vertex<T> operator+(const vertex<T>& a, const vertex<T>& b)
{
    return {a.x + b.x, a.y + b.y};
}
template <class T> vertex<T> operator-(const vertex<T>& a, const vertex<T>& b)
{
    return {a.x - b.x, a.y - b.y};
}
template <class T> vertex<T> operator*(double s, const vertex<T>& a)
{
    return {T(s * a.x), T(s * a.y)};
}

// A point with a height of its own type (display lists keep float heights).
template <class T, class Z> struct vertex3d
{
    T x{};
    T y{};
    Z z{};

    bool operator==(const vertex3d&) const = default;
};

static_assert(sizeof(vertex<double>) == 16 && std::is_standard_layout_v<vertex<double>>);
static_assert(sizeof(vertex3d<double, double>) == 24 && std::is_standard_layout_v<vertex3d<double, double>>);

} // namespace Rux
