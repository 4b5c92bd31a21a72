#include "libraries/ascii/GridLevels.h"

#include <algorithm>

namespace
{
constexpr int kPartitionCells = 32;

// Indices are non-negative; the remainder of a negative one is taken as the caller's fault and kept in range.
int GridLevelRemainder(int value, int divisor)
{
    const int r = value % divisor;
    return r < 0 ? r + divisor : r;
}
} // namespace

int LevelFactor(int level)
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

void SnapToLevel(int level, int i, int j, int& si, int& sj)
{
    const int f = LevelFactor(std::min(level, 5));
    if (f == 0)
    { // a negative level: no merging
        si = i, sj = j;
        return;
    }
    si = i - GridLevelRemainder(i, f);
    sj = j - GridLevelRemainder(j, f);
}

void MapCellBetweenLevels(int levelA, int levelB, int i, int j, int e, int k, int& oi, int& oj)
{
    const int g = LevelFactor(levelA), h = LevelFactor(levelB);
    const int l = g > 0 ? h / g : 0;
    if (l == 0 || h == 0)
    {
        oi = oj = 0;
        return;
    }
    oi = e / l + (kPartitionCells / l) * (GridLevelRemainder(i, h) / g);
    oj = k / l + (kPartitionCells / l) * (GridLevelRemainder(j, h) / g);
}

void MapCellToFinerLevel(int levelA, int levelB, int c, int d, int e, int k, int& o1, int& o2, int& o3, int& o4)
{
    const int g = LevelFactor(levelB);
    const int m = g > 0 ? LevelFactor(levelA) / g : 0;
    const int n = m > 0 ? kPartitionCells / m : 0;
    if (n == 0)
    {
        o1 = c, o2 = d, o3 = o4 = 0;
        return;
    }
    o1 = c + g * (e / n);
    o2 = d + g * (k / n);
    o3 = m * GridLevelRemainder(e, n);
    o4 = m * GridLevelRemainder(k, n);
}

void DecodeSubCellPosition(std::uint8_t bx, std::uint8_t by, double cellSize, double& x, double& y)
{
    x = (bx + 0.5) / 256.0 * cellSize + (x - cellSize / 2);
    y = (by + 0.5) / 256.0 * cellSize + (y - cellSize / 2);
}
