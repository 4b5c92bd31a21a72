#pragma once
// Measuring survey lines over a geodetic coordinate transform described by the WKT text of a
// reference system: true distances and azimuths by the ellipsoid's inverse problem, the grid
// convergence of the system's projection, and geographic positions carried to the grid. A text
// that cannot be read leaves the helper invalid, and every query answers 0.

#include <memory>
#include <string_view>

#include "Core/session/TransformationHelper.h"

namespace Rux::geo2
{
class coordinate_transform;
}

class Geo2TransformationHelper final : public ITransformationHelper
{
public:
    explicit Geo2TransformationHelper(std::string_view wkt);
    ~Geo2TransformationHelper() override;
    Geo2TransformationHelper(const Geo2TransformationHelper&) = delete;
    Geo2TransformationHelper& operator=(const Geo2TransformationHelper&) = delete;

    bool IsValid() const override;
    void DistanceAndAzimuth(const sGridPoint& from, const sGridPoint& to, double& distance,
                            double& azimuth) const override;
    double GridConvergence(const sGridPoint& point) const override;
    bool GeographicToGrid(double longitude, double latitude, double height, sGridPoint& grid) const override;

private:
    std::unique_ptr<Rux::geo2::coordinate_transform> m_transform;
};
