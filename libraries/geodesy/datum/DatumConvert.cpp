// Point conversions of the datum engine: between geographic, grid, geocentric
// and base-grid coordinates and between the two loaded datums. Every step runs
// on the engine's scratch points; nothing is allocated per call.
#include <cmath>

#include "libraries/core/QLog.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/LocalGrid.h"
#include "libraries/geodesy/classic/Projection.h"
#include "libraries/geodesy/datum/DatumShift.h"
#include "libraries/geodesy/datum/DatumTrafo.h"

namespace
{
constexpr double kDegToRad = M_PI / 180.0;
constexpr double kRadToDeg = 180.0 / M_PI;

bool IsKind(int kind)
{
    return kind == 0 || kind == 1 || kind == 2 || kind == 9;
}

bool IsFinite(double x, double y, double z)
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

// A latitude further beyond a pole than rounding is no position (PROJ's band of 1e-12 rad).
constexpr double kPoleBand = 1e-12;

bool IsPosition(const CGeographicPoint& g)
{
    return IsFinite(g.Latitude, g.Longitude, g.Height) && std::fabs(g.Latitude) <= M_PI / 2.0 + kPoleBand;
}

bool IsPosition(const CCartesianPoint& c)
{
    return IsFinite(c.X, c.Y, c.Z);
}

bool IsPosition(const CGridPoint& g)
{
    return IsFinite(g.Easting, g.Northing, g.Height);
}
} // namespace

double* CDatumTrafo::ToDegrees(double* point)
{
    point[0] *= kRadToDeg;
    point[1] *= kRadToDeg;
    return point;
}

double* CDatumTrafo::ToRadians(double* point)
{
    point[0] *= kDegToRad;
    point[1] *= kDegToRad;
    return point;
}

double* CDatumTrafo::SwapXY(double* point)
{
    const double x = point[0];
    point[0] = point[1];
    point[1] = x;
    return point;
}

int CDatumTrafo::ResolveSelector(int selector) const
{
    auto loaded = [this](int slot) { return slot >= 0 && (slot == m_primary || slot == m_secondary); };
    if (selector >= 0)
        return loaded(selector) ? selector : m_primary;
    const int w = m_def.wgs84Slot;
    switch (selector)
    {
    case -1: return (m_def.flags & kDatumTrafoGnss) && loaded(w) ? w : m_primary;
    case -2:
        if (loaded(m_wgs84TypeSlot))
            return m_wgs84TypeSlot;
        return loaded(w) ? w : m_primary;
    case -3:
        if (loaded(m_grs80TypeSlot))
            return m_grs80TypeSlot;
        return loaded(w) ? w : m_primary;
    default: return m_primary;
    }
}

// The geocentric input on side s. An empty point converted into the primary
// datum would reach the geocentre: it starts on the equator instead.
void CDatumTrafo::LoadGeocentric(const double* in, int s, int t)
{
    CCartesianPoint& c = m_side[s].geocentric;
    c.X = in[0];
    c.Y = in[1];
    c.Z = in[2];
    if (t == 0 && std::fabs(in[0]) < 0.1 && std::fabs(in[1]) < 0.1 && std::fabs(in[2]) < 0.1)
        c.X = c.GetDatum()->SemiMajorAxis();
}

bool CDatumTrafo::GeographicShift() const
{
    return m_shift->PointDomain() == 1 || m_shift->PointDomain() == 2;
}

// Side s's geographic point through the shift into side t's geographic point.
bool CDatumTrafo::ShiftGeographic(int s, int t)
{
    Side& from = m_side[s];
    Side& to = m_side[t];
    if (GeographicShift())
    {
        m_shift->GeographicToGeographic(from.geographic, to.geographic);
        to.geographic.SetDatum(m_ellipsoid[t].get());
        return !m_shift->PointRefused() && IsPosition(to.geographic);
    }
    from.geographic.GetDatum()->GeographicToCartesian(from.geographic, from.geocentric);
    return IsPosition(from.geocentric) && ShiftGeocentric(s, t, false);
}

// Side s's geocentric point through the shift into side t's geocentric point
// (geocentricOut) or its geographic point.
bool CDatumTrafo::ShiftGeocentric(int s, int t, bool geocentricOut)
{
    Side& from = m_side[s];
    Side& to = m_side[t];
    if (GeographicShift())
    {
        from.geocentric.GetDatum()->CartesianToGeographic(from.geocentric, from.geographic);
        if (!IsPosition(from.geographic) || !ShiftGeographic(s, t))
            return false;
        if (!geocentricOut)
            return true;
        m_ellipsoid[t]->GeographicToCartesian(to.geographic, to.geocentric);
        return IsPosition(to.geocentric);
    }
    m_shift->CartesianToCartesian(from.geocentric, to.geocentric);
    to.geocentric.SetDatum(m_ellipsoid[t].get());
    if (!IsPosition(to.geocentric))
        return false;
    if (geocentricOut)
        return true;
    m_ellipsoid[t]->CartesianToGeographic(to.geocentric, to.geographic);
    to.geographic.SetDatum(m_ellipsoid[t].get());
    return IsPosition(to.geographic);
}

