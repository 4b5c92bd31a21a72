/*
 * Builds dredge-head cell grids, places them on the seabed and moves them to and from archives and
 * survey header records. A grid comes from a shape, a sampled surface, an archive or database
 * records; the model holds its cell sizes and centre cell. A footprint turns the used cells into
 * positions in a CModelCalcResult, whose centre index counts in that list, not in the grid.
 * Creating a grid resets the whole model first, so a description is set afterwards. After shape,
 * surface or records have set the cell flags, the centre is chosen anew.
 */
#include "libraries/marine/DredgeHeadModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "libraries/core/QLog.h"
#include "libraries/database/HdrList.h"
#include "libraries/geodesy/chart/RotMat3D.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/File.h"

namespace Rux::Dredging
{
namespace
{
// The archive exception with the class's own text.
class CModelSchemaException : public CArchiveException
{
public:
    CModelSchemaException(const std::string& path, const char* className)
        : CArchiveException(CArchiveException::badSchema, path)
    {
        m_text = "File " + path + ": (" + className + " class)";
    }
};

std::string PathOf(const CArchive& ar)
{
    return ar.m_strFileName.GetString();
}

void ReadVersion(CArchive& ar, const char* className)
{
    int version = 0;
    ar >> version;
    if (version != 1)
        throw CModelSchemaException(PathOf(ar), className);
}

// The most bytes a load can still find: the whole file bounds what is left.
ULONGLONG ArchiveBound(const CArchive& ar)
{
    const CFile* file = ar.GetFile();
    return file ? file->GetLength() : 0;
}

int MakeOdd(int n)
{
    // An odd count gives a true middle cell: 5 columns have index 2 in the middle, with two on
    // each side.
    if (n <= 0)
        return 1;
    return n % 2 == 0 ? n + 1 : n;
}

// A stored record copied into its struct; a shorter record leaves zeros.
template <class Record> Record CopyRecord(const sHdrEntry& e)
{
    Record r;
    std::memset(&r, 0, sizeof r);
    std::memcpy(&r, e.data(), std::min<size_t>(e.Size, sizeof r));
    return r;
}

constexpr size_t kStoredCellBytes = 16; // version, value, flag
// Up to this many cells a model is accepted with fewer cell records than cells; cells without a
// record stay 0 and used.
constexpr long long kMaxCellsWithoutRecords = 65536;
} // namespace

void CHeadModelCell::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << 1 << Value << NotUsed;
        return;
    }
    Value = 0.0;
    NotUsed = 0;
    ReadVersion(ar, "CHeadModelCell");
    ar >> Value >> NotUsed;
}

// Columns may be 0 while rows is not: the matrix then has empty rows and no cells. A negative
// count, or no rows, leaves it empty.
void CHeadModelMatrix::SetSize(int rows, int columns)
{
    m_rows.clear();
    if (rows <= 0 || columns < 0)
        return;
    m_rows.assign(size_t(rows), std::vector<CHeadModelCell>(size_t(columns)));
}

int CHeadModelMatrix::GetUsedCellCount() const
{
    int n = 0;
    for (const auto& row : m_rows)
        for (const CHeadModelCell& c : row)
            n += c.IsUsed() ? 1 : 0;
    return n;
}

CHeadModelCell& CHeadModelMatrix::At(int row, int column)
{
    if (row < 0 || size_t(row) >= m_rows.size() || column < 0 || size_t(column) >= m_rows[size_t(row)].size())
        AfxThrowInvalidArgException();
    return m_rows[size_t(row)][size_t(column)];
}

const CHeadModelCell& CHeadModelMatrix::At(int row, int column) const
{
    return const_cast<CHeadModelMatrix*>(this)->At(row, column);
}

