/*
 * Converts points, rectangles and polygons between a grid's native coordinates, projected
 * coordinates and geographic degrees, using the CChartDatum the adapter holds. RebuildOperations
 * points the adapter's operation members at functions of ChartDatumAdapterOps, and callers go
 * through those members, passing the adapter itself. The Init functions load a datum and then
 * rebuild, because the choice depends on whether a datum is set and on the grid mode. Rectangle
 * and polygon operations reduce to the point operations, which all reach the datum through one
 * Convert helper. In grid mode 0 native coordinates are the projected ones; in mode 1 they are
 * degrees, x being longitude counted from the grid's longitude origin.
 */
#include "libraries/geodesy/chart/ChartDatumAdapter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "libraries/core/Numeric.h"
#include "libraries/database/HdrGeodetic.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrUpgrade.h"
#include "libraries/geodesy/chart/ChartDatum.h"
#include "platform/mfc/File.h"

namespace
{
constexpr double kAdapterDegToRad = M_PI / 180.0;
constexpr double kAdapterRadToDeg = 57.29577951308232;

// The bounding box of four points, top the larger y.
void BoundingBox(const double x[4], const double y[4], CRealRectBase& out)
{
    const auto [minX, maxX] = std::minmax_element(x, x + 4);
    const auto [minY, maxY] = std::minmax_element(y, y + 4);
    out.SetEdges(*minX, *maxY, *maxX, *minY);
}

// Corners (left, bottom), (left, top), (right, top), (right, bottom) through a
// point operation called through the table; out is their bounding box.
void Corners(CChartDatumAdapter& a, CChartDatumAdapter::PointOperation op, const CRealRectBase& in, CRealRectBase& out)
{
    // All four corners are needed: a converted rectangle can come out rotated or skewed, so two
    // opposite corners would not give its extent.
    const double cx[4] = {in.left(), in.left(), in.right(), in.right()};
    const double cy[4] = {in.bottom(), in.top(), in.top(), in.bottom()};
    double x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        op(a, cx[i], cy[i], x[i], y[i]);
    BoundingBox(x, y, out);
}

// Each point's x and y through op; z of out kept, 0 for new points. With
// stopOnRefusal the first refused point empties out and fails the call.
bool Points(CChartDatumAdapter& a, CChartDatumAdapter::PointOperation op, const CRealPolygon& in, CRealPolygon& out,
            bool swapInput, bool stopOnRefusal)
{
    // Collected apart from out, so in and out may be the same polygon and the z values of out can
    // still be read in the loop.
    CRealPolygon result;
    for (int i = 0; i < in.GetCount(); ++i)
    {
        const CRealPolygon::sRealPoint& p = in[i];
        double x = 0.0, y = 0.0;
        // The geographic operations take latitude first while polygons hold longitude in x. With
        // swapInput a point x = 10, y = 54 is passed as latitude 54, longitude 10.
        const bool done = swapInput ? op(a, p.y, p.x, x, y) : op(a, p.x, p.y, x, y);
        if (!done && stopOnRefusal)
        {
            out.RemoveAll();
            return false;
        }
        result.Add(x, y, i < out.GetCount() ? out[i].z : 0.0);
    }
    out = result;
    return true;
}
} // namespace

// The operations, with access to the adapter's datum.
struct ChartDatumAdapterOps
{
    static bool Loaded(CChartDatumAdapter& a) { return a.IsDatumSet(); }
    static void Convert(CChartDatumAdapter& a, double& x, double& y, int fromKind, int toKind, int from, int to)
    {
        // The height goes in as 0 and the converted height is dropped; only the plan position is
        // returned. Kind 0 is latitude and longitude in radians, in that order, and kind 1 is
        // projected coordinates.
        double p[3] = {x, y, 0.0};
        a.m_datum->Convert(p, fromKind, toKind, from, to, 1);
        x = p[0];
        y = p[1];
    }

    // Identity forms.
    static bool SamePoint(CChartDatumAdapter&, double a, double b, double& outA, double& outB)
    {
        // The adapter parameter is unused but gives this the signature of the table's point
        // operations. Inputs arrive by value, so outputs may overwrite the caller's own variables.
        outA = a;
        outB = b;
        return true;
    }
    static bool SameRect(CChartDatumAdapter&, const CRealRectBase& in, CRealRectBase& out)
    {
        out.SetEdges(in.left(), in.top(), in.right(), in.bottom());
        return true;
    }
    static bool SamePolygon(CChartDatumAdapter&, const CRealPolygon& in, CRealPolygon& out)
    {
        if (&in != &out)
            out = in;
        return true;
    }