// Input of kind `kind` on side s into side s's geographic point, or, when the
// datum changes, on through the shift into side t's geographic point. The grid
// input uses side s's active projection. Every step's result is checked: a
// point a step has no answer for (not a number, infinite, a latitude beyond a
// pole) goes no further.
bool CDatumTrafo::ToGeographic(const double* in, int kind, int s, int t, bool change, int radians)
{
    Side& from = m_side[s];
    switch (kind)
    {
    case 0:
        from.geographic.Latitude = radians ? in[0] : in[0] * kDegToRad;
        from.geographic.Longitude = WrapLongitude(radians ? in[1] : in[1] * kDegToRad);
        from.geographic.Height = in[2];
        from.geographic.SetDatum(m_ellipsoid[s] ? m_ellipsoid[s].get() : m_ellipsoid[0].get());
        if (!IsPosition(from.geographic))
            return false;
        break;
    case 1:
    case 9: {
        const CProjection* p = from.grid.GetProjection();
        if (!p)
            return false;
        from.grid.Easting = in[0];
        from.grid.Northing = in[1];
        from.grid.Height = in[2];
        p->Inverse(from.grid, from.geographic);
        from.geographic.SetDatum(from.grid.GetDatum());
        // A point the projection refuses comes back as not-a-number: it is no position to go on with.
        if (!IsPosition(from.geographic))
            return false;
        break;
    }
    case 2:
        LoadGeocentric(in, s, t);
        if (change)
            return ShiftGeocentric(s, t, false);
        from.geocentric.GetDatum()->CartesianToGeographic(from.geocentric, from.geographic);
        return IsPosition(from.geographic);
    }
    return !change || ShiftGeographic(s, t);
}

// As ToGeographic, ending in side t's geocentric point.
bool CDatumTrafo::ToGeocentric(const double* in, int kind, int s, int t, bool change, int radians)
{
    if (kind == 2)
    {
        LoadGeocentric(in, s, t);
        return !change || ShiftGeocentric(s, t, true);
    }
    if (!ToGeographic(in, kind, s, t, change, radians))
        return false;
    CGeographicPoint& g = m_side[t].geographic;
    g.GetDatum()->GeographicToCartesian(g, m_side[t].geocentric);
    return IsPosition(m_side[t].geocentric);
}

double CDatumTrafo::ConvertSimple(double* point, int sourceKind, int targetKind, int s, int t, bool change, int radians)
{
    // The active projections of the two sides for this call: the base
    // projection underneath a local grid for kind 9.
    const bool sourceBase = sourceKind == 9 && m_localGrid[s];
    const bool targetBase = targetKind == 9 && m_localGrid[t];
    double out[3];
    if (sourceBase)
        ActivateBase(s, true);
    bool ok;
    if (targetKind == 2)
        ok = ToGeocentric(point, sourceKind, s, t, change, radians);
    else
        ok = ToGeographic(point, sourceKind, s, t, change, radians);
    if (sourceBase)
        ActivateBase(s, false);
    if (!ok)
        return 0.0;
    Side& to = m_side[t];
    switch (targetKind)
    {
    case 0:
        out[0] = radians ? to.geographic.Latitude : to.geographic.Latitude * kRadToDeg;
        out[1] = radians ? to.geographic.Longitude : to.geographic.Longitude * kRadToDeg;
        out[2] = to.geographic.Height;
        break;
    case 2:
        out[0] = to.geocentric.X;
        out[1] = to.geocentric.Y;
        out[2] = to.geocentric.Z;
        break;
    default: {
        if (targetBase)
            ActivateBase(t, true);
        const CProjection* p = to.grid.GetProjection();
        if (p)
            p->Forward(to.geographic, to.grid);
        if (targetBase)
            ActivateBase(t, false);
        if (!p)
            return 0.0;
        // Refused by the projection (not-a-number): not converted, and the point stays as it was.
        if (!IsPosition(to.grid))
            return 0.0;
        out[0] = to.grid.Easting;
        out[1] = to.grid.Northing;
        out[2] = to.grid.Height;
        break;
    }
    }
    m_lastConverted = true;
    const double change3 = out[2] - point[2];
    point[0] = out[0];
    point[1] = out[1];
    point[2] = out[2];
    return change3;
}

