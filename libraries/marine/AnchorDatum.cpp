#include "libraries/marine/AnchorDatum.h"

#include <cmath>

#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/GeoPoint.h"
#include "libraries/geodesy/classic/GeodesyRoutines.h"
#include "libraries/geodesy/classic/Projection.h"
#include "libraries/geodesy/datum/DatumTrafo.h"

namespace Rux::Anchor
{
namespace
{
constexpr int kGeographic = 0;
constexpr int kGrid = 1;
constexpr int kSurveyDatum = 0;
constexpr double kDegToRad = M_PI / 180.0;
constexpr double kRadToDeg = 180.0 / M_PI;
// Bessel's iteration to well below a millimetre on the ellipsoid.
constexpr double kGeodesicTolerance = 1e-14;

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

// The survey datum's geographic point (radians) of a grid point, ready for its projection.
bool GeographicAt(CDatumTrafo& engine, double easting, double northing, CGeographicPoint& point)
{
    double lat = 0.0, lon = 0.0;
    if (!engine.PrimaryProjection() || !engine.PrimaryEllipsoid() ||
        !Convert(engine, easting, northing, kGrid, kGeographic, lat, lon))
        return false;
    point = CGeographicPoint(lat * kDegToRad, lon * kDegToRad, 0.0);
    point.SetDatum(const_cast<CEllipsoid*>(engine.PrimaryEllipsoid()));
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
    CGeographicPoint point;
    if (!GeographicAt(engine, easting, northing, point))
        return false;
    const double value = engine.PrimaryProjection()->Convergence(point);
    if (!std::isfinite(value))
        return false;
    degrees = value * kRadToDeg;
    return true;
}

bool DirectGeodesic(CDatumTrafo& engine, double latitude, double longitude, double azimuth, double distance,
                    double& latitude2, double& longitude2)
{
    const CEllipsoid* ellipsoid = engine.PrimaryEllipsoid();
    if (!ellipsoid)
        return false;
    double lat = 0.0, lon = 0.0, back = 0.0;
    GeodesicDirect(*ellipsoid, latitude * kDegToRad, longitude * kDegToRad, azimuth * kDegToRad, distance,
                   kGeodesicTolerance, &lat, &lon, &back);
    if (!std::isfinite(lat) || !std::isfinite(lon))
        return false;
    latitude2 = lat * kRadToDeg;
    longitude2 = WrapLongitude(lon) * kRadToDeg;
    return true;
}

bool PointFactors(CDatumTrafo& engine, double easting, double northing, double& first, double& second)
{
    CGeographicPoint point;
    if (!GeographicAt(engine, easting, northing, point))
        return false;
    const double k = engine.PrimaryProjection()->PointScaleFactor(point);
    if (!std::isfinite(k))
        return false;
    first = second = k;
    return true;
}
} // namespace Rux::Anchor
