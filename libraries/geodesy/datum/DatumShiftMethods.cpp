/*
 * Moves geographic points between two ellipsoids by formula, grid or polynomial. For most methods
 * the four point slots lead into one Run, which finds the direction from the point's ellipsoid,
 * relabels the result and calls the method's Shift; a method with nothing to work with falls back
 * to the base transformation. The North Sea shift overrides the slots itself and chains the base
 * similarity to ED87 with a polynomial or a further parameter set. Ellipsoids are matched mainly
 * by pointer, so the label a point carries decides which way it goes. Initialise must have run
 * before points are shifted.
 */
#include "libraries/geodesy/datum/DatumShiftMethods.h"

#include <algorithm>
#include <cmath>

#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/geodesy/datum/ShiftGrids.h"

namespace
{
// Slightly more than half a turn, so that rounding noise at the 180 degree meridian does not flip
// a longitude's sign; 1e-8 radians is about 6 cm on the equator.
constexpr double kBand = M_PI + 1e-8;
constexpr double kDegree = M_PI / 180.0;
constexpr double kSecondOfArc = 4.84813681109536e-6;
} // namespace

void SetShiftLongitude(CGeographicPoint& point, double longitude)
{
    // For example 3.2 becomes 3.2 - 2 pi = -3.083. Beyond three half-turns no branch applies, so
    // the point must already hold a usable longitude.
    if (longitude >= -kBand && longitude <= kBand)
        point.Longitude = longitude;
    else if (longitude > kBand && longitude <= 3.0 * M_PI)
        point.Longitude = longitude - 2.0 * M_PI;
    else if (longitude < -kBand && longitude >= -3.0 * M_PI)
        point.Longitude = longitude + 2.0 * M_PI;
}

// Geographic slots --------------------------------------------------------------

void CGeographicDatumShift::Run(const CGeographicPoint& in, CGeographicPoint& out)
{
    m_pointRefused = false;
    CEllipsoid* e = in.GetDatum();
    if (e && (e == m_ellipsoidA || e == m_ellipsoidB))
    {
        // The copy gives out its height and a fallback longitude before the method runs. Since out
        // is relabelled before Shift reads the direction from in, the two must be different
        // objects.
        out = in;
        out.SetDatum(e == m_ellipsoidA ? m_ellipsoidB : m_ellipsoidA);
        Shift(in, out);
        return;
    }
    // A point on neither ellipsoid keeps its label and position; only its longitude is brought
    // into the band.
    out = in;
    SetShiftLongitude(out, in.Longitude);
}

void CGeographicDatumShift::GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out)
{
    if (!HasMethod())
        return CDatumShift::GeographicToGeographic(in, out);
    Run(in, out);
}

void CGeographicDatumShift::GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out)
{
    if (!HasMethod())
        return CDatumShift::GeographicToCartesian(in, out);
    CGeographicPoint g;
    Run(in, g);
    out = ToCartesian(g);
}

void CGeographicDatumShift::CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out)
{
    if (!HasMethod())
        return CDatumShift::CartesianToGeographic(in, out);
    Run(ToGeographic(in), out);
}

void CGeographicDatumShift::CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out)
{
    if (!HasMethod())
        return CDatumShift::CartesianToCartesian(in, out);
    CGeographicPoint g;
    Run(ToGeographic(in), g);
    out = ToCartesian(g);
}

// Molodensky --------------------------------------------------------------------

bool CMolodensky::SetMethodCode(int)
{
    m_variant = 3;
    return true;
}

bool CMolodensky::Initialise()
{
    if (!m_ellipsoidA || !m_ellipsoidB)
        return false;
    const double aA = m_ellipsoidA->SemiMajorAxis(), aB = m_ellipsoidB->SemiMajorAxis();
    const double fA = m_ellipsoidA->GetFlattening(), fB = m_ellipsoidB->GetFlattening();
    // Differences are B minus A, and each k is f * da + a * df for its own ellipsoid. From
    // International 1924 to WGS 84, da is -251 m and kA about -0.85 - 90.53 = -91.4 m. The
    // ellipsoids must be set before this runs.
    m_da = aB - aA;
    m_df = fB - fA;
    m_kA = fA * m_da + aA * m_df;
    m_kB = fB * m_da + aB * m_df;
    return true;
}