    // Datum forms.
    static bool NativeToProjected(CChartDatumAdapter& a, double x, double y, double& outA, double& outB)
    {
        // Native order is longitude then latitude, so x and y change places here. With a longitude
        // origin of 9, native (1.5, 54) becomes latitude 54, longitude 10.5. The sum can pass 180
        // degrees, hence the normalising. After Convert the two variables hold projected
        // coordinates.
        double lat = y * kAdapterDegToRad, lon = NormalizeAngle180(a.m_longitudeOrigin + x) * kAdapterDegToRad;
        Convert(a, lat, lon, 0, 1, 0, 0);
        outA = lat;
        outB = lon;
        return true;
    }
    static bool ProjectedToNative(CChartDatumAdapter& a, double x, double y, double& outA, double& outB)
    {
        Convert(a, x, y, 1, 0, 0, 0);
        // Convert has left latitude in x and longitude in y, both in radians. Longitude 10.5 with
        // an origin of 9 gives back native x = 1.5.
        outA = NormalizeAngle180(y * kAdapterRadToDeg - a.m_longitudeOrigin);
        outB = x * kAdapterRadToDeg;
        return true;
    }
    static bool NativeToProjectedRect(CChartDatumAdapter& a, const CRealRectBase& in, CRealRectBase& out)
    {
        Corners(a, &NativeToProjected, in, out);
        return true;
    }
    static bool ProjectedToNativeRect(CChartDatumAdapter& a, const CRealRectBase& in, CRealRectBase& out)
    {
        Corners(a, &ProjectedToNative, in, out);
        return true;
    }
    static bool NativeToProjectedPolygon(CChartDatumAdapter& a, const CRealPolygon& in, CRealPolygon& out)
    {
        return Points(a, &NativeToProjected, in, out, false, false);
    }
    static bool ProjectedToNativePolygon(CChartDatumAdapter& a, const CRealPolygon& in, CRealPolygon& out)
    {
        return Points(a, &ProjectedToNative, in, out, false, false);
    }

    static bool GeographicToNative(CChartDatumAdapter& a, double lat, double lon, double& outA, double& outB)
    {
        // Without a datum the outputs stay untouched and the false result is what makes the
        // polygon forms stop.
        if (!Loaded(a))
            return false;
        double x = lat * kAdapterDegToRad, y = lon * kAdapterDegToRad;
        switch (a.GetGridMode())
        {
        case 0:
            Convert(a, x, y, 0, 1, -2, 0);
            outA = x;
            outB = y;
            break;
        case 1:
            // Both sides are geographic here, so only the datum changes, from selector -2 to slot
            // 0; the origin shift is applied afterwards.
            Convert(a, x, y, 0, 0, -2, 0);
            outA = NormalizeAngle180(y * kAdapterRadToDeg - a.m_longitudeOrigin);
            outB = x * kAdapterRadToDeg;
            break;
        // Other modes answer true without writing the outputs. The rectangle and polygon forms
        // start theirs at 0, so they get (0, 0), as NativeToGeographic gives for such modes.
        default: break;
        }
        return true;
    }
    static bool NativeToGeographic(CChartDatumAdapter& a, double x, double y, double& outA, double& outB)
    {
        if (!Loaded(a))
            return false;
        double p = x, q = y;
        switch (a.GetGridMode())
        {
        case 0: Convert(a, p, q, 1, 0, 0, -2); break;
        case 1:
            p = y * kAdapterDegToRad;
            q = NormalizeAngle180(a.m_longitudeOrigin + x) * kAdapterDegToRad;
            Convert(a, p, q, 0, 0, 0, -2);
            break;
        default: outA = outB = 0.0; return true;
        }
        outA = p * kAdapterRadToDeg;
        outB = q * kAdapterRadToDeg;
        return true;
    }
    static bool GeographicToNativeRect(CChartDatumAdapter& a, const CRealRectBase& in, CRealRectBase& out)
    {
        if (!Loaded(a))
        {
            // Nothing to convert with: an empty rectangle, not stale values.
            out.SetEdges();
            return false;
        }
        // Left and right are longitudes, bottom and top latitudes, all in degrees.
        const double lat[4] = {in.bottom(), in.top(), in.top(), in.bottom()};
        const double lon[4] = {in.left(), in.left(), in.right(), in.right()};
        double x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0};
        for (int i = 0; i < 4; ++i)
            a.GeographicToNative(a, lat[i], lon[i], x[i], y[i]);
        BoundingBox(x, y, out);
        return true;
    }
    static bool NativeToGeographicRect(CChartDatumAdapter& a, const CRealRectBase& in, CRealRectBase& out)
    {
        if (!Loaded(a))
        {
            out.SetEdges();
            return false;
        }
        const double cx[4] = {in.left(), in.left(), in.right(), in.right()};
        const double cy[4] = {in.bottom(), in.top(), in.top(), in.bottom()};
        double lat[4] = {0, 0, 0, 0}, lon[4] = {0, 0, 0, 0};
        for (int i = 0; i < 4; ++i)
            a.NativeToGeographic(a, cx[i], cy[i], lat[i], lon[i]);
        // Longitude is passed as x, so left and right of the result are longitudes and top is the
        // largest latitude.
        BoundingBox(lon, lat, out);
        return true;
    }
    static bool GeographicToNativePolygon(CChartDatumAdapter& a, const CRealPolygon& in, CRealPolygon& out)
    {
        return Points(a, a.GeographicToNative, in, out, true, true);
    }
    static bool NativeToGeographicPolygon(CChartDatumAdapter& a, const CRealPolygon& in, CRealPolygon& out)
    {
        // The point operation answers latitude first, so this intermediate polygon has latitude in
        // x and longitude in y until the loop below swaps them. It also leaves out intact until
        // then, so its z values can be kept.
        CRealPolygon latLon;
        if (!Points(a, a.NativeToGeographic, in, latLon, false, true))
        {
            out.RemoveAll();
            return false;
        }
        // Latitude into y, longitude into x.
        CRealPolygon result;
        for (int i = 0; i < latLon.GetCount(); ++i)
            result.Add(latLon[i].y, latLon[i].x, i < out.GetCount() ? out[i].z : 0.0);
        out = result;
        return true;
    }
};