void CHeadModelMatrix::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << 1 << GetRowCount() << GetColumnCount();
        for (auto& row : m_rows)
            for (CHeadModelCell& c : row)
                c.Serialize(ar);
        return;
    }
    // The old rows go first, so a stream refused for its version or counts leaves an empty matrix,
    // not the former one.
    m_rows.clear();
    ReadVersion(ar, "CHeadModelMatrix");
    int rows = 0, columns = 0;
    ar >> rows >> columns;
    // Every cell takes 16 bytes: counts that the stream cannot hold are refused
    // before anything is allocated for them.
    if (rows < 0 || columns < 0 ||
        (rows > 0 && columns > 0 && ULONGLONG(rows) * ULONGLONG(columns) * kStoredCellBytes > ArchiveBound(ar)))
        AfxThrowArchiveException(CArchiveException::endOfFile, PathOf(ar).c_str());
    // A matrix without cells is empty, whatever its other count says: millions
    // of empty rows would cost memory and time without a stored byte.
    if (rows == 0 || columns == 0)
        rows = columns = 0;
    SetSize(rows, columns);
    for (auto& row : m_rows)
        for (CHeadModelCell& c : row)
            c.Serialize(ar);
}

void CModelCalcResult::RemoveAll()
{
    Footprints.clear();
    IsVolume = 0;
    CenterIndex = -1;
}

void CModelCalcResult::GetFootprint(int index, double& x, double& y, double& z) const
{
    if (index < 0 || size_t(index) >= Footprints.size())
    {
        x = y = z = 0.0;
        return;
    }
    const sFootPrint& f = Footprints[size_t(index)];
    x = f.x;
    y = f.y;
    z = f.z;
}

// The index is checked against the list, since both are public and can change apart. Without a
// centre the output is zeroed.
bool CModelCalcResult::GetCenter(sFootPrint& footprint) const
{
    if (Footprints.empty() || CenterIndex < 0 || size_t(CenterIndex) >= Footprints.size())
    {
        footprint = sFootPrint();
        return false;
    }
    footprint = Footprints[size_t(CenterIndex)];
    return true;
}

bool CModelCalcResult::GetCenter(double& x, double& y, double& z) const
{
    sFootPrint f;
    const bool found = GetCenter(f);
    x = f.x;
    y = f.y;
    z = f.z;
    return found;
}

// Both extremes start at the centre and move only on a strictly higher or lower z, so a flat
// footprint gives the centre twice. Without a centre the points are not searched.
bool CModelCalcResult::GetExtremes(sFootPrint& lowest, sFootPrint& highest) const
{
    if (!GetCenter(lowest))
    {
        highest = lowest;
        return false;
    }
    highest = lowest;
    for (const sFootPrint& f : Footprints)
    {
        if (f.z > highest.z)
            highest = f;
        if (f.z < lowest.z)
            lowest = f;
    }
    return true;
}

// A reset model is not empty: it has one used cell of value 0.
void CDredgeHeadModel::Reset()
{
    Matrix.RemoveAll();
    Matrix.SetSize(1, 1);
    CellLength = CellWidth = AuxValue = 0.0;
    CenterRow = CenterColumn = 0;
    Description.Empty();
}

// Width and columns come before length and rows here, while the matrix takes rows first. Reset
// clears AuxValue as well.
int CDredgeHeadModel::Create(double cellWidth, double cellLength, int columns, int rows)
{
    columns = MakeOdd(columns);
    rows = MakeOdd(rows);
    Reset();
    Matrix.SetSize(rows, columns);
    CellWidth = cellWidth;
    CellLength = cellLength;
    CenterRow = rows / 2;
    CenterColumn = columns / 2;
    return CenterColumn;
}

// The size is measured between the centres of the outer cells, so it is divided by the count less
// one, after the counts are made odd: width 2.0 with 4 columns becomes 5 columns of 0.5. A single
// column takes the whole width.
int CDredgeHeadModel::CreateFromSize(double width, double length, int columns, int rows)
{
    columns = MakeOdd(columns);
    rows = MakeOdd(rows);
    return Create(columns >= 2 ? width / (columns - 1) : width, rows >= 2 ? length / (rows - 1) : length, columns,
                  rows);
}