void CMolodensky::Shift(const CGeographicPoint& in, CGeographicPoint& out)
{
    // Arc-seconds of the small-angle formulas to radians, as the method has always scaled them.
    static const double r = (1.0 / std::sin(kSecondOfArc)) / 3600.0 * (M_PI / 180.0);
    const bool forward = in.GetDatum() == m_ellipsoidA;
    // The terms below always describe the shift from A to B; d turns their sign for a point that
    // starts on B.
    const double d = forward ? 1.0 : -1.0;
    const CEllipsoid& e1 = *in.GetDatum();
    const CEllipsoid& e2 = *(forward ? m_ellipsoidB : m_ellipsoidA);
    const double k1 = forward ? m_kA : m_kB, k2 = forward ? m_kB : m_kA;
    const double tx = m_translation[0], ty = m_translation[1], tz = m_translation[2];
    auto terms = [&](const CEllipsoid& e, double k, double lat, double lon, double& dlat, double& dlon, double& dh) {
        const double sl = std::sin(lat), cl = std::cos(lat), so = std::sin(lon), co = std::cos(lon);
        const double M = e.MeridianRadius(sl), N = e.PrimeVerticalRadius(sl);
        // Close to a pole N * cl is nearly zero and dlon becomes very large. If the longitude then
        // ends beyond the band rule's reach, the point keeps the one it came with.
        dlon = (-tx * so + ty * co) / (N * cl);
        dlat = (-tx * sl * co - ty * sl * so + tz * cl + 2.0 * k * sl * cl) / M;
        dh = tx * cl * co + ty * cl * so + tz * sl + k * sl * sl - m_da;
    };
    double dlat1, dlon1, dh1, dlat2, dlon2, dh2;
    terms(e1, k1, in.Latitude, in.Longitude, dlat1, dlon1, dh1);
    const double lat1 = in.Latitude + d * r * dlat1, lon1 = in.Longitude + d * r * dlon1, h1 = in.Height + d * dh1;
    // The terms are taken again at the provisional point on the target ellipsoid, and the result
    // uses the mean of both. With dh1 = 10 and dh2 = 10.2 going forward, h1 is 10 m up and the
    // correction -0.5 * (10 - 10.2) makes it 10.1. Both directions so draw on both ellipsoids.
    terms(e2, k2, lat1, lon1, dlat2, dlon2, dh2);
    out.Latitude = lat1 - d * 0.5 * r * (dlat1 - dlat2);
    SetShiftLongitude(out, lon1 - d * 0.5 * r * (dlon1 - dlon2));
    out.Height = h1 - d * 0.5 * (dh1 - dh2);
}

// NADCON --------------------------------------------------------------------------

CNadConShift::CNadConShift() = default;
// Defined here and not in the header, where CNadconGrid is only declared: unique_ptr needs the
// complete type to delete it.
CNadConShift::~CNadConShift() = default;

bool CNadConShift::Initialise()
{
    // Without a grid this reports false, yet the shift still works: HasMethod is then false too
    // and the slots use the base transformation.
    return m_grid != nullptr;
}

void CNadConShift::SetGrid(std::unique_ptr<CNadconGrid> grid)
{
    m_grid = std::move(grid);
}

void CNadConShift::ApplyGrid(const CGeographicPoint& in, CGeographicPoint& out) const
{
    // Needs a grid: the slots make sure of it through HasMethod, while a direct caller has to look
    // at Grid() first. The height is not touched.
    double latitude = in.Latitude, longitude = in.Longitude;
    const CEllipsoid* from = in.GetDatum();
    const CEllipsoid* to = out.GetDatum();
    // Clarke 1866 on the source side means forward, on the target side inverse. When neither side
    // is Clarke 1866 the target decides: forward if it is set and IsWGS84 gives 0, otherwise
    // inverse.
    if (from && from->IsClarke1866() == 2)
        m_grid->Forward(latitude, longitude);
    else if (!to || to->IsClarke1866() != 2)
    {
        if (to && to->IsWGS84() == 0)
            m_grid->Forward(latitude, longitude);
        else
            m_grid->Inverse(latitude, longitude);
    }
    else
        m_grid->Inverse(latitude, longitude);
    out.Latitude = latitude;
    SetShiftLongitude(out, longitude);
}

