#include "libraries/grids/GridLayerSummary.h"

#include <memory>

#include "libraries/grids/Grid.h"
#include "libraries/grids/grid5/Grid5.h"

namespace
{
// Legacy codec fields and Grid5 property ids of the statistics.
constexpr int kFieldCount = 1, kFieldSumOfSquares = 3, kFieldMinMax = 4, kFieldQuality = 10, kFieldTime = 11;
constexpr int kPropertySumOfSquares = 2, kPropertyCount = 3, kPropertyMinimum = 4, kPropertyMaximum = 5,
              kPropertyTime = 10, kPropertyQuality = 11;
} // namespace

void sGridLayerSummary::FromLegacyGrid(const CRUXGrid& grid)
{
    gridKind = 0;
    path = grid.GetPath();
    cellSize = grid.GetLevelCellSize(0);
    unit = grid.GetGridMode();
    layers.clear();
    for (int i = 0; i < grid.GetLayerCount(); ++i)
    {
        sGridLayerInfo info;
        info.index = i;
        grid.GetLayerName(i, info.name);
        int kind = 0;
        grid.GetLayerKind(i, kind);
        info.kind = kind;
        info.present = 1;
        const CRUXGridCodec& codec = grid.GetLayerCodec(i);
        info.hasCount = codec.HasField(kFieldCount);
        info.hasMinMax = codec.HasField(kFieldMinMax);
        info.hasTime = codec.HasField(kFieldTime);
        info.hasQuality = codec.HasField(kFieldQuality);
        info.hasSumOfSquares = codec.HasField(kFieldSumOfSquares);
        layers.push_back(info);
    }
}

void sGridLayerSummary::FromCurrentGrid(Rux::Grid5::grid* grid)
{
    if (!grid)
        return;
    gridKind = 1;
    path = grid->path();
    cellSize = grid->cell_size();
    unit = grid->get_unit_flag() != 0 ? 1 : 0;
    layers.clear();
    for (const Rux::Grid5::grid_layer& layer : grid->layers().layers())
    {
        sGridLayerInfo info;
        info.index = layer.id;
        info.name = layer.name;
        std::shared_ptr<Rux::Grid5::grid_cell_configuration> configuration;
        if (grid->get_layer_configuration(layer.id, configuration) && configuration)
        {
            info.present = 1;
            info.hasCount = configuration->has_property(kPropertyCount);
            info.hasMinMax =
                configuration->has_property(kPropertyMinimum) && configuration->has_property(kPropertyMaximum);
            info.hasTime = configuration->has_property(kPropertyTime);
            info.hasQuality = configuration->has_property(kPropertyQuality);
            info.hasSumOfSquares = configuration->has_property(kPropertySumOfSquares);
        }
        layers.push_back(info);
    }
}

void sGridLayerSummary::Clear()
{
    gridKind = 0;
    path.clear();
    layers.clear();
}

const sGridLayerInfo* sGridLayerSummary::FindLayer(std::int32_t index) const
{
    for (const sGridLayerInfo& info : layers)
        if (info.index == index)
            return &info;
    return nullptr;
}
