#pragma once
// Exchange of one layer of a sounding grid with other files: soundings from
// points files and bins from another grid file come in; points, CAD layers,
// ArcInfo ASCII grids and an occupancy mask go out; ArcInfo grids come in
// too. Every operation works on an open grid that its caller owns, reports
// progress, stops when asked and returns a numeric result code that the
// caller turns into text. The files written go through the atomic-save
// helper, so an interrupted export leaves the previous file.
#include "libraries/core/Progress.h"
#include "libraries/geometry/RealPolygon.h"
#include "libraries/grids/Grid.h"
#include "libraries/grids/GridInserter.h"
#include "libraries/grids/GridIterators.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GridPointAscii
{
class CLayout;
}

// Result codes of the exchange operations.
namespace RuxGridIO
{
inline constexpr int kDone = 0;
inline constexpr int kNoMask = 1;
inline constexpr int kCannotCreate = 102;
inline constexpr int kCannotOpen = 103;
inline constexpr int kStopped = 105;
inline constexpr int kArcInfoHeader = 300;
inline constexpr int kArcInfoCellSize = 301;
inline constexpr int kUnitMismatch = 303;
inline constexpr int kOutsideGlobe = 304;
inline constexpr int kGeographicGrid = 306;
inline constexpr int kNoImportLayout = 307;
inline constexpr int kNoExportLayout = 308;
} // namespace RuxGridIO

// A point conversion between coordinate kinds, 0 projected and 1 geographic
// (a geographic pair passed latitude first). The importers call only the
// three-coordinate form.
class ITransformGridToGrid
{
public:
    virtual void ConvertXY(int inKind, int outKind, double x, double y, double& ox, double& oy) = 0;
    virtual void ConvertXYBack(int inKind, int outKind, double x, double y, double& ox, double& oy) = 0;
    virtual void Transform(int inKind, int outKind, double x, double y, double z, double& ox, double& oy,
                           double& oz) = 0;

protected:
    ~ITransformGridToGrid() = default;
};

// The identity: points keep their coordinates.
class CTransformDummy : public ITransformGridToGrid
{
public:
    void ConvertXY(int, int, double, double, double&, double&) override {}
    void ConvertXYBack(int, int, double, double, double&, double&) override {}
    void Transform(int, int, double x, double y, double z, double& ox, double& oy, double& oz) override
    {
        ox = x;
        oy = y;
        oz = z;
    }
};

// What an import does; the caller fills it and hands it over whole.
struct sGridImportSettings
{
    int32_t format = 0; // points: 0 x y z, 1 lat lon depth, 7 hemisphere letters, 12 layout; grid: 6
    int32_t layer = 0;
    int32_t overwriteMode = 0; // 0 add, 1 overwrite at first touch, 2 by age
    int32_t negate = 0;
    int32_t dataBinsOnly = 0;
    int32_t timeBased = 0;
    double soundingTime = 0.0; // seconds since 1970-01-01 UTC
    double timeThreshold = 0.0;
    uint8_t quality = 0;
    double scale = 1.0;
    int32_t polygonRegion = 0;
    char noDataText[16] = "-32768";
    int32_t reserved = -1;
    uint8_t useTransformedZ = 1;
    int32_t valueMode = 0; // ArcInfo written straight into the bins: 0 sums, 1 minimum, 2 maximum
};

struct sGridExportSettings
{
    int32_t valueLayer = 0;
    int32_t valueKind = 0; // CRUXGridCodec::GetValue kinds
    int32_t secondLayer = -1;
    int32_t secondValueKind = 0;
    int32_t combine = 0; // 0 none, else CRUXGridCodec::CombineValues
    int32_t format = 0;  // points: 0 plain, 12 through a layout
    int32_t level = 0;
    int32_t extremePosition = 0;
    double scale = 1.0;
    char noDataText[16] = "-32768";
    int32_t usePolygon = 0;
    char text[260] = {};
    int32_t reserved = -1;
    int32_t step = 1;
    int32_t reserved2 = 1;
};

struct sGridExportFilter
{
    int32_t flags = 0;
    int32_t minCount = 0;
    double lowest = 0.0;
    double highest = 0.0;
    double spreadLimit = 0.0;
    double earliest = 0.0;
    double latest = 0.0;
    int32_t maxCount = 0;
};

class CRUXGridIO
{
public:
    explicit CRUXGridIO(CRUXGrid* grid);
    virtual ~CRUXGridIO() = default;
    virtual int Run(Rux::IProgress* progress) = 0;

    void SetPath(const std::string& path) { m_path = path; }
    void SetPolygon(const CRealPolygon& polygon) { m_polygon = polygon; }
    // Cell size of the walked level and the lower-left corner of the walked window.
    void GetWindowGeometry(double& cellSize, double& x0, double& y0) const;

protected:
    // Progress with the two texts; false when the receiver asks to stop.
    static bool Report(Rux::IProgress* progress, double fraction, const std::string& text, const std::string& detail);

    CRUXGrid* m_grid;
    CRUXGridBinIterator m_bins;
    std::string m_path;
    CRealPolygon m_polygon;
    int m_level = 0;
};

