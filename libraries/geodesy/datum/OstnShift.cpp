/*
 * Carries points between the GRS 1980 and Airy 1830 sides of a shift by way of plane grid
 * coordinates. ToGrid and FromGrid each do one half of the trip, Move joins one of them with the
 * Airy projection, and the geographic and Cartesian conversions all go through Move. The variant
 * has to be set before SetProjection, which picks the grid files by it, and Initialise has to find
 * both ellipsoids before Move can tell the direction.
 */
#include "libraries/geodesy/datum/OstnShift.h"

#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/GeoPoint.h"
#include "libraries/geodesy/classic/Projection.h"
#include "libraries/geodesy/classic/ProjectionFactory.h"
#include "libraries/geodesy/datum/ShiftGrids.h"
#include "libraries/geodesy/datum/ShiftList.h"

namespace
{
constexpr int kOstnProjectionType = 3;
} // namespace

COSTNShift::COSTNShift()
{
    m_pointDomain = 2;
}

COSTNShift::~COSTNShift() = default;

bool COSTNShift::SetMethodCode(int code)
{
    // A code outside these four leaves the variant as it was and is still accepted.
    if (code == 53 || code == 1039)
        m_variant = 1;
    else if (code == 55 || code == 7708)
        m_variant = 2;
    return true;
}

bool COSTNShift::SetProjection(const void* projectionParameters)
{
    // Dropped before the parameters are checked, so that after a null argument nothing of an
    // earlier setup is left and the null tests in ToGrid, FromGrid and Move take effect.
    m_airyProjection.reset();
    m_grsProjection.reset();
    m_grid.reset();
    if (!projectionParameters)
        return false;
    const auto& parameters = *static_cast<const ProjectionParameters*>(projectionParameters);
    const LocalGridPoints none{};
    // The two ellipsoids may come in either order, as each is asked what it is. Both projections
    // get the same parameters and differ only in the ellipsoid.
    for (CEllipsoid* e : {m_ellipsoidA, m_ellipsoidB})
    {
        if (!e)
            continue;
        if (e->IsAiry1830() == 2)
            m_airyProjection.reset(CreateProjection(kOstnProjectionType, 0, 0, 0, parameters, none, e));
        else if (e->IsGRS80() == 2)
            m_grsProjection.reset(CreateProjection(kOstnProjectionType, 0, 0, 0, parameters, none, e));
    }
    CString east, north;
    // The number that selects the file pair is also the kind of the grid, so the two calls must
    // agree: 16 for variant 2, otherwise 6.
    GetFixedShiftFiles(m_variant == 2 ? 16 : 6, east, north);
    m_grid = std::make_unique<CCorrectionGrid>(east.GetString(), north.GetString(), -999.0, m_variant == 2 ? 16 : 6);
    return m_airyProjection && m_grsProjection && m_grid->Kind() >= 0;
}

bool COSTNShift::Initialise()
{
    for (CEllipsoid* e : {m_ellipsoidA, m_ellipsoidB})
    {
        if (!e)
            continue;
        if (e->IsAiry1830() == 2)
            m_airy = e;
        else if (e->IsGRS80() == 2)
            m_grs = e;
    }
    return m_airy && m_grs;
}

void COSTNShift::ToGrid(const CGeographicPoint& in, CGridPoint& out) const
{
    if (!m_grid || !m_grsProjection)
        return;
    m_grsProjection->Forward(in, out);
    m_grid->Apply(out.Easting, out.Northing);
    out.Height = in.Height;
    out.SetDatum(m_airy);
}

void COSTNShift::FromGrid(const CGridPoint& in, CGeographicPoint& out) const
{
    if (!m_grid || !m_grsProjection)
        return;
    // A copy, because ApplyInverse overwrites the coordinates it is given.
    CGridPoint g = in;
    m_grid->ApplyInverse(g.Easting, g.Northing);
    m_grsProjection->Inverse(g, out);
    out.Height = in.Height;
    out.SetDatum(m_grs);
}

bool COSTNShift::Move(const CGeographicPoint& in, CGeographicPoint& out) const
{
    if (!m_grid || !m_airyProjection || !m_grsProjection || !in.GetDatum())
        return false;
    CGridPoint grid;
    // The direction is decided by comparing pointers: only the very object found by Initialise
    // counts as the GRS side, and a point on any other datum is taken as Airy.
    if (in.GetDatum() == m_grs)
    {
        ToGrid(in, grid);
        m_airyProjection->Inverse(grid, out);
        out.Height = in.Height;
        out.SetDatum(m_airy);
    }
    else
    {
        m_airyProjection->Forward(in, grid);
        // FromGrid takes the height from the grid point, so it has to be set before that call.
        grid.Height = in.Height;
        FromGrid(grid, out);
    }
    return true;
}

void COSTNShift::GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out)
{
    Move(in, out);
}

void COSTNShift::GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out)
{
    CGeographicPoint g;
    if (Move(in, g) && g.GetDatum())
        g.GetDatum()->GeographicToCartesian(g, out);
}

void COSTNShift::CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out)
{
    if (!in.GetDatum())
        return;
    CGeographicPoint g(in.GetDatum());
    in.GetDatum()->CartesianToGeographic(in, g);
    Move(g, out);
}

void COSTNShift::CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out)
{
    if (!in.GetDatum())
        return;
    CGeographicPoint g(in.GetDatum()), moved;
    in.GetDatum()->CartesianToGeographic(in, g);
    if (Move(g, moved) && moved.GetDatum())
        moved.GetDatum()->GeographicToCartesian(moved, out);
}
