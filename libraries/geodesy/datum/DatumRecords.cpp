// Record conversions of the datum engine: position records (node results),
// waypoints and reference stations. Each conversion works on a copy of the
// record's point and writes the record only when the point was converted, so
// a conversion that is not possible leaves the record as it was.
#include <cmath>
#include <cstring>

#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/geodesy/datum/DatumTrafo.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "libraries/util/LatLonText.h"

namespace
{
constexpr double kRecordDegToRad = M_PI / 180.0;
constexpr double kRecordRadToDeg = 180.0 / M_PI;
// Seconds from this value on are written as the next minute.
constexpr float kSecondsCarry = 59.999996f;
// A height change the shift and projection objects give for a failure.
constexpr double kFailed = -999.0;

// Sends all DMS writing in these conversions through the same carry limit, so stations and
// waypoints round alike.
void WriteDms(double degrees, bool isLatitude, sDMS& dms)
{
    DegreesToDms(degrees, isLatitude, dms, kSecondsCarry);
}
} // namespace

// Resets one form of the position and leaves the other. For the grid form, convergence 0 and
// scales 1 are also the state CompletePositionRecord reads as "no factors given". Kinds other than
// 0 and 1 change nothing.
void ClearPositionRecordTriple(sNodeResult& record, int kind)
{
    if (kind == 0)
    {
        record.latitude = record.longitude = record.ellipsoidalHeight = 0.0;
    }
    else if (kind == 1)
    {
        record.easting = record.northing = record.gridHeight = 0.0;
        record.convergence = 0.0f;
        record.scale1 = record.scale2 = 1.0;
    }
}

// Stations have no grid form, so a kind above 0 returns with the caller's point untouched, not
// zeroed as GetRecordPoint does. A caller must not read the point after such a call unless it set
// it before.
void GetStationPoint(double* point, const sHdrDgpsSourceRecord& station, int kind, int radians)
{
    if (!point || kind > 0)
        return;
    point[0] = DmsToDegrees(station.geographicX);
    point[1] = DmsToDegrees(station.geographicY);
    point[2] = station.height;
    if (radians)
        CDatumTrafo::ToRadians(point);
}

void SetStationPoint(const double* point, sHdrDgpsSourceRecord& station, int kind, int toDegrees)
{
    if (!point || kind > 0)
        return;
    const double scale = toDegrees ? kRecordRadToDeg : 1.0;
    WriteDms(point[0] * scale, true, station.geographicX);
    WriteDms(point[1] * scale, false, station.geographicY);
    station.height = point[2];
}

// Unlike GetStationPoint, it zeroes the point first, so an unknown kind yields 0, 0, 0. The
// radians flag affects the geographic kind only.
void CDatumTrafo::GetRecordPoint(double* point, const sNodeResult& record, int kind, int radians)
{
    if (!point)
        return;
    point[0] = point[1] = point[2] = 0.0;
    if (kind == 0)
    {
        point[0] = record.latitude;
        point[1] = record.longitude;
        point[2] = record.ellipsoidalHeight;
        if (radians)
            ToRadians(point);
    }
    else if (kind == 1)
    {
        point[0] = record.easting;
        point[1] = record.northing;
        point[2] = record.gridHeight;
    }
}

// Writes just the three coordinates of one kind. Convergence, scale factors and the other form of
// the position keep their old values and may then belong to a different point.
void CDatumTrafo::SetRecordPoint(const double* point, sNodeResult& record, int kind, int toDegrees)
{
    if (!point)
        return;
    if (kind == 1)
    {
        record.easting = point[0];
        record.northing = point[1];
        record.gridHeight = point[2];
    }
    else if (kind == 0)
    {
        const double scale = toDegrees ? kRecordRadToDeg : 1.0;
        record.latitude = point[0] * scale;
        record.longitude = point[1] * scale;
        record.ellipsoidalHeight = point[2];
    }
}

// Returns 0 when the point was read and 1 when it was not. Kind -1 stands for the kind the record
// itself is stored in. With an unknown kind the point is left at zero.
int CDatumTrafo::GetRecordPointEx(double* point, const sHdrFixedNodeRecord& record, int kind, int radians)
{
    if (!point)
        return 1;
    point[0] = point[1] = point[2] = 0.0;
    if (kind == -1)
        kind = record.coordinateKind;
    switch (kind)
    {
    case 0:
        point[0] = DmsToDegrees(record.geographicX);
        point[1] = DmsToDegrees(record.geographicY);
        point[2] = record.height;
        if (radians)
            ToRadians(point);
        return 0;
    case 1:
    case 9:
        point[0] = record.gridX;
        point[1] = record.gridY;
        point[2] = record.height;
        return 0;
    default: return 1;
    }
}