class CRUXGridImport : public CRUXGridIO
{
public:
    explicit CRUXGridImport(CRUXGrid* grid) : CRUXGridIO(grid) {}
    void SetSettings(const sGridImportSettings& settings) { m_settings = settings; }

protected:
    std::unique_ptr<CRUXGridInserter> MakeInserter(bool overwrite) const;

    sGridImportSettings m_settings;
};

class CRUXGridImportFromPoints : public CRUXGridImport
{
public:
    explicit CRUXGridImportFromPoints(CRUXGrid* grid) : CRUXGridImport(grid) {}
    int Run(Rux::IProgress*) override { return RuxGridIO::kDone; }
    // Formats 0, 1, 7 and 12 (12 needs the layout).
    int ImportPoints(ITransformGridToGrid& transform, Rux::IProgress* progress,
                     const GridPointAscii::CLayout* layout = nullptr);

    // One line of a points file: false when it gives no point. kind is the
    // coordinate kind of (x, y) for the transform.
    static bool ParseLine(int format, const std::string& line, const GridPointAscii::CLayout* layout, double& x,
                          double& y, double& depth, int& kind);
};

class CRUXGridImportFromGrid : public CRUXGridImport
{
public:
    explicit CRUXGridImportFromGrid(CRUXGrid* grid) : CRUXGridImport(grid) {}
};

// Copies one layer of another grid file into the settings' layer, resampled
// to the target's cell size.
class CRUXGridImportFromGridV6 : public CRUXGridImportFromGrid
{
public:
    explicit CRUXGridImportFromGridV6(CRUXGrid* grid) : CRUXGridImportFromGrid(grid) {}
    void SetSourceLayer(int layer) { m_sourceLayer = layer; }
    int Run(Rux::IProgress* progress) override;

private:
    void Resample(const CRUXGridCodec& record, double cx, double cy);
    void Insert(const CRUXGridCodec& record, double x, double y, int mask);

    bool m_polygonFilter = false;
    std::unique_ptr<CRUXGridInserter> m_inserter;
    double m_sourceCell = 0.0, m_sourceHalf = 0.0;
    double m_targetCell = 0.0, m_targetHalf = 0.0;
    double m_targetX0 = 0.0, m_targetY0 = 0.0;
    int m_sourceLayer = 0;
    CRUXGrid m_source;
};

// Heights of the terrain model (DTM) of a layer of a CAD project into the
// settings' layer, one sounding at each level-0 bin centre the model covers:
// format 2 everywhere, format 3 only inside the area objects (point sets of
// that layer) that own the corners of the model's triangle there.
class CRUXGridImportFromMapping : public CRUXGridImport
{
public:
    explicit CRUXGridImportFromMapping(CRUXGrid* grid) : CRUXGridImport(grid) {}
    void SetCadLayer(int layer) { m_cadLayer = layer; }
    int Run(Rux::IProgress* progress) override;

private:
    int32_t m_cadLayer = 0;
    std::map<int, CRealPolygon> m_polygons; // by object number
};

// An ArcInfo ASCII grid into the settings' layer, through the inserter or
// written straight into the level-0 bins.
class CRUXGridImportFromArcInfo : public CRUXGridImport
{
public:
    explicit CRUXGridImportFromArcInfo(CRUXGrid* grid) : CRUXGridImport(grid) {}
    void SetDirectWrite(bool flag) { m_direct = flag; }
    int Run(Rux::IProgress* progress) override;

    struct sHeader
    {
        int64_t rows = 0, columns = 0;
        double cellSize = 0.0, half = 0.0;
        double x0 = 0.0, y0 = 0.0;
        bool hasNoData = false;
        std::string noData;
        // The no-data value as a number, when the text is one: cells are
        // compared with it by value ("-9999" and "-9999.0" are one value).
        bool noDataIsNumber = false;
        double noDataValue = 0;
    };
    // The header from the lines read one by one; the first line that is not
    // a header line is handed back in firstData. 0 or 300.
    static int ReadHeader(const std::function<bool(std::string&)>& readLine, sHeader& header, std::string& firstData,
                          bool& hasFirstData);

private:
    // Level 0's partition and bin of one axis of a cell's centre.
    struct sAxisBin
    {
        bool ok = false;
        int partition = -1, bin = -1;
    };
    bool Locate(int64_t c, int64_t r, double x, double y, int& col, int& row, int& i, int& j);
    void Write(int64_t c, int64_t r, double x, double y, double z);

    bool m_direct = false;
    sHeader m_header;
    // One inserter serves the whole run: the records it holds between
    // soundings are those a fresh inserter per value would read back, so the
    // grid ends the same as with one inserter per value.
    std::unique_ptr<CRUXGridInserter> m_inserter;
    int m_partitionCol = -1, m_partitionRow = -1; // level 0's partition of the last value
    std::vector<sAxisBin> m_columnBins;           // by column of cells, once looked up
    sAxisBin m_rowBin;
    int64_t m_binRow = -1; // the row of cells m_rowBin belongs to
    // The layer's codec with a one-record buffer for the direct writes.
    CRUXGridCodec m_codec;
};
