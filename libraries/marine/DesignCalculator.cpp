/*
 * Compares computed footprints with a dredging design and marks each resulting point as above,
 * within or below tolerance. SetSetup must come first: it picks the design source and keeps its
 * file open between calls. Compute then branches on the method; a level design is compared
 * footprint by footprint, while the file designs go through ComputeBinned with a lookup of their
 * own. Compare is the one place where a state is assigned, and FindDeepest works on the points
 * that come out.
 */
#include "libraries/marine/DesignCalculator.h"

#include "libraries/cad/TMProjectFile.h"
#include "libraries/cad/ylm_file.h"
#include "libraries/grids/Binner.h"
#include "libraries/grids/GridCodec.h"

#include <algorithm>
#include <cmath>

namespace Rux::Dredging
{
namespace
{
// The values of Design.Method that are branched on here; kManual needs no file, only a depth.
enum eMethod
{
    kManual = 0,
    kGrid = 1,
    kTMProject = 2,
    kGeometryFile = 3,
};
// Resolution levels of the grid searched, finest first, for a cell with a value.
constexpr int kGridLevels = 4;
} // namespace

// The adapter reaches the grid through m_gridView, so another grid file is opened in the same
// m_grid object instead of a new one.
CDesignCalculator::CDesignCalculator() : m_gridView(m_grid), m_adapter(&m_gridView)
{}

CDesignCalculator::~CDesignCalculator()
{
    CloseSources();
}

void CDesignCalculator::CloseGrid()
{
    m_grid.Close(true);
}

void CDesignCalculator::CloseSources()
{
    CloseGrid();
    m_project.reset();
    m_geometry.reset();
}

bool CDesignCalculator::OpenGrid(const std::string& path, CHdrList* headers)
{
    // The adapter gets its headers before the grid opens, but its operations are rebuilt only once
    // a grid is there.
    m_adapter.Init(headers);
    m_grid.Close(true);
    if (m_grid.Open(path, true, false))
        m_adapter.RebuildOperations();
    return m_grid.IsOpen();
}

int CDesignCalculator::SetSetup(const CDredgingSetup& setup, CHdrList* headers)
{
    const CDredgingDesign& next = setup.Design;
    // Returns 0 with nothing changed when the design is the same. Otherwise the result is 1 even
    // if the file could not be opened; that shows up later as a 0 from Compute.
    if (next == m_setup.Design)
        return 0;
    if (next.Method != m_setup.Design.Method)
        CloseSources();
    const std::string file(next.DesignFile);
    switch (next.Method)
    {
    case kGrid:
        // A new layer in the same file keeps the open source; only another path, or a grid that is
        // not open, leads to opening. The two cases below follow the same idea.
        if (file != m_grid.GetPath() || !m_grid.IsOpen())
            OpenGrid(file, headers);
        break;
    case kTMProject:
        if (!m_project || std::string(m_project->GetProjectPath(FALSE)) != file)
        {
            CloseSources();
            m_project = std::make_unique<CTMProjectFile>(file.c_str(), FALSE, FALSE, FALSE);
        }
        break;
    case kGeometryFile:
        if (!m_geometry || m_geometry->GetPath() != file)
        {
            CloseSources();
            m_geometry = std::make_unique<CYlmFile>(file);
        }
        break;
    default: break;
    }
    m_setup = setup;
    return 1;
}

sDesignPoint CDesignCalculator::Compare(double x, double y, double z, bool found, double design) const
{
    const CDredgingDesign& d = m_setup.Design;
    sDesignPoint p;
    p.x = x;
    p.y = y;
    p.z = z;
    // Without a design value the point keeps its default state; FindDeepest skips points whose
    // state is 0.
    if (!found)
        return p;
    p.design = design;
    p.difference = z - design;
    // Heights count upwards. With design -20.0 and both tolerances 0.3, z -19.5 differs by 0.5 and
    // gets state 1, z -20.2 gets state 2 and z -20.5 gets state 3. A difference equal to the
    // tolerance is still state 2.
    if (p.difference > 0.0 && p.difference > d.UnderDredgeTolerance)
        p.state = 1;
    else if (p.difference < 0.0 && p.difference < -d.OverDredgeTolerance)
        p.state = 3;
    else
        p.state = 2;
    return p;
}

int CDesignCalculator::ComputeLevelPoints(const std::vector<CModelCalcResult::sFootPrint>& points,
                                          std::vector<sDesignPoint>& out) const
{
    out.clear();
    out.reserve(points.size());
    for (const auto& f : points)
        out.push_back(Compare(f.x, f.y, f.z, true, m_setup.Design.Depth));
    return 1;
}

// Gathers the footprints into cells and makes one point per bin, at the bin's sounding position.
// Bins without a design value are kept as points too. The caller supplies an empty points list.
template <class Lookup>
int CDesignCalculator::ComputeBinned(const CModelCalcResult& result, double anchorX, double anchorY, double cellSize,
                                     Lookup lookup, std::vector<sDesignPoint>& points) const
{
    CBinner binner(anchorX, anchorY, cellSize, CBinner::kMinimum, 1);
    for (const auto& f : result.Footprints)
        binner.AddSounding(f.x, f.y, f.z, 0);
    std::vector<sBinnerBin> bins;
    binner.GetBins(bins);
    const CDredgingDesign& d = m_setup.Design;
    points.reserve(bins.size());
    for (const auto& bin : bins)
    {
        double value = 0.0;
        const bool found = lookup(bin, value);
        // Clipping keeps the design from going below Depth: with Depth -22, a design of -25
        // becomes -22 and one of -18 stays.
        if (found && d.UseClippingDepth)
            value = std::max(value, d.Depth);
        points.push_back(Compare(bin.soundingX, bin.soundingY, bin.value, found, value));
    }
    return 1;
}

int CDesignCalculator::ComputeFromGrid(const CModelCalcResult& result, std::vector<sDesignPoint>& points)
{
    const int layer = m_setup.Design.Layer;
    if (!m_grid.IsOpen() || m_grid.GetGridMode() != 0 || layer < 0 || layer >= m_grid.GetLayerCount())
        return 0;
    CModelCalcResult::sFootPrint centre;
    if (!result.GetCenter(centre))
        return 0;
    const double size = m_grid.GetCellSize();
    int col = 0, row = 0;
    // The order matters: the size is checked before it is divided by below, and GetPartitionIndex
    // fills col and row before they are used to ask for the partition.
    if (size <= 0.0 || !m_grid.GetPartitionIndex(0, centre.x, centre.y, col, row) ||
        m_grid.GetPartitionCount(layer, 0) == 0 || !m_grid.IsPartitionRegistered(layer, 0, col, row))
        return 0;
    // The anchor moves to the centre of the grid cell under the centre footprint.
    const double west = m_grid.GetPartitionWest(0, col);
    const double south = m_grid.GetPartitionSouth(0, row);
    // With west 1000, size 0.5 and a centre at 1003.3, 3.3 / 0.5 floors to 6, so the anchor is
    // 1000 + 6.5 * 0.5 = 1003.25.
    const double ax = west + (std::floor((centre.x - west) / size) + 0.5) * size;
    const double ay = south + (std::floor((centre.y - south) / size) + 0.5) * size;

    const CRUXGridCodec& codec = m_grid.GetLayerCodec(layer);
    // At least one byte long, and reused by each lookup, so a value must be taken out before the
    // next read.
    std::vector<uint8_t> record(static_cast<size_t>(std::max(1, codec.GetRecordLength())));
    auto lookup = [&](const sBinnerBin& bin, double& value) {
        for (int level = 0; level < kGridLevels; ++level)
        {
            // A cell that is found but holds no data does not end the search; the next coarser
            // level is tried. The lookup uses the bin centre, whereas the file designs below use
            // the sounding position.
            if (m_grid.GetBinRecordAt(layer, level, bin.centreX, bin.centreY, record.data()) &&
                codec.HasData(record.data()))
            {
                value = codec.GetValue(record.data(), 0);
                return true;
            }
        }
        return false;
    };
    return ComputeBinned(result, ax, ay, size, lookup, points);
}

int CDesignCalculator::ComputeFromTMProject(const CModelCalcResult& result, std::vector<sDesignPoint>& points)
{
    int handle = -1;
    // Links the DTM chosen by Layer; the lookup below needs the handle this fills in.
    if (!m_project || !m_project->LinkDtm(m_setup.Design.Layer, &handle))
        return 0;
    CModelCalcResult::sFootPrint centre;
    if (!result.GetCenter(centre))
        return 0;
    auto lookup = [&](const sBinnerBin& bin, double& value) {
        return m_project->GetDtmElevation(handle, bin.soundingX, bin.soundingY, &value) != FALSE;
    };
    return ComputeBinned(result, centre.x, centre.y, kFileDesignCellSize, lookup, points);
}

int CDesignCalculator::ComputeFromYlm(const CModelCalcResult& result, std::vector<sDesignPoint>& points)
{
    sYlmPrimitiveInfo info;
    int32_t mesh = 0;
    // Layer has to lead to both a primitive and a mesh, or there is no design to compare with.
    if (!m_geometry || !m_geometry->GetPrimitiveInfo(m_setup.Design.Layer, info) ||
        !m_geometry->FindLayerMesh(m_setup.Design.Layer, mesh))
        return 0;
    CModelCalcResult::sFootPrint centre;
    if (!result.GetCenter(centre))
        return 0;
    auto lookup = [&](const sBinnerBin& bin, double& value) {
        return m_geometry->GetMeshHeight(mesh, bin.soundingX, bin.soundingY, value);
    };
    return ComputeBinned(result, centre.x, centre.y, kFileDesignCellSize, lookup, points);
}

int CDesignCalculator::Compute(const CModelCalcResult& result, std::vector<sDesignPoint>& points)
{
    points.clear();
    int ok = 0;
    switch (m_setup.Design.Method)
    {
    case kManual: return ComputeLevelPoints(result.Footprints, points);
    case kGrid: ok = ComputeFromGrid(result, points); break;
    case kGeometryFile: ok = ComputeFromYlm(result, points); break;
    // An unknown method also ends up here. SetSetup opens no project for it, so it returns 0.
    default: ok = ComputeFromTMProject(result, points); break;
    }
    if (!ok)
        points.clear();
    return ok;
}

// Runs one sounding through Compute as a result with a single footprint that is also its centre,
// so it follows the same rules as a full result.
int CDesignCalculator::ComputePoint(double x, double y, double z, sDesignPoint& point)
{
    CModelCalcResult result;
    result.Footprints.push_back({x, y, z});
    result.CenterIndex = 0;
    std::vector<sDesignPoint> points;
    const int ok = Compute(result, points);
    point = ok && !points.empty() ? points.front() : sDesignPoint();
    return ok;
}

sDesignPoint CDesignCalculator::FindDeepest(const std::vector<sDesignPoint>& points)
{
    const sDesignPoint* best = nullptr;
    // The smallest difference lies furthest below the design: of 0.4, -0.2 and -0.6 the last wins.
    // On a tie the first point stays, and a default point is returned when none has a design
    // value.
    for (const auto& p : points)
        if (p.state != 0 && (!best || p.difference < best->difference))
            best = &p;
    return best ? *best : sDesignPoint();
}

bool CDesignCalculator::GetResolution(double& size) const
{
    switch (m_setup.Design.Method)
    {
    // A grid that is closed or in another mode gives 0 and so false, while the file designs report
    // their fixed cell size whether or not a file is open.
    case kGrid: size = m_grid.IsOpen() && m_grid.GetGridMode() == 0 ? m_grid.GetCellSize() : 0.0; break;
    case kTMProject:
    case kGeometryFile: size = kFileDesignCellSize; break;
    default: size = 0.0; return false;
    }
    return size > 0.0;
}
} // namespace Rux::Dredging