void CNadConShift::Shift(const CGeographicPoint& in, CGeographicPoint& out)
{
    // The source ellipsoid's own grid is handled before the NADCON grid and the target's after it,
    // so the NADCON lookup uses the plain position. The copy is needed because in is const.
    CGeographicPoint plain = in;
    if (const CEllipsoid* e = in.GetDatum())
        e->ApplyGridShift(plain, false);
    ApplyGrid(plain, out);
    if (const CEllipsoid* e = out.GetDatum())
        e->ApplyGridShift(out, true);
}

// OSi/OSNI ------------------------------------------------------------------------

void IrishGridPolynomial(double& latitude, double& longitude)
{
    // Only the polynomial sees the clamped position. A point at 60 degrees north gets the offset
    // of 55.4167 degrees, added to its own 60, so the offset stays bounded outside the area.
    const double lat = std::clamp(latitude / kDegree, 51.38333333333333, 55.416666666666664);
    const double lon = std::clamp(longitude / kDegree, -10.55, -5.333333333333333);
    // Offsets from 53.5 north and 7.7 west in units of ten degrees, which keeps the powers small.
    // At that centre u and v are zero and the shift is 0.763 arc-seconds in latitude and -2.81 in
    // longitude.
    const double u = (lat - 53.5) * 0.1, v = (lon + 7.7) * 0.1;
    const double v2 = v * v, v3 = v2 * v, u2 = u * u, u3 = u2 * u;
    const double dlat =
        (0.763 + 0.123 * v + 0.183 * v2 - 0.374 * v3) + (-4.487 - 0.515 * v + 0.414 * v2 + 13.11 * v3) * u +
        (0.215 - 0.57 * v + 5.703 * v2 + 113.743 * v3) * u2 + (-0.265 + 2.852 * v - 61.678 * v2 - 265.898 * v3) * u3;
    const double dlon =
        (-2.81 - 4.68 * v + 0.17 * v2 + 2.163 * v3) + (-0.341 - 0.119 * v + 3.913 * v2 + 18.867 * v3) * u +
        (1.196 + 4.877 * v - 27.795 * v2 - 284.294 * v3) * u2 - (0.887 + 46.666 * v + 95.377 * v2 + 853.95 * v3) * u3;
    latitude += dlat / 3600.0 * kDegree;
    longitude += dlon / 3600.0 * kDegree;
}

bool COSIOSNIShift::Initialise()
{
    // The ellipsoids are sorted by kind, so the pair may be given in either order.
    for (CEllipsoid* e : {m_ellipsoidA, m_ellipsoidB})
    {
        if (!e)
            continue;
        if (e->IsAiry1849() == 2)
            m_airy = e;
        else if (e->IsGRS80() == 2)
            m_grs = e;
    }
    // Variant 1 turns on the height step in Shift, which needs similarity parameters that actually
    // move a point. They must therefore be set before this runs.
    if (!IsIdentity())
        m_variant = 1;
    return m_airy && m_grs;
}

bool COSIOSNIShift::InversePolynomial(const CGeographicPoint& in, CGeographicPoint& out) const
{
    double lat = in.Latitude, lon = in.Longitude;
    // Fixed-point iteration: the guess goes through the forward polynomial and the miss is
    // subtracted from it. The offset changes slowly with position, so each pass shrinks the miss.
    // The limit of 1e-10 radians is under a millimetre on the ground.
    for (int i = 0; i < kMaxIterations; ++i)
    {
        double plat = lat, plon = lon;
        IrishGridPolynomial(plat, plon);
        const double dlat = plat - in.Latitude, dlon = plon - in.Longitude;
        if (std::fabs(dlat) <= 1e-10 && std::fabs(dlon) <= 1e-10)
        {
            out.Latitude = lat;
            SetShiftLongitude(out, lon);
            return true;
        }
        lat -= dlat;
        lon -= dlon;
    }
    return false;
}

