#pragma once
// A dredge-head model: the underside of a dredge head (drag head, cutter,
// grab) as a regular grid of cells about a reference point of the head. Each
// cell has a height relative to that point and a flag saying whether it is
// part of the head. Placed at a position with an attitude, the used cells
// give the head's footprint on the seabed: positions with heights, or with
// the share of a volume that falls on each cell.
//
// Cell (r, c) of a model of R rows and C columns lies at
// x = (c - C/2) * CellWidth, y = (R/2 - r) * CellLength (integer division):
// row 0 is the farthest ahead, column 0 the farthest to port.
#include <cstdint>
#include <vector>

#include "platform/mfc/CString.h"

class CArchive;
class CHdrList;

namespace Rux::Dredging
{
class CHeadModelCell
{
public:
    bool operator==(const CHeadModelCell&) const = default;
    bool IsUsed() const { return (NotUsed & 1) == 0; }
    void Serialize(CArchive& ar);

    double Value = 0.0; // height relative to the reference point; negative below it
    int NotUsed = 0;    // bit 0: the cell is not part of the head
};

class CHeadModelMatrix
{
public:
    bool operator==(const CHeadModelMatrix&) const = default;
    // Removes everything, then rows x columns zero cells.
    void SetSize(int rows, int columns);
    void RemoveAll() { m_rows.clear(); }
    int GetRowCount() const { return int(m_rows.size()); }
    int GetColumnCount() const { return m_rows.empty() ? 0 : int(m_rows[0].size()); }
    int GetCellCount() const { return GetRowCount() * GetColumnCount(); }
    int GetUsedCellCount() const;
    // An index outside the matrix throws CInvalidArgException.
    CHeadModelCell& At(int row, int column);
    const CHeadModelCell& At(int row, int column) const;
    void Serialize(CArchive& ar);

private:
    std::vector<std::vector<CHeadModelCell>> m_rows;
};

// One footprint of a placed model: one entry per used cell, row by row.
class CModelCalcResult
{
public:
    struct sFootPrint
    {
        double x = 0.0, y = 0.0, z = 0.0;
        bool operator==(const sFootPrint&) const = default;
    };

    void RemoveAll();
    void GetFootprint(int index, double& x, double& y, double& z) const;
    bool GetCenter(sFootPrint& footprint) const;
    bool GetCenter(double& x, double& y, double& z) const;
    bool GetExtremes(sFootPrint& lowest, sFootPrint& highest) const;

    std::vector<sFootPrint> Footprints;
    int IsVolume = 0; // 1: z is the volume on the cell; 0: a height
    int CenterIndex = -1;
};

// What a model can be sampled from: a surface with an extent about the
// reference point and heights.
class IHeadSurface
{
public:
    virtual ~IHeadSurface() = default;
    virtual double GetExtentX() const = 0;
    virtual double GetExtentY() const = 0;
    virtual bool GetHeight(double x, double y, double& height) const = 0;
    virtual bool IsValid() const = 0;
};

// Header-list records of a model (record 208) and of its cells (210).
#pragma pack(push, 4)
struct sDredgeModelRecord
{
    int32_t reserved;
    int32_t objectNumber;
    int32_t rows;
    int32_t columns;
    float cellLength;
    float cellWidth;
    float auxValue;
    char description[32];
};
struct sH951n
{
    int32_t zero;
    int32_t objectNumber;
    int32_t row;
    int32_t column;
    float value;
    int32_t notUsed;
    uint8_t unused[40];
};
#pragma pack(pop)
static_assert(sizeof(sDredgeModelRecord) == 60 && offsetof(sDredgeModelRecord, description) == 28);
static_assert(sizeof(sH951n) == 64 && offsetof(sH951n, notUsed) == 20 && offsetof(sH951n, unused) == 24);

inline constexpr int kDredgeModelRecordId = 208;
inline constexpr int kDredgeCellRecordId = 210;

class CDredgeHeadModel
{
public:
    CDredgeHeadModel() { Reset(); }
    virtual ~CDredgeHeadModel() = default;

    bool operator==(const CDredgeHeadModel&) const = default;
    void Reset();
    void Copy(const CDredgeHeadModel& other) { *this = other; }

    // Counts are made odd (0 -> 1, even n -> n + 1); returns the centre column.
    int Create(double cellWidth, double cellLength, int columns, int rows);
    int CreateFromSize(double width, double length, int columns, int rows);
    // shape 0 V (across, or along when alongLength), 1 flat, 2 ellipsoid.
    void Generate(int shape, double width, double length, double depth, int columns, int rows, int alongLength);
    bool CreateFromSurface(const IHeadSurface& surface, double cellWidth, double cellLength);
    double GetVolume(double percent) const;
    void UpdateCenter();
    void SetMinimalValues();

    // angle1, angle2, angle3 go to the attitude matrix in that order.
    void CalculateFootprint(double x0, double y0, double z0, double angle2, double angle1, double angle3, int order,
                            double scale, int use3D, CModelCalcResult& result) const;
    // Changes the model when all its cells are 0 (they get 0.0001).
    void CalculateVolumeFootprint(double volume, double x0, double y0, double z0, double angle2, double angle1,
                                  double angle3, int order, CModelCalcResult& result);

    void Serialize(CArchive& ar);

    // The survey database's form.
    void LoadFromDatabase(const CHdrList& header, int objectNumber);
    void WriteHeaderRecord(sDredgeModelRecord& record, int objectNumber) const;
    void ReadHeaderRecord(const sDredgeModelRecord& record);
    int BuildCellRecords(std::vector<sH951n>& records, int objectNumber) const;
    void ApplyCellRecords(const std::vector<sH951n>& records);

    // The shown values: "%.2f" width and length, "%d" used cells.
    CString GetWidthText() const;
    CString GetLengthText() const;
    CString GetCellCountText() const;

    CHeadModelMatrix Matrix;
    double CellLength = 0.0;
    double CellWidth = 0.0;
    double AuxValue = 0.0;
    int CenterRow = 0;
    int CenterColumn = 0;
    CString Description;
};
} // namespace Rux::Dredging
