#pragma once
// OSTN02 and OSTN15: ETRS89 to OSGB36 through grid coordinates. A GRS 1980
// position is projected on the national grid's projection, corrected by the
// east/north correction grid pair, and that grid position taken back to
// geographic on Airy 1830 through the same projection on that ellipsoid.
#include <memory>
#include <string>

#include "libraries/geodesy/datum/DatumShift.h"

class CProjection;
class CCorrectionGrid;

class COSTNShift : public CDatumShift
{
public:
    COSTNShift();
    ~COSTNShift() override;

    bool SetProjection(const void* projectionParameters) override;
    bool SetMethodCode(int code) override;
    bool Initialise() override;
    void GridToGeographic(const CGridPoint& grid, CGeographicPoint& out) override { FromGrid(grid, out); }
    void GeographicToGrid(const CGeographicPoint& geographic, CGridPoint& out) override { ToGrid(geographic, out); }
    void GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out) override;
    void GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out) override;
    void CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out) override;
    void CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out) override;

    // A geographic point on the GRS side to the corrected grid point of the Airy side.
    void ToGrid(const CGeographicPoint& in, CGridPoint& out) const;
    // A grid point of the Airy side to a geographic point on the GRS side.
    void FromGrid(const CGridPoint& in, CGeographicPoint& out) const;
    int Variant() const { return m_variant; }
    const CCorrectionGrid* Grid() const { return m_grid.get(); }

private:
    bool Move(const CGeographicPoint& in, CGeographicPoint& out) const;

    CEllipsoid* m_airy = nullptr;
    CEllipsoid* m_grs = nullptr;
    std::unique_ptr<CProjection> m_airyProjection, m_grsProjection;
    std::unique_ptr<CCorrectionGrid> m_grid;
};
