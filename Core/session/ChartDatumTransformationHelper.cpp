/*
 * Answers geodesic and conversion questions about survey lines by handing small coordinate triples
 * to the borrowed datum engine. The measuring and converting methods first pass through IsValid,
 * so an engine that is absent or has no usable definition yields zeros or false instead of a call
 * into it.
 */
#include "Core/session/ChartDatumTransformationHelper.h"

#include "libraries/geodesy/datum/DatumTrafo.h"

namespace
{
constexpr int kGeographic = 0;
constexpr int kGrid = 1;
constexpr int kSurveyDatum = 0;
constexpr int kWgs84Datum = -2;
constexpr int kDegrees = 0;
} // namespace

bool ChartDatumTransformationHelper::IsValid() const
{
    // Grid points need the survey datum's projection: an engine whose
    // projection could not be built measures nothing (a geographic survey
    // has none by design).
    return m_engine && m_engine->GetDefinitionState() > 0 &&
           (m_engine->PrimaryProjection() != nullptr || m_engine->IsGeographicMode());
}

void ChartDatumTransformationHelper::DistanceAndAzimuth(const sGridPoint& from, const sGridPoint& to, double& distance,
                                                        double& azimuth) const
{
    // Both outputs are cleared before the checks, so a refused or failed measurement leaves 0 and
    // 0, not the caller's old values.
    distance = azimuth = 0.0;
    if (!IsValid())
        return;
    // Heights go in as 0, so a height difference between the two points has no part in the
    // distance.
    const double a[3] = {from.easting, from.northing, 0.0}, b[3] = {to.easting, to.northing, 0.0};
    double out[2];
    if (!m_engine->GridGeodesicInverse(a, b, out, kSurveyDatum, kDegrees))
        return;
    distance = out[0];
    azimuth = out[1];
}

double ChartDatumTransformationHelper::GridConvergence(const sGridPoint& point) const
{
    if (!IsValid())
        return 0.0;
    const double p[3] = {point.easting, point.northing, 0.0};
    return m_engine->GetGridConvergence(p, kGrid, kSurveyDatum, kDegrees);
}

bool ChartDatumTransformationHelper::GeographicToGrid(double longitude, double latitude, double height,
                                                      sGridPoint& grid) const
{
    // A false return leaves the caller with a default point, never a stale position.
    grid = sGridPoint();
    if (!IsValid())
        return false;
    // Latitude goes first here although the parameters start with longitude. Convert works in
    // place, so the same array then holds easting, northing and height.
    double p[3] = {latitude, longitude, height};
    m_engine->Convert(p, kGeographic, kGrid, kWgs84Datum, kSurveyDatum, kDegrees);
    if (!m_engine->LastConverted())
        return false;
    grid.easting = p[0];
    grid.northing = p[1];
    grid.height = p[2];
    return true;
}