void CDredgeHeadModel::Generate(int shape, double width, double length, double depth, int columns, int rows,
                                int alongLength)
{
    CreateFromSize(width, length, columns, rows);
    const int R = Matrix.GetRowCount();
    const int C = Matrix.GetColumnCount();
    // The half axes reach half a cell past the outer cell centres, or those cells would drop out.
    // With width 2.0 and 5 columns, a is 1.25, and the outer cell at x = 1.0 on the middle row
    // keeps 0.6 of the depth.
    const double a = (width + CellWidth) / 2.0;
    const double b = (length + CellLength) / 2.0;
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c)
        {
            CHeadModelCell& cell = Matrix.At(r, c);
            switch (shape)
            {
            case 0: {
                const int h = alongLength ? R / 2 : C / 2;
                const int o = alongLength ? r - h : c - h;
                // The value is depth on the middle line and |depth| + depth at the edges. With
                // depth -2 and 5 cells, h is 2 and the values run 0, -1, -2, -1, 0. A single cell
                // makes h 0, which must not be divided by.
                cell.Value = h == 0 ? depth : std::fabs(depth / h * o) + depth;
                cell.NotUsed = 0;
                break;
            }
            case 1:
                cell.Value = depth;
                cell.NotUsed = 0;
                break;
            case 2: {
                const double x = (c - C / 2) * CellWidth;
                const double y = (r - R / 2) * CellLength;
                if (a == 0.0 || b == 0.0 || depth == 0.0)
                {
                    cell.Value = 0.0;
                    cell.NotUsed = 0;
                    break;
                }
                const double q = depth * depth * (1.0 - x * x / (a * a) - y * y / (b * b));
                if (q > 0.0)
                {
                    // Squaring lost the sign of the depth; it is put back so that a negative depth
                    // gives cells below the reference point.
                    cell.Value = std::copysign(std::sqrt(q), depth);
                    cell.NotUsed = 0;
                }
                else
                {
                    // Flagging the cells outside the ellipse keeps the corners of the grid out of
                    // footprint and volume.
                    cell.Value = 0.0;
                    cell.NotUsed = 1;
                }
                break;
            }
            default: break;
            }
        }
    UpdateCenter();
}

bool CDredgeHeadModel::CreateFromSurface(const IHeadSurface& surface, double cellWidth, double cellLength)
{
    if (!surface.IsValid() || cellWidth == 0.0 || cellLength == 0.0)
        return false;
    // Both counts cover the extent and come out odd by the same rule: an extent of 4 cells gives
    // 5, one of 5 cells gives 7.
    const int n = int(surface.GetExtentX() / cellWidth);
    const int columns = n % 2 == 0 ? n + 1 : n + 2;
    const int m = int(surface.GetExtentY() / cellLength) + 1;
    const int rows = m % 2 != 0 ? m : m + 1;
    Create(cellWidth, cellLength, columns, rows);
    const int R = Matrix.GetRowCount();
    const int C = Matrix.GetColumnCount();
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c)
        {
            double height = 0.0;
            const bool found = surface.GetHeight((c - C / 2) * cellWidth, (r - R / 2) * cellLength, height);
            CHeadModelCell& cell = Matrix.At(r, c);
            // The sign of the surface is dropped: heights of 1.5 and -1.5 both become -1.5. A
            // point without height stays in the grid, but unused.
            cell.Value = -std::fabs(height);
            cell.NotUsed = found ? 0 : 1;
        }
    UpdateCenter();
    return true;
}

double CDredgeHeadModel::GetVolume(double percent) const
{
    double sum = 0.0;
    for (int r = 0; r < Matrix.GetRowCount(); ++r)
        for (int c = 0; c < Matrix.GetColumnCount(); ++c)
            if (Matrix.At(r, c).IsUsed())
                sum += CellLength * CellWidth * std::fabs(Matrix.At(r, c).Value);
    return percent / 100.0 * sum;
}

// The centre is the used cell nearest to the mean of the used cells. The mean itself can fall in a
// hole of the head, and the footprint sets its centre index only at a used cell. Without used
// cells the middle of the grid remains.
void CDredgeHeadModel::UpdateCenter()
{
    const int R = Matrix.GetRowCount();
    const int C = Matrix.GetColumnCount();
    CenterRow = R / 2;
    CenterColumn = C / 2;
    if (R == 0)
        return;
    long long rowSum = 0, columnSum = 0, n = 0;
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c)
            if (Matrix.At(r, c).IsUsed())
            {
                rowSum += r;
                columnSum += c;
                ++n;
            }
    if (n == 0)
        return;
    // Integer division cuts the mean: used rows 0, 1 and 1 give row 0.
    const long long meanRow = rowSum / n;
    const long long meanColumn = columnSum / n;
    double best = std::numeric_limits<double>::max();
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c)
        {
            if (!Matrix.At(r, c).IsUsed())
                continue;
            const double dr = double(r - meanRow);
            const double dc = double(c - meanColumn);
            const double d = std::sqrt(dr * dr + dc * dc);
            // Strictly smaller keeps the first of equally near cells, in row order.
            if (d < best)
            {
                best = d;
                CenterRow = r;
                CenterColumn = c;
            }
        }
}