// The grid is kept by pointer and asked again in later calls, so it must stay valid while the
// adapter is used. Rebuilding here gives every operation a target before the first call.
CChartDatumAdapter::CChartDatumAdapter(const IChartDatumGrid* grid)
    : m_grid(grid), m_datum(std::make_unique<CChartDatum>())
{
    RebuildOperations();
}

CChartDatumAdapter::~CChartDatumAdapter() = default;

bool CChartDatumAdapter::IsDatumSet() const
{
    return m_datum->GetDefinitionState() > 0;
}

int CChartDatumAdapter::GetGridMode() const
{
    // No grid counts as mode 0, native coordinates being projected ones.
    return m_grid ? m_grid->GetGridMode() : 0;
}

bool CChartDatumAdapter::Init(const sDatumTrafoDef* definition)
{
    m_datum->SetDefinition(definition, 0, 1);
    RebuildOperations();
    return IsDatumSet();
}

bool CChartDatumAdapter::Init(CHdrList* headers)
{
    // With null headers the datum stays as it was, and the result reports that earlier state.
    if (headers)
        m_datum->InitFromHeaderList(headers, nullptr, 0, 1, 0);
    RebuildOperations();
    return IsDatumSet();
}

bool CChartDatumAdapter::InitFromFile(const std::string& path)
{
    std::error_code ec;
    // The error_code overload does not throw; a path that cannot be examined counts as no file.
    // Each early return leaves the adapter's datum and operations unchanged.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return false;
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone))
        return false;
    CHdrList list;
    bool loaded = false;
    try
    {
        loaded = list.Load(file, FALSE) != FALSE;
    }
    catch (...)
    {
        loaded = false; // a damaged file is no survey database
    }
    if (!loaded)
        return false;
    // Epoch and survey unit are applied to the list before the datum is initialised from it, so
    // the datum reads the adjusted headers.
    SetCurrentDatumEpoch(list, FALSE);
    HdrUpgrade::ApplySurveyUnit(list);
    m_datum->InitFromHeaderList(&list, nullptr, 0, 1, 0);
    list.RemoveAll();
    RebuildOperations();
    return IsDatumSet();
}

void CChartDatumAdapter::RebuildOperations()
{
    using O = ChartDatumAdapterOps;
    // The longitude origin is cached and the projected forms are chosen only here, while the
    // geographic forms ask for the grid mode at each call. If the grid's mode or origin changes,
    // this must run again or the two groups disagree.
    m_longitudeOrigin = m_grid ? m_grid->GetLongitudeOrigin() : 0.0;
    // In mode 0 native and projected are the same, and without a datum nothing can be converted;
    // both cases use the identity forms, which never refuse.
    const bool datum = IsDatumSet() && GetGridMode() != 0;
    NativeToProjected = datum ? &O::NativeToProjected : &O::SamePoint;
    ProjectedToNative = datum ? &O::ProjectedToNative : &O::SamePoint;
    NativeToProjectedRect = datum ? &O::NativeToProjectedRect : &O::SameRect;
    ProjectedToNativeRect = datum ? &O::ProjectedToNativeRect : &O::SameRect;
    NativeToProjectedPolygon = datum ? &O::NativeToProjectedPolygon : &O::SamePolygon;
    ProjectedToNativePolygon = datum ? &O::ProjectedToNativePolygon : &O::SamePolygon;
    // The geographic operations have no identity form: they check for a datum and choose by mode
    // when called.
    GeographicToNative = &O::GeographicToNative;
    NativeToGeographic = &O::NativeToGeographic;
    GeographicToNativeRect = &O::GeographicToNativeRect;
    NativeToGeographicRect = &O::NativeToGeographicRect;
    GeographicToNativePolygon = &O::GeographicToNativePolygon;
    NativeToGeographicPolygon = &O::NativeToGeographicPolygon;
}
