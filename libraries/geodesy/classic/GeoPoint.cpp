/*
 * Converts positions between geocentric, geographic and grid form by assignment from one point
 * type to another, and keeps the process-wide current ellipsoid and projection. The assignments
 * hold no formulas: geocentric and geographic go through the source point's ellipsoid, geographic
 * and grid through the grid point's projection. Each then takes over the source's name and datum
 * pointer. Points borrow these pointers while the two slots own what they hold, so an ellipsoid or
 * projection must outlive the points that use it.
 */
#include "libraries/geodesy/classic/GeoPoint.h"

#include <cmath>
#include <iomanip>
#include <memory>
#include <ostream>

#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/GeodesyRoutines.h"
#include "libraries/geodesy/classic/Projection.h"

namespace
{

constexpr double kPointPi = 3.14159265358979323846;
constexpr double kPointTwoPi = 2.0 * kPointPi;
// Tolerance for rounding at the antimeridian: pi + 1e-9 stays as it is instead of jumping to about
// -pi.
constexpr double kPointBand = 1e-8;

std::unique_ptr<CEllipsoid>& CurrentEllipsoidSlot()
{
    // Created on the first call, so static objects in other source files can use the slot during
    // their own construction.
    static std::unique_ptr<CEllipsoid> slot;
    return slot;
}

std::unique_ptr<CProjection>& CurrentProjectionSlot()
{
    static std::unique_ptr<CProjection> slot;
    return slot;
}

const char* PointDatumName(const CGeoPoint& point)
{
    // A missing datum and a datum without a name both become empty text, since streaming a null
    // char pointer is undefined.
    const CEllipsoid* datum = point.GetDatum();
    const char* name = datum ? datum->GetName() : nullptr;
    return name ? name : "";
}

} // namespace

double WrapLongitude(double longitude)
{
    const double lower = -kPointPi - kPointBand, upper = kPointPi + kPointBand;
    if (longitude >= lower && longitude <= upper)
        return longitude;
    // One subtraction is enough up to 3 pi: 3.5 becomes about -2.7832.
    if (longitude > upper && longitude <= 3.0 * kPointPi)
        return longitude - kPointTwoPi;
    if (longitude < lower && longitude >= -3.0 * kPointPi)
        return longitude + kPointTwoPi;
    // NaN fails the range tests above and infinity lies outside them; both go back unchanged, as
    // std::remainder would turn infinity into NaN.
    if (!std::isfinite(longitude))
        return longitude;
    // Beyond one turn outside the band: bring the value fully into (-pi, pi].
    double wrapped = std::remainder(longitude, kPointTwoPi);
    // std::remainder yields -pi to pi, so the lower end moves to +pi. For example, 10 is two turns
    // above about -2.5664 and needs no further step.
    if (wrapped <= -kPointPi)
        wrapped += kPointTwoPi;
    return wrapped;
}

// The pointer is read once; a later change of the current ellipsoid does not reach points that
// already exist.
CGeoPoint::CGeoPoint() : m_datum(GetCurrentEllipsoid())
{}

void CGeoPoint::SetName(const char* name)
{
    // Empty text still counts as a name for IsValid; only null removes it.
    if (name)
        m_name = name;
    else
        m_name.reset();
}

CCartesianPoint::CCartesianPoint(const CGeographicPoint& geographic)
{
    *this = geographic;
}

CCartesianPoint& CCartesianPoint::operator=(const CGeographicPoint& geographic)
{
    m_name = geographic.GetName() ? std::optional<std::string>(geographic.GetName()) : std::nullopt;
    if (CEllipsoid* datum = geographic.GetDatum())
        datum->GeographicToCartesian(geographic, *this);
    // Also runs when the source has no datum: X, Y and Z then keep their earlier values, and the
    // old datum is dropped.
    m_datum = geographic.GetDatum();
    return *this;
}

// Adds the meridian's longitude by turning X and Y about the polar axis: with a meridian at 90
// degrees, (1, 0) becomes about (0, 1). GeographicToCartesian already adds that longitude, so
// turning its result here would add it twice.
void CCartesianPoint::RotateToGreenwich()
{
    const CPrimeMeridian* pm = m_datum ? m_datum->GetPrimeMeridian() : nullptr;
    if (!pm || pm->Longitude() == 0.0)
        return;
    const double x = X * pm->Cos() - Y * pm->Sin(), y = Y * pm->Cos() + X * pm->Sin();
    X = x;
    Y = y;
}

void CCartesianPoint::RotateFromGreenwich()
{
    const CPrimeMeridian* pm = m_datum ? m_datum->GetPrimeMeridian() : nullptr;
    if (!pm || pm->Longitude() == 0.0)
        return;
    // Both values are computed before either member is written, because each needs the old X and
    // Y.
    const double x = X * pm->Cos() + Y * pm->Sin(), y = Y * pm->Cos() - X * pm->Sin();
    X = x;
    Y = y;
}

CGeographicPoint::CGeographicPoint(double latitude, double longitude, double height)
    : Latitude(latitude), Longitude(WrapLongitude(longitude)), Height(height)
{}

CGeographicPoint::CGeographicPoint(const CCartesianPoint& cartesian)
{
    *this = cartesian;
}

CGeographicPoint::CGeographicPoint(const CGridPoint& grid)
{
    *this = grid;
}