void CDredgeHeadModel::SetMinimalValues()
{
    for (int r = 0; r < Matrix.GetRowCount(); ++r)
        for (int c = 0; c < Matrix.GetColumnCount(); ++c)
            if (Matrix.At(r, c).IsUsed())
                Matrix.At(r, c).Value = 0.0001;
}

// With use3D the cell height is turned with the attitude and z0 is added. Without it a flat grid
// is turned, only x and y are kept, and z is the unturned cell value times scale, with z0 left
// out. The parameters take angle2 before angle1.
void CDredgeHeadModel::CalculateFootprint(double x0, double y0, double z0, double angle2, double angle1, double angle3,
                                          int order, double scale, int use3D, CModelCalcResult& result) const
{
    result.IsVolume = 0;
    result.Footprints.assign(size_t(Matrix.GetUsedCellCount()), CModelCalcResult::sFootPrint());
    const CAttMat3D attitude(angle1, angle2, angle3, order, false);
    const int R = Matrix.GetRowCount();
    const int C = Matrix.GetColumnCount();
    size_t k = 0;
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c)
        {
            const CHeadModelCell& cell = Matrix.At(r, c);
            if (!cell.IsUsed())
                continue;
            // Offsets count from the middle of the grid, not from CenterRow and CenterColumn, so
            // another centre cell does not shift the head.
            double x = (c - C / 2) * CellWidth;
            double y = (R / 2 - r) * CellLength;
            double z = use3D ? cell.Value : 0.0;
            attitude.Apply(x, y, z);
            result.Footprints[k] = {x + x0, y + y0, use3D ? z + z0 : cell.Value * scale};
            // The index counts used cells: a centre that is cell 12 of the grid, with 2 unused
            // cells before it, gets index 10.
            if (r == CenterRow && c == CenterColumn)
                result.CenterIndex = int(k);
            ++k;
        }
}

// The volume is shared in proportion to cell height. With cells of 0.5 x 0.5 and values -1 and -3
// the total is 1.0; a volume of 8 gives scale 8 and, once the cell area is multiplied in, shares
// of 2 and 6.
void CDredgeHeadModel::CalculateVolumeFootprint(double volume, double x0, double y0, double z0, double angle2,
                                                double angle1, double angle3, int order, CModelCalcResult& result)
{
    double total = GetVolume(100.0);
    if (total == 0.0)
    {
        SetMinimalValues();
        total = GetVolume(100.0);
    }
    // A model without used cells (or without cell size) has nothing to
    // spread the volume over.
    CalculateFootprint(x0, y0, z0, angle2, angle1, angle3, order, total == 0.0 ? 0.0 : volume / total, 0, result);
    result.IsVolume = 1;
    for (CModelCalcResult::sFootPrint& f : result.Footprints)
        f.z = std::fabs(CellWidth * CellLength * f.z);
}

void CDredgeHeadModel::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << 1 << CellLength << CellWidth << AuxValue << Description << CenterRow << CenterColumn;
        Matrix.Serialize(ar);
        return;
    }
    Reset();
    ReadVersion(ar, "CDredgeHeadModel");
    ar >> CellLength >> CellWidth >> AuxValue >> Description >> CenterRow >> CenterColumn;
    Matrix.Serialize(ar);
}

void CDredgeHeadModel::WriteHeaderRecord(sDredgeModelRecord& record, int objectNumber) const
{
    // The reserved field is left as the caller has it, so a record taken from the database keeps
    // its own. Sizes are narrowed to float.
    record.objectNumber = objectNumber;
    record.rows = Matrix.GetRowCount();
    record.columns = Matrix.GetColumnCount();
    record.cellLength = float(CellLength);
    record.cellWidth = float(CellWidth);
    record.auxValue = float(AuxValue);
    // The field holds 31 characters and its zero.
    std::memset(record.description, 0, sizeof record.description);
    std::memcpy(record.description, Description.GetString(),
                std::min(size_t(Description.GetLength()), sizeof record.description - 1));
}

