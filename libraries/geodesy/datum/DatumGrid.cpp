// Grid factors and geodesic services of the datum engine: convergence and
// scale factors of a datum's projection, line factors, geodesics on a datum's
// ellipsoid, local east-north-up vectors and the grid fields of position
// records. Each first brings its input into the datum asked for through
// Convert, then asks that datum's projection or ellipsoid.
#include <cmath>

#include "libraries/database/DefRecords.h"
#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/GeodesyRoutines.h"
#include "libraries/geodesy/classic/LocalGrid.h"
#include "libraries/geodesy/classic/Projection.h"
#include "libraries/geodesy/datum/DatumTrafo.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "platform/suite/UnitLibrary.h"

namespace
{
constexpr double kGridDegToRad = M_PI / 180.0;
constexpr double kGridRadToDeg = 180.0 / M_PI;
constexpr double kEarthRate = 7.2921151467e-5; // rad/s
// A point scale factor this small is no factor: the projection failed there.
constexpr double kSmallestFactor = 0.001;
} // namespace

double AuthalicRadius(double a, double b)
{
    const double c = std::sqrt(a * a - b * b);
    if (c <= 0.0)
        return a; // a sphere
    return std::sqrt((a * a + (a * b * b / c) * std::log((a + c) / b)) / 2.0);
}

double MeanScaleFactor(double k1, double k2)
{
    return std::pow((std::pow(k1, 1.5) + std::pow(k2, 1.5)) / 2.0, 2.0 / 3.0);
}

void ScaleValues(double factor, int count, double* values)
{
    if (!values)
        return;
    for (int i = 0; i < count; ++i)
        values[i] *= factor;
}

int CDatumTrafo::SideOf(int selector) const
{
    if (!m_ellipsoid[0])
        return -1;
    return ResolveDatum(selector) == m_primary || !m_ellipsoid[1] ? 0 : 1;
}

int CDatumTrafo::LoadedSideOfSlot(int selector) const
{
    if (!m_ellipsoid[0])
        return -1;
    const int slot = ResolveDatum(selector);
    if (slot == m_primary)
        return 0;
    return m_ellipsoid[1] && slot == m_secondary ? 1 : -1;
}

double CDatumTrafo::GetGridConvergence(const double* point, int kind, int datum, int radians)
{
    return GetGridConvergenceEx(point, kind, 1, datum, datum, radians);
}

double CDatumTrafo::GetGridConvergenceEx(const double* point, int kind, int gridKind, int sourceSelector,
                                         int targetSelector, int radians)
{
    m_convergence[0] = m_convergence[1] = 0.0;
    const int t = SideOf(targetSelector);
    if (!point || t < 0)
        return 0.0;
    double p[3] = {point[0], point[1], point[2]};
    Convert(p, kind, 0, sourceSelector, targetSelector, radians);
    if (!m_lastConverted)
        return 0.0;
    const bool base = gridKind == 9 && ActivateBase(t, true);
    if (const CProjection* projection = m_active[t])
        m_convergence[t] = projection->Convergence(m_side[t].geographic);
    if (base)
        ActivateBase(t, false);
    return radians ? m_convergence[t] : m_convergence[t] * kGridRadToDeg;
}

double CDatumTrafo::GetLastGridConvergence(int datum, int radians) const
{
    const int t = LoadedSideOfSlot(datum);
    if (t < 0)
        return 0.0;
    return radians ? m_convergence[t] : m_convergence[t] * kGridRadToDeg;
}

void CDatumTrafo::ProjectionFactors(int t, const double* grid, double& k1, double& k2)
{
    const CProjection* projection = m_active[t];
    k1 = k2 = 1.0;
    if (!projection)
        return;
    if (projection->IsConformal())
    {
        k1 = k2 = projection->PointScaleFactor(m_side[t].geographic);
    }
    else
    {
        // Line factors over 200 m across the point, along each axis.
        const double d = MetersToUnits(100.0);
        CProjection* p = m_active[t];
        CEllipsoid* e = m_side[t].grid.GetDatum();
        CGridPoint a(p), b(p);
        a.SetDatum(e);
        b.SetDatum(e);
        a.Northing = b.Northing = grid[1];
        a.Easting = grid[0] - d;
        b.Easting = grid[0] + d;
        a.Height = b.Height = grid[2];
        k1 = projection->LineScaleFactor(a, b);
        a.Easting = b.Easting = grid[0];
        a.Northing = grid[1] - d;
        b.Northing = grid[1] + d;
        k2 = projection->LineScaleFactor(a, b);
    }
    m_convergence[t] = projection->Convergence(m_side[t].geographic);
    if (std::fabs(k1) < kSmallestFactor)
        k1 = 1.0;
    if (std::fabs(k2) < kSmallestFactor)
        k2 = 1.0;
}

