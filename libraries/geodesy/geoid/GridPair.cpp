#include "libraries/geodesy/geoid/GridPair.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "libraries/geodesy/geoid/GeoidData.h"
#include "libraries/geodesy/geoid/GeoidModel.h"

namespace
{
// Doubles as integers in their order (-0 and +0 as one), so that a search can
// halve any range of doubles.
int64_t OrderKey(double v)
{
    int64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits < 0 ? -(bits & INT64_MAX) : bits;
}

double FromOrderKey(int64_t key)
{
    const int64_t bits = key < 0 ? (-key) | INT64_MIN : key;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// The one axis's tests of the model's in-memory look-up, as it makes them:
// the margin of a hundredth of a step inside each limit, the cell index
// range (the cell's far node inside the grid), and for the second axis the
// range of longitudes that need no wrapping. Each set of tests holds for
// every double from some point upwards (low) or downwards (high).
struct AxisTests
{
    double min, max, step;
    int nodes;
    bool second;

    double Axis(double c) const { return (c - min) / step; }
    bool Low(double c) const { return c - min >= 0.01 * step && Axis(c) >= 0.0 && (!second || c > -360.0); }
    bool High(double c) const
    {
        if (!(max - c >= 0.01 * step) || (second && !(c < 360.0)))
            return false;
        const double a = Axis(c);
        if (!(a < 2e9))
            return false;
        const int i0 = static_cast<int>(a < 0.0 ? 0.0 : a);
        const int i1 = a - i0 > 0.0 ? i0 + 1 : i0;
        return i1 < nodes;
    }
};

// The key halfway between two (their distance can exceed the signed range).
int64_t Halfway(int64_t lo, int64_t hi)
{
    return static_cast<int64_t>(static_cast<uint64_t>(lo) +
                                (static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo)) / 2);
}

bool Apart(int64_t lo, int64_t hi)
{
    return static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo) > 1;
}

// The first double from which a test rising with the coordinate holds (NaN
// when it holds for none); `rising` false: the last double up to which a
// test falling with it holds.
template <typename Test> double Boundary(const Test& holds, bool rising)
{
    int64_t lo = OrderKey(-DBL_MAX), hi = OrderKey(DBL_MAX);
    if (rising ? !holds(DBL_MAX) : !holds(-DBL_MAX))
        return std::nan("");
    // Invariant: holds at the kept end, not beyond the other.
    if (rising)
    {
        if (holds(-DBL_MAX))
            return -DBL_MAX;
        while (Apart(lo, hi))
        {
            const int64_t mid = Halfway(lo, hi);
            (holds(FromOrderKey(mid)) ? hi : lo) = mid;
        }
        return FromOrderKey(hi);
    }
    if (holds(DBL_MAX))
        return DBL_MAX;
    while (Apart(lo, hi))
    {
        const int64_t mid = Halfway(lo, hi);
        (holds(FromOrderKey(mid)) ? lo : hi) = mid;
    }
    return FromOrderKey(lo);
}
} // namespace

bool CBilinearGridPair::Prepare(int lane, const CGeoidModel* model)
{
    Forget(lane);
    if (!model || model->m_kind != 10 || model->m_id < 0 || !model->m_grid)
        return false;
    const CGeoidGrid& grid = *model->m_grid;
    const double* e = grid.m_extents;
    const int rows = grid.m_rows, columns = grid.m_columns, order = grid.m_storageOrder;
    // A cell of four distinct nodes needs two rows and two columns; the values
    // must be the whole grid's.
    if (!grid.Values() || grid.m_axisFlag != 0 || (order != 0 && order != 1) || rows < 2 || columns < 2 ||
        static_cast<long long>(rows) * columns != grid.m_nodeCount || !(e[2] > 0.0) || !(e[5] > 0.0))
        return false;
    const AxisTests first{e[0], e[1], e[2], rows, false}, second{e[3], e[4], e[5], columns, true};
    const double limits[4] = {Boundary([&](double c) { return first.Low(c); }, true),
                              Boundary([&](double c) { return first.High(c); }, false),
                              Boundary([&](double c) { return second.Low(c); }, true),
                              Boundary([&](double c) { return second.High(c); }, false)};
    // A lane no point can take is not prepared (a grid of northings past 360,
    // say, whose points the model never takes in its in-memory cell).
    if (!(limits[0] <= limits[1]) || !(limits[2] <= limits[3]))
        return false;
    m_model[lane] = model;
    // Row i of the first axis, as the grid stores its rows (order 0: last row first).
    m_firstRow[lane] = grid.Values() + (order == 0 ? std::ptrdiff_t(rows - 1) * columns : 0);
    m_rowStepNodes[lane] = order == 0 ? -std::ptrdiff_t(columns) : std::ptrdiff_t(columns);
    m_xLow[lane] = limits[0];
    m_xHigh[lane] = limits[1];
    m_yLow[lane] = limits[2];
    m_yHigh[lane] = limits[3];
    m_e1Min[lane] = e[0];
    m_e1Step[lane] = e[2];
    m_e2Min[lane] = e[3];
    m_e2Step[lane] = e[5];
    // A factor of 0 leaves the value unscaled, as a factor of 1 does to the bit.
    m_factor[lane] = grid.m_factor == 0.0 ? 1.0 : grid.m_factor;
    m_offset[lane] = grid.m_offset;
    m_unscaled = m_factor[0] == 1.0 && m_factor[1] == 1.0;
    return true;
}

void CBilinearGridPair::Forget(int lane)
{
    m_model[lane] = nullptr;
    m_firstRow[lane] = kNoRow;
    m_rowStepNodes[lane] = 0;
    m_xLow[lane] = m_xHigh[lane] = m_yLow[lane] = m_yHigh[lane] = std::nan("");
    m_e1Min[lane] = m_e2Min[lane] = m_offset[lane] = 0.0;
    m_e1Step[lane] = m_e2Step[lane] = m_factor[lane] = 1.0;
    m_unscaled = m_factor[0] == 1.0 && m_factor[1] == 1.0;
}
