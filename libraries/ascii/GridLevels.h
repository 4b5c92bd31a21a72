#pragma once
// Resolution levels of the legacy sounding grid. A partition is 32 x 32 cells;
// at a coarser level several finest cells merge into one. These functions map
// cell indices between levels and place a sounding inside its cell from the
// byte pair stored with it.
#include <cmath>
#include <cstdint>

// These few are defined here (the two maps always inline) so that callers
// looping over levels per sounding fold them into constants.
namespace GridLevelsDetail
{
inline constexpr int kPartitionCells = 32;

// Indices are non-negative; the remainder of a negative one is taken as the caller's fault and kept in range.
constexpr int Remainder(int value, int divisor)
{
    const int r = value % divisor;
    return r < 0 ? r + divisor : r;
}
} // namespace GridLevelsDetail

// Finest cells per coarse cell along one axis: 1, 2, 4, 8, 16, 64 for levels 0..5; 0 for any other.
constexpr int LevelFactor(int level)
{
    switch (level)
    {
    case 0: return 1;
    case 1: return 2;
    case 2: return 4;
    case 3: return 8;
    case 4: return 16;
    case 5: return 64;
    default: return 0;
    }
}

// The first finest cell of the coarse cell holding (i, j); the level is limited to 5.
[[gnu::always_inline]] inline void SnapToLevel(int level, int i, int j, int& si, int& sj)
{
    const int f = LevelFactor(level < 5 ? level : 5);
    if (f == 0)
    { // a negative level: no merging
        si = i, sj = j;
        return;
    }
    si = i - GridLevelsDetail::Remainder(i, f);
    sj = j - GridLevelsDetail::Remainder(j, f);
}

// A cell (e, k) of a partition at level b, seen in the partition at level a.
// Levels whose factors give no whole ratio (b coarser than a, or unknown
// levels) give (0, 0).
[[gnu::always_inline]] inline void MapCellBetweenLevels(int levelA, int levelB, int i, int j, int e, int k, int& oi,
                                                        int& oj)
{
    using GridLevelsDetail::kPartitionCells, GridLevelsDetail::Remainder;
    const int g = LevelFactor(levelA), h = LevelFactor(levelB);
    const int l = g > 0 ? h / g : 0;
    if (l == 0 || h == 0)
    {
        oi = oj = 0;
        return;
    }
    oi = e / l + (kPartitionCells / l) * (Remainder(i, h) / g);
    oj = k / l + (kPartitionCells / l) * (Remainder(j, h) / g);
}
// std::fmod(offset, cellSize) for a cell size above 0, to the bit, without
// the library call: the remainder offset - n * cellSize of the true quotient
// n is exact in a double, so one fused multiply-add gives it unrounded; the
// quotient from the division can be one off, which the remainder's range
// shows and one more step mends. Quotients beyond 2^52 go to std::fmod.
inline double CellRemainder(double offset, double cellSize)
{
    const double x = offset, s = cellSize;
    const double q = x / s;
    if (!(std::fabs(q) < 0x1p52)) // also NaN and a zero cell
        return std::fmod(x, s);
    const double n = std::trunc(q);
    const double r = std::fma(-n, s, x);
    if (!std::signbit(x))
        return r < 0.0 ? std::fma(-(n - 1.0), s, x) : r >= s ? std::fma(-(n + 1.0), s, x) : r;
    const double m = r > 0.0 ? std::fma(-(n + 1.0), s, x) : r <= -s ? std::fma(-(n - 1.0), s, x) : r;
    return m == 0.0 ? -0.0 : m; // fmod keeps the offset's sign
}

void MapCellToFinerLevel(int levelA, int levelB, int c, int d, int e, int k, int& o1, int& o2, int& o3, int& o4);
// On entry x and y hold the cell's centre; on return the sounding's position.
void DecodeSubCellPosition(std::uint8_t bx, std::uint8_t by, double cellSize, double& x, double& y);
