/*
 * Maps a coarse cell to the partition and first cell of a finer level, and turns a byte pair into
 * a position.
 */
#include "libraries/ascii/GridLevels.h"

void MapCellToFinerLevel(int levelA, int levelB, int c, int d, int e, int k, int& o1, int& o2, int& o3, int& o4)
{
    const int g = LevelFactor(levelB);
    const int m = g > 0 ? LevelFactor(levelA) / g : 0;
    const int n = m > 0 ? GridLevelsDetail::kPartitionCells / m : 0;
    if (n == 0)
    {
        o1 = c, o2 = d, o3 = o4 = 0;
        return;
    }
    // Factors 4 and 1 make n 8: e = 19 adds 2 to c and gives o3 = 12.
    o1 = c + g * (e / n);
    o2 = d + g * (k / n);
    o3 = m * GridLevelsDetail::Remainder(e, n);
    o4 = m * GridLevelsDetail::Remainder(k, n);
}

void DecodeSubCellPosition(std::uint8_t bx, std::uint8_t by, double cellSize, double& x, double& y)
{
    x = (bx + 0.5) / 256.0 * cellSize + (x - cellSize / 2);
    y = (by + 0.5) / 256.0 * cellSize + (y - cellSize / 2);
}
