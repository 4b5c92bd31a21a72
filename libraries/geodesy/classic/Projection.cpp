/*
 * Supplies what every projection can derive numerically from its own Forward and Inverse: grid
 * convergence from a small step north, and scale and arc-to-chord values from comparing grid lines
 * with geodesics on the ellipsoid. LineFactors does the main work, and LineScaleFactor and
 * PointScaleFactor are thin calls into it. A derived class with closed formulas overrides the
 * virtual methods, and the rest then use its versions. Calculations leave the projection
 * unchanged; the const_casts only satisfy the grid points, which carry a non-const pointer to
 * their projection.
 */
#include "libraries/geodesy/classic/Projection.h"

#include <cmath>
#include <ostream>

#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/GeoPoint.h"
#include "libraries/geodesy/classic/GeodesyRoutines.h"
#include "platform/suite/UnitLibrary.h"

namespace
{

constexpr double kProjectionPi = 3.14159265358979323846;
// 6 and 100 units on a sphere of radius 6,371,007, as latitude steps.
constexpr double kConvergenceStep = 9.417663487106513e-7;
constexpr double kScaleStep = 1.5696105811844187e-5;

// Grid convergence from the grid offset of a point a little to the north.
double ConvergenceFromOffset(double dE, double dN, double tol)
{
    // Offsets below the tolerance count as zero, so rounding noise does not show up as a tiny
    // angle. With 0.1 mm over a step of about 6 m, anything under roughly 1.7e-5 rad comes back as
    // exactly 0, or as pi when the grid runs southward there.
    if (std::fabs(dE) < tol)
        return std::atan2(0.0, dN);
    if (std::fabs(dN) < tol)
        return -std::atan2(dE, 0.0);
    // The sign is negative when true north leans east on the grid: dE = 0.06 and dN = 6 give about
    // -0.01 rad. LineFactors relies on this sign when it adds the convergence to a bearing.
    return -std::atan2(dE, dN);
}

} // namespace

CProjection::CProjection(const CEllipsoid* ellipsoid) : m_ellipsoid(ellipsoid)
{}

CProjection::~CProjection() = default;

// Changes the point in place. Without a grid, or with one whose kind is negative, the coordinates
// stay as they are.
void CProjection::ApplyCorrection(CGridPoint& point, bool forward) const
{
    if (!m_correctionGrid || m_correctionGrid->Kind() < 0)
        return;
    if (forward)
        m_correctionGrid->Forward(point.Easting, point.Northing);
    else
        m_correctionGrid->Backward(point.Easting, point.Northing);
}

void CProjection::CorrectedGridInput(const CGridPoint& grid, double& easting, double& northing) const
{
    easting = grid.Easting;
    northing = grid.Northing;
    if (m_correctionGrid)
    {
        // ApplyCorrection writes into its argument, so it gets a copy. The call is virtual, so a
        // derived class's own correction also takes effect here.
        CGridPoint g(grid);
        ApplyCorrection(g, false);
        easting = g.Easting;
        northing = g.Northing;
    }
}

// Projects the point and a second one about 6 m further north and takes the direction between the
// two images. The false origin cancels in the difference.
double CProjection::Convergence(const CGeographicPoint& point) const
{
    CGeographicPoint north(point);
    north.Latitude += kConvergenceStep;
    CGridPoint p(const_cast<CProjection*>(this)), q(const_cast<CProjection*>(this));
    Forward(point, p);
    Forward(north, q);
    return ConvergenceFromOffset(q.Easting - p.Easting, q.Northing - p.Northing, MetersToUnits(1e-4));
}