double COSIOSNIShift::HelmertHeight(const CGeographicPoint& point)
{
    CCartesianPoint moved;
    // The qualified call matters: the class's own CartesianToCartesian would lead through Shift
    // back to this method without end.
    CDatumShift::CartesianToCartesian(ToCartesian(point), moved);
    return ToGeographic(moved).Height;
}

void COSIOSNIShift::Shift(const CGeographicPoint& in, CGeographicPoint& out)
{
    // A point that is not on the GRS 80 side counts as an Airy one.
    if (m_grs && in.GetDatum() == m_grs)
        InversePolynomial(in, out);
    else
    {
        double lat = in.Latitude, lon = in.Longitude;
        IrishGridPolynomial(lat, lon);
        out.Latitude = lat;
        SetShiftLongitude(out, lon);
    }
    out.Height = in.Height;
    if (m_variant == 1)
    {
        // The height goes through the similarity transformation to the other side and back, and
        // half the closing error is put on the result. If 100 m becomes h1 = 155 and returns as h2
        // = 100.02, the output is 155 - 0.01 = 154.99. The way back works because out already
        // carries the other ellipsoid.
        const double h1 = HelmertHeight(in);
        CGeographicPoint back = out;
        back.Height = h1;
        const double h2 = HelmertHeight(back);
        out.Height = h1 + (in.Height - h2) / 2.0;
    }
}

// North Sea ------------------------------------------------------------------------

namespace
{
// 62 and 65 degrees in radians, the two edges of the blend zone.
const double kLat62 = 1.0821041362364843;
const double kLat65 = 1.1344640137963142;
} // namespace

// ED87 is only a stage in between and has no slot of its own, so the shift owns its ellipsoid. The
// base and both parameter sets keep plain pointers to it and must not outlive it.
CED50WGS84Sea::CED50WGS84Sea() : m_ed87(std::make_unique<CEllipsoid>("International 1924", 6378388.0, 6356911.946, 1.0))
{
    m_pointDomain = 1;
}

CED50WGS84Sea::~CED50WGS84Sea() = default;

bool CED50WGS84Sea::SetMethodCode(int code)
{
    // Codes up to 1 give the blended method, 101 the polynomial everywhere, and any other code,
    // such as 2, variant 3.
    m_variant = code <= 1 ? 1 : code == 101 ? 2 : 3;
    return true;
}

bool CED50WGS84Sea::Initialise()
{
    CEllipsoid* a = m_ellipsoidA;
    CEllipsoid* b = m_ellipsoidB;
    for (CEllipsoid* e : {a, b})
    {
        if (!e)
            continue;
        if (!m_ed50 && e->IsInternational1924() == 2)
            m_ed50 = e;
        else if (!m_wgs84 && e->IsWGS84() > 0)
            m_wgs84 = e;
    }
    // The base is set up so that its B is the same side as the caller's: ED87 to WGS 84 here, the
    // opposite below, with signs reversed and the scale on the other side of 1. This replaces any
    // parameters and ellipsoids set earlier, so Initialise has to come after them.
    if (m_wgs84 && m_wgs84 == b)
    {
        SetSimilarity({-82.981, -99.719, -110.709}, {-5.076e-7, 1.503e-7, 3.898e-7}, 0.9999996857);
        SetEllipsoids(m_ed87.get(), m_wgs84);
    }
    else
    {
        SetSimilarity({82.981048, 99.718943, 110.709098}, {5.076e-7, -1.503e-7, -3.898e-7}, 1.0000003143);
        SetEllipsoids(m_wgs84, m_ed87.get());
    }
    // Both sets run forward from ED50 to ED87; FromWgs84 uses them in reverse.
    m_north.SetEllipsoids(m_ed50, m_ed87.get());
    m_north.SetSimilarity({-1.51, -0.84, -3.5}, {-1.893e-6, -6.87e-7, -2.764e-6}, 1.000000609);
    m_southern.SetEllipsoids(m_ed50, m_ed87.get());
    m_southern.SetSimilarity({-33.66, 42.788, 0.15}, {4.837e-6, 4.3148e-6, -4.8355e-6}, 0.9999967943);
    return m_ed50 && m_wgs84;
}

