#pragma once
// Exports of one layer of a sounding grid: points text files (plain or
// through a column layout), points on a layer of a CAD project, ArcInfo ASCII
// grids, and an in-memory occupancy mask of the bins that hold an exported
// value. A bin's value comes from one statistic of the value layer, or a
// combination of it with a second layer, after a filter on the bin.
#include "libraries/grids/GridIO.h"

#include <vector>

class CRUXGridExport : public CRUXGridIO
{
public:
    explicit CRUXGridExport(CRUXGrid* grid);
    int Run(Rux::IProgress*) override { return RuxGridIO::kDone; }

    void SetSettings(const sGridExportSettings& settings) { m_settings = settings; }
    void SetFilter(const sGridExportFilter& filter) { m_filter = filter; }
    // An empty text changes nothing; at most 15 characters are kept.
    void SetNoDataText(const std::string& text);
    void SetAppend(bool flag) { m_append = flag; }

    int ExportPoints(Rux::IProgress* progress, ITransformGridToGrid& transform,
                     const GridPointAscii::CLayout* layout = nullptr);
    int ExportMapping(Rux::IProgress* progress);
    int ExportArcInfo(Rux::IProgress* progress);

    // The bin filter on a record of a layer; kind is the value kind its 0x08 test uses.
    bool PassesFilter(const CRUXGridCodec& codec, const uint8_t* record, int kind) const;

protected:
    void SetUpWalk();
    // The exported value of the walk's current bin; false when it has none.
    bool ExportedValue(double& v);
    // The position of the current bin's point; false when the polygon leaves it out.
    bool Position(int col, int row, int i, int j, double& x, double& y) const;

    sGridExportSettings m_settings;
    sGridExportFilter m_filter;
    CRUXGridCodec m_value;
    CRUXGridCodec m_second;
    bool m_append = false;
};

// The occupancy mask: one byte a bin of the walked window, row-major, 1
// where the bin has an exported value.
class CRUXGridExportToBinary : public CRUXGridExport
{
public:
    explicit CRUXGridExportToBinary(CRUXGrid* grid) : CRUXGridExport(grid) {}
    int Run(Rux::IProgress* progress) override;
    void GetMask(int& rows, int& columns, const uint8_t*& buffer) const;
    bool AllocateMask(int rows, int columns);
    bool SetMaskCell(int row, int column, uint8_t value);

private:
    std::vector<uint8_t> m_mask;
    int m_columns = 0;
    int m_rows = 0;
};
