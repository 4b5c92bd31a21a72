/*
 * Finds, reads and evaluates the grid files behind the datum shifts. A name is resolved to a path,
 * the file pair is checked and loaded whole into memory, and points are then interpolated between
 * the four nodes around them; the inverse directions repeat the forward one until it reproduces
 * the given point. A grid that fails a check stays without a kind, which the evaluating methods
 * and the loaders test. The loaders at the end turn shift codes from the shift list into grids or
 * a prime meridian for an ellipsoid or a projection.
 */
#include "libraries/geodesy/datum/ShiftGrids.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "libraries/core/QLog.h"
#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geodesy/classic/ProjectionFactory.h"
#include "libraries/geodesy/classic/SpheroidList.h"
#include "libraries/geodesy/datum/FileNames.h"
#include "libraries/geodesy/datum/ShiftList.h"
#include "libraries/geodesy/geoid/GeoidCodes.h"
#include "platform/win32/FileStream.h"
#include "platform/win32/FileOpen.h"

namespace
{
using DatumFileNames::BareName;
using DatumFileNames::Lower;

std::string WithoutExtension(const std::string& name)
{
    // A dot before the last separator belongs to a folder, not to an extension: "conus.las"
    // becomes "conus", while "data.v2/conus" stays whole.
    const size_t dot = name.find_last_of('.'), slash = name.find_last_of("/\\");
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? name : name.substr(0, dot);
}

std::string WithExtension(const std::string& name, const std::string& extension)
{
    // The name is lowered for the test, so the extension must be passed in lower case. "AREA.GSB"
    // is kept as it is and "area" becomes "area.gsb".
    return Lower(name).find(extension) == std::string::npos ? name + extension : name;
}

// A path that exists as given, else the file the shift-file search of the geoid and
// shift front end finds (the shared data folders, any letter case, PROJ's data
// last), so that the engine and the front end take the same file; else the file of
// that name in the geodetic library's data paths, else the bare name.
std::string Find(const std::string& name, int32_t directory)
{
    struct stat st;
    // A name without a separator skips this test, so a file that happens to lie in the working
    // directory does not win over the shared folders.
    if (name.find_first_of("/\\") != std::string::npos && ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return name;
    const std::string bare = BareName(name);
    const std::string shared = FindShiftFile(bare);
    if (!shared.empty())
        return shared;
    const std::string found = Rux::geo2::settings::find_file(bare, directory);
    return found.empty() ? bare : found;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

template <class T> T Get(const std::vector<uint8_t>& bytes, size_t offset)
{
    // Copied rather than cast, since the offset need not be aligned for T. There is no range check
    // here: the caller must have tested the size first. The bytes are taken in the machine's own
    // order.
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

int64_t RoundHalfAway(double x)
{
    // 2.5 gives 3 and -2.5 gives -3. Working on the absolute value keeps both signs symmetric,
    // which floor(x + 0.5) alone would not.
    return int64_t(x < 0.0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5));
}

bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes)
{
    // Turns the exceptions of ReadFileBytes into a plain false, so that a missing grid file leaves
    // a grid unusable instead of throwing out of its constructor.
    try
    {
        ReadFileBytes(path, bytes);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// kEdge and kConvergence are in degrees, the unit of the NADCON interpolation. The evaluation
// count includes the first one made before the loop in InterpolateInverse.
constexpr double kEdge = 1e-6;
constexpr double kConvergence = 1e-10;
constexpr int kInverseEvaluations = 10;
} // namespace

std::string FindNadconLasFile(const std::string& name)
{
    // The given extension is taken off first, so one name, with or without ".las" or ".los", leads
    // to both files of the pair.
    return Find(WithExtension(WithoutExtension(name), ".las"), Rux::geo2::directory_nadcon);
}

std::string FindNadconLosFile(const std::string& name)
{
    return Find(WithExtension(WithoutExtension(name), ".los"), Rux::geo2::directory_nadcon);
}

std::string FindNtv2File(const std::string& name)
{
    return Find(WithExtension(name, ".gsb"), Rux::geo2::directory_shift);
}

std::string FindShiftBinFile(const std::string& name)
{
    return Find(WithExtension(name, ".bin"), Rux::geo2::directory_shift);
}

size_t ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    // Opened at the end so that tellg gives the size. A negative size is treated as an empty file,
    // for which nothing is read and 0 is returned.
    Rux::InFile in(path, std::ios::binary | std::ios::ate);
    if (!in)
        throw std::runtime_error("cannot open file " + path);
    const std::streamoff size = in.tellg();
    bytes.assign(size_t(std::max<std::streamoff>(size, 0)), 0);
    in.seekg(0);
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
        throw std::runtime_error("cannot read file " + path);
    return bytes.size();
}

// NADCON ---------------------------------------------------------------------

CNadconGrid::CNadconGrid(const std::string& baseName, int kind)
{
    std::vector<uint8_t> las, los;
    // Both files have to be readable before Load is tried; one half of the pair is of no use
    // alone.
    if (ReadWhole(FindNadconLasFile(baseName), las) && ReadWhole(FindNadconLosFile(baseName), los))
        Load(las, los, kind);
}

CNadconGrid::CNadconGrid(const std::vector<uint8_t>& las, const std::vector<uint8_t>& los, int kind)
{
    Load(las, los, kind);
}

void CNadconGrid::Load(const std::vector<uint8_t>& las, const std::vector<uint8_t>& los, int kind)
{
    // The 32 bytes from offset 64 hold the node counts, origin and spacings read below. They must
    // be the same in both files, because one cell index is used for the latitude and the longitude
    // shifts.
    if (las.size() < kHeaderSize || los.size() < kHeaderSize || std::memcmp(las.data() + 64, los.data() + 64, 32) != 0)
        return;
    const int32_t nc = Get<int32_t>(las, 64), nr = Get<int32_t>(las, 68);
    const double xmin = Get<float>(las, 76), dx = std::fabs(Get<float>(las, 80));
    const double ymin = Get<float>(las, 84), dy = std::fabs(Get<float>(las, 88));
    // Two nodes at least each way, finite positive spacings, and both files
    // long enough for every record (a leading word and nc values per row).
    if (nc < 2 || nr < 2 || int64_t(nc) * nr > kMaxNodes || !std::isfinite(xmin) || !std::isfinite(ymin) ||
        !(dx > 0.0) || !(dy > 0.0) || !std::isfinite(dx) || !std::isfinite(dy))
        return;
    // The header takes up the first record, hence nr + 1 records. With nc = 121 and nr = 61 a
    // record is 488 bytes, the file needs 30256, and the values of row 0 start at byte 492, after
    // the header record and the row's leading word. The 64-bit arithmetic keeps large counts from
    // overflowing.
    const int64_t record = (int64_t(nc) + 1) * 4;
    const int64_t needed = record * (int64_t(nr) + 1);
    if (int64_t(las.size()) < needed || int64_t(los.size()) < needed)
        return;
    m_latitudeShifts.resize(size_t(nc) * nr);
    m_longitudeShifts.resize(size_t(nc) * nr);
    for (int32_t r = 0; r < nr; ++r)
    {
        const size_t at = size_t(record * (r + 1) + 4);
        std::memcpy(&m_latitudeShifts[size_t(r) * nc], las.data() + at, size_t(nc) * 4);
        std::memcpy(&m_longitudeShifts[size_t(r) * nc], los.data() + at, size_t(nc) * 4);
    }
    m_columns = nc;
    m_rows = nr;
    m_xmin = xmin;
    m_ymin = ymin;
    m_dx = dx;
    m_dy = dy;
    m_xmax = (nc - 1) * Get<float>(las, 80) + xmin;
    m_ymax = (nr - 1) * Get<float>(las, 88) + ymin;
    // Limits for bringing a longitude into the grid's own range. A grid from 170 to 190 degrees
    // gets a low limit of -170, so -175 is raised to 185 and falls inside.
    m_wrapLow = m_xmax - 360.0;
    m_wrapHigh = m_xmin + 360.0;
    m_toleranceX = 0.01 * dx;
    m_toleranceY = 0.01 * dy;
    // Set last, after every check has passed: an early return above leaves the kind untouched, and
    // a negative kind is what makes the other methods refuse the grid.
    m_kind = kind;
}

bool CNadconGrid::Interpolate(double x, double y, double& newLongitude, double& newLatitude, double& latitudeShift,
                              double& longitudeShift) const
{
    if (m_kind < 0 || !std::isfinite(x) || !std::isfinite(y))
        return false;
    // A point on the border, or less than a hundredth of a cell beyond it, is moved just inside.
    // Without this a point on the upper edge would fall into a column or row that has no next
    // node. Only the cell lookup uses the moved value; the shift is added to the original
    // coordinates.
    auto clamp = [](double v, double lo, double hi, double tolerance, double& out) {
        if (v >= hi)
        {
            if (!(v < hi + tolerance))
                return false;
            out = hi - kEdge;
        }
        else if (v <= lo)
        {
            if (!(v > lo - tolerance))
                return false;
            out = lo + kEdge;
        }
        else
            out = v;
        return true;
    };
    double cx = 0.0, cy = 0.0;
    if (!clamp(x, m_xmin, m_xmax, m_toleranceX, cx) || !clamp(y, m_ymin, m_ymax, m_toleranceY, cy))
        return false;
    const double gx = (cx - m_xmin) / m_dx, gy = (cy - m_ymin) / m_dy;
    const double col = std::floor(gx), row = std::floor(gy);
    // The cell needs a node to its right and one above, so the last column and row cannot start a
    // cell.
    if (!(row >= 0 && row < m_rows - 1 && col >= 0 && col < m_columns - 1))
        return false;
    const double fx = gx - col, fy = gy - row;
    const size_t i00 = size_t(row) * size_t(m_columns) + size_t(col), i01 = i00 + size_t(m_columns);
    auto bilinear = [&](const std::vector<float>& g) {
        const double w00 = g[i00], w10 = g[i00 + 1], w01 = g[i01], w11 = g[i01 + 1];
        // Bilinear interpolation. With w00 = 1, w10 = 2, w01 = 3, w11 = 5 and both fractions 0.5
        // this is 1 + 0.5 + 1 + 0.25 = 2.75, the mean of the four.
        return w00 + (w10 - w00) * fx + (w01 - w00) * fy + (w11 - w10 - w01 + w00) * fx * fy;
    };
    latitudeShift = bilinear(m_latitudeShifts);
    longitudeShift = bilinear(m_longitudeShifts);
    // The shifts are in seconds of arc, and the longitude shift counts positive to the west, so it
    // is subtracted. Shifts of 3.6 seconds each take latitude 40, longitude -100 to 40.001,
    // -100.001.
    newLatitude = y + latitudeShift / 3600.0;
    newLongitude = x - longitudeShift / 3600.0;
    return true;
}

bool CNadconGrid::InterpolateInverse(double b, double c, double& newLongitude, double& newLatitude,
                                     double& latitudeShift, double& longitudeShift) const
{
    double lon = 0, lat = 0;
    if (!Interpolate(b, c, lon, lat, latitudeShift, longitudeShift))
        return false;
    // The first guess takes both shifts off; the iteration then closes in from there.
    double guessLat = c - latitudeShift / 3600.0, guessLon = b - longitudeShift / 3600.0;
    for (int i = 1; i < kInverseEvaluations; ++i)
    {
        // A guess that leaves the grid ends the search with false, even when the starting point
        // was inside.
        if (!Interpolate(guessLon, guessLat, lon, lat, latitudeShift, longitudeShift))
            return false;
        if (std::fabs(lat - c) <= kConvergence && std::fabs(lon - b) <= kConvergence)
        {
            newLatitude = guessLat;
            newLongitude = guessLon;
            return true;
        }
        // Moves the guess by the amount its forward result misses the target. The shift changes
        // slowly from place to place, so the remaining miss shrinks with each round.
        guessLat -= lat - c;
        guessLon -= lon - b;
    }
    return false;
}

namespace
{
template <class F>
void ShiftRadians(const CNadconGrid& grid, double& latitude, double& longitude, double wrapHigh, double wrapLow,
                  F interpolate)
{
    // Works in degrees between radian inputs and outputs. Latitude and longitude are written only
    // at the end, so an unusable grid or a refused point leaves both as they were.
    if (grid.Kind() < 0)
        return;
    const double toDegrees = 180.0 / M_PI;
    double lon = longitude * toDegrees;
    if (lon >= wrapHigh)
        lon -= 360.0;
    else if (lon <= wrapLow)
        lon += 360.0;
    double newLon = 0, newLat = 0, sLat = 0, sLon = 0;
    if (!interpolate(lon, latitude * toDegrees, newLon, newLat, sLat, sLon))
        return;
    // Undoes the wrap made for the grid: a result of 185 degrees goes back to -175.
    if (newLon >= 180.0)
        newLon -= 360.0;
    else if (newLon <= -180.0)
        newLon += 360.0;
    latitude = newLat / toDegrees;
    longitude = newLon / toDegrees;
}
} // namespace

void CNadconGrid::Forward(double& latitude, double& longitude) const
{
    ShiftRadians(*this, latitude, longitude, m_wrapHigh, m_wrapLow,
                 [this](double x, double y, double& a, double& b, double& c, double& d) {
                     return Interpolate(x, y, a, b, c, d);
                 });
}

void CNadconGrid::Inverse(double& latitude, double& longitude) const
{
    ShiftRadians(*this, latitude, longitude, m_wrapHigh, m_wrapLow,
                 [this](double x, double y, double& a, double& b, double& c, double& d) {
                     return InterpolateInverse(x, y, a, b, c, d);
                 });
}

// Correction grids -------------------------------------------------------------

CCorrectionGrid::CCorrectionGrid(const std::string& baseName, double noData, int kind) : m_noData(noData)
{
    Open(FindShiftBinFile(baseName + "E"), FindShiftBinFile(baseName + "N"), kind);
}

CCorrectionGrid::CCorrectionGrid(const std::string& eastFile, const std::string& northFile, double noData, int kind)
    : m_noData(noData)
{
    Open(FindShiftBinFile(eastFile), FindShiftBinFile(northFile), kind);
}

CCorrectionGrid::~CCorrectionGrid()
{
    Close();
}

void CCorrectionGrid::Open(const std::string& eastPath, const std::string& northPath, int kind)
{
    // The descriptors are needed only while loading. The nodes are copied to memory, and Close
    // runs at the end whether that worked or not.
    m_east = Rux::OpenFile(eastPath.c_str(), O_RDONLY | O_CLOEXEC);
    m_north = Rux::OpenFile(northPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_east >= 0 && m_north >= 0 && ReadHeader())
    {
        // All or nothing: both files' nodes are in memory, or the grid is unusable.
        const size_t bytes = size_t(m_count) * sizeof(float);
        m_eastValues.resize(size_t(m_count));
        m_northValues.resize(size_t(m_count));
        if (::pread(m_east, m_eastValues.data(), bytes, kDataOffset) == ssize_t(bytes) &&
            ::pread(m_north, m_northValues.data(), bytes, kDataOffset) == ssize_t(bytes))
        {
            m_kind = kind;
            m_northFirst = kind == 6 || kind == 15 || kind == 16;
        }
        else
        {
            m_eastValues.clear();
            m_northValues.clear();
        }
    }
    Close();
}

void CCorrectionGrid::Close()
{
    // May be called repeatedly, since the descriptors are set to -1 afterwards. ReadHeader closes
    // them on failure, Open closes them again, and so does the destructor.
    if (m_east >= 0)
        ::close(m_east);
    if (m_north >= 0)
        ::close(m_north);
    m_east = m_north = -1;
}

bool CCorrectionGrid::ReadHeader()
{
    // Six floats in the order minimum, maximum and spacing, first for x and then for y. They are
    // read from the east file alone and applied to both; the north file is checked for its length.
    float h[6];
    if (m_east < 0 || m_north < 0 || ::pread(m_east, h, sizeof h, 0) != ssize_t(sizeof h))
    {
        Close();
        return false;
    }
    const double xmin = h[0], xmax = h[1], dx = h[2], ymin = h[3], ymax = h[4], dy = h[5];
    bool good = dx > 0.0 && dy > 0.0 && std::isfinite(xmin) && std::isfinite(xmax) && std::isfinite(ymin) &&
                std::isfinite(ymax) && std::isfinite(dx) && std::isfinite(dy) && xmax >= xmin && ymax >= ymin;
    int64_t columns = 0, rows = 0;
    if (good)
    {
        // The quotients are limited before they become integers, so neither the conversion nor the
        // product of the counts can overflow. An extent of 0 to 700000 by 0 to 1250000 with
        // spacing 1000 gives 701 columns, 1251 rows and 876951 nodes. Rounding absorbs the small
        // error of the float header values.
        const double c = (xmax - xmin) / dx, r = (ymax - ymin) / dy;
        good = c < double(kMaxNodes) && r < double(kMaxNodes);
        if (good)
        {
            columns = RoundHalfAway(c) + 1;
            rows = RoundHalfAway(r) + 1;
            good = columns * rows <= kMaxNodes;
        }
    }
    // Both files must hold every node: a read past a short file is no value.
    struct stat e, n;
    if (good)
        good = ::fstat(m_east, &e) == 0 && ::fstat(m_north, &n) == 0 && e.st_size >= kDataOffset + 4 * columns * rows &&
               n.st_size >= kDataOffset + 4 * columns * rows;
    if (!good)
    {
        Close();
        return false;
    }
    m_xmin = xmin;
    m_xmax = xmax;
    m_dx = dx;
    m_ymin = ymin;
    m_ymax = ymax;
    m_dy = dy;
    m_columns = columns;
    m_rows = rows;
    m_count = columns * rows;
    return true;
}

float CCorrectionGrid::ReadValue(int file, int64_t column, int64_t row) const
{
    // File 1 is east and file 2 is north. A different number, or a node outside the grid, yields
    // 0, which looks like a real correction of zero, so the caller has to check the range
    // beforehand.
    const std::vector<float>* values = file == 1 ? &m_eastValues : file == 2 ? &m_northValues : nullptr;
    if (!values || column < 0 || row < 0)
        return 0.0f;
    const int64_t index = CellIndex(column, row, m_columns, m_rows);
    if (index < 0 || index >= int64_t(values->size()))
        return 0.0f;
    return (*values)[size_t(index)];
}

bool CCorrectionGrid::Apply(double& easting, double& northing) const
{
    // Written as negated range tests so that a NaN coordinate is refused too.
    if (m_kind < 0 || !(easting >= m_xmin && easting <= m_xmax) || !(northing >= m_ymin && northing <= m_ymax))
        return false;
    const double gx = (easting - m_xmin) / m_dx, gy = (northing - m_ymin) / m_dy;
    const double cx = std::round(gx), cy = std::round(gy); // halves away from zero
    const double noDataValue = m_noData;
    // Compared with a tolerance, because the nodes are floats while the marker is a double.
    auto noData = [noDataValue](double v) { return std::fabs(v - noDataValue) < 0.0001; };
    // Within a ten-thousandth of a cell of a node, 0.1 units at a spacing of 1000, the node's own
    // values are used. Such a point is then served even when the neighbouring nodes have no data.
    if (std::fabs(gx - cx) < 0.0001 && std::fabs(gy - cy) < 0.0001)
    {
        const double e = ReadValue(1, int64_t(cx), int64_t(cy)), n = ReadValue(2, int64_t(cx), int64_t(cy));
        if (noData(e) || noData(n))
            return false;
        easting += e;
        northing += n;
        return true;
    }
    // The four nodes around the point, the same for both files.
    const double fx0 = std::floor(gx), fy0 = std::floor(gy);
    // On a grid line floor and ceil give the same index, so a point on the last column or row
    // needs no node beyond it. For gx = 3 and gy = 2.4 the nodes are (3,2), (3,2), (3,3) and
    // (3,3), and with fx = 0 the doubled column does no harm.
    const int64_t x0 = int64_t(fx0), x1 = int64_t(std::ceil(gx)), y0 = int64_t(fy0), y1 = int64_t(std::ceil(gy));
    const int64_t nodes[4] = {CellIndex(x0, y0, m_columns, m_rows), CellIndex(x1, y0, m_columns, m_rows),
                              CellIndex(x0, y1, m_columns, m_rows), CellIndex(x1, y1, m_columns, m_rows)};
    for (int64_t k : nodes)
        if (k < 0 || k >= m_count)
            return false;
    const double fx = ((easting - m_xmin) - fx0 * m_dx) / m_dx, fy = ((northing - m_ymin) - fy0 * m_dy) / m_dy;
    double result[2];
    const std::vector<float>* files[2] = {&m_eastValues, &m_northValues};
    for (int f = 0; f < 2; ++f)
    {
        const float* v = files[f]->data();
        const double w00 = v[nodes[0]], w10 = v[nodes[1]], w01 = v[nodes[2]], w11 = v[nodes[3]];
        if (noData(w00) || noData(w10) || noData(w01) || noData(w11))
            return false;
        result[f] = w00 + (w10 - w00) * fx + (w01 - w00) * fy + (w00 - w10 - w01 + w11) * fy * fx;
        if (result[f] == -999.0)
            return false;
    }
    // Added only after both files gave a value, so a refused point is never corrected in one axis
    // alone.
    easting += result[0];
    northing += result[1];
    return true;
}

bool CCorrectionGrid::ApplyInverse(double& easting, double& northing) const
{
    // Starts from the corrected position itself and takes off the miss each round. With a uniform
    // correction of 100 and a target of 1000, the guess 1000 gives 1100, the next guess 900 gives
    // 1000, and 900 is the answer. The caller's values change only on success, when both axes
    // agree within 0.001.
    double ge = easting, gn = northing;
    for (int i = 0; i < kMaxInverseIterations; ++i)
    {
        double e = ge, n = gn;
        if (!Apply(e, n))
            return false;
        const double de = e - easting, dn = n - northing;
        if (std::fabs(de) <= 0.001 && std::fabs(dn) <= 0.001)
        {
            easting = ge;
            northing = gn;
            return true;
        }
        ge -= de;
        gn -= dn;
    }
    return false;
}

bool CorrectionGridExists(const std::string& baseName)
{
    // Tests only that both files are there. Whether they hold a usable grid is known after
    // loading, from Kind.
    return Exists(FindShiftBinFile(baseName + "E")) && Exists(FindShiftBinFile(baseName + "N"));
}

// Loaders ----------------------------------------------------------------------

bool LoadDatumGrid(int code, int type, double semiMajorAxis, double inverseFlattening,
                   std::unique_ptr<CNadconGrid>& grid)
{
    CShiftList list;
    list.Load();
    const CShiftInfo* info = list.Find(code);
    if (!info || info->type != type || (type != 2 && type != 3))
        return false;
    const auto spheroids = DefaultSpheroidList();
    // The datum is identified by its axes, so these must be in the units of the spheroid list;
    // AttachHarnGrid converts to metres before calling.
    const CSpheroidInfo* entry = spheroids ? spheroids->FindByAxes(semiMajorAxis, inverseFlattening) : nullptr;
    if (!entry)
        return false;
    // The code is valid, but the datum is not the shift's A side and needs no grid. The result is
    // true with the pointer untouched, so callers must test the pointer as well as the return
    // value.
    if (entry->m_id != info->ellipsoidIdA)
        return true;
    grid = std::make_unique<CNadconGrid>(info->fileName.GetString(), info->type);
    return true;
}

bool AttachHarnGrid(int code, const sHdrEllipsoidRecord* datum, CEllipsoid* ellipsoid)
{
    if (!datum || !ellipsoid)
        return false;
    std::unique_ptr<CNadconGrid> grid;
    if (!LoadDatumGrid(code, 3, datum->semiMajorAxis * datum->metresPerUnit, datum->inverseFlattening, grid))
        return false;
    // Empty when the ellipsoid is not the A side of the shift; the call still succeeds and the
    // ellipsoid keeps what it had.
    if (grid)
        ellipsoid->SetGridShift(std::move(grid));
    return true;
}

bool AttachHarnGrid(const sHdrEllipsoidRecord* datum, CEllipsoid* ellipsoid)
{
    return datum && AttachHarnGrid(datum->shiftReference, datum, ellipsoid);
}

bool AttachPrimeMeridian(const sHdrEllipsoidRecord* datum, CEllipsoid* ellipsoid)
{
    if (!datum || !ellipsoid)
        return false;
    CShiftList list;
    list.Load();
    const CShiftInfo* info = list.Find(datum->shiftReference);
    // Only list entries of type 8900 describe a prime meridian; with another type the ellipsoid is
    // not changed.
    if (!info || info->type != 8900)
        return false;
    ellipsoid->SetPrimeMeridian(
        std::make_unique<CPrimeMeridian>(info->code, info->description.GetString(), info->accuracy));
    return true;
}

std::unique_ptr<ICorrectionGrid> MakeProjectionCorrectionGrid(int shiftCode, int correctionKind)
{
    const std::string name = GetShiftFileName(shiftCode).GetString();
    // No name or no files is an ordinary case and gives null without a message. Files that exist
    // but fail to load are logged below, since the projection then goes without its correction.
    if (name.empty() || !CorrectionGridExists(name))
        return nullptr;
    auto grid = std::make_unique<CCorrectionGrid>(name, -999.0, correctionKind);
    if (grid->Kind() < 0)
    {
        QLog::LogText(QLog::Warning, "Correction grid " + name + " cannot be used");
        return nullptr;
    }
    return grid;
}

void InstallProjectionCorrectionGrids()
{
    // Registers only the function. A grid is read when the maker is called with a shift code, so
    // this call itself touches no files.
    SetCorrectionGridMaker(&MakeProjectionCorrectionGrid);
}
