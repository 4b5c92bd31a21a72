#include "libraries/grids/GridIterators.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------- partitions

void CRUXGridPartitionIterator::Init(int layer, int level, const CRealRectPosUp& region)
{
    m_layer = layer;
    m_level = level;
    m_region = region;
    m_active = layer >= 0 && layer < m_grid->GetLayerCount() && level >= 0 && level < RuxGrid::kLevelCount;
    m_visited = 0;
}

int64_t CRUXGridPartitionIterator::Range(int& minCol, int& maxCol, int& minRow, int& maxRow) const
{
    m_grid->GetPartitionIndexInExtents(m_level, m_region.left(), m_region.bottom(), minCol, minRow);
    m_grid->GetPartitionIndexInExtents(m_level, m_region.right(), m_region.top(), maxCol, maxRow);
    const int f = CRUXGrid::GetLevelFactor(m_level);
    return static_cast<int64_t>((maxCol - minCol) / f + 1) * ((maxRow - minRow) / f + 1);
}

int CRUXGridPartitionIterator::Count() const
{
    const int listed = m_grid->GetPartitionCount(m_layer, m_level);
    if (m_region.IsNull())
        return listed;
    int a, b, c, d;
    return static_cast<int>(std::min<int64_t>(listed, Range(a, b, c, d)));
}

bool CRUXGridPartitionIterator::Overlaps(const CRUXGridPartition& partition) const
{
    if (m_region.IsNull())
        return true;
    const sGridPartitionInfo& p = partition.GetInfo();
    return p.x1 > m_region.left() && m_region.right() > p.x0 && p.y1 > m_region.bottom() && m_region.top() > p.y0;
}

CRUXGridPartition* CRUXGridPartitionIterator::First()
{
    if (!m_active)
        return nullptr;
    m_visited = 0;
    m_slotWalk = false;
    if (!m_region.IsNull())
    {
        const int64_t slots = Range(m_minCol, m_maxCol, m_minRow, m_maxRow);
        if (m_grid->GetPartitionCount(m_layer, m_level) >= slots)
        {
            m_slotWalk = true;
            m_col = m_minCol;
            m_row = m_minRow;
            return NextSlot();
        }
    }
    return NextListed(true);
}

CRUXGridPartition* CRUXGridPartitionIterator::Next()
{
    if (!m_active)
        return nullptr;
    return m_slotWalk ? NextSlot() : NextListed(false);
}

CRUXGridPartition* CRUXGridPartitionIterator::NextSlot()
{
    const int f = CRUXGrid::GetLevelFactor(m_level);
    while (m_row <= m_maxRow)
    {
        CRUXGridPartition* p = m_grid->GetPartition(m_layer, m_level, m_col, m_row);
        m_col += f;
        if (m_col > m_maxCol)
        {
            m_col = m_minCol;
            m_row += f;
        }
        ++m_visited;
        if (p)
            return p;
    }
    return nullptr;
}