// Takes the same kinds as GetRecordPointEx, with -1 again meaning the record's own. Both forms
// share one height field, so writing either form replaces the height of the other; the record's
// coordinateKind is not changed.
void CDatumTrafo::SetRecordPointEx(const double* point, sHdrFixedNodeRecord& record, int kind, int toDegrees)
{
    if (!point)
        return;
    if (kind == -1)
        kind = record.coordinateKind;
    if (kind == 0)
    {
        const double scale = toDegrees ? kRecordRadToDeg : 1.0;
        WriteDms(point[0] * scale, true, record.geographicX);
        WriteDms(point[1] * scale, false, record.geographicY);
        record.height = point[2];
    }
    else if (kind == 1 || kind == 9)
    {
        record.gridX = point[0];
        record.gridY = point[1];
        record.height = point[2];
    }
}

// Selector -1 has a different meaning on each side: the secondary datum as source, the primary as
// target. The result is the value Convert gives for the height; 0.0 also comes back when nothing
// was converted, so it does not prove a conversion by itself.
double CDatumTrafo::ConvertPositionRecord(sNodeResult* record, int sourceKind, int targetKind, int sourceSelector,
                                          int targetSelector)
{
    if (!record || (sourceKind != 0 && sourceKind != 1) || (targetKind != 0 && targetKind != 1))
        return 0.0;
    if (sourceSelector == -1)
        sourceSelector = m_secondary;
    if (targetSelector == -1)
        targetSelector = m_primary;
    double p[3];
    GetRecordPoint(p, *record, sourceKind, 1);
    const double result = Convert(p, sourceKind, targetKind, sourceSelector, targetSelector, 1);
    // Two signs of failure are checked, the engine's flag and the -999 value. Both have to pass
    // before p is written, since p may have been altered by then.
    if (!m_lastConverted || result == kFailed)
        return 0.0;
    SetRecordPoint(p, *record, targetKind, 1);
    return result;
}

// Fills in the form the waypoint is not stored in, within its own datum: DMS gives grid, and grid
// gives DMS. The stored form, the height and the kind stay as they are, so a repeated call starts
// from the same input.
double CDatumTrafo::ConvertWaypoint(sHdrFixedNodeRecord* record)
{
    if (!record)
        return 0.0;
    const int selector = record->heightModel.horizontal_datum;
    double p[3];
    const int kind = record->coordinateKind;
    if (kind == 0)
    {
        GetRecordPointEx(p, *record, 0, 1);
        const double result = Convert(p, 0, 1, selector, selector, 1);
        if (!m_lastConverted)
            return 0.0;
        // Only survey-datum waypoints keep a grid position beside their DMS one.
        record->gridX = selector == 0 ? p[0] : 0.0;
        // For a selector other than 0 both grid fields are set to zero, so an old grid position
        // cannot remain beside new DMS values.
        record->gridY = selector == 0 ? p[1] : 0.0;
        return result;
    }
    if (kind == 1 || kind == 9)
    {
        GetRecordPointEx(p, *record, kind, 1);
        const double result = Convert(p, kind, 0, selector, selector, 1);
        if (!m_lastConverted)
            return 0.0;
        // Convert returns angles in radians here, while WriteDms takes degrees.
        WriteDms(p[0] * kRecordRadToDeg, true, record->geographicX);
        WriteDms(p[1] * kRecordRadToDeg, false, record->geographicY);
        return result;
    }
    return 0.0;
}

// Works on a copy, so the caller's point is not moved. The kind is the same on both sides, which
// leaves the datum change to WGS 84 (-2) as the source of the difference.
double CDatumTrafo::GetWgs84HeightChange(const double* point, int kind, int selector, int radians)
{
    if (!point)
        return 0.0;
    double p[3] = {point[0], point[1], point[2]};
    return Convert(p, kind, kind, selector, -2, radians);
}

