#include "libraries/grids/GridLayer.h"

#include "libraries/ascii/GridLevels.h"

CRUXGridLayer::CRUXGridLayer()
{
    for (int level = 0; level < RuxGrid::kLevelCount; ++level)
        m_tables[level].Create(65536 / LevelFactor(level), 65536 / LevelFactor(level), 4, -1);
}

CRUXGridLayer::~CRUXGridLayer()
{
    Clear();
}

bool CRUXGridLayer::Register(std::unique_ptr<CRUXGridPartition> partition)
{
    const int level = partition->GetLevel();
    if (level < 0 || level >= RuxGrid::kLevelCount)
        return false;
    const int f = LevelFactor(level);
    const int x = partition->GetColumn() / f, y = partition->GetRow() / f;
    CSparseIndexTable& table = m_tables[level];
    if (partition->GetColumn() < 0 || partition->GetRow() < 0 || x >= table.GetWidth() || y >= table.GetHeight() ||
        table.Get(x, y) != -1)
        return false;
    table.Set(x, y, static_cast<int>(m_partitions.size()));
    m_partitions.push_back(std::move(partition));
    return true;
}

CRUXGridPartition* CRUXGridLayer::Find(int level, int col, int row) const
{
    if (level < 0 || level >= RuxGrid::kLevelCount || col < 0 || row < 0)
        return nullptr;
    const int f = LevelFactor(level);
    const int n = m_tables[level].Get(col / f, row / f);
    return n < 0 || static_cast<size_t>(n) >= m_partitions.size() ? nullptr
                                                                  : m_partitions[static_cast<size_t>(n)].get();
}

int CRUXGridLayer::GetPartitionCount(int level) const
{
    return level < 0 || level >= RuxGrid::kLevelCount ? 0 : m_tables[level].GetCount();
}

CRUXGridPartition* CRUXGridLayer::First()
{
    m_walk = 0;
    return Next();
}

CRUXGridPartition* CRUXGridLayer::Next()
{
    return m_walk < m_partitions.size() ? m_partitions[m_walk++].get() : nullptr;
}

CRUXGridPartition* CRUXGridLayer::FirstAtLevel(int level)
{
    m_walk = 0;
    return NextAtLevel(level);
}

CRUXGridPartition* CRUXGridLayer::NextAtLevel(int level)
{
    while (m_walk < m_partitions.size())
    {
        CRUXGridPartition* p = m_partitions[m_walk++].get();
        if (p->GetLevel() == level)
            return p;
    }
    return nullptr;
}

void CRUXGridLayer::SetRecent(int level, CRUXGridPartition* partition)
{
    if (level >= 0 && level < RuxGrid::kLevelCount)
        m_recent[static_cast<size_t>(level)] = partition;
}

void CRUXGridLayer::Clear()
{
    m_recent.fill(nullptr);
    // In registration order, each writing back what it holds.
    for (auto& p : m_partitions)
        p.reset();
    m_partitions.clear();
    for (auto& table : m_tables)
        table.Clear();
    m_walk = 0;
}
