#pragma once
// Levels 1 to 5 of a sounding-grid layer are summaries of the level below:
// the builder recomputes them inside a rectangle from level 0 upwards, each
// level from the next finer one in blocks of 2 x 2 bins (4 x 4 for level 5,
// whose factor is 64 against 16). An empty merged block clears a target bin
// that still holds data, so erased soundings leave the coarser levels too.
#include "libraries/core/Progress.h"
#include "libraries/geometry/RealRect.h"
#include "libraries/grids/GridIterators.h"

#include <memory>
#include <string>

class CRUXGridLevelBuilder
{
public:
    explicit CRUXGridLevelBuilder(CRUXGrid* grid);
    virtual ~CRUXGridLevelBuilder() = default;

    // False when the progress receiver asked to stop; the levels done so far stay.
    bool Run(int layer, const CRealRectPosUp& region, Rux::IProgress* progress);
    bool RebuildLevel(Rux::IProgress* progress);

private:
    void MergePartition(const CRUXGridPartition& partition);

    CRUXGrid* m_grid;
    std::unique_ptr<CRUXGridPartitionIterator> m_partitions;
    CRUXGridCodec m_block;
    CRUXGridCodec m_merged;
    CRUXGridCodec m_existing;
    int m_layer = 0;
    int m_target = 1;
    int m_source = 0;
    int m_blockSize = 2;
    CRealRectPosUp m_region;
};