void CED50WGS84Sea::ApplyPolynomial(double& latitude, double& longitude, bool toEd50)
{
    // A full fourth-degree polynomial in degrees from 55 north and Greenwich, where p2 * pq stands
    // for p cubed times q. Its result is in degrees too: at the origin the latitude offset is
    // 5.56e-6 degrees, about 0.6 m.
    const double p = latitude / kDegree - 55.0, q = longitude / kDegree;
    const double p2 = p * p, q2 = q * q, pq = p * q;
    const double dlat = 5.56098e-6 + 1.55391e-6 * p + 4.0262e-7 * q + 5.09693e-7 * p2 + 8.19775e-7 * pq +
                        2.47592e-7 * q2 - 1.36682e-7 * p2 * p - 1.86198e-7 * p2 * q - 1.2335e-7 * p * q2 -
                        5.68797e-8 * q2 * q + 2.32217e-9 * p2 * p2 + 7.69931e-9 * p2 * pq + 7.86953e-9 * p2 * q2 +
                        6.12216e-9 * pq * q2 + 4.01382e-9 * q2 * q2;
    const double dlon = -1.48944e-5 - 2.68191e-6 * p - 2.4529e-6 * q - 2.944e-7 * p2 - 1.5226e-6 * pq -
                        9.10592e-7 * q2 + 3.68241e-7 * p2 * p + 8.51732e-7 * p2 * q + 5.66713e-7 * p * q2 +
                        1.85188e-7 * q2 * q - 2.84312e-8 * p2 * p2 - 6.84853e-8 * p2 * pq - 5.00828e-8 * p2 * q2 -
                        4.15937e-8 * pq * q2 - 7.62236e-9 * q2 * q2;
    const double sign = toEd50 ? 1.0 : -1.0;
    latitude += sign * dlat * kDegree;
    longitude += sign * dlon * kDegree;
}

CGeographicPoint CED50WGS84Sea::ThroughSet(CDatumShift& set, const CGeographicPoint& in, CEllipsoid* to)
{
    CCartesianPoint moved;
    // The set finds its direction from the point's ellipsoid. A point on neither of its two passes
    // through unmoved and only gets the new label.
    set.CartesianToCartesian(ToCartesian(in), moved);
    CGeographicPoint out = ToGeographic(moved);
    out.SetDatum(to);
    return out;
}

CGeographicPoint CED50WGS84Sea::FromWgs84(const CCartesianPoint& in)
{
    CCartesianPoint ed87;
    // Calls the base directly, since this class's override would come straight back here.
    CDatumShift::CartesianToCartesian(in, ed87);
    const CGeographicPoint g = ToGeographic(ed87);
    auto polynomial = [&](double latitude) {
        CGeographicPoint p = g;
        p.Latitude = latitude;
        ApplyPolynomial(p.Latitude, p.Longitude, true);
        p.SetDatum(m_ed50);
        return p;
    };
    auto set = [&](CDatumShift& s, double latitude) {
        CGeographicPoint p = g;
        p.Latitude = latitude;
        return ThroughSet(s, p, m_ed50);
    };
    // The order of the tests matters: south of 62 degrees every variant uses the polynomial, so
    // variant 3 differs only north of it, and just variant 1 reaches the 65 degree test and the
    // blend.
    if (g.Latitude <= kLat62 || m_variant == 2)
        return polynomial(g.Latitude);
    if (m_variant == 3)
        return set(m_southern, g.Latitude);
    if (g.Latitude >= kLat65)
        return set(m_north, g.Latitude);
    const double lat = g.Latitude / kDegree;
    // The weights run from the polynomial at 62 to the north set at 65. At 63 degrees w0 is 2/3
    // and w1 is 1/3.
    const double w0 = (65.0 - lat) / 3.0, w1 = (lat - 62.0) / 3.0;
    // Both methods are evaluated at the zone's edges, on the point's own longitude, and the
    // resulting positions are interpolated. At 63 degrees the latitudes give 2/3 * 62 + 1/3 * 65 =
    // 63 plus the weighted shifts, so the result joins up with the neighbouring method at either
    // edge.
    const CGeographicPoint a = polynomial(kLat62), b = set(m_north, kLat65);
    CGeographicPoint out = g;
    out.SetDatum(m_ed50);
    out.Latitude = w1 * b.Latitude + w0 * a.Latitude;
    SetShiftLongitude(out, w1 * b.Longitude + w0 * a.Longitude);
    out.Height = w1 * b.Height + w0 * a.Height;
    return out;
}

