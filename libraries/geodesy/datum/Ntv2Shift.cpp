/*
 * Shifts geographic points between two datums through an NTv2 grid read by the geodetic library.
 * AttachNtv2Grid looks up a code in the shift list and gives the shift its grid; Initialise then
 * decides which ellipsoid is the grid's source, and ApplyGrid runs the grid forward or in reverse
 * according to the datum of the point. A grid that could not be loaded stays as an object with a
 * negative type and refuses points. Library exceptions are caught here and become false results.
 */
#include "libraries/geodesy/datum/Ntv2Shift.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <system_error>

#include "libraries/core/QLog.h"
#include "libraries/geo2/model/coordinate.h"
#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geo2/shift/grid_shift_operation.h"
#include "libraries/geo2/shift/shift_definition.h"
#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/datum/ShiftGrids.h"
#include "libraries/geodesy/datum/ShiftList.h"

namespace
{
constexpr uint16_t kGeographicRadians = 0x0112; // geographic, radians
constexpr double kGridEllipsoidTolerance = 0.001;
} // namespace

CNtv2Grid::CNtv2Grid(const std::string& baseName, int)
{
    m_path = FindNtv2File(baseName);
    std::error_code ec;
    // The error_code overload reports a missing or unreadable path as false instead of throwing,
    // and the grid then stays unloaded.
    if (!std::filesystem::is_regular_file(m_path, ec))
        return;
    try
    {
        m_model = std::make_unique<Rux::geo2::shift_ntv2>(m_path);
        // The cast gives null when the model's operation is not a grid position operation; such a
        // model is dropped again.
        m_operation = dynamic_cast<Rux::geo2::grid_position_operation*>(m_model->get_operation());
        if (m_operation)
            m_type = 12;
        else
            Release();
    }
    catch (const std::exception& e)
    {
        QLog::LogText(QLog::Warning, "CNtv2Grid - " + m_path + ": " + e.what());
        Release();
    }
}

CNtv2Grid::~CNtv2Grid() = default;

// Puts the object back in the unloaded state. The operation pointer came from the model, so it is
// cleared along with it and cannot be left dangling.
void CNtv2Grid::Release()
{
    m_type = -1;
    m_operation = nullptr;
    m_model.reset();
}

bool CNtv2Grid::Covers(double latitude, double longitude) const
{
    // Uses m_operation unchecked, so callers test m_type first. The library takes x as longitude
    // and y as latitude, the reverse of the parameter order here.
    return m_operation->sub_grid_for_point(Rux::geo2::vertex3d{longitude, latitude, 0.0}) != nullptr;
}

// Angles are in radians. The arguments are overwritten only on success, so after a false return
// they still hold the input.
bool CNtv2Grid::Forward(double& latitude, double& longitude)
{
    if (m_type < 0)
        return false;
    try
    {
        if (!Covers(latitude, longitude))
        {
            ReportOutside();
            return false;
        }
        const Rux::geo2::coordinate out =
            m_operation->forward(Rux::geo2::coordinate("", kGeographicRadians, {longitude, latitude, 0.0}));
        if (!out.holds_point())
            return false;
        longitude = out.point.x;
        latitude = out.point.y;
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool CNtv2Grid::Inverse(double& latitude, double& longitude)
{
    if (m_type < 0)
        return false;
    // The geodetic library's reverse: the forward shift iterated until it gives the point back,
    // converging on the borders and corners as inside (an estimate beyond the edge is the answer).
    try
    {
        const Rux::geo2::coordinate out =
            m_operation->reverse(Rux::geo2::coordinate("", kGeographicRadians, {longitude, latitude, 0.0}));
        // There is no Covers test in this direction: the point lies on the target datum, and the
        // reverse operation itself tells whether it found an answer.
        if (!out.holds_point())
        {
            ReportOutside();
            return false;
        }
        longitude = out.point.x;
        latitude = out.point.y;
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void CNtv2Grid::ReportOutside()
{
    // The exchange returns the old flag while setting it, so a long run of refused points logs one
    // warning per grid object.
    if (!std::exchange(m_reportedOutside, true))
        QLog::LogText(QLog::Warning, "NTv2 grid " + m_path + ": points outside the grid are refused");
}

bool CNtv2Grid::MatchesSourceEllipsoid(const CEllipsoid& e) const
{
    if (!m_operation)
        return false;
    try
    {
        // UnitFactor scales both axes to a common unit before the comparison, so ellipsoids held
        // in different units can still match.
        return m_operation->source_ellipsoid_matches(
            Rux::geo2::ellipsoid::from_semi_minor_axis(e.SemiMajorAxis() * e.UnitFactor(),
                                                       e.SemiMinorAxis() * e.UnitFactor()),
            kGridEllipsoidTolerance);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool CNtv2Grid::MatchesTargetEllipsoid(const CEllipsoid& e) const
{
    if (!m_operation)
        return false;
    try
    {
        return m_operation->target_ellipsoid_matches(
            Rux::geo2::ellipsoid::from_semi_minor_axis(e.SemiMajorAxis() * e.UnitFactor(),
                                                       e.SemiMinorAxis() * e.UnitFactor()),
            kGridEllipsoidTolerance);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

CNTv2Shift::CNTv2Shift() = default;
CNTv2Shift::~CNTv2Shift() = default;

bool CNTv2Shift::Initialise()
{
    m_source = m_ellipsoidA;
    m_target = m_ellipsoidB;
    // The pair may be given in either order. If A fits the grid's target but not its source, the
    // two are exchanged and points on B go forward. If A fits the source, or nothing fits, the
    // given order stays.
    if (m_grid && m_ellipsoidA && m_ellipsoidB && !m_grid->MatchesSourceEllipsoid(*m_ellipsoidA) &&
        (m_grid->MatchesTargetEllipsoid(*m_ellipsoidA) || m_grid->MatchesSourceEllipsoid(*m_ellipsoidB)))
    {
        m_source = m_ellipsoidB;
        m_target = m_ellipsoidA;
    }
    return m_grid && m_source && m_target;
}

// Initialise must have returned true first: it sets m_source and m_target and confirms m_grid,
// which is used here without a check.
void CNTv2Shift::ApplyGrid(const CGeographicPoint& in, CGeographicPoint& out)
{
    // The grid works on local copies, so a refused point leaves the output coordinates untouched.
    double latitude = in.Latitude, longitude = in.Longitude;
    bool shifted = false;
    if (in.GetDatum() == m_source)
        shifted = m_grid->Forward(latitude, longitude);
    else if (in.GetDatum() == m_target)
        shifted = m_grid->Inverse(latitude, longitude);
    else
        return;
    if (!shifted)
    {
        // Unchanged, and said so: the caller's conversion fails rather than pass it on as shifted.
        m_pointRefused = true;
        return;
    }
    out.Latitude = latitude;
    SetShiftLongitude(out, longitude);
}

// Must run before Initialise, which needs the grid to settle the direction. The list is loaded
// afresh on each call with a non-null shift.
bool AttachNtv2Grid(int code, CNTv2Shift* shift)
{
    if (!shift)
        return false;
    CShiftList list;
    list.Load();
    const CShiftInfo* info = list.Find(code);
    if (!info || info->type != 12)
        return false;
    // The true that follows means the code named an entry of type 12, not that its file was
    // loaded; an unloaded grid shows itself when ApplyGrid marks points as refused.
    shift->SetGrid(std::make_unique<CNtv2Grid>(info->fileName.GetString(), 12));
    return true;
}