bool CDatumTrafo::ComputeScaleFactors(const double* point, int kind, int gridKind, int sourceSelector,
                                      int targetSelector, int radians)
{
    m_convergence[0] = m_convergence[1] = 0.0;
    m_scale[0][0] = m_scale[0][1] = m_scale[1][0] = m_scale[1][1] = 1.0;
    const int t = SideOf(targetSelector);
    if (!point || t < 0 || !m_active[t])
        return false;
    double p[3] = {point[0], point[1], point[2]};
    Convert(p, kind, 0, sourceSelector, targetSelector, radians);
    if (!m_lastConverted)
        return false;
    const int grid = gridKind == 9 ? 9 : 1;
    Convert(p, 0, grid, targetSelector, targetSelector, radians);
    if (!m_lastConverted)
        return false;
    // The geographic point of side t is the one the grid point came from.
    const bool base = grid == 9 && ActivateBase(t, true);
    ProjectionFactors(t, p, m_scale[t][0], m_scale[t][1]);
    if (base)
        ActivateBase(t, false);
    return true;
}

double CDatumTrafo::GetScaleFactor(const double* point, int kind, int gridKind, int sourceSelector, int targetSelector,
                                   int radians)
{
    if (!ComputeScaleFactors(point, kind, gridKind, sourceSelector, targetSelector, radians))
        return 1.0;
    const int t = SideOf(targetSelector);
    const bool base = gridKind == 9 && m_localGrid[t];
    const CProjection* projection =
        base ? static_cast<const CLocalGrid*>(m_localGrid[t])->GetBase() : static_cast<const CProjection*>(m_active[t]);
    if (projection && projection->IsConformal())
        return m_scale[t][0];
    return MeanScaleFactor(m_scale[t][0], m_scale[t][1]);
}

double CDatumTrafo::GetCachedScaleFactor(int datum) const
{
    const int t = LoadedSideOfSlot(datum);
    if (t < 0)
        return 1.0;
    if (m_active[t] && m_active[t]->IsConformal())
        return m_scale[t][0];
    return MeanScaleFactor(m_scale[t][0], m_scale[t][1]);
}

double CDatumTrafo::GetScaleFactorX(int datum) const
{
    const int t = LoadedSideOfSlot(datum);
    return t < 0 ? 1.0 : m_scale[t][0];
}

double CDatumTrafo::GetScaleFactorY(int datum) const
{
    const int t = LoadedSideOfSlot(datum);
    return t < 0 ? 1.0 : m_scale[t][1];
}

double CDatumTrafo::GetLineScaleFactor(const double* first, const double* second, int kind, int datum, int radians)
{
    const int t = SideOf(datum);
    if (!first || !second || t < 0)
        return 0.0;
    CProjection* projection = m_active[t];
    if (!projection)
        return 1.0;
    double p1[3] = {first[0], first[1], first[2]}, p2[3] = {second[0], second[1], second[2]};
    Convert(p1, kind, 1, datum, datum, radians);
    Convert(p2, kind, 1, datum, datum, radians);
    CGridPoint a(p1[0], p1[1], p1[2]), b(p2[0], p2[1], p2[2]);
    for (CGridPoint* g : {&a, &b})
    {
        g->SetProjection(projection);
        g->SetDatum(m_side[t].grid.GetDatum());
    }
    return projection->LineScaleFactor(a, b);
}

