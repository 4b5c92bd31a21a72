#pragma once
// A sparse two-dimensional table of ints with a default value: a tree of D
// levels whose inner tables hold fx x fy pointers and whose leaves hold
// lw x lh cells, created only where a cell is set. A lookup costs D - 1
// pointer hops and one leaf read whatever the table holds.
#include <cstdint>
#include <memory>
#include <vector>

class CSparseIndexTable
{
public:
    CSparseIndexTable() = default;
    CSparseIndexTable(const CSparseIndexTable&) = delete;
    CSparseIndexTable& operator=(const CSparseIndexTable&) = delete;
    ~CSparseIndexTable() { Clear(); }

    bool Create(int width, int height, int depth, int defaultValue);
    int Get(int x, int y) const;
    bool Set(int x, int y, int value);
    void Clear();
    int GetCount() const { return m_count; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetFanOutX() const { return m_fx; }
    int GetFanOutY() const { return m_fy; }
    int GetLeafWidth() const { return m_lw; }
    int GetLeafHeight() const { return m_lh; }
    int GetShiftX(int level) const { return m_shiftX[static_cast<size_t>(level)]; }
    int GetMaskX(int level) const { return m_maskX[static_cast<size_t>(level)]; }
    size_t GetAllocated() const { return m_allocated; }

private:
    // An inner table holds child nodes; a leaf holds cells.
    struct Node
    {
        std::vector<std::unique_ptr<Node>> children;
        std::vector<int> cells;
    };
    int Slot(int level, int x, int y) const;

    int m_width = 0;
    int m_height = 0;
    int m_depth = 0;
    int m_pointerLevels = 0;
    int m_leafLevel = 0;
    int m_count = 0;
    int m_default = -1;
    int m_fx = 0;
    int m_fy = 0;
    int m_lw = 0;
    int m_lh = 0;
    std::vector<int> m_shiftX, m_maskX, m_shiftY, m_maskY;
    std::unique_ptr<Node> m_root;
    size_t m_allocated = 0;
};