CRUXGridPartition* CRUXGridPartitionIterator::NextListed(bool first)
{
    CRUXGridLayer* layer = m_grid->GetLayer(m_layer);
    if (!layer)
        return nullptr;
    for (CRUXGridPartition* p = first ? layer->FirstAtLevel(m_level) : layer->NextAtLevel(m_level); p;
         p = layer->NextAtLevel(m_level))
    {
        ++m_visited;
        if (Overlaps(*p) && p->Load(m_grid->GetFile(), false))
        {
            m_grid->Touch(p);
            return p;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- bins of partitions

CRUXGridAltIterator::CRUXGridAltIterator(CRUXGrid* grid)
    : m_partitions(std::make_unique<CRUXGridPartitionIterator>(grid)), m_grid(grid)
{}

void CRUXGridAltIterator::Init(int layer, int level, const CRealRectPosUp& region)
{
    m_layer = layer;
    m_level = level;
    m_region = region;
    m_grid->AlignToLevel(level, m_region);
    m_centreFilter = !m_region.IsNull();
    m_active = layer >= 0 && layer < m_grid->GetLayerCount() && level >= 0 && level < RuxGrid::kLevelCount;
    m_current = nullptr;
    if (m_active)
        m_partitions->Init(layer, level, region);
}

bool CRUXGridAltIterator::First(int& col, int& row, int& i, int& j)
{
    if (!m_active)
        return false;
    m_current = m_partitions->First();
    m_i = m_j = 0;
    return Advance(col, row, i, j);
}

bool CRUXGridAltIterator::Next(int& col, int& row, int& i, int& j)
{
    if (!m_active)
        return false;
    ++m_i;
    return Advance(col, row, i, j);
}

bool CRUXGridAltIterator::Advance(int& col, int& row, int& i, int& j)
{
    for (;;)
    {
        if (!m_current)
            return false;
        if (m_i >= 32)
        {
            m_i = 0;
            if (++m_j >= 32)
            {
                m_j = 0;
                m_current = m_partitions->Next();
                if (!m_current)
                    return false;
            }
        }
        col = m_current->GetColumn();
        row = m_current->GetRow();
        i = m_i;
        j = m_j;
        if (!m_centreFilter)
            return true;
        double x = 0, y = 0;
        m_grid->GetBinCenter(m_level, col, row, i, j, x, y);
        if (m_region.Contains(x, y))
            return true;
        ++m_i;
    }
}

bool CRUXGridAltIterator::GetBinRecord(void* destination) const
{
    return m_current && m_current->GetBinRecord(m_i, m_j, destination);
}

double CRUXGridAltIterator::GetProgress() const
{
    const int64_t total = GetTotal();
    return total > 0 ? static_cast<double>(GetPosition()) / static_cast<double>(total) : 1.0;
}

// ---------------------------------------------------------------- raster walk

void CRUXGridBinIterator::SetLevel(int level, bool topDown, bool extentsFlag)
{
    m_level = std::clamp(level, 0, RuxGrid::kLevelCount - 1);
    m_factor = CRUXGrid::GetLevelFactor(m_level);
    m_cellSize = m_grid->GetLevelCellSize(m_level);
    m_topDown = topDown;
    m_extents = extentsFlag && m_step == 1;
}

void CRUXGridBinIterator::SetStep(int step)
{
    if (step >= 1 && step <= 16)
        m_step = step;
    if (m_step > 1)
        m_extents = false;
}

void CRUXGridBinIterator::InitLevel(int level, bool topDown, bool extentsFlag)
{
    SetLevel(level, topDown, extentsFlag);
    m_grid->GetLevelExtents(m_level, m_firstCol, m_lastCol, m_firstRow, m_lastRow);
    m_firstBinCol = m_firstBinRow = 0;
    m_endBinCol = m_endBinRow = 32;
    SetUpWindow();
}

void CRUXGridBinIterator::InitRect(int level, const CRealRectPosUp& region, bool topDown, bool extentsFlag)
{
    SetLevel(level, topDown, extentsFlag);
    if (m_extents)
    {
        m_grid->GetPartitionIndexInExtents(m_level, region.left(), region.bottom(), m_firstCol, m_firstRow);
        m_grid->GetPartitionIndexInExtents(m_level, region.right(), region.top(), m_lastCol, m_lastRow);
    }
    else
    {
        m_grid->GetPartitionIndex(m_level, region.left(), region.bottom(), m_firstCol, m_firstRow);
        m_grid->GetPartitionIndex(m_level, region.right(), region.top(), m_lastCol, m_lastRow);
    }
    m_grid->GetBinIndex(m_level, region.left(), region.bottom(), m_firstCol, m_firstRow, m_firstBinCol, m_firstBinRow);
    m_grid->GetBinIndex(m_level, region.right(), region.top(), m_lastCol, m_lastRow, m_endBinCol, m_endBinRow);
    ++m_endBinCol;
    ++m_endBinRow;
    SetUpWindow();
}

void CRUXGridBinIterator::SetUpWindow()
{
    const double west = m_grid->GetPartitionWest(m_level, m_firstCol) + m_firstBinCol * m_cellSize;
    const double south = m_grid->GetPartitionSouth(m_level, m_firstRow) + m_firstBinRow * m_cellSize;
    const double east = m_grid->GetPartitionWest(m_level, m_lastCol) + m_endBinCol * m_cellSize;
    const double north = m_grid->GetPartitionSouth(m_level, m_lastRow) + m_endBinRow * m_cellSize;
    m_rect.SetEdges(west, north, east, south);
    m_width = (m_lastCol - m_firstCol) / m_factor * 32 + m_endBinCol - m_firstBinCol;
    m_height = (m_lastRow - m_firstRow) / m_factor * 32 + m_endBinRow - m_firstBinRow;
    m_end = true;
}

bool CRUXGridBinIterator::SlotUsed() const
{
    return m_grid->IsSlotUsedByAnyLayer(m_level, m_col, m_row);
}

void CRUXGridBinIterator::Report(int& row, int& col) const
{
    col = (m_col - m_firstCol) / m_factor * 32 + m_binCol - m_firstBinCol;
    row = (m_row - m_firstRow) / m_factor * 32 + m_binRow - m_firstBinRow;
}

bool CRUXGridBinIterator::Begin(int& row, int& col)
{
    m_col = m_firstCol;
    m_row = m_topDown ? m_lastRow : m_firstRow;
    m_binCol = m_firstBinCol;
    m_binRow = m_topDown ? m_endBinRow - 1 : m_firstBinRow;
    m_end = m_width <= 0 || m_height <= 0;
    if (!m_end && m_extents && !SlotUsed())
    {
        m_binCol = 32; // past this slot, no overshoot
        m_end = !NextSlot();
    }
    if (m_end)
        return false;
    Report(row, col);
    return true;
}

bool CRUXGridBinIterator::Next(int& row, int& col)
{
    if (m_end)
        return false;
    m_binCol += m_step;
    const int limit = m_col == m_lastCol ? m_endBinCol : 32;
    if (m_binCol >= limit && !NextSlot())
    {
        m_end = true;
        return false;
    }
    Report(row, col);
    return true;
}

bool CRUXGridBinIterator::NextSlot()
{
    for (;;)
    {
        const int overshoot = std::max(m_binCol - 32, 0);
        m_col += m_factor;
        if (m_col > m_lastCol)
        {
            m_col = m_firstCol;
            if (!m_topDown)
            {
                m_binRow += m_step;
                const int limit = m_row == m_lastRow ? m_endBinRow : 32;
                if (m_binRow >= limit)
                {
                    const int over = std::max(m_binRow - 32, 0);
                    m_row += m_factor;
                    if (m_row > m_lastRow)
                        return false;
                    m_binRow = m_row == m_firstRow ? m_firstBinRow : over;
                }
            }
            else
            {
                m_binRow -= m_step;
                const int low = m_row == m_firstRow ? m_firstBinRow : 0;
                if (m_binRow < low)
                {
                    const int wrapped = m_binRow + 32;
                    m_row -= m_factor;
                    if (m_row < m_firstRow)
                        return false;
                    m_binRow = m_row == m_lastRow ? m_endBinRow - 1 : wrapped;
                }
            }
            m_binCol = m_firstBinCol;
        }
        else
            m_binCol = overshoot;
        if (!m_extents || SlotUsed())
            return true;
        m_binCol = 32; // passed over whole
    }
}

bool CRUXGridBinIterator::BeginCell(int& col, int& row, int& i, int& j)
{
    int r, c;
    if (!Begin(r, c))
        return false;
    col = m_col, row = m_row, i = m_binCol, j = m_binRow;
    return true;
}

bool CRUXGridBinIterator::NextCell(int& col, int& row, int& i, int& j)
{
    int r, c;
    if (!Next(r, c))
        return false;
    col = m_col, row = m_row, i = m_binCol, j = m_binRow;
    return true;
}

bool CRUXGridBinIterator::GetBinRecord(int layer, void* destination)
{
    return !m_end && m_grid->GetBinRecord(layer, m_level, m_col, m_row, m_binCol, m_binRow, destination);
}

int CRUXGridBinIterator::FirstRow()
{
    m_col = m_firstCol;
    m_binCol = m_firstBinCol;
    m_row = m_topDown ? m_lastRow : m_firstRow;
    m_binRow = m_topDown ? m_endBinRow - 1 : m_firstBinRow;
    m_end = m_width <= 0 || m_height <= 0;
    int row, col;
    Report(row, col);
    return row;
}

bool CRUXGridBinIterator::NextRow(int& row)
{
    if (m_end)
        return false;
    if (!m_topDown)
    {
        m_binRow += m_step;
        if (m_binRow >= (m_row == m_lastRow ? m_endBinRow : 32))
        {
            m_row += m_factor;
            m_binRow = 0;
            if (m_row > m_lastRow)
                m_end = true;
        }
    }
    else
    {
        m_binRow -= m_step;
        if (m_binRow < (m_row == m_firstRow ? m_firstBinRow : 0))
        {
            m_row -= m_factor;
            m_binRow = 31;
            if (m_row < m_firstRow)
                m_end = true;
        }
    }
    if (m_end)
        return false;
    int col;
    Report(row, col);
    return true;
}

bool CRUXGridBinIterator::ReadRow(int layer, void* destination)
{
    if (m_end || !destination)
        return false;
    const size_t length = static_cast<size_t>(m_grid->GetRecordLength(layer));
    auto* out = static_cast<uint8_t*>(destination);
    for (int col = m_firstCol; col <= m_lastCol; col += m_factor)
    {
        int first = 0, count = 0;
        GetRowSpan(col, first, count);
        if (count <= 0)
            continue;
        CRUXGridPartition* p = m_grid->GetPartition(layer, m_level, col, m_row);
        if (p)
        {
            if (!p->GetBinRecords(first, m_binRow, out, count))
                throw CFileException(CFileException::invalidFile, -1, m_grid->GetPath());
        }
        else if (const CRUXGridLayer* owner = m_grid->GetLayer(layer); owner && owner->Find(m_level, col, m_row))
            throw CFileException(CFileException::invalidFile, -1, m_grid->GetPath()); // damaged, not empty
        else
            std::memset(out, 0, static_cast<size_t>(count) * length);
        out += static_cast<size_t>(count) * length;
    }
    return true;
}

void CRUXGridBinIterator::GetPosition(double& x, double& y) const
{
    x = m_grid->GetPartitionWest(m_level, m_firstCol) + m_firstBinCol * m_cellSize;
    y = m_grid->GetPartitionSouth(m_level, m_firstRow) + m_firstBinRow * m_cellSize;
}

int64_t CRUXGridBinIterator::GetIndex() const
{
    if (m_end)
        return GetTotal();
    int row, col;
    Report(row, col);
    return col + static_cast<int64_t>(m_width) * (m_topDown ? m_height - 1 - row : row);
}

double CRUXGridBinIterator::GetProgress() const
{
    const int64_t total = GetTotal();
    return m_end || total <= 0 ? 1.0 : static_cast<double>(GetIndex()) / static_cast<double>(total);
}

void CRUXGridBinIterator::GetRowSpan(int col, int& first, int& count) const
{
    first = col == m_firstCol ? m_firstBinCol : 0;
    count = (col == m_lastCol ? m_endBinCol : 32) - first;
}
