#pragma once
// The position values of the classic geodesy: a geocentric (Cartesian), a
// geographic and a grid point. Each carries an optional name and the ellipsoid
// it refers to; a grid point also the projection it was computed with. The
// points never own either. Two process-wide slots hold the current ellipsoid
// and projection that newly made points take as their defaults; they are used
// from one thread at a time and take no lock.
#include <iosfwd>
#include <optional>
#include <string>

class CEllipsoid;
class CProjection;
class CGeographicPoint;
class CGridPoint;

// Longitude band of every conversion result: [-pi - 1e-8, pi + 1e-8]. Values
// beyond one turn outside it are wrapped fully into the band.
double WrapLongitude(double longitude);

class CGeoPoint
{
public:
    const char* GetName() const { return m_name ? m_name->c_str() : nullptr; }
    // A null text removes the name.
    void SetName(const char* name);
    CEllipsoid* GetDatum() const { return m_datum; }
    void SetDatum(CEllipsoid* ellipsoid) { m_datum = ellipsoid; }
    bool IsValid() const { return m_name.has_value() && m_datum != nullptr; }

protected:
    CGeoPoint();
    explicit CGeoPoint(CEllipsoid* datum) : m_datum(datum) {}

    std::optional<std::string> m_name;
    CEllipsoid* m_datum = nullptr;
};

class CCartesianPoint : public CGeoPoint
{
public:
    CCartesianPoint() = default;
    CCartesianPoint(double x, double y, double z) : X(x), Y(y), Z(z) {}
    explicit CCartesianPoint(CEllipsoid* datum) : CGeoPoint(datum) {}
    explicit CCartesianPoint(const CGeographicPoint& geographic);
    CCartesianPoint& operator=(const CGeographicPoint& geographic);

    void ApplyGridShift(bool) {}
    void RotateToGreenwich();
    void RotateFromGreenwich();

    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
};

class CGeographicPoint : public CGeoPoint
{
public:
    CGeographicPoint() = default;
    // The longitude is wrapped; the latitude is kept.
    CGeographicPoint(double latitude, double longitude, double height);
    explicit CGeographicPoint(CEllipsoid* datum) : CGeoPoint(datum) {}
    explicit CGeographicPoint(const CCartesianPoint& cartesian);
    explicit CGeographicPoint(const CGridPoint& grid);
    CGeographicPoint& operator=(const CCartesianPoint& cartesian);
    CGeographicPoint& operator=(const CGridPoint& grid);

    void ApplyGridShift(bool forward);

    double Latitude = 0.0;
    double Longitude = 0.0;
    double Height = 0.0;
};

class CGridPoint : public CGeoPoint
{
public:
    CGridPoint();
    // Arguments in this order, stored as northing, easting, height.
    CGridPoint(double easting, double northing, double height);
    explicit CGridPoint(CEllipsoid* datum);
    explicit CGridPoint(CProjection* projection);
    explicit CGridPoint(const CGeographicPoint& geographic);
    CGridPoint& operator=(const CGeographicPoint& geographic);

    CProjection* GetProjection() const { return m_projection; }
    void SetProjection(CProjection* projection) { m_projection = projection; }
    void ApplyGridShift(bool forward);

    double Northing = 0.0;
    double Easting = 0.0;
    double Height = 0.0;

private:
    CProjection* m_projection = nullptr;
};

// The current ellipsoid and projection slots (owning).
CEllipsoid* GetCurrentEllipsoid();
void ClearCurrentEllipsoid();
bool ReplaceCurrentEllipsoid(CEllipsoid* ellipsoid);
// False (and the caller keeps the ellipsoid) when one is already held.
bool SetCurrentEllipsoidIfNone(CEllipsoid* ellipsoid);
CProjection* GetCurrentProjection();
void ClearCurrentProjection();
bool ReplaceCurrentProjection(CProjection* projection);
bool SetCurrentProjectionIfNone(CProjection* projection);

// Diagnostics.
std::ostream& operator<<(std::ostream& stream, const CGeoPoint& point);
std::ostream& operator<<(std::ostream& stream, const CCartesianPoint& point);
std::ostream& operator<<(std::ostream& stream, const CGeographicPoint& point);
std::ostream& operator<<(std::ostream& stream, const CGridPoint& point);