CCartesianPoint CED50WGS84Sea::ToWgs84(const CGeographicPoint& in)
{
    auto polynomial = [&](double latitude) {
        CGeographicPoint p = in;
        p.Latitude = latitude;
        ApplyPolynomial(p.Latitude, p.Longitude, false);
        p.SetDatum(m_ed87.get());
        return p;
    };
    auto set = [&](CDatumShift& s, double latitude) {
        CGeographicPoint p = in;
        p.Latitude = latitude;
        return ThroughSet(s, p, m_ed87.get());
    };
    CGeographicPoint ed87;
    // The same choice as in FromWgs84, made here by the ED50 latitude.
    if (in.Latitude <= kLat62 || m_variant == 2)
        ed87 = polynomial(in.Latitude);
    else if (m_variant == 3)
        ed87 = set(m_southern, in.Latitude);
    else if (in.Latitude >= kLat65)
        ed87 = set(m_north, in.Latitude);
    else
    {
        const double lat = in.Latitude / kDegree;
        const double w0 = (65.0 - lat) / 3.0, w1 = (lat - 62.0) / 3.0;
        const CGeographicPoint a = polynomial(kLat62), b = set(m_north, kLat65);
        ed87 = in;
        ed87.SetDatum(m_ed87.get());
        ed87.Latitude = w1 * b.Latitude + w0 * a.Latitude;
        SetShiftLongitude(ed87, w1 * b.Longitude + w0 * a.Longitude);
        ed87.Height = w1 * b.Height + w0 * a.Height;
    }
    CCartesianPoint out;
    // Each branch has labelled the point with the ED87 ellipsoid, and the base needs that label to
    // recognise it and take it to WGS 84.
    CDatumShift::CartesianToCartesian(ToCartesian(ed87), out);
    return out;
}

void CED50WGS84Sea::GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out)
{
    // Unless Initialise found both ellipsoids, out stays exactly as the caller passed it.
    if (!m_ed50 || !m_wgs84)
        return;
    // The kind of ellipsoid decides here, not the pointer: whatever is not WGS 84 is treated as
    // ED50.
    if (in.GetDatum() && in.GetDatum()->IsWGS84() > 0)
        out = FromWgs84(ToCartesian(in));
    else
        out = ToGeographic(ToWgs84(in));
}

void CED50WGS84Sea::GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out)
{
    if (!m_ed50 || !m_wgs84)
        return;
    if (in.GetDatum() && in.GetDatum()->IsWGS84() > 0)
        out = ToCartesian(FromWgs84(ToCartesian(in)));
    else
        out = ToWgs84(in);
}

void CED50WGS84Sea::CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out)
{
    if (!m_ed50 || !m_wgs84)
        return;
    // A WGS 84 point goes in as it is, because FromWgs84 starts from geocentric coordinates; an
    // ED50 point has to become geographic first.
    if (in.GetDatum() && in.GetDatum()->IsWGS84() > 0)
        out = FromWgs84(in);
    else
        out = ToGeographic(ToWgs84(ToGeographic(in)));
}

void CED50WGS84Sea::CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out)
{
    if (!m_ed50 || !m_wgs84)
        return;
    if (in.GetDatum() && in.GetDatum()->IsWGS84() > 0)
        out = ToCartesian(FromWgs84(in));
    else
        out = ToWgs84(ToGeographic(in));
}

bool AttachNadconGrid(int code, const sHdrEllipsoidRecord* datum, CNadConShift* shift)
{
    if (!datum || !shift)
        return false;
    std::unique_ptr<CNadconGrid> grid;
    // The semi-major axis is converted to metres for the lookup. A successful load may still bring
    // no grid, in which case the shift keeps the one it has and the result is true.
    if (!LoadDatumGrid(code, 2, datum->semiMajorAxis * datum->metresPerUnit, datum->inverseFlattening, grid))
        return false;
    if (grid)
        shift->SetGrid(std::move(grid));
    return true;
}
