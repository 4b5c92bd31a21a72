/*
 * Wraps the datum engine's calls so that each one gives a plain yes or no and writes its outputs
 * only on success. Both conversions go through one helper; the other functions call the engine
 * directly and test its status and the finiteness of the numbers. The engine keeps the status and
 * scale factors of its last operation, so they are read straight after the call they belong to.
 */
#include "libraries/marine/AnchorDatum.h"

#include <cmath>

#include "libraries/geodesy/classic/GeodesyRoutines.h"
#include "libraries/geodesy/datum/DatumTrafo.h"

namespace Rux::Anchor
{
namespace
{
// The coordinate forms passed to the engine as source and target.
constexpr int kGeographic = 0;
constexpr int kGrid = 1;
constexpr int kSurveyDatum = 0;
constexpr double kDegToRad = M_PI / 180.0;
constexpr double kRadToDeg = 180.0 / M_PI;

// The engine converts p in place, so the results stay in the local array until they pass the
// checks. The same datum stands on both sides, so only the form of the coordinates changes.
bool Convert(CDatumTrafo& engine, double a, double b, int from, int to, double& x, double& y)
{
    double p[3] = {a, b, 0.0};
    engine.Convert(p, from, to, kSurveyDatum, kSurveyDatum, 0);
    if (!engine.LastConverted() || !std::isfinite(p[0]) || !std::isfinite(p[1]))
        return false;
    x = p[0];
    y = p[1];
    return true;
}
} // namespace

bool GridToGeographic(CDatumTrafo& engine, double easting, double northing, double& latitude, double& longitude)
{
    return Convert(engine, easting, northing, kGrid, kGeographic, latitude, longitude);
}

bool GeographicToGrid(CDatumTrafo& engine, double latitude, double longitude, double& easting, double& northing)
{
    return Convert(engine, latitude, longitude, kGeographic, kGrid, easting, northing);
}

bool GridConvergence(CDatumTrafo& engine, double easting, double northing, double& degrees)
{
    if (!engine.PrimaryProjection())
        return false;
    const double p[3] = {easting, northing, 0.0};
    const double value = engine.GetGridConvergence(p, kGrid, kSurveyDatum, 0);
    // The returned number alone does not tell success, so the engine's status is asked as well.
    if (!engine.LastConverted() || !std::isfinite(value))
        return false;
    degrees = value;
    return true;
}

bool DirectGeodesic(CDatumTrafo& engine, double latitude, double longitude, double azimuth, double distance,
                    double& latitude2, double& longitude2)
{
    double end[3] = {};
    if (!engine.GeodesicDirect(latitude, longitude, azimuth, distance, end, kSurveyDatum, 0) ||
        !std::isfinite(end[0]) || !std::isfinite(end[1]))
        return false;
    latitude2 = end[0];
    // WrapLongitude works in radians, hence the conversion there and back.
    longitude2 = WrapLongitude(end[1] * kDegToRad) * kRadToDeg;
    return true;
}

bool PointFactors(CDatumTrafo& engine, double easting, double northing, double& first, double& second)
{
    // The engine converts the point to geographic and back, and keeps the
    // factors of the grid point it came back to.
    const double p[3] = {easting, northing, 0.0};
    if (!engine.ComputeScaleFactors(p, kGrid, kGrid, kSurveyDatum, kSurveyDatum, 0))
        return false;
    // Both factors are held in locals first, so a bad second one cannot leave the first output
    // changed.
    const double k1 = engine.GetScaleFactorX(kSurveyDatum), k2 = engine.GetScaleFactorY(kSurveyDatum);
    if (!std::isfinite(k1) || !std::isfinite(k2))
        return false;
    first = k1;
    second = k2;
    return true;
}
} // namespace Rux::Anchor
