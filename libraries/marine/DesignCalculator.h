#pragma once
// The design calculator: compares the footprint of a dredge-head model
// computation with the design the dredging must reach. The design is a manual
// depth, a legacy sounding grid, the DTM of a line-database project or a
// triangle mesh of a geometry block file. For each footprint point (or, for
// the file designs, each occupied cell of the footprint) it gives the design
// level, the difference to it and the depth state: 0 no design value,
// 1 above, 2 on target, 3 over dredge.
#include "libraries/geodesy/chart/ChartDatumAdapter.h"
#include "libraries/grids/Grid.h"
#include "libraries/marine/DredgeHeadModel.h"
#include "libraries/marine/DredgingSetup.h"

#include <memory>
#include <vector>

class CHdrList;
class CTMProjectFile;
class CYlmFile;

namespace Rux::Dredging
{
struct sDesignPoint
{
    double x = 0.0, y = 0.0;
    double design = 0.0;
    double z = 0.0;
    double difference = 0.0;
    int32_t state = 0;
};

class CDesignCalculator
{
public:
    // Cells of the line-database and geometry-file designs.
    static constexpr double kFileDesignCellSize = 0.075;

    CDesignCalculator();
    virtual ~CDesignCalculator();
    CDesignCalculator(const CDesignCalculator&) = delete;
    CDesignCalculator& operator=(const CDesignCalculator&) = delete;

    // 0 when the design is unchanged, else 1 (the source is opened as needed).
    int SetSetup(const CDredgingSetup& setup, CHdrList* headers);
    // 1 on success; 0 with an empty list when the source gives no values.
    int Compute(const CModelCalcResult& result, std::vector<sDesignPoint>& points);
    int ComputePoint(double x, double y, double z, sDesignPoint& point);
    // The point with a design value and the smallest difference; all zero when none has one.
    static sDesignPoint FindDeepest(const std::vector<sDesignPoint>& points);
    bool GetResolution(double& size) const;
    // The manual-depth comparison of plain points, whatever the method.
    int ComputeLevelPoints(const std::vector<CModelCalcResult::sFootPrint>& points,
                           std::vector<sDesignPoint>& out) const;
    bool OpenGrid(const std::string& path, CHdrList* headers);
    void CloseGrid();
    void CloseSources();

    const CDredgingSetup& GetSetup() const { return m_setup; }
    bool IsGridOpen() const { return m_grid.IsOpen(); }
    bool HasProjectFile() const { return m_project != nullptr; }
    bool HasGeometryFile() const { return m_geometry != nullptr; }

private:
    sDesignPoint Compare(double x, double y, double z, bool found, double design) const;
    template <class Lookup>
    int ComputeBinned(const CModelCalcResult& result, double anchorX, double anchorY, double cellSize, Lookup lookup,
                      std::vector<sDesignPoint>& points) const;
    int ComputeFromGrid(const CModelCalcResult& result, std::vector<sDesignPoint>& points);
    int ComputeFromTMProject(const CModelCalcResult& result, std::vector<sDesignPoint>& points);
    int ComputeFromYlm(const CModelCalcResult& result, std::vector<sDesignPoint>& points);

    CRUXGrid m_grid;
    ChartDatumGridOf<CRUXGrid> m_gridView;
    CChartDatumAdapter m_adapter;
    std::unique_ptr<CTMProjectFile> m_project;
    std::unique_ptr<CYlmFile> m_geometry;
    CDredgingSetup m_setup;
};
} // namespace Rux::Dredging
