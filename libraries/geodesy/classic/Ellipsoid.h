#pragma once
// CEllipsoid: the ellipsoid ("datum") record of the classic geodesy. It keeps
// its axes in the program's current length unit, converts between geographic
// and geocentric coordinates, may own a latitude/longitude shift grid and the
// prime meridian of its datum, and recognises seven named ellipsoids.
#include <iosfwd>
#include <memory>
#include <string>

class CGeographicPoint;
class CCartesianPoint;

// The prime meridian a datum may own: longitude in radians with its cosine and
// sine kept. Id -1 is the built-in Greenwich meridian.
class CPrimeMeridian
{
public:
    CPrimeMeridian() = default;
    // The longitude is given in degrees.
    CPrimeMeridian(int id, std::string name, double longitudeDegrees);

    int Id() const { return m_id; }
    const std::string& Name() const { return m_name; }
    double Longitude() const { return m_longitude; }
    double Cos() const { return m_cos; }
    double Sin() const { return m_sin; }
    // Local meridian to Greenwich and back.
    double ToGreenwich(double longitude) const { return longitude + m_longitude; }
    double FromGreenwich(double longitude) const { return longitude - m_longitude; }
    // Geocentric x, y turned by the meridian's longitude about the polar axis, and back.
    void Rotate(double& x, double& y) const
    {
        const double x0 = x;
        x = x0 * m_cos - y * m_sin;
        y = y * m_cos + x0 * m_sin;
    }
    void RotateBack(double& x, double& y) const
    {
        const double x0 = x;
        x = x0 * m_cos + y * m_sin;
        y = y * m_cos - x0 * m_sin;
    }

private:
    int m_id = -1;
    std::string m_name = "Greenwich";
    double m_longitude = 0.0;
    double m_cos = 1.0;
    double m_sin = 0.0;
};

// A latitude/longitude shift grid owned by an ellipsoid. The grid files and
// their readers belong to the datum front end; the ellipsoid only asks for the
// kind and the shifts. Angles are radians; a shift leaves the pair unchanged
// where the grid has no value.
class CLatLonShiftGrid
{
public:
    virtual ~CLatLonShiftGrid() = default;
    // Usable when 0 or more; the ellipsoid's grid step applies kind 3 only.
    virtual int Kind() const = 0;
    virtual void Forward(double& latitude, double& longitude) const = 0;
    virtual void Backward(double& latitude, double& longitude) const = 0;
};

class CEllipsoid
{
public:
    // a and b in a unit of u metres; the record holds them in the current unit.
    CEllipsoid(const char* name, double a, double b, double unitFactor);
    // a in a unit of u metres, held in the unit of t metres (t 0: the current unit);
    // rf 0 gives a sphere. b is not used.
    CEllipsoid(const char* name, double a, double b, double rf, double unitFactor, double targetFactor);
    ~CEllipsoid();
    CEllipsoid(const CEllipsoid&) = delete;
    CEllipsoid& operator=(const CEllipsoid&) = delete;

    const char* GetName() const { return m_name.empty() && !m_hasName ? nullptr : m_name.c_str(); }
    void SetName(const char* name);
    double SemiMajorAxis() const { return m_a; }
    double SemiMinorAxis() const { return m_b; }
    double EccentricitySquared() const { return m_e2; }
    double SecondEccentricitySquared() const { return m_ep2; }
    double GetFlattening() const { return m_f; }
    double UnitFactor() const { return m_unitFactor; }

    // Radii from sin(latitude).
    double W(double sinLat) const;
    double PrimeVerticalRadius(double sinLat) const;
    double MeridianRadius(double sinLat) const;
    double V(double x) const;

    // Both set the target point's datum to this record.
    void GeographicToCartesian(const CGeographicPoint& geographic, CCartesianPoint& cartesian) const;
    void CartesianToGeographic(const CCartesianPoint& cartesian, CGeographicPoint& geographic) const;

    // Datum steps: the grid shift (kind 3 only) and the prime meridian.
    void ApplyGridShift(CGeographicPoint& point, bool forward) const;
    void ApplyPrimeMeridian(CGeographicPoint& point, bool forward) const;
    void SetGridShift(std::unique_ptr<CLatLonShiftGrid> grid) { m_gridShift = std::move(grid); }
    const CLatLonShiftGrid* GetGridShift() const { return m_gridShift.get(); }
    void SetPrimeMeridian(std::unique_ptr<CPrimeMeridian> meridian) { m_primeMeridian = std::move(meridian); }
    const CPrimeMeridian* GetPrimeMeridian() const { return m_primeMeridian.get(); }

    // -1 a value is 0, 0 no match, 1 the axes match, 2 the axes and the name match.
    int IsWGS84() const;
    int IsGRS80() const;
    int IsInternational1924() const;
    int IsClarke1866() const;
    int IsBessel1841() const;
    int IsAiry1830() const;
    int IsAiry1849() const;

    std::ostream& Print(std::ostream& stream) const;
    // Writes one line to the standard output for each invalid field.
    bool IsValid() const;

private:
    int Match(double refA, double refRf, const char* prefix, const char* year) const;
    void Derive();
    bool ClosedFormGeographic(double p2, double Z, double& lat, double& h) const;
    void IterateGeographic(double p2, double Z, double& lat, double& h) const;

    std::string m_name;
    bool m_hasName = false;
    double m_a = 0.0;
    double m_b = 0.0;
    double m_e2 = 0.0;
    double m_ep2 = 0.0;
    double m_f = 0.0;
    double m_unitFactor = 1.0;
    std::unique_ptr<CLatLonShiftGrid> m_gridShift;
    std::unique_ptr<CPrimeMeridian> m_primeMeridian;
};
