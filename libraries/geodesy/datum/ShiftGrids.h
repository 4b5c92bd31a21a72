#pragma once
// The grid files of the classic datum shifts and projections: NADCON
// latitude/longitude shift pairs (.las/.los, for NADCON shifts and the HARN
// grid of an ellipsoid) and east/north correction-grid pairs (OSTN and the
// projection correction grids), with the rules that find them in the data
// search paths and the loaders that attach a grid to what uses it.
//
// Both readers take outside files: counts, spacings and sizes are checked
// against the file before anything is allocated or read, and a file that does
// not fit leaves an unusable grid (kind -1) whose evaluations change nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/Projection.h"

struct sHdrEllipsoidRecord;

// File finders: the path in the data search paths, or the bare name.
std::string FindNadconLasFile(const std::string& name);
std::string FindNadconLosFile(const std::string& name);
std::string FindNtv2File(const std::string& name);
std::string FindShiftBinFile(const std::string& name);

// A NADCON pair in memory.
class CNadconGrid : public CLatLonShiftGrid
{
public:
    // The first record of either file: 96 bytes.
    static constexpr size_t kHeaderSize = 96;
    // Most nodes a grid may hold per file (a 1-arc-second NADCON grid of a
    // state is far below).
    static constexpr int64_t kMaxNodes = int64_t(1) << 26;

    CNadconGrid(const std::string& baseName, int kind);
    // From the bytes of the two files (the fuzz entry point and the tests).
    CNadconGrid(const std::vector<uint8_t>& las, const std::vector<uint8_t>& los, int kind);

    int Kind() const override { return m_kind; }
    void Forward(double& latitude, double& longitude) const override;
    void Backward(double& latitude, double& longitude) const override { Inverse(latitude, longitude); }
    void Inverse(double& latitude, double& longitude) const;

    // Degrees; shifts in arc-seconds (latitude north, longitude west positive).
    bool Interpolate(double longitude, double latitude, double& newLongitude, double& newLatitude,
                     double& latitudeShift, double& longitudeShift) const;
    bool InterpolateInverse(double longitude, double latitude, double& newLongitude, double& newLatitude,
                            double& latitudeShift, double& longitudeShift) const;

private:
    void Load(const std::vector<uint8_t>& las, const std::vector<uint8_t>& los, int kind);

    int m_kind = -1;
    int32_t m_columns = 0, m_rows = 0;
    double m_xmin = 0, m_xmax = 0, m_ymin = 0, m_ymax = 0, m_dx = 0, m_dy = 0;
    double m_wrapLow = 0, m_wrapHigh = 0, m_toleranceX = 0, m_toleranceY = 0;
    std::vector<float> m_latitudeShifts, m_longitudeShifts; // row-major, row 0 south
};

// An east/north correction-grid pair. Both files are read whole with
// positioned reads when the grid opens (no shared file offset, nothing read
// after that), so evaluations are memory reads and one grid serves several
// threads.
class CCorrectionGrid : public ICorrectionGrid
{
public:
    static constexpr int64_t kDataOffset = 24;
    // Most nodes a grid may have; the files must hold them all.
    static constexpr int64_t kMaxNodes = int64_t(1) << 26;
    // Iterations of ApplyInverse before it gives up.
    static constexpr int kMaxInverseIterations = 50;

    CCorrectionGrid(const std::string& baseName, double noData, int kind);
    CCorrectionGrid(const std::string& eastFile, const std::string& northFile, double noData, int kind);
    ~CCorrectionGrid() override;
    CCorrectionGrid(const CCorrectionGrid&) = delete;
    CCorrectionGrid& operator=(const CCorrectionGrid&) = delete;

    int Kind() const override { return m_kind; }
    void Forward(double& easting, double& northing) const override { Apply(easting, northing); }
    void Backward(double& easting, double& northing) const override { ApplyInverse(easting, northing); }

    bool Apply(double& easting, double& northing) const;
    bool ApplyInverse(double& easting, double& northing) const;
    bool ReadHeader();
    // The node value of file 1 (E) or 2 (N); 0 for another file or a failed read.
    float ReadValue(int file, int64_t column, int64_t row) const;
    int64_t CellIndex(int64_t column, int64_t row, int64_t columns, int64_t rows) const
    {
        if (m_northFirst)
            return (column < columns - 1 ? column : columns - 1) + columns * (rows - 1 - row > 0 ? rows - 1 - row : 0);
        return (row < rows - 1 ? row : rows - 1) + rows * (columns - 1 - column > 0 ? columns - 1 - column : 0);
    }

    int64_t Columns() const { return m_columns; }
    int64_t Rows() const { return m_rows; }

private:
    void Open(const std::string& eastPath, const std::string& northPath, int kind);
    void Close();

    int m_east = -1, m_north = -1;
    std::vector<float> m_eastValues, m_northValues; // in file order
    int m_kind = -1;
    bool m_northFirst = false;
    double m_noData = -999.0;
    int64_t m_columns = 0, m_rows = 0, m_count = 0;
    double m_xmin = 0, m_xmax = 0, m_dx = 0, m_ymin = 0, m_ymax = 0, m_dy = 0;
};

// Both files of a correction grid (base + "E", base + "N") are in the data search paths.
bool CorrectionGridExists(const std::string& baseName);

// Resolves the code; for a method of the type asked for (2: NADCON, held by a
// shift; 3: HARN, held by an ellipsoid) whose first ellipsoid is the one of
// the given axes, loads its grid into `grid`. True when the method is of that
// type and the axes are a known ellipsoid (also when it is not the method's
// first one, `grid` then staying empty).
bool LoadDatumGrid(int code, int type, double semiMajorAxis, double inverseFlattening,
                   std::unique_ptr<CNadconGrid>& grid);
bool AttachHarnGrid(int code, const sHdrEllipsoidRecord* datum, CEllipsoid* ellipsoid);
// The HARN grid named by a datum slot's own shift reference.
bool AttachHarnGrid(const sHdrEllipsoidRecord* datum, CEllipsoid* ellipsoid);
// A datum slot whose shift reference is a prime meridian gives it to the ellipsoid.
bool AttachPrimeMeridian(const sHdrEllipsoidRecord* datum, CEllipsoid* ellipsoid);

// The whole file; throws std::runtime_error naming the path when it cannot be opened.
size_t ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes);

// The correction grid of a projection's correction code, when its files are
// there; null otherwise. Installed into the classic projection factory by
// InstallProjectionCorrectionGrids.
std::unique_ptr<ICorrectionGrid> MakeProjectionCorrectionGrid(int shiftCode, int correctionKind);
void InstallProjectionCorrectionGrids();
