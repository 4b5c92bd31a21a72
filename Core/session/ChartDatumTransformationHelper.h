#pragma once
// Measuring survey lines over the document's datum engine: true distances and
// azimuths by the geodesic between two grid points on the survey datum, the
// convergence of the survey datum's projection, and WGS 84 positions carried
// to the survey grid. The engine is borrowed: the helper answers 0 while the
// engine holds no definition.
#include "Core/session/TransformationHelper.h"

class CDatumTrafo;

class ChartDatumTransformationHelper final : public ITransformationHelper
{
public:
    explicit ChartDatumTransformationHelper(CDatumTrafo* engine) : m_engine(engine) {}

    bool IsValid() const override;
    void DistanceAndAzimuth(const sGridPoint& from, const sGridPoint& to, double& distance,
                            double& azimuth) const override;
    double GridConvergence(const sGridPoint& point) const override;
    bool GeographicToGrid(double longitude, double latitude, double height, sGridPoint& grid) const override;

private:
    CDatumTrafo* m_engine;
};
