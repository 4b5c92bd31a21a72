#pragma once
// Collects scattered soundings into the square cells of a regular grid and
// keeps one representative per occupied cell: the shallowest or deepest
// sounding, or an inverse-distance accumulation over the cell and its
// neighbours. Cells are kept in an ordered map keyed by column (high 32 bits)
// and row (low 32 bits) as one unsigned number, so they come out by column,
// then by row, with negative indices after all others.
#include <cstdint>
#include <map>
#include <vector>

struct sBinnerNeighbour
{
    double weightedValue = 0.0; // weight x z
    double weight = 0.0;
    int32_t row = 0;
    int32_t column = 0;
    int32_t column2 = 0;
    int32_t row2 = 0;
    double centreX = 0.0;
    double centreY = 0.0;
};

// One occupied cell, the unit of output.
struct sBinnerBin
{
    double centreX = 0.0;
    double centreY = 0.0;
    double soundingX = 0.0;
    double soundingY = 0.0;
    double value = 0.0;
    int32_t userValue = 0;
    int32_t count = 0;
};

class CBinner
{
public:
    enum
    {
        kMinimum = 0,
        kMaximum = 1,
        kAccumulate = 2,
    };
    // (x0, y0) is the centre of cell (0, 0). Neighbourhood 1 is the cell
    // alone, 2 adds its four edge neighbours, 3 all eight; only accumulation
    // keeps a neighbourhood other than 1.
    CBinner(double x0, double y0, double cellSize, int mode, int neighbourhood);
    virtual ~CBinner() = default;

    void AddSounding(double x, double y, double z, int32_t userValue);
    // The occupied cells in key order; they stay in the binner.
    void GetBins(std::vector<sBinnerBin>& bins) const;

    static uint64_t Key(int32_t row, int32_t column)
    {
        return (static_cast<uint64_t>(static_cast<uint32_t>(column)) << 32) | static_cast<uint32_t>(row);
    }
    void GetCell(double x, double y, int32_t& row, int32_t& column) const;

private:
    void UpdateNeighbours(double x, double y, double z, bool rebuild);
    void Append(int32_t row, int32_t column);

    int32_t m_mode;
    int32_t m_neighbourhood;
    double m_originX;
    double m_originY;
    double m_cellSize;
    std::map<uint64_t, sBinnerBin> m_bins;
    int32_t m_lastRow = 0;
    int32_t m_lastColumn = 0;
    int32_t m_count = 0;
    std::vector<sBinnerNeighbour> m_neighbours;
};
