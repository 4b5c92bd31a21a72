#pragma once
// Resolution levels of the legacy sounding grid. A partition is 32 x 32 cells;
// at a coarser level several finest cells merge into one. These functions map
// cell indices between levels and place a sounding inside its cell from the
// byte pair stored with it.
#include <cstdint>

// Finest cells per coarse cell along one axis: 1, 2, 4, 8, 16, 64 for levels 0..5; 0 for any other.
int LevelFactor(int level);
// The first finest cell of the coarse cell holding (i, j); the level is limited to 5.
void SnapToLevel(int level, int i, int j, int& si, int& sj);
// A cell (e, k) of a partition at level b, seen in the partition at level a.
// Levels whose factors give no whole ratio (b coarser than a, or unknown
// levels) give (0, 0).
void MapCellBetweenLevels(int levelA, int levelB, int i, int j, int e, int k, int& oi, int& oj);
void MapCellToFinerLevel(int levelA, int levelB, int c, int d, int e, int k, int& o1, int& o2, int& o3, int& o4);
// On entry x and y hold the cell's centre; on return the sounding's position.
void DecodeSubCellPosition(std::uint8_t bx, std::uint8_t by, double cellSize, double& x, double& y);
