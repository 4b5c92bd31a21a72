/*
 * Sorts soundings into grid cells and keeps one running record per occupied cell. AddSounding
 * finds the cell, has UpdateNeighbours list the cells that share the sounding with their weights,
 * and merges it into each one's bin by mode. The neighbour list is kept between calls and rebuilt
 * only when the cell changes, so runs of soundings in one cell reuse it.
 */
#include "libraries/grids/Binner.h"

#include <cmath>
#include <limits>

// The origin is the lower corner of cell (0, 0), half a cell from its centre: with x0 = 0 and a
// cell size of 10, column 0 covers -5 up to but not including 5.
CBinner::CBinner(double x0, double y0, double cellSize, int mode, int neighbourhood)
    : m_mode(mode), m_neighbourhood(mode == kAccumulate ? neighbourhood : 1), m_originX(x0 - cellSize / 2),
      m_originY(y0 - cellSize / 2), m_cellSize(cellSize)
{}

void CBinner::GetCell(double x, double y, int32_t& row, int32_t& column) const
{
    // Floor, so that an offset of exactly -1 cell lands in cell -1.
    auto index = [this](double offset) {
        const double i = std::floor(offset / m_cellSize);
        constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
        // Limits come before the cast, as converting an out-of-range double to int32_t is
        // undefined. NaN goes to index 0.
        return static_cast<int32_t>(std::isnan(i) ? 0.0 : std::fmin(std::fmax(i, lo), hi));
    };
    column = index(x - m_originX);
    row = index(y - m_originY);
}

void CBinner::Append(int32_t row, int32_t column)
{
    sBinnerNeighbour n;
    n.row = n.row2 = row;
    n.column = n.column2 = column;
    n.centreX = m_originX + m_cellSize / 2 + column * m_cellSize;
    n.centreY = m_originY + m_cellSize / 2 + row * m_cellSize;
    m_neighbours.push_back(n);
}

void CBinner::UpdateNeighbours(double x, double y, double z, bool rebuild)
{
    if (rebuild)
    {
        m_neighbours.clear();
        const int32_t r = m_lastRow, c = m_lastColumn;
        if (m_neighbourhood == 3)
        {
            Append(r - 1, c - 1);
            Append(r + 1, c + 1);
            Append(r - 1, c + 1);
            Append(r + 1, c - 1);
        }
        if (m_neighbourhood == 2 || m_neighbourhood == 3)
        {
            Append(r, c - 1);
            Append(r + 1, c);
            Append(r, c + 1);
            Append(r - 1, c);
        }
        if (m_neighbourhood >= 1 && m_neighbourhood <= 3)
            Append(r, c);
    }
    // With a single cell the stored value is z itself, which lets the minimum and maximum modes
    // compare later soundings with it directly.
    if (m_neighbours.size() == 1)
    {
        m_neighbours[0].weight = 1.0;
        m_neighbours[0].weightedValue = z;
        return;
    }
    double total = 0.0;
    for (sBinnerNeighbour& n : m_neighbours)
    {
        const double d = std::hypot(x - n.centreX, y - n.centreY);
        // At an exact centre 1 / d would be infinite and the division below would give NaN. The
        // largest double instead gives that cell practically the whole weight.
        n.weight = d == 0.0 ? std::numeric_limits<double>::max() : 1.0 / d;
        total += n.weight;
    }
    for (sBinnerNeighbour& n : m_neighbours)
    {
        n.weight = total == 0.0 ? 1.0 / double(m_neighbours.size()) : n.weight / total;
        n.weightedValue = n.weight * z;
    }
}

void CBinner::AddSounding(double x, double y, double z, int32_t userValue)
{
    int32_t row, column;
    GetCell(x, y, row, column);
    // The count test matters for a first sounding in cell (0, 0), which equals the initial last
    // cell while the list is still empty.
    const bool rebuild = m_count == 0 || row != m_lastRow || column != m_lastColumn;
    m_lastRow = row;
    m_lastColumn = column;
    UpdateNeighbours(x, y, z, rebuild);
    ++m_count;
    for (const sBinnerNeighbour& n : m_neighbours)
    {
        const auto [it, created] = m_bins.try_emplace(Key(n.row, n.column));
        sBinnerBin& bin = it->second;
        if (created)
        {
            bin = {n.centreX, n.centreY, x, y, n.weightedValue, userValue, 1};
            continue;
        }
        // The comparison uses the sounding's z against the kept value.
        if ((m_mode == kMinimum && z < bin.value) || (m_mode == kMaximum && z > bin.value))
        {
            bin.soundingX = x;
            bin.soundingY = y;
            bin.value = n.weightedValue;
            bin.userValue = userValue;
        }
        else if (m_mode == kAccumulate)
        {
            // The position is a running mean: count 2, mean 4 and a new 10 give (2 x 4 + 10) / 3 =
            // 6. The value is a plain sum of weighted shares.
            const double k = bin.count;
            bin.soundingX = (k * bin.soundingX + x) / (k + 1);
            bin.soundingY = (k * bin.soundingY + y) / (k + 1);
            bin.value += n.weightedValue;
            bin.userValue = userValue;
        }
        // Also counts soundings that did not replace the kept one.
        ++bin.count;
    }
}

void CBinner::GetBins(std::vector<sBinnerBin>& bins) const
{
    bins.resize(m_bins.size());
    size_t k = 0;
    for (const auto& [key, bin] : m_bins)
        bins[k++] = bin;
}
