#pragma once
// The geodetic work a survey line's measurement needs, behind one interface:
// true distances and azimuths between grid points, the grid convergence and
// geographic positions carried to the grid. CSurveyLineTransformation holds
// one; the helpers over the datum engine and over a reference system's text
// implement it beside this plane one.

struct sGridPoint
{
    double easting = 0.0;
    double northing = 0.0;
    double height = 0.0;
};

class ITransformationHelper
{
public:
    virtual ~ITransformationHelper() = default;
    virtual bool IsValid() const = 0;
    // False for a helper that can only measure in the plane of the grid: its
    // "true" distances are grid distances, so nothing is measured or marked
    // as true by it.
    virtual bool MeasuresTrueDistances() const { return true; }
    // True (geodesic) distance in metres and azimuth in degrees between two
    // grid points; both 0 when invalid.
    virtual void DistanceAndAzimuth(const sGridPoint& from, const sGridPoint& to, double& distance,
                                    double& azimuth) const = 0;
    // Grid convergence in degrees at a grid point; 0 when invalid.
    virtual double GridConvergence(const sGridPoint& point) const = 0;
    // Grid point of a geographic position (degrees); false when it cannot be
    // converted, the point then being all zero.
    virtual bool GeographicToGrid(double longitude, double latitude, double height, sGridPoint& grid) const = 0;
};

// Plane measurement: distances and azimuths are those of the grid, the
// convergence is 0, and geographic positions cannot be converted. A project
// set to true distances gets no KPs from it: they would be grid KPs carrying
// the true-distance mark.
class GridTransformationHelper final : public ITransformationHelper
{
public:
    bool IsValid() const override { return true; }
    bool MeasuresTrueDistances() const override { return false; }
    void DistanceAndAzimuth(const sGridPoint& from, const sGridPoint& to, double& distance,
                            double& azimuth) const override;
    double GridConvergence(const sGridPoint&) const override { return 0.0; }
    bool GeographicToGrid(double, double, double, sGridPoint& grid) const override
    {
        grid = sGridPoint();
        return false;
    }
};