CGeographicPoint& CGeographicPoint::operator=(const CCartesianPoint& cartesian)
{
    m_name = cartesian.GetName() ? std::optional<std::string>(cartesian.GetName()) : std::nullopt;
    if (CEllipsoid* datum = cartesian.GetDatum())
        datum->CartesianToGeographic(cartesian, *this);
    m_datum = cartesian.GetDatum();
    return *this;
}

CGeographicPoint& CGeographicPoint::operator=(const CGridPoint& grid)
{
    m_name = grid.GetName() ? std::optional<std::string>(grid.GetName()) : std::nullopt;
    if (const CProjection* projection = grid.GetProjection())
        projection->Inverse(grid, *this);
    // Set after the inverse projection, so the grid point's own datum is the one that remains.
    m_datum = grid.GetDatum();
    return *this;
}

void CGeographicPoint::ApplyGridShift(bool forward)
{
    if (m_datum)
        m_datum->ApplyGridShift(*this, forward);
}

CGridPoint::CGridPoint() : m_projection(GetCurrentProjection())
{}

CGridPoint::CGridPoint(double easting, double northing, double height)
    : Northing(northing), Easting(easting), Height(height), m_projection(GetCurrentProjection())
{}

CGridPoint::CGridPoint(CEllipsoid* datum) : CGeoPoint(datum), m_projection(GetCurrentProjection())
{}

// The datum still comes from the current ellipsoid slot, not from the given projection.
CGridPoint::CGridPoint(CProjection* projection) : m_projection(projection)
{}

CGridPoint::CGridPoint(const CGeographicPoint& geographic) : m_projection(GetCurrentProjection())
{
    *this = geographic;
}

CGridPoint& CGridPoint::operator=(const CGeographicPoint& geographic)
{
    m_name = geographic.GetName() ? std::optional<std::string>(geographic.GetName()) : std::nullopt;
    // Copied before the projection runs, so the height arrives even without a projection, when
    // Northing and Easting stay as they were.
    Height = geographic.Height;
    if (m_projection)
        m_projection->Forward(geographic, *this);
    m_datum = geographic.GetDatum();
    return *this;
}

// Unlike the geographic version, this asks the projection for its correction and never consults
// the datum's shift grid.
void CGridPoint::ApplyGridShift(bool forward)
{
    if (m_projection)
        m_projection->ApplyCorrection(*this, forward);
}

CEllipsoid* GetCurrentEllipsoid()
{
    return CurrentEllipsoidSlot().get();
}

void ClearCurrentEllipsoid()
{
    CurrentEllipsoidSlot().reset();
}

// Takes ownership and deletes the previous ellipsoid, so points still referring to that one must
// not use it again. The argument must come from new and must not be the ellipsoid already held,
// which reset would delete. Null empties the slot.
bool ReplaceCurrentEllipsoid(CEllipsoid* ellipsoid)
{
    CurrentEllipsoidSlot().reset(ellipsoid);
    return true;
}

bool SetCurrentEllipsoidIfNone(CEllipsoid* ellipsoid)
{
    if (CurrentEllipsoidSlot())
        return false;
    CurrentEllipsoidSlot().reset(ellipsoid);
    return true;
}

CProjection* GetCurrentProjection()
{
    return CurrentProjectionSlot().get();
}

void ClearCurrentProjection()
{
    CurrentProjectionSlot().reset();
}

bool ReplaceCurrentProjection(CProjection* projection)
{
    CurrentProjectionSlot().reset(projection);
    return true;
}

// On false the caller still owns the projection; on true the slot does. Null given to an empty
// slot returns true and leaves it empty.
bool SetCurrentProjectionIfNone(CProjection* projection)
{
    if (CurrentProjectionSlot())
        return false;
    CurrentProjectionSlot().reset(projection);
    return true;
}

std::ostream& operator<<(std::ostream& stream, const CGeoPoint& point)
{
    const char* name = point.GetName();
    return stream << "Point: " << (name ? name : "") << "\n"
                  << "Datum: " << PointDatumName(point);
}

std::ostream& operator<<(std::ostream& stream, const CCartesianPoint& point)
{
    // The cast selects the base overload; without it the operator would call itself without end.
    stream << static_cast<const CGeoPoint&>(point) << "\n";
    return stream << "X: " << point.X << "\n"
                  << "Y: " << point.Y << "\n"
                  << "Z: " << point.Z << "\n";
}

std::ostream& operator<<(std::ostream& stream, const CGeographicPoint& point)
{
    char latitude[24], longitude[24];
    FormatAngleDms(1, point.Latitude, latitude, sizeof latitude);
    FormatAngleDms(2, point.Longitude, longitude, sizeof longitude);
    stream << static_cast<const CGeoPoint&>(point) << "\n";
    return stream << "Latitude:  " << latitude << "\n"
                  << "Longitude: " << longitude << "\n"
                  << "Height:    " << point.Height << "\n";
}

std::ostream& operator<<(std::ostream& stream, const CGridPoint& point)
{
    // These settings stay on the stream after the return, so numbers written later also get four
    // decimals, 1.5 as 1.5000.
    stream << std::fixed << std::setprecision(4);
    stream << static_cast<const CGeoPoint&>(point) << "\n";
    const CProjection* projection = point.GetProjection();
    return stream << "Projection: " << (projection ? projection->Name() : "") << "\n"
                  << "Northing:   " << point.Northing << "\n"
                  << "Easting:    " << point.Easting << "\n"
                  << "Height:     " << point.Height << "\n";
}
