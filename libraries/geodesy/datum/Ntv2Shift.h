#pragma once
// NTv2 grids for the classic datum shifts, evaluated by the geodetic library's
// NTv2 shift model, and the shift method that applies one between two datums.
// Points outside the grid are refused (and logged once per grid): the shift flags them.
#include <memory>
#include <string>

#include "libraries/geodesy/datum/DatumShiftMethods.h"

namespace Rux::geo2
{
class shift_ntv2;
class grid_position_operation;
} // namespace Rux::geo2

class CNtv2Grid
{
public:
    CNtv2Grid(const std::string& baseName, int type);
    ~CNtv2Grid();
    CNtv2Grid(const CNtv2Grid&) = delete;
    CNtv2Grid& operator=(const CNtv2Grid&) = delete;

    // 12 when usable, -1 otherwise.
    int MethodType() const { return m_type; }
    void Release();
    // Radians in and out; false, the point left as it is, for a point outside the grid.
    bool Forward(double& latitude, double& longitude);
    // The point whose shift gives this one; false as Forward.
    bool Inverse(double& latitude, double& longitude);
    bool MatchesSourceEllipsoid(const CEllipsoid& ellipsoid) const;
    bool MatchesTargetEllipsoid(const CEllipsoid& ellipsoid) const;

private:
    bool Covers(double latitude, double longitude) const;
    void ReportOutside();

    int m_type = -1;
    std::unique_ptr<Rux::geo2::shift_ntv2> m_model;
    Rux::geo2::grid_position_operation* m_operation = nullptr; // owned by the model
    bool m_reportedOutside = false;
    std::string m_path;
};

class CNTv2Shift : public CGeographicDatumShift
{
public:
    CNTv2Shift();
    ~CNTv2Shift() override;
    bool Initialise() override;
    void SetGrid(std::unique_ptr<CNtv2Grid> grid) { m_grid = std::move(grid); }
    void ApplyGrid(const CGeographicPoint& in, CGeographicPoint& out);
    CEllipsoid* SourceSide() const { return m_source; }

protected:
    bool HasMethod() const override { return m_grid != nullptr; }
    void Shift(const CGeographicPoint& in, CGeographicPoint& out) override { ApplyGrid(in, out); }

private:
    std::unique_ptr<CNtv2Grid> m_grid;
    CEllipsoid* m_source = nullptr;
    CEllipsoid* m_target = nullptr;
};

// Resolves the code; an NTv2 method (type 12) gives the shift its grid.
bool AttachNtv2Grid(int code, CNTv2Shift* shift);
