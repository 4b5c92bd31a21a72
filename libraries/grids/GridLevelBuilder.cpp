/*
 * Walks the partitions that the iterator yields for a region at the next finer level, merges their
 * bins block by block and stores each result in the coarser level. CRUXGrid::RebuildLevels makes a
 * builder for a single call. Run sets the layer, region and codecs as members, which RebuildLevel
 * and MergePartition then rely on. Levels have to go upwards, because each pass reads the bins
 * that the pass before it stored.
 */
#include "libraries/grids/GridLevelBuilder.h"

#include "libraries/ascii/GridLevels.h"
#include "libraries/core/StringFunctions.h"

CRUXGridLevelBuilder::CRUXGridLevelBuilder(CRUXGrid* grid)
    : m_grid(grid), m_partitions(std::make_unique<CRUXGridPartitionIterator>(grid))
{}

bool CRUXGridLevelBuilder::Run(int layer, const CRealRectPosUp& region, Rux::IProgress* progress)
{
    // No grid or an unknown layer counts as nothing to do, so false keeps its one meaning of a
    // requested stop.
    if (!m_grid || layer < 0 || layer >= m_grid->GetLayerCount())
        return true;
    m_layer = layer;
    m_region = region;
    m_block = m_grid->GetLayerCodec(layer);
    m_merged = m_block;
    m_existing = m_block;
    m_merged.SetRecordCount(1);
    m_existing.SetRecordCount(1);
    for (m_target = 1; m_target < RuxGrid::kLevelCount; ++m_target)
    {
        m_source = m_target - 1;
        if (!RebuildLevel(progress))
            return false;
    }
    return true;
}

bool CRUXGridLevelBuilder::RebuildLevel(Rux::IProgress* progress)
{
    std::string name;
    m_grid->GetLayerName(m_layer, name);
    Rux::ProgressInfo info;
    info.message = Rux::format("Rebuilding level %d on Layer %s...", m_target, name.c_str());
    // For level 5 the factors 64 and 16 give a block side of 4, so the buffer needs 16 records.
    m_blockSize = LevelFactor(m_target) / LevelFactor(m_source);
    m_block.SetBufferSize(m_blockSize * m_blockSize, 1);
    m_partitions->Init(m_layer, m_source, m_region);
    const int n = m_partitions->Count();
    for (CRUXGridPartition* p = m_partitions->First(); p; p = m_partitions->Next())
    {
        info.fraction = n > 0 ? double(m_partitions->GetVisited()) / n : 1.0;
        // A stop can fall in the middle of a level; the target bins merged up to then stay
        // rewritten.
        if (progress && !progress->OnProgress(info))
            return false;
        MergePartition(*p);
    }
    return true;
}

void CRUXGridLevelBuilder::MergePartition(const CRUXGridPartition& partition)
{
    const sGridPartitionInfo& source = partition.GetInfo();
    const int r = m_blockSize;
    const size_t length = static_cast<size_t>(m_block.GetRecordLength());
    int targetCol, targetRow;
    SnapToLevel(m_target, source.column, source.row, targetCol, targetRow);
    uint8_t* block = m_block.GetBuffer();
    uint8_t* merged = m_merged.GetBuffer();
    if (!block || !merged)
        return;
    for (int y = 0; y < 32; y += r)
        for (int x = 0; x < 32; x += r)
        {
            // Each pass copies one row of the block. As r divides 32, the run from x never spills
            // into the next bin row. With r = 4, row k = 2 lands at record 8 of the buffer.
            for (int k = 0; k < r; ++k)
                partition.GetBinRecords(x, y + k, block + static_cast<size_t>(k * r) * length, r);
            int ti, tj;
            MapCellBetweenLevels(m_source, m_target, source.column, source.row, x, y, ti, tj);
            m_merged.MergeBlock(block, r);
            if (m_merged.HasData(merged))
            {
                m_grid->SetBinRecord(m_layer, m_target, targetCol, targetRow, ti, tj, merged);
                continue;
            }
            // Nothing left below: a target bin that still holds data is cleared.
            uint8_t* existing = m_existing.GetBuffer();
            // The merged record holds no data here, so storing it is what clears the bin. Reading
            // the target first spares a write where it is already empty.
            if (m_grid->GetBinRecord(m_layer, m_target, targetCol, targetRow, ti, tj, existing) &&
                m_existing.HasData(existing))
                m_grid->SetBinRecord(m_layer, m_target, targetCol, targetRow, ti, tj, merged);
        }
}

bool CRUXGrid::RebuildLevels(int layer, const CRealRectPosUp& region, Rux::IProgress* progress)
{
    CRUXGridLevelBuilder builder(this);
    return builder.Run(layer, region, progress);
}
