#pragma once
// Clears the bins of one layer or of every layer of a sounding grid: all of
// them, or only those inside (or outside) a polygon, and only those that fail
// a set of keep criteria; afterwards the coarser levels of the area are
// rebuilt. EraseAll empties the whole file but keeps its geometry and layers.
#include "libraries/core/Progress.h"
#include "libraries/geometry/RealPolygon.h"
#include "libraries/grids/Grid.h"

#include <cstdint>

class CRUXGridEraser
{
public:
    // Keep criteria: a bin with data stays when it passes every one enabled.
    enum : int32_t
    {
        kKeepCount = 1,      // no count field, or minimum count <= count (<= maximum count when above 0)
        kKeepSpread = 2,     // no sum of squares, or the 95 % spread <= maximum spread
        kKeepMean = 4,       // minimum mean <= mean <= maximum mean
        kKeepNonZero = 8,    // mean is not 0
        kKeepTime = 16,      // no time field, or minimum time <= time <= maximum time
        kKeepUnmarkedA = 32, // flag bit 2 clear
        kKeepUnmarkedB = 64, // flag bit 3 clear
    };

    explicit CRUXGridEraser(CRUXGrid* grid);
    virtual ~CRUXGridEraser() = default;

    // The chosen layer, or every layer in order until one is stopped.
    bool Erase(Rux::IProgress* progress);
    bool EraseLayer(int layer, Rux::IProgress* progress);
    // The grid without any data: same path, cell size, unit, origin and layers.
    bool EraseAll();
    bool PassesCriteria(const CRUXGridCodec& codec, int index) const;
    bool IsSelected(int col, int row, int i, int j, int level) const;

    CRUXGrid* m_grid;
    int m_layer = -1;
    int m_inside = 1;
    int m_usePolygon = 0;
    int32_t m_criteria = 0;
    int32_t m_minCount = 0;
    double m_minMean = 0.0;
    double m_maxMean = 0.0;
    double m_maxSpread = 0.0;
    double m_minTime = 0.0;
    double m_maxTime = 0.0;
    int32_t m_maxCount = 0;
    CRealPolygon m_polygon;
    int m_rebuild = 1;

private:
    CRUXGridCodec m_codec;
};