bool CDatumTrafo::ComputeGridLine(const double* first, const double* second, double* out, int flags, int kind,
                                  int datum, int radians)
{
    const int t = SideOf(datum);
    if (!first || !second || !out || t < 0)
        return false;
    CProjection* projection = m_active[t];
    if (!projection)
    {
        out[0] = out[1] = 1.0;
        out[2] = out[3] = out[4] = out[5] = 0.0;
        return false;
    }
    double p1[3] = {first[0], first[1], first[2]}, p2[3] = {second[0], second[1], second[2]};
    Convert(p1, kind, 1, datum, datum, radians);
    Convert(p2, kind, 1, datum, datum, radians);
    CGridPoint a(p1[0], p1[1], p1[2]), b(p2[0], p2[1], p2[2]);
    for (CGridPoint* g : {&a, &b})
    {
        g->SetProjection(projection);
        g->SetDatum(m_side[t].grid.GetDatum());
    }
    const int bits = projection->LineFactors(flags, a, b, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5]);
    if (!radians)
    {
        if (flags & 0x10)
            ScaleValues(kGridRadToDeg, 2, &out[2]);
        if (flags & 0x40)
            ScaleValues(kGridRadToDeg, 2, &out[4]);
    }
    return bits != 0;
}

bool CDatumTrafo::GeodesicDirect(double latitude, double longitude, double azimuth, double distance, double* out,
                                 int datum, int radians)
{
    if (!out)
        return false;
    const int t = SideOf(datum);
    const bool solved = t >= 0 && m_ellipsoid[t];
    if (solved)
    {
        const double k = radians ? 1.0 : kGridDegToRad;
        ::GeodesicDirect(*m_ellipsoid[t], latitude * k, longitude * k, azimuth * k, distance, kGeodesyGeodesicTolerance,
                         &out[0], &out[1], &out[2]);
    }
    if (!radians)
        ScaleValues(kGridRadToDeg, 3, out);
    return solved;
}

bool CDatumTrafo::GeodesicInverse(double latitude1, double longitude1, double latitude2, double longitude2, double* out,
                                  int datum, int radians)
{
    if (!out)
        return false;
    const int t = SideOf(datum);
    const bool solved = t >= 0 && m_ellipsoid[t];
    if (solved)
    {
        const double k = radians ? 1.0 : kGridDegToRad;
        ::GeodesicInverse(*m_ellipsoid[t], latitude1 * k, longitude1 * k, latitude2 * k, longitude2 * k,
                          kGeodesyGeodesicTolerance, &out[0], &out[1], &out[2]);
    }
    if (!radians)
        ScaleValues(kGridRadToDeg, 2, &out[1]);
    return solved;
}

bool CDatumTrafo::GridGeodesicDirect(double easting, double northing, double height, double azimuth, double distance,
                                     double* out, int datum, int radians)
{
    if (!out || SideOf(datum) < 0)
        return false;
    double p[3] = {easting, northing, height};
    Convert(p, 1, 0, datum, datum, 1);
    if (!m_lastConverted)
        return false;
    double end[3];
    if (!GeodesicDirect(p[0], p[1], radians ? azimuth : azimuth * kGridDegToRad, distance, end, datum, 1))
        return false;
    double q[3] = {end[0], end[1], height};
    Convert(q, 0, 1, datum, datum, 1);
    if (!m_lastConverted)
        return false;
    out[0] = q[0];
    out[1] = q[1];
    out[2] = height;
    return true;
}

bool CDatumTrafo::GridGeodesicInverse(const double* first, const double* second, double* out, int datum, int radians)
{
    if (!first || !second || !out || SideOf(datum) < 0)
        return false;
    double p1[3] = {first[0], first[1], first[2]}, p2[3] = {second[0], second[1], second[2]};
    Convert(p1, 1, 0, datum, datum, 1);
    if (!m_lastConverted)
        return false;
    Convert(p2, 1, 0, datum, datum, 1);
    if (!m_lastConverted)
        return false;
    double result[3];
    if (!GeodesicInverse(p1[0], p1[1], p2[0], p2[1], result, datum, 1))
        return false;
    out[0] = result[0];
    out[1] = radians ? result[1] : result[1] * kGridRadToDeg;
    return true;
}

double CDatumTrafo::GetEarthRate(const double* point, int kind, int datum, int radians)
{
    if (!point || SideOf(datum) < 0)
        return 0.0;
    double p[3] = {point[0], point[1], point[2]};
    Convert(p, kind, 0, datum, datum, radians);
    if (!m_lastConverted)
        return 0.0;
    const double rate = kEarthRate * std::sin(radians ? p[0] : p[0] * kGridDegToRad);
    return radians ? rate : rate * kGridRadToDeg;
}

