#pragma once
// Walkers over a sounding grid. The partition iterator yields the loaded
// partitions of one layer and level that meet a rectangle, walking either the
// partition slots of the rectangle or the layer's partition list, whichever is
// shorter. The alternative iterator yields every bin of those partitions,
// optionally only bins whose centre lies in the rectangle. The bin iterator
// walks a level-aligned window bin by bin or row by row in raster order,
// whether or not partitions exist there.
#include "libraries/geometry/RealRect.h"
#include "libraries/grids/Grid.h"

#include <cstdint>
#include <memory>

class CRUXGridPartitionIterator
{
public:
    explicit CRUXGridPartitionIterator(CRUXGrid* grid) : m_grid(grid) {}
    virtual ~CRUXGridPartitionIterator() = default;

    void Init(int layer, int level, const CRealRectPosUp& region);
    CRUXGridPartition* First();
    CRUXGridPartition* Next();
    int Count() const;
    int GetVisited() const { return m_visited; }
    bool Overlaps(const CRUXGridPartition& partition) const;
    bool IsSlotWalk() const { return m_slotWalk; }

private:
    // The region's partition range and its number of slots.
    int64_t Range(int& minCol, int& maxCol, int& minRow, int& maxRow) const;
    CRUXGridPartition* NextSlot();
    CRUXGridPartition* NextListed(bool first);

    CRUXGrid* m_grid;
    CRealRectPosUp m_region;
    int m_layer = 0;
    int m_level = 0;
    bool m_active = false;
    int m_visited = 0;
    bool m_slotWalk = false;
    int m_minCol = 0, m_maxCol = 0, m_minRow = 0, m_maxRow = 0;
    int m_col = 0, m_row = 0;
};

class CRUXGridAltIterator
{
public:
    explicit CRUXGridAltIterator(CRUXGrid* grid);
    virtual ~CRUXGridAltIterator() = default;

    void Init(int layer, int level, const CRealRectPosUp& region);
    bool First(int& col, int& row, int& i, int& j);
    bool Next(int& col, int& row, int& i, int& j);
    bool GetBinRecord(void* destination) const;
    int64_t GetTotal() const { return static_cast<int64_t>(m_partitions->Count()) * 1024; }
    int64_t GetPosition() const { return m_i + static_cast<int64_t>(m_partitions->GetVisited()) * 1024 + 32 * m_j; }
    double GetProgress() const;
    CRUXGridPartition* GetPartition() const { return m_current; }

private:
    bool Advance(int& col, int& row, int& i, int& j);

    std::unique_ptr<CRUXGridPartitionIterator> m_partitions;
    CRUXGridPartition* m_current = nullptr;
    int m_layer = 0;
    int m_level = 0;
    int m_i = 0;
    int m_j = 0;
    bool m_active = false;
    bool m_centreFilter = false;
    CRealRectPosUp m_region;
    CRUXGrid* m_grid;
};

class CRUXGridBinIterator
{
public:
    explicit CRUXGridBinIterator(CRUXGrid* grid) : m_grid(grid) {}

    void InitLevel(int level, bool topDown, bool extentsFlag);
    void InitRect(int level, const CRealRectPosUp& region, bool topDown, bool extentsFlag);
    void SetLevel(int level, bool topDown, bool extentsFlag);
    void SetStep(int step);
    int GetStep() const { return m_step; }
    bool GetExtentsFlag() const { return m_extents; }

    // Raster walk: the bin's row and column in the window.
    bool Begin(int& row, int& col);
    bool Next(int& row, int& col);
    bool BeginCell(int& col, int& row, int& i, int& j);
    bool NextCell(int& col, int& row, int& i, int& j);
    bool GetBinRecord(int layer, void* destination);

    // Row walk; ReadRow throws CFileException when a partition there cannot be read.
    int FirstRow();
    bool NextRow(int& row);
    bool ReadRow(int layer, void* destination);

    void GetPosition(double& x, double& y) const;
    const CRealRectPosUp& GetRect() const { return m_rect; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int64_t GetTotal() const { return static_cast<int64_t>(m_width) * m_height; }
    int64_t GetIndex() const;
    double GetProgress() const;
    void GetRowSpan(int col, int& first, int& count) const;
    bool IsEnd() const { return m_end; }

private:
    void SetUpWindow();
    bool NextSlot();
    bool SlotUsed() const;
    void Report(int& row, int& col) const;

    int m_level = 0;
    int m_factor = 1;
    double m_cellSize = 1.0;
    int m_width = 0, m_height = 0;
    int m_firstCol = 0, m_lastCol = 0, m_firstRow = 0, m_lastRow = 0;
    int m_firstBinCol = 0, m_firstBinRow = 0;
    int m_endBinCol = 0, m_endBinRow = 0;
    int m_col = 0, m_row = 0;
    int m_binCol = 0, m_binRow = 0;
    bool m_end = true;
    bool m_topDown = false;
    bool m_extents = true;
    CRealRectPosUp m_rect;
    CRUXGrid* m_grid;
    int m_step = 1;
};