double CDatumTrafo::Convert(double* point, int sourceKind, int targetKind, int sourceSelector, int targetSelector,
                            int radians)
{
    m_lastConverted = false;
    if (!point || !m_ellipsoid[0])
        return 0.0;
    const int rs = ResolveDatum(sourceSelector), rt = ResolveDatum(targetSelector);
    const bool change = rs != rt && m_primary != m_secondary && m_ellipsoid[1];
    return ConvertInto(point, sourceKind, targetKind, rt == m_primary ? 0 : 1, change, radians);
}

double CDatumTrafo::ConvertToPrimary(double* point, int sourceKind, int targetKind, bool change, int radians)
{
    m_lastConverted = false;
    if (!point || !m_ellipsoid[0])
        return 0.0;
    return ConvertInto(point, sourceKind, targetKind, 0, change && m_ellipsoid[1], radians);
}

double CDatumTrafo::ConvertToSecondary(double* point, int sourceKind, int targetKind, bool change, int radians)
{
    m_lastConverted = false;
    if (!point || !m_ellipsoid[0])
        return 0.0;
    // With one datum loaded the secondary side is the primary one.
    if (!m_ellipsoid[1])
        return ConvertInto(point, sourceKind, targetKind, 0, false, radians);
    return ConvertInto(point, sourceKind, targetKind, 1, change, radians);
}

double CDatumTrafo::ConvertInto(double* point, int sourceKind, int targetKind, int t, bool change, int radians)
{
    if (!IsKind(sourceKind) || !IsKind(targetKind))
        return 0.0;
    // A value that is not a number or infinite is no coordinate of any kind; the identities below would
    // hand it back as converted.
    if (!IsFinite(point[0], point[1], point[2]))
        return 0.0;
    const int s = change ? 1 - t : t;
    if (change && !m_shift)
    {
        // Two datums and no shift between them: converting as if shifted
        // would hand out a wrong position.
        if (!m_warnedNoShift)
            QLog::Log(QLog::Warning, "Datum transformation: no datum shift between datum %d and datum %d",
                      (s == 0 ? m_primary : m_secondary) + 1, (t == 0 ? m_primary : m_secondary) + 1);
        m_warnedNoShift = true;
        return 0.0;
    }
    if (IsGeographicMode())
    {
        // Grid coordinates are latitude and longitude in the caller's unit.
        if (sourceKind == 1 || sourceKind == 9)
            sourceKind = 0;
        if (targetKind == 1 || targetKind == 9)
            targetKind = 0;
    }
    if (sourceKind == 9 && targetKind == 9 && !change)
        return 0.0;
    if (sourceKind == 1 && targetKind == 1 && !change)
    {
        m_lastConverted = true; // the identity
        return 0.0;
    }
    if ((sourceKind == 1 && targetKind == 9 && !m_localGrid[t]) ||
        (sourceKind == 9 && targetKind == 1 && !m_localGrid[s] && !m_localGrid[t]))
        return 0.0;
    return ConvertSimple(point, sourceKind, targetKind, s, t, change, radians);
}

double CDatumTrafo::ConvertXYZ(double* x, double* y, double* z, int sourceKind, int targetKind, int sourceSelector,
                               int targetSelector, int radians)
{
    if (!x || !y || !m_ellipsoid[0])
        return 0.0;
    m_scratch[0] = *x;
    m_scratch[1] = *y;
    m_scratch[2] = z ? *z : 0.0;
    const double result = Convert(m_scratch, sourceKind, targetKind, sourceSelector, targetSelector, radians);
    *x = m_scratch[0];
    *y = m_scratch[1];
    if (z)
        *z = m_scratch[2];
    return result;
}

int CDatumTrafo::NodeOutputDatum() const
{
    const int w = m_def.wgs84Slot;
    return (m_def.flags & kDatumTrafoGnss) && w >= 0 && w == m_secondary && m_ellipsoid[1] ? w : m_primary;
}

bool CDatumTrafo::ConvertNode(sNodeDef& node, int targetKind)
{
    if (node.type != 1 && node.type != 2)
        return false;
    if (node.coordinateKind == targetKind)
        return true;
    const int out = NodeOutputDatum();
    double p[3] = {node.x, node.y, node.z};
    Convert(p, node.coordinateKind, targetKind, ResolveDatum(node.referenceIndex), out, 0);
    // Relabel only what was converted: a node the engine could not convert
    // keeps values and kind that still agree.
    if (!m_lastConverted)
        return true;
    node.x = p[0];
    node.y = p[1];
    node.z = p[2];
    node.referenceIndex = out;
    node.coordinateKind = uint8_t(targetKind);
    node.unitCode = 25;
    return true;
}

bool CDatumTrafo::ConvertNodes(CNodeDefList& nodes, int targetKind)
{
    bool any = false;
    for (sNodeDef* node : nodes)
        any = ConvertNode(*node, targetKind) || any;
    return any;
}
