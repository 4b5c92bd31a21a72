/*
 * Stores ints by column and row in a tree whose nodes appear only along the paths that Set has
 * walked. Create works out the fan-out, leaf size and the shifts and masks for each level; Slot
 * uses these to turn a coordinate into a child index, and Get and Set descend with it in the same
 * way. Create has to succeed first: until then Get returns the default and Set refuses.
 */
#include "libraries/grids/SparseIndexTable.h"

#include <algorithm>
#include <cmath>

namespace
{
// Halves go up: 2.5 becomes 3.
int RoundHalfUp(double v)
{
    return static_cast<int>(std::floor(v + 0.5));
}
int Log2(int v)
{
    int n = 0;
    while ((1 << (n + 1)) <= v)
        ++n;
    return n;
}
} // namespace

bool CSparseIndexTable::Create(int width, int height, int depth, int defaultValue)
{
    // The bits of the shorter side must at least equal the depth, which gives every inner table a
    // fan-out of 2 or more each way. A side of 4 has 2 bits, so depth 3 is refused. A refusal
    // leaves an existing table as it was.
    if (width <= 1 || height <= 1 || depth <= 1 || depth > 16 ||
        RoundHalfUp(std::log2(static_cast<double>(std::min(width, height)))) < depth)
        return false;
    Clear();
    m_root.reset();
    m_width = width;
    m_height = height;
    m_depth = depth;
    m_pointerLevels = depth - 1;
    m_leafLevel = depth - 1;
    m_default = defaultValue;
    // For width 1000 and depth 3, the 10 bits over 3 levels round to 3, so fx is 8. Two inner
    // levels span 64 leaves, and 1000 / 64 rounded up to an even number gives lw = 16.
    m_fx = 1 << RoundHalfUp(RoundHalfUp(std::log2(static_cast<double>(width))) / static_cast<double>(depth));
    m_fy = 1 << RoundHalfUp(RoundHalfUp(std::log2(static_cast<double>(height))) / static_cast<double>(depth));
    const double spanX = std::pow(static_cast<double>(m_fx), depth - 1);
    const double spanY = std::pow(static_cast<double>(m_fy), depth - 1);
    m_lw = 2 * static_cast<int>(std::ceil(width / spanX / 2.0));
    m_lh = 2 * static_cast<int>(std::ceil(height / spanY / 2.0));
    m_shiftX.assign(static_cast<size_t>(depth), 0);
    m_maskX.assign(static_cast<size_t>(depth), 0);
    m_shiftY.assign(static_cast<size_t>(depth), 0);
    m_maskY.assign(static_cast<size_t>(depth), 0);
    const int bitsX = Log2(m_fx), bitsY = Log2(m_fy), leafX = Log2(m_lw), leafY = Log2(m_lh);
    for (int k = 0; k <= depth - 2; ++k)
    {
        // Continuing with width 1000, the shifts are 7 and 4 and the masks 896 and 112. Column 999
        // then takes children 7 and 6 and leaf column 7, as 7 * 128 + 6 * 16 + 7 = 999.
        m_shiftX[k] = bitsX * (depth - 2 - k) + leafX;
        m_maskX[k] = (m_fx - 1) << m_shiftX[k];
        m_shiftY[k] = bitsY * (depth - 2 - k) + leafY;
        m_maskY[k] = (m_fy - 1) << m_shiftY[k];
    }
    m_maskX[m_leafLevel] = m_lw - 1;
    m_maskY[m_leafLevel] = m_lh - 1;
    m_root = std::make_unique<Node>();
    m_root->children.resize(static_cast<size_t>(m_fx) * m_fy);
    m_allocated = m_root->children.size() * sizeof(void*);
    return true;
}

int CSparseIndexTable::Slot(int level, int x, int y) const
{
    // The masks keep both parts below fx and fy, so the result always fits the fx * fy children.
    return ((x & m_maskX[level]) >> m_shiftX[level]) + ((y & m_maskY[level]) >> m_shiftY[level]) * m_fx;
}

int CSparseIndexTable::Get(int x, int y) const
{
    if (!m_root || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return m_default;
    const Node* node = m_root.get();
    for (int k = 0; k < m_pointerLevels; ++k)
    {
        node = node->children[static_cast<size_t>(Slot(k, x, y))].get();
        // A missing child means nothing was set below it, so the search can end early.
        if (!node)
            return m_default;
    }
    const size_t cell = static_cast<size_t>((y & m_maskY[m_leafLevel]) * m_lw + (x & m_maskX[m_leafLevel]));
    return cell < node->cells.size() ? node->cells[cell] : m_default;
}

bool CSparseIndexTable::Set(int x, int y, int value)
{
    if (!m_root || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return false;
    Node* node = m_root.get();
    for (int k = 0; k < m_pointerLevels; ++k)
    {
        auto& child = node->children[static_cast<size_t>(Slot(k, x, y))];
        if (!child)
        {
            child = std::make_unique<Node>();
            if (k + 1 < m_pointerLevels)
            {
                child->children.resize(static_cast<size_t>(m_fx) * m_fy);
                m_allocated += child->children.size() * sizeof(void*);
            }
            else
            {
                // New leaves are filled with the default, so neighbours of the set cell still read
                // as unset.
                child->cells.assign(static_cast<size_t>(m_lw) * m_lh, m_default);
                m_allocated += child->cells.size() * sizeof(int);
            }
        }
        node = child.get();
    }
    const size_t cell = static_cast<size_t>((y & m_maskY[m_leafLevel]) * m_lw + (x & m_maskX[m_leafLevel]));
    if (cell >= node->cells.size())
        return false;
    int& slot = node->cells[cell];
    // The count follows cells that differ from the default. Replacing 5 by 7 leaves it alone;
    // putting the default back lowers it, while the leaf stays allocated.
    if (slot == m_default && value != m_default)
        ++m_count;
    else if (slot != m_default && value == m_default)
        --m_count;
    slot = value;
    return true;
}

void CSparseIndexTable::Clear()
{
    if (m_root)
    {
        // The root table itself is kept, so the table can be filled again at the same size without
        // another Create.
        for (auto& child : m_root->children)
            child.reset();
        m_allocated = m_root->children.size() * sizeof(void*);
    }
    m_count = 0;
}
