#pragma once
// A colour ramp: an ordered map from a key to a colour, queried between its entries by linear
// interpolation and clamped to its first and last colour outside them. Point clouds, meshes and
// line colours by value are drawn through it.
#include <map>
#include <stdexcept>

#include "libraries/util/ColourScale.h"

namespace Rux
{

template <class K, class V> class interpolate_map;

template <> class interpolate_map<float, Rux::color> : public std::map<float, Rux::color>
{
public:
    class empty_error : public std::runtime_error
    {
    public:
        empty_error() : std::runtime_error("cannot query empty interpolate_map") {}
    };

    interpolate_map() = default;
    explicit interpolate_map(std::map<float, Rux::color> entries) : std::map<float, Rux::color>(std::move(entries)) {}

    // Red, green and blue are interpolated; alpha is the upper entry's.
    Rux::color operator()(float key) const
    {
        if (empty())
            throw empty_error();
        const auto upper = lower_bound(key);
        if (upper == begin())
            return upper->second;
        if (upper == end())
            return std::prev(end())->second;
        const auto lower = std::prev(upper);
        const float t = (key - lower->first) / (upper->first - lower->first);
        const Rux::color& c0 = lower->second;
        const Rux::color& c1 = upper->second;
        return {c0.red + (c1.red - c0.red) * t, c0.green + (c1.green - c0.green) * t, c0.blue + (c1.blue - c0.blue) * t,
                c1.alpha};
    }
};

} // namespace Rux
