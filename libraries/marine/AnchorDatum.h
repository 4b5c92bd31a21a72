#pragma once
// What the anchor-handling settings ask of the document's datum engine, in
// the engine's own operations: grid to geographic and back on the survey
// datum (latitude first, degrees), the grid convergence at a grid point, the
// direct geodesic problem on the survey datum's ellipsoid, and the point scale
// factors at a grid point. Each answers false (outputs untouched) when the
// engine cannot: nothing loaded, no projection.
class CDatumTrafo;

namespace Rux::Anchor
{
bool GridToGeographic(CDatumTrafo& engine, double easting, double northing, double& latitude, double& longitude);
bool GeographicToGrid(CDatumTrafo& engine, double latitude, double longitude, double& easting, double& northing);
// Degrees: the angle from true north to grid north, clockwise positive, so
// that a true azimuth is the grid bearing plus the convergence.
bool GridConvergence(CDatumTrafo& engine, double easting, double northing, double& degrees);
// Degrees and metres; the azimuth at the end point is not returned.
bool DirectGeodesic(CDatumTrafo& engine, double latitude, double longitude, double azimuth, double distance,
                    double& latitude2, double& longitude2);
// The point scale factors along the easting and the northing axis (equal on
// the conformal projections the survey datum uses).
bool PointFactors(CDatumTrafo& engine, double easting, double northing, double& first, double& second);
} // namespace Rux::Anchor
