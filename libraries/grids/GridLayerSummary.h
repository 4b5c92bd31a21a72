#pragma once
// What the storage page shows of a grid file: its kind, cell size and unit, and per layer which
// statistics the cells keep. Legacy sounding grids and Grid5 grids are described alike.
#include <cstdint>
#include <string>
#include <vector>

class CRUXGrid;
namespace Rux::Grid5
{
class grid;
}

struct sGridLayerInfo
{
    std::int32_t index = 0; // layer number (legacy) or layer id (Grid5)
    std::string name;
    std::int32_t kind = 0; // the legacy layer's kind word; 0 for Grid5 layers
    std::uint8_t present = 0;
    std::uint8_t hasCount = 0;
    std::uint8_t hasMinMax = 0;
    std::uint8_t hasTime = 0;
    std::uint8_t hasQuality = 0;
    std::uint8_t hasSumOfSquares = 0;
};

struct sGridLayerSummary
{
    std::vector<sGridLayerInfo> layers;
    std::int32_t gridKind = 0; // 0 legacy sounding grid, 1 Grid5 grid
    std::string path;
    double cellSize = 1.0;
    std::int32_t unit = 0; // 1 geographic

    void FromLegacyGrid(const CRUXGrid& grid);
    void FromCurrentGrid(Rux::Grid5::grid* grid);
    void Clear();
    const sGridLayerInfo* FindLayer(std::int32_t index) const;
};