bool CDatumTrafo::ToLocalEnu(const double* origin, double* vector, int kind, int datum, int radians)
{
    if (!origin || !vector || SideOf(datum) < 0)
        return false;
    double g[3] = {origin[0], origin[1], origin[2]};
    Convert(g, kind, 0, -1, datum, radians);
    if (!m_lastConverted)
        return false;
    if (!radians)
        ToRadians(g);
    const double dX = vector[0] - origin[0], dY = vector[1] - origin[1], dZ = vector[2] - origin[2];
    const double sp = std::sin(g[0]), cp = std::cos(g[0]), sl = std::sin(g[1]), cl = std::cos(g[1]);
    vector[0] = -sl * dX + cl * dY;
    vector[1] = -sp * cl * dX - sp * sl * dY + cp * dZ;
    vector[2] = cp * cl * dX + cp * sl * dY + sp * dZ;
    return true;
}

bool CDatumTrafo::GridDifference(const double* origin, double* second, int kind, int datum, int radians)
{
    if (!origin || !second || SideOf(datum) < 0)
        return false;
    double a[3] = {origin[0], origin[1], origin[2]}, b[3] = {second[0], second[1], second[2]};
    Convert(a, kind, 1, -1, datum, radians);
    if (!m_lastConverted)
        return false;
    Convert(b, kind, 1, -1, datum, radians);
    if (!m_lastConverted)
        return false;
    for (int i = 0; i < 3; ++i)
        second[i] = b[i] - a[i];
    return true;
}

double CDatumTrafo::FillPositionFactors(sNodeResult* record, const sNodeResult* reference, int t, double result)
{
    if (reference)
    {
        record->convergence = reference->convergence;
        record->scale1 = reference->scale1;
        record->scale2 = reference->scale2;
    }
    else if (m_active[t])
    {
        const double grid[3] = {record->easting, record->northing, record->gridHeight};
        double k1, k2;
        ProjectionFactors(t, grid, k1, k2);
        record->convergence = float(m_convergence[t] * kGridRadToDeg);
        record->scale1 = k1;
        record->scale2 = k2;
    }
    return result;
}

double CDatumTrafo::FillPositionFromGeographic(sNodeResult* record, const sNodeResult* reference, int datum)
{
    const int t = SideOf(datum);
    if (!record || t < 0)
        return 0.0;
    double p[3];
    GetRecordPoint(p, *record, 0, 1);
    // In geographic-grid mode the grid triple is the normalised geographic
    // one, in radians, as FillPositionFromGrid reads it back.
    const double result = Convert(p, 0, 1, datum, datum, 1);
    if (!m_lastConverted)
        return 0.0;
    SetRecordPoint(p, *record, 1, 0);
    return FillPositionFactors(record, reference, t, result);
}

double CDatumTrafo::FillPositionFromGrid(sNodeResult* record, const sNodeResult* reference, int datum)
{
    const int t = SideOf(datum);
    if (!record || t < 0)
        return 0.0;
    double p[3];
    GetRecordPoint(p, *record, 1, 0);
    const double result = Convert(p, 1, 0, datum, datum, 1);
    if (!m_lastConverted)
        return 0.0;
    SetRecordPoint(p, *record, 0, 1);
    return FillPositionFactors(record, reference, t, result);
}

double CDatumTrafo::GetGridConvergence(const sNodeDef& node, int datum, int radians)
{
    const double p[3] = {node.x, node.y, node.z};
    return GetGridConvergenceEx(p, 2, 1, node.referenceIndex, datum, radians);
}

double CDatumTrafo::GetScaleFactor(const sNodeDef& node, int datum, int radians)
{
    const double p[3] = {node.x, node.y, node.z};
    return GetScaleFactor(p, 2, 1, node.referenceIndex, datum, radians);
}

bool CDatumTrafo::ToLocalEnu(const sNodeDef& origin, double* vector, int datum, int radians)
{
    const double p[3] = {origin.x, origin.y, origin.z};
    return ToLocalEnu(p, vector, 2, datum, radians);
}

bool CDatumTrafo::GridDifference(const sNodeDef& origin, double* second, int datum, int radians)
{
    const double p[3] = {origin.x, origin.y, origin.z};
    return GridDifference(p, second, 2, datum, radians);
}