// The record is read but not written, and the converted point is dropped; the caller gets the
// return value alone. FillWgs84Position is the call that stores the position.
double CDatumTrafo::ConvertPositionToWgs84(const sNodeResult* record, int kind, int selector)
{
    if (!record || (kind != 0 && kind != 1))
        return 0.0;
    double p[3];
    GetRecordPoint(p, *record, kind, 1);
    return Convert(p, kind, kind, selector, -2, 1);
}

// Clears the WGS 84 fields before anything can fail, so a failed call leaves zeros and not the
// position of an earlier point. Unlike ConvertPositionRecord, it does not keep the old values.
double CDatumTrafo::FillWgs84Position(sNodeResult* record, int kind, int selector)
{
    if (!record)
        return 0.0;
    record->wgs84Latitude = record->wgs84Longitude = record->wgs84Height = 0.0;
    if (m_def.wgs84Slot < 0 || (kind != 0 && kind != 1))
        return 0.0;
    double p[3];
    GetRecordPoint(p, *record, kind, 1);
    const double result = Convert(p, kind, 0, selector, -2, 1);
    if (!m_lastConverted)
        return 0.0;
    record->wgs84Latitude = p[0] * kRecordRadToDeg;
    record->wgs84Longitude = p[1] * kRecordRadToDeg;
    record->wgs84Height = p[2];
    return result;
}

// Fills the missing one of the grid and geographic positions from the other, then adds WGS 84. If
// both are present neither is recomputed. A failed first step restores the record and returns
// false; a failed WGS 84 step clears those fields and still returns true.
bool CDatumTrafo::CompletePositionRecord(sNodeResult* record)
{
    if (!record || GetDefinitionState() == 0)
        return false;
    // A position counts as present when one of its two coordinates is not zero: latitude 0 with
    // longitude 5 is present, 0 with 0 is missing. The height is not considered.
    const bool grid = record->easting != 0.0 || record->northing != 0.0;
    const bool geographic = record->latitude != 0.0 || record->longitude != 0.0;
    const bool wgs84 = record->wgs84Latitude != 0.0 || record->wgs84Longitude != 0.0;
    if (!grid && !geographic)
        return false;
    // This copy has two uses: it restores the record after a failure, and it holds the given
    // factors while the fill overwrites the record, which is why the pointer below refers to it.
    const sNodeResult given = *record;
    // Factors a module computed stay; a record without any gets the
    // projection's at its position.
    const bool hasFactors = given.convergence != 0.0f || given.scale1 != 1.0 || given.scale2 != 1.0;
    const sNodeResult* factors = hasFactors ? &given : nullptr;
    // The fills return early without converting on a datum not loaded.
    m_lastConverted = false;
    if (!geographic)
    {
        FillPositionFromGrid(record, factors, 0);
        if (!m_lastConverted)
        {
            *record = given;
            return false;
        }
    }
    else if (!grid)
    {
        FillPositionFromGeographic(record, factors, 0);
        if (!m_lastConverted)
        {
            *record = given;
            return false;
        }
    }
    // Without a WGS 84 datum in the definition the WGS 84 position stays
    // missing; the survey datum's kinds are complete all the same.
    if (!wgs84 && m_def.wgs84Slot >= 0)
    {
        // Reset again, because the flag may still be true from the fill above and would then hide
        // a WGS 84 step that returned early.
        m_lastConverted = false;
        FillWgs84Position(record, 0, 0);
        if (!m_lastConverted)
            record->wgs84Latitude = record->wgs84Longitude = record->wgs84Height = 0.0;
    }
    return true;
}

// Moves the grid position along the course for the given time, then renews the positions that
// depend on it. The course is in degrees clockwise from grid north: speed 5, time 2 and course 90
// add 10 to the easting and practically nothing to the northing. Zero speed or time returns false
// with the record unchanged.
bool CDatumTrafo::DeadReckonPosition(sNodeResult* record, double time)
{
    if (!record || record->speed == 0.0f || time == 0.0)
        return false;
    const double distance = double(record->speed) * time;
    const double course = double(record->course) * kRecordDegToRad;
    record->easting += distance * std::sin(course);
    record->northing += distance * std::cos(course);
    // The order matters: the grid position was moved, so the geographic one is derived from it
    // first, and the WGS 84 position is then computed from that geographic one (kind 0).
    FillPositionFromGrid(record, nullptr, 0);
    FillWgs84Position(record, 0, 0);
    return true;
}
