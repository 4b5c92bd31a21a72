#pragma once
// The registry of one sounding-grid layer: it owns the layer's partitions and
// finds the one of a level, column and row in constant time through one sparse
// table per level, keyed by the partition's slot (column and row divided by the
// level factor). It also keeps the most recently used partition per level.
#include "libraries/grids/GridPartition.h"
#include "libraries/grids/SparseIndexTable.h"

#include <array>
#include <memory>
#include <vector>

class CRUXGridLayer
{
public:
    CRUXGridLayer();
    CRUXGridLayer(const CRUXGridLayer&) = delete;
    CRUXGridLayer& operator=(const CRUXGridLayer&) = delete;
    ~CRUXGridLayer();

    // False, registering nothing, when the slot is taken or the level is not 0..5.
    bool Register(std::unique_ptr<CRUXGridPartition> partition);
    CRUXGridPartition* Find(int level, int col, int row) const;
    int GetPartitionCount(int level) const;
    int GetTotalCount() const { return static_cast<int>(m_partitions.size()); }

    CRUXGridPartition* First();
    CRUXGridPartition* Next();
    CRUXGridPartition* FirstAtLevel(int level);
    CRUXGridPartition* NextAtLevel(int level);

    CRUXGridPartition* GetRecent(int level) const
    {
        return level < 0 || level >= RuxGrid::kLevelCount ? nullptr : m_recent[static_cast<size_t>(level)];
    }
    void SetRecent(int level, CRUXGridPartition* partition);

    // Destroys every partition (each writes back what it holds unsaved).
    void Clear();

private:
    std::array<CSparseIndexTable, RuxGrid::kLevelCount> m_tables;
    std::vector<std::unique_ptr<CRUXGridPartition>> m_partitions;
    std::array<CRUXGridPartition*, RuxGrid::kLevelCount> m_recent{};
    size_t m_walk = 0;
};