// Returns bits for what was computed, which are not simply the requested flags: asking for 16
// returns 48. A bit is set even when its output pointer is null, in which case the value is
// dropped. With no flags or coinciding points the result is 0 and no output is touched, so callers
// must preset their defaults.
int CProjection::LineFactors(int flags, const CGridPoint& p1, const CGridPoint& p2, double* scale, double* scaleAcross,
                             double* convergence1, double* arcToChord1, double* convergence2, double* arcToChord2) const
{
    const double dE = p2.Easting - p1.Easting, dN = p2.Northing - p1.Northing;
    if (flags == 0 || (dE == 0.0 && dN == 0.0))
        return 0;
    const double step = MetersToUnits(100.0), tol = MetersToUnits(1e-4);
    const double W = std::sqrt(dE * dE + dN * dN), w = std::atan2(dE, dN);
    const bool wantScale = (flags & kLineScale) != 0;
    // Lines under 198 m take their scale from a 200 m segment around their midpoint, because a
    // small length error weighs too much on a short line. A 150 m line goes that way; a 500 m line
    // uses its own length.
    const bool shortLine = wantScale && 2.0 * step - MetersToUnits(2.0) > W;
    int result = 0;

    // Each end converted to geographic through its own projection, once.
    CGeographicPoint g1, g2;
    bool have1 = false, have2 = false;
    // The flag keeps each end from being converted twice when both convergence and geodesic need
    // it.
    auto geographic = [](const CGridPoint& grid, CGeographicPoint& out, bool& have) {
        if (!have)
        {
            out = grid;
            have = true;
        }
    };
    auto convergenceAt = [&](const CGridPoint& grid, CGeographicPoint& g, bool& have) {
        geographic(grid, g, have);
        CGeographicPoint north(g.Latitude + kConvergenceStep, g.Longitude, g.Height);
        north.SetDatum(g.GetDatum());
        // Both points go through this projection's Forward: the offset from the given grid point would
        // carry the few micrometres by which a series inverse and forward disagree, which over a 6 m
        // step is an error of the order of 1e-6 rad.
        CGridPoint here(const_cast<CProjection*>(this)), n(const_cast<CProjection*>(this));
        Forward(g, here);
        Forward(north, n);
        (void)grid;
        return ConvergenceFromOffset(n.Easting - here.Easting, n.Northing - here.Northing, tol);
    };
    double c1 = 0.0, c2 = 0.0;
    // The arc-to-chord value at the first point needs c1, so that flag alone also computes and
    // reports the convergence.
    if (flags & (kLineConvergence1 | kLineArcToChord1))
    {
        c1 = convergenceAt(p1, g1, have1);
        if (convergence1)
            *convergence1 = c1;
        result |= kLineWroteConvergence1;
    }
    if (flags & kLineArcToChord2)
    {
        c2 = convergenceAt(p2, g2, have2);
        if (convergence2)
            *convergence2 = c2;
        result |= kLineWroteConvergence2;
    }
    // One geodesic serves both the long-line scale and the arc-to-chord values. It dereferences
    // the ellipsoid, so the pointer must not be null here or in segmentScale.
    if ((wantScale && !shortLine) || (flags & (kLineArcToChord1 | kLineArcToChord2)))
    {
        geographic(p1, g1, have1);
        geographic(p2, g2, have2);
        double S = 0.0, a12 = 0.0, a21 = 0.0;
        GeodesicInverse(*m_ellipsoid, g1.Latitude, g1.Longitude, g2.Latitude, g2.Longitude, kGeodesyGeodesicTolerance,
                        &S, &a12, &a21);
        if (wantScale && !shortLine)
        {
            if (scale)
                *scale = S == 0.0 ? 1.0 : W / S;
            result |= kLineScale;
        }
        if (flags & kLineArcToChord1)
        {
            // a12 - c1 is the grid bearing at which the geodesic leaves the first point; the chord
            // bearing w minus that is the correction. With w = 0.50, a12 = 0.51 and c1 = 0.01 it
            // is 0.
            double t = w - a12 + c1;
            if (arcToChord1)
                *arcToChord1 = *NormalizeAnglePi(&t);
        }
        if (flags & kLineArcToChord2)
        {
            // a21 points from the second point back to the first, hence the half turn. For a line
            // due north, w = 0, a21 = pi and c2 = 0 give -2 pi, a whole turn that the
            // normalization removes.
            double t = w - a21 - kProjectionPi + c2;
            if (arcToChord2)
                *arcToChord2 = *NormalizeAnglePi(&t);
        }
    }
    // A 200 m line at the midpoint: along the line when it is short, across it for flag 2.
    auto segmentScale = [&](double direction) {
        // Copying p1 carries over its projection, which the conversion to geographic below needs;
        // only the coordinates are replaced.
        CGridPoint a(p1), b(p1);
        const double mE = p1.Easting + dE / 2.0, mN = p1.Northing + dN / 2.0;
        a.Easting = mE - step * std::sin(direction);
        a.Northing = mN - step * std::cos(direction);
        b.Easting = mE + step * std::sin(direction);
        b.Northing = mN + step * std::cos(direction);
        CGeographicPoint ga(a), gb(b);
        double S = 0.0, a12 = 0.0, a21 = 0.0;
        GeodesicInverse(*m_ellipsoid, ga.Latitude, ga.Longitude, gb.Latitude, gb.Longitude, kGeodesyGeodesicTolerance,
                        &S, &a12, &a21);
        return S == 0.0 ? 1.0 : 2.0 * step / S;
    };
    if (wantScale && shortLine)
    {
        if (scale)
            *scale = segmentScale(w);
        result |= kLineScale;
    }
    if (flags & kLineScaleAcross)
    {
        if (scaleAcross)
            *scaleAcross = segmentScale(w + kProjectionPi / 2.0);
        result |= kLineScaleAcross;
    }
    return result;
}