void CDredgeHeadModel::ReadHeaderRecord(const sDredgeModelRecord& record)
{
    Reset();
    Create(record.cellWidth, record.cellLength, record.columns, record.rows);
    // The description follows Create, which clears it. A text filling all 32 bytes has no zero, so
    // the field size bounds the length.
    Description = CString(record.description, int(strnlen(record.description, sizeof record.description)));
}

int CDredgeHeadModel::BuildCellRecords(std::vector<sH951n>& records, int objectNumber) const
{
    const int R = Matrix.GetRowCount();
    const int C = Matrix.GetColumnCount();
    records.assign(size_t(R) * size_t(C), sH951n{});
    size_t k = 0;
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c)
        {
            sH951n& out = records[k++];
            std::memset(&out, 0, sizeof out);
            out.objectNumber = objectNumber;
            out.row = r;
            out.column = c;
            out.value = float(Matrix.At(r, c).Value);
            out.notUsed = Matrix.At(r, c).NotUsed;
        }
    return int(k);
}

// Each record goes to the row and column it names, so order matters only when two name the same
// cell: the later one wins. A position outside the grid throws from At. Records beyond the cell
// count are not applied.
void CDredgeHeadModel::ApplyCellRecords(const std::vector<sH951n>& records)
{
    const size_t n = std::min(size_t(Matrix.GetCellCount()), records.size());
    for (size_t i = 0; i < n; ++i)
    {
        CHeadModelCell& cell = Matrix.At(records[i].row, records[i].column);
        cell.Value = records[i].value;
        cell.NotUsed = records[i].notUsed;
    }
    UpdateCenter();
}

void CDredgeHeadModel::LoadFromDatabase(const CHdrList& header, int objectNumber)
{
    Reset();
    const sHdrEntry* found = nullptr;
    // The 8 bytes cover the object number; a shorter record could compare as object 0 through the
    // zero fill. The first match is taken.
    for (const sHdrEntry* e : header.EntriesOf(kDredgeModelRecordId))
        if (e->Size >= 8 && CopyRecord<sDredgeModelRecord>(*e).objectNumber == objectNumber)
        {
            found = e;
            break;
        }
    if (!found)
        return;
    const sDredgeModelRecord record = CopyRecord<sDredgeModelRecord>(*found);
    std::vector<sH951n> cells;
    for (const sHdrEntry* e : header.EntriesOf(kDredgeCellRecordId))
        if (e->Size >= 8 && CopyRecord<sH951n>(*e).objectNumber == objectNumber)
            cells.push_back(CopyRecord<sH951n>(*e));
    // A model has a cell record per cell; counts far beyond the records
    // stored are damage, and are not allocated for.
    long long rows = record.rows, columns = record.columns;
    // A model of 300 x 300 has 90000 cells, above the 65536 limit, and is refused unless at least
    // 90000 cell records exist. The product of two int counts fits in long long.
    if (rows * columns > std::max<long long>((long long)cells.size(), kMaxCellsWithoutRecords))
    {
        QLog::Log(QLog::Warning, "Dredge head model of object %d: %lld x %lld cells refused", objectNumber, rows,
                  columns);
        rows = columns = 1;
    }
    Reset();
    Create(record.cellWidth, record.cellLength, int(columns), int(rows));
    Description = CString(record.description, int(strnlen(record.description, sizeof record.description)));
    ApplyCellRecords(cells);
}

// This reverses CreateFromSize: 5 columns of 0.5 show 2.00, and a single column shows its own
// width.
CString CDredgeHeadModel::GetWidthText() const
{
    const int C = Matrix.GetColumnCount();
    CString text;
    text.Format("%.2f", C == 0 ? 0.0 : C == 1 ? CellWidth : CellWidth * (C - 1));
    return text;
}

CString CDredgeHeadModel::GetLengthText() const
{
    const int R = Matrix.GetRowCount();
    CString text;
    text.Format("%.2f", R == 0 ? 0.0 : R == 1 ? CellLength : CellLength * (R - 1));
    return text;
}

CString CDredgeHeadModel::GetCellCountText() const
{
    CString text;
    text.Format("%d", Matrix.GetUsedCellCount());
    return text;
}
} // namespace Rux::Dredging