double CProjection::LineScaleFactor(const CGridPoint& p1, const CGridPoint& p2) const
{
    // Stays 1 for coinciding points, where LineFactors writes nothing.
    double scale = 1.0;
    LineFactors(kLineScale, p1, p2, &scale, nullptr, nullptr, nullptr, nullptr, nullptr);
    return scale;
}

// Measures the scale along the meridian, over about 100 m to each side. On a projection that is
// not conformal, other directions can have a different scale.
double CProjection::PointScaleFactor(const CGeographicPoint& point) const
{
    CGeographicPoint south(point), north(point);
    south.Latitude -= kScaleStep;
    north.Latitude += kScaleStep;
    CGridPoint a(const_cast<CProjection*>(this)), b(const_cast<CProjection*>(this));
    Forward(south, a);
    Forward(north, b);
    double scale = 1.0;
    if (LineFactors(kLineScale, a, b, &scale, nullptr, nullptr, nullptr, nullptr, nullptr) == 0)
        return 1.0;
    return scale;
}

std::ostream& CProjection::Print(std::ostream& stream) const
{
    char latitude[24], longitude[24];
    FormatAngleDms(1, m_lat0, latitude, sizeof latitude);
    FormatAngleDms(2, m_lon0, longitude, sizeof longitude);
    // A missing ellipsoid or a null name prints as an empty text, since streaming a null character
    // pointer is not allowed.
    const char* ellipsoidName = m_ellipsoid && m_ellipsoid->GetName() ? m_ellipsoid->GetName() : "";
    stream << "Projection:           " << Name() << "\n";
    stream << "Ellipsoid:            " << ellipsoidName << "\n";
    stream << "Latitude of origin:   " << latitude << "\n";
    stream << "Longitude of origin:  " << longitude << "\n";
    stream << "False Easting:        " << m_falseEasting << "\n";
    stream << "False Northing:       " << m_falseNorthing << "\n";
    stream << "Scale factor:         " << m_scale << "\n";
    return stream;
}

// Exactly pi or -pi is left alone. In degrees, 190 becomes -170, but 560 only comes down to 200,
// so the input must lie within one and a half turns.
double WrapLongitudeOnce(double dLon)
{
    if (dLon > kProjectionPi)
        return dLon - 2.0 * kProjectionPi;
    if (dLon < -kProjectionPi)
        return dLon + 2.0 * kProjectionPi;
    return dLon;
}

std::string FormatLatitudeDms(double angle)
{
    // The returned string holds its own copy, so the local buffer may go out of scope.
    char text[24];
    return FormatAngleDms(1, angle, text, sizeof text);
}

std::string FormatSignedDms(double angle)
{
    char text[24];
    return FormatAngleDms(4, angle, text, sizeof text);
}

std::ostream& operator<<(std::ostream& stream, const CProjection& projection)
{
    return projection.Print(stream);
}
