/*
 * Fills node results from record positions and keeps their dependent values consistent when the
 * grid position or time changes. The record fills reset the result, turn the record into a
 * coordinate and transform it to survey grid, survey geographic and WGS 84 forms before adding
 * heights and factors. Later changes start from the stored easting, northing and grid height: dead
 * reckoning moves the first two, and a recompute must follow because the geographic and WGS 84
 * values are not moved with them. The height and covariance helpers need no coordinate manager and
 * work on the passed values alone.
 */
#include "libraries/geodesy/transform/GeoTransformNode.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "libraries/core/TimeConversion.h"
#include "libraries/database/DefRecords.h"
#include "libraries/database/ShortNodeDef.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geodesy/datum/NodeCovariance.h"
#include "libraries/geodesy/transform/HeightBudget.h"
#include "libraries/geodesy/datum/PositionRecords.h"
#include "libraries/geodesy/transform/RecordPositions.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "libraries/util/PlaneGeometry.h"

using Rux::Results::sNodeResult;

namespace g2 = Rux::geo2;
using vertex3d = g2::vertex3d;

namespace geo_transform_node
{
constexpr double kNodeRadToDeg = 57.29577951308232;
constexpr double kNodeDegToRad = M_PI / 180.0;

// Bytes 6 to 495 zero, size and type set, scale factors 1.
void Reset(sNodeResult& n)
{
    // The first 6 bytes survive the clearing, so a fill leaves there whatever the caller's record
    // held, apart from the fields assigned below.
    std::memset(reinterpret_cast<char*>(&n) + 6, 0, sizeof n - 6);
    n.recordSize = sNodeResult::kSize;
    n.version = sNodeResult::kVersion;
    n.scale1 = 1.0;
    n.scale2 = 1.0;
}

// The vertical separation a reference node shows, taken over by another node
// at its own ellipsoidal height.
void TakeSeparation(sNodeResult& n, const sNodeResult& r)
{
    // With a reference at ellipsoidal height 45, height 3 and second height 1, the separation is
    // 42 and the gap between its heights 2. A node at ellipsoidal height 50 then gets height 8 and
    // second height 6. The second line needs the new height, so the order matters.
    n.height = n.ellipsoidalHeight - (r.ellipsoidalHeight - r.height);
    n.secondHeight = n.height - (r.height - r.secondHeight);
}
} // namespace geo_transform_node
using namespace geo_transform_node;

void CGeoTransformNode::FillFactors(const vertex3d& e, sNodeResult& n)
{
    // The neutral values go in first, so that without a manager the node has convergence 0 and
    // scale 1 and not those of an earlier position.
    n.convergence = 0.0f;
    n.scale1 = n.scale2 = 1.0;
    g2::coordinate_manager* m = current_manager();
    if (!m)
        return;
    // e is already geographic in the survey datum: the manager's factors take
    // it in radians directly, sparing the conversion of the point to itself
    // that asking by kind would cost on every recompute.
    const vertex3d q{e.x / kNodeRadToDeg, e.y / kNodeRadToDeg, e.z};
    const double gamma = m->grid_convergence(q);
    const std::pair<double, double> k = m->point_scale_factors(q);
    // A factor the manager could not compute stays neutral.
    n.convergence = std::isnan(gamma) ? 0.0f : float(gamma * kNodeRadToDeg);
    n.scale1 = std::isnan(k.first) ? 1.0 : k.first;
    n.scale2 = std::isnan(k.second) ? 1.0 : k.second;
}

// All three forms are transformed from the source coordinate itself, not one from another, so no
// conversion error adds up. Selector 0 is the survey datum and -2 the WGS 84 datum. On an empty
// coordinate nothing is written, which lets callers keep the status they set beforehand.
bool CGeoTransformNode::FillNodeResult(const coordinate& c, sNodeResult& n)
{
    if (!c.holds_point())
        return false;
    const vertex3d g = transform(c.point, c.datum_index, c.kind, 0, filter_kind(record_kind::grid_ellipsoidal));
    const vertex3d e = transform(c.point, c.datum_index, c.kind, 0, filter_kind(record_kind::geographic));
    const vertex3d w = transform(c.point, c.datum_index, c.kind, -2, filter_kind(record_kind::geographic));
    n.easting = n.filledEasting = g.x;
    n.northing = n.filledNorthing = g.y;
    n.latitude = n.filledLatitude = e.y;
    n.longitude = n.filledLongitude = e.x;
    n.ellipsoidalHeight = e.z;
    n.wgs84Latitude = w.y;
    n.wgs84Longitude = w.x;
    n.wgs84Height = w.z;
    // Without the kept kind bit, all three heights are the grid height. With it, the two reduced
    // heights are replaced below by the ellipsoidal height less the separation, while gridHeight
    // stays.
    n.gridHeight = n.height = n.secondHeight = g.z;
    if (keep_kind_bit_20)
    {
        const double s = vertical_separation(c.point, c.datum_index, c.kind);
        n.height = n.secondHeight = n.ellipsoidalHeight - s;
    }
    FillFactors(e, n);
    return true;
}

bool CGeoTransformNode::FillFrom(const coordinate& c, sNodeResult& n)
{
    return FillNodeResult(c, n);
}

bool CGeoTransformNode::FillFromNodeDef(const sNodeDef& def, sNodeResult& n)
{
    Reset(n);
    n.nodeId = def.id;
    // The status is set before the fill, so a definition without a point leaves a result marked as
    // not computed; only a completed fill clears it to 0.
    n.status = sNodeResult::kNotComputed;
    if (!FillFrom(ToCoordinate(def), n))
        return false;
    n.status = 0;
    return true;
}

bool CGeoTransformNode::FillFromShortNodeDef(const sShortNodeDef& def, sNodeResult& n)
{
    Reset(n);
    n.nodeId = def.id;
    n.status = sNodeResult::kNotComputed;
    if (!FillFrom(ToCoordinate(def), n))
        return false;
    n.status = 0;
    return true;
}

bool CGeoTransformNode::FillFromPositionPair(const sPositionHeader& h, sPositionValues& v, sNodeResult& n)
{
    Reset(n);
    n.time = v.time;
    n.nodeId = h.id;
    n.positionMode = v.mode;
    n.observationId = 3;
    n.status = sNodeResult::kNotComputed;
    // Making the coordinate can write the header's datum and height kind into v, so the caller's
    // values may be changed after this call.
    if (!FillFrom(ToCoordinate(h, v), n))
        return false;
    n.status = 0;
    // Value types 0, 1, 2 and 4 go to slots 3, 2, 1 and 0; other types are dropped. Slots without
    // a matching type stay zero from the reset, and if a type occurs twice the later value wins.
    for (int i = 0; i < 6; ++i)
        switch (v.valueTypes[i])
        {
        case 0: n.sourceValues[3] = v.values[i]; break;
        case 1: n.sourceValues[2] = v.values[i]; break;
        case 2: n.sourceValues[1] = v.values[i]; break;
        case 4: n.sourceValues[0] = v.values[i]; break;
        default: break;
        }
    return true;
}

bool CGeoTransformNode::FillFromGridPosition(const sAdjustmentHeader& c, const sGridPositionRecord& g, sNodeResult& n)
{
    Reset(n);
    n.adjustmentId = uint32_t(c.adjustmentId);
    n.nodeId = c.key;
    n.time = g.time;
    // The status comes from the record and is not set to 0 afterwards, so it also stands when the
    // fill fails.
    n.status = int32_t(g.status);
    n.heading = g.heading;
    n.roll = g.roll;
    n.pitch = g.pitch;
    n.course = g.course;
    n.speed = g.speed;
    if (!FillFrom(ToCoordinate(g), n))
        return false;
    // The position's own values stand; the conversions only add the other forms.
    n.latitude = g.latitude;
    // These assignments must follow the fill, which writes the same fields. The filledLatitude,
    // filledLongitude, filledEasting and filledNorthing fields keep the transformed values, so
    // both sets remain available.
    n.longitude = g.longitude;
    n.easting = g.easting;
    n.northing = g.northing;
    n.height = g.height;
    std::memcpy(n.gridCovariance, g.covariance, sizeof n.gridCovariance);
    return true;
}

bool CGeoTransformNode::FillFromCartesianPosition(const sAdjustmentHeader& c, const sCartesianPositionRecord& q,
                                                  sNodeResult& n)
{
    Reset(n);
    n.adjustmentId = uint32_t(c.adjustmentId);
    n.time = c.time;
    n.nodeId = q.node;
    n.status = int32_t(q.status);
    n.positionMode = int32_t(q.mode);
    n.observationId = int32_t(q.obs);
    n.heading = q.H;
    n.roll = q.R;
    n.pitch = q.P;
    // The fill has to come before the covariance work, because the rotations below use the
    // latitude, longitude and convergence it stores.
    if (!FillFrom(ToCoordinate(q), n))
        return false;
    // Earth-centred axes to east, north, up at the node, stored with the
    // horizontal axes exchanged; then into grid axes by the convergence.
    double rotation[16];
    RotationEcefToLocal(n.latitude, n.longitude, rotation, 4, false, false, false);
    // A packed lower triangle of order 4 has 4 * 5 / 2 = 10 elements, and one of order 3 has 6.
    double local[10];
    PropagateCovariance(4, rotation, q.covariance, local);
    double full[4][4];
    UnpackCovariance(4, local, false, full);
    PackCovariance(4, full, true, n.covariance4);
    RotationAboutVertical(double(n.convergence), rotation, 3, false, false, false);
    double grid[6];
    // Row by row packing puts the order 3 triangle in the first 6 of the 10 elements, so the same
    // array serves here as the position block and the fourth row is left out. The axes in it are
    // not yet exchanged; only covariance4 has them swapped.
    PropagateCovariance(3, rotation, local, grid);
    std::memcpy(n.gridCovariance, grid, sizeof grid);
    std::memcpy(n.sourceValues, q.values, sizeof n.sourceValues);
    return true;
}

// The grid position is the master here: easting, northing and gridHeight are read and never
// written. If the kind bit is not kept, height and secondHeight stay as they were, even when the
// ellipsoidal height changes.
bool CGeoTransformNode::RecomputeFromGrid(sNodeResult& n)
{
    if (!n.IsValid())
        return false;
    const vertex3d p{n.easting, n.northing, n.gridHeight};
    const vertex3d e = transform(p, 0, record_kind::grid_ellipsoidal, 0, filter_kind(record_kind::geographic));
    const vertex3d w = transform(p, 0, record_kind::grid_ellipsoidal, -2, filter_kind(record_kind::geographic));
    n.longitude = e.x;
    n.latitude = e.y;
    n.ellipsoidalHeight = e.z;
    n.wgs84Longitude = w.x;
    n.wgs84Latitude = w.y;
    n.wgs84Height = w.z;
    if (keep_kind_bit_20)
    {
        const double s = vertical_separation(p, 0, record_kind::grid_ellipsoidal);
        // The gap between the two heights is taken before height is overwritten, so that
        // secondHeight follows with the same gap.
        const double d = n.height - n.secondHeight;
        n.height = n.ellipsoidalHeight - s;
        n.secondHeight = n.height - d;
    }
    FillFactors(e, n);
    return true;
}

bool CGeoTransformNode::RecomputeFromGridLike(sNodeResult& n, const sNodeResult& r)
{
    if (!n.IsValid() || !r.IsValid())
        return false;
    const vertex3d p{n.easting, n.northing, n.gridHeight};
    const vertex3d e = transform(p, 0, record_kind::grid_ellipsoidal, 0, filter_kind(record_kind::geographic));
    const vertex3d w = transform(p, 0, record_kind::grid_ellipsoidal, -2, filter_kind(record_kind::geographic));
    n.longitude = e.x;
    n.latitude = e.y;
    n.ellipsoidalHeight = e.z;
    n.wgs84Longitude = w.x;
    n.wgs84Latitude = w.y;
    n.wgs84Height = w.z;
    if (keep_kind_bit_20)
        TakeSeparation(n, r);
    // Convergence and scale are copied instead of computed, which saves the manager calls but ties
    // their accuracy to how close the node lies to the reference.
    n.convergence = r.convergence;
    n.scale1 = r.scale1;
    n.scale2 = r.scale2;
    return true;
}

bool CGeoTransformNode::ComputeWgs84(sNodeResult& n)
{
    // The fields are cleared before the validity test, so an invalid node ends with zeros here and
    // not with old WGS 84 values.
    n.wgs84Latitude = n.wgs84Longitude = n.wgs84Height = 0.0;
    if (!n.IsValid())
        return false;
    const vertex3d w = transform({n.longitude, n.latitude, n.ellipsoidalHeight}, 0, record_kind::geographic, -2,
                                 filter_kind(record_kind::geographic));
    n.wgs84Longitude = w.x;
    n.wgs84Latitude = w.y;
    n.wgs84Height = w.z;
    return true;
}

// Works from the stored geographic position, which must therefore be current, and applies the
// separation whether or not the kind bit is kept.
bool CGeoTransformNode::ReduceNodeHeights(sNodeResult& n)
{
    if (!n.IsValid())
        return false;
    const double s = vertical_separation({n.longitude, n.latitude, n.ellipsoidalHeight}, 0, record_kind::geographic);
    const double d = n.height - n.secondHeight;
    n.height = n.ellipsoidalHeight - s;
    n.secondHeight = n.height - d;
    return true;
}

bool CGeoTransformNode::ExtrapolateToTime(sNodeResult& n, const CRUXTime& t)
{
    if (!n.IsValid() || !HasNodeTime(n))
        return false;
    // The member takes the node's own time first and the target time only on success. After a
    // failed move it therefore still shows the time at which the node stands.
    time = CRUXTime(SystemTimeToMjdTime(n.time));
    if (t == time)
        return true;
    // A node at rest needs no new position; only its time moves on to t.
    if (n.speed != 0.0f)
    {
        const double dt = t - time;
        if (!DeadReckon(n.easting, n.northing, n.speed, n.course, n.rateOfTurn, dt) || !RecomputeFromGrid(n))
            return false;
    }
    n.time = CRUXTimeToSystemTime(t);
    time = t;
    return true;
}

bool CGeoTransformNode::ExtrapolateToTime(sNodeResult& n)
{
    return ExtrapolateToTime(n, GetCurrentUtcTime());
}

// Unlike the extrapolation to a time, this leaves n.time and the member time alone, and answers
// false for a node at rest because dead reckoning moves nothing.
bool CGeoTransformNode::AdvanceByTime(sNodeResult& n, double seconds)
{
    if (!n.IsValid() || !HasNodeTime(n) || !DeadReckon(n.easting, n.northing, n.speed, n.course, n.rateOfTurn, seconds))
        return false;
    return RecomputeFromGrid(n);
}

bool AdoptSeparation(sNodeResult& n, const sNodeResult& r)
{
    if (!n.IsValid() || !r.IsValid())
        return false;
    TakeSeparation(n, r);
    return true;
}

double CarryHeightResults(sNodeResult& n, const sNodeResult& r)
{
    if (!n.IsValid() || !r.IsValid())
        return 0.0;
    // The result 0 can mean equal heights as well as an invalid node; callers that must tell them
    // apart have to test validity themselves.
    const double d = n.height - r.height;
    for (int i = 0; i < 3; ++i)
        n.budgetHeights[i] = r.budgetHeights[i] + d;
    return d;
}

// With ellipsoidal height 50.3 and H 50.0 the difference is 0.3. Without keep, all five heights
// drop by 0.3 and the result is 0; with keep they stay and 0.3 is returned. A budget with no flags
// or a negative SD changes nothing.
double ApplyHeightBudget(sNodeResult& n, const sHeightBudget& b, bool keep)
{
    if (b.flags == 0 || b.SD < 0.0)
        return 0.0;
    double h = n.ellipsoidalHeight;
    double r = h - b.H;
    if (!keep)
    {
        n.ellipsoidalHeight -= r;
        n.gridHeight -= r;
        n.height -= r;
        n.secondHeight -= r;
        n.wgs84Height -= r;
        h = b.H;
        r = 0.0;
    }
    // Since h - r equals H in both modes, the first result is always H less the water value. The
    // third uses h itself, so with keep it follows the node's height: for geoid 42 it is 8.3 in
    // the example, and 8.0 without keep.
    n.budgetHeights[0] = h - b.water - r;
    n.budgetHeights[1] = n.budgetHeights[0] + b.heave + b.delta_heave;
    n.budgetHeights[2] = h - b.geoid;
    return r;
}

double NodeSeparation(const sNodeResult& n)
{
    return n.IsValid() ? n.ellipsoidalHeight - n.height : 0.0;
}

double NodeEllipsoidalDifference(const sNodeResult& n)
{
    return n.IsValid() ? n.ellipsoidalHeight - n.wgs84Height : 0.0;
}

bool IsValidNodeResult(const sNodeResult& n)
{
    return n.IsValid();
}

bool HasNodeTime(const sNodeResult& n)
{
    // Only the first four bytes of the time decide; memcpy reads them without depending on the
    // type of the field.
    uint32_t first;
    std::memcpy(&first, &n.time, sizeof first);
    return first != 0;
}

void ClearNodeResult(sNodeResult& n, bool gridSide)
{
    if (gridSide)
    {
        n.easting = n.northing = 0.0;
        n.convergence = 0.0f;
        n.gridHeight = 0.0;
        n.scale1 = n.scale2 = 1.0;
    }
    else
    {
        n.latitude = n.longitude = n.ellipsoidalHeight = 0.0;
        n.wgs84Latitude = n.wgs84Longitude = n.wgs84Height = 0.0;
    }
}

// On an arc the node moves along the chord, whose direction is the course plus half the turn.
// Speed 10, course 0 and rate 90 for one second give a turn of 90, a chord of 9.003 at 45 degrees,
// and so 6.366 both east and north, which is the circle's radius.
bool DeadReckon(double& easting, double& northing, double v, double course, double rate, double dt)
{
    if (dt == 0.0 || v == 0.0)
        return false;
    if (rate == 0.0)
        return MovePoint(easting, northing, v, course, dt);
    double d = v * dt;
    double theta = rate * dt;
    if (std::fabs(theta) >= 360.0)
    {
        // Whole turns bring the node back to where they started.
        const double turns = std::floor(std::fabs(theta) / 360.0);
        // The path of the whole turns is taken off d, with d's sign so that moving back in time
        // works too. At speed 10 and rate 90, 5 seconds make 450 degrees and d 50; one turn is 40,
        // leaving d 10 and theta 90.
        d -= std::copysign(turns * v * 360.0 / std::fabs(rate), d);
        theta = std::fmod(theta, 360.0);
    }
    const double half = theta / 2.0 * kNodeDegToRad;
    // The ratio sin(half) / half is chord over arc; the zero test avoids 0 / 0 when the remaining
    // turn is nothing.
    const double length = half == 0.0 ? d : d * std::fabs(std::sin(half) / half);
    const double direction = (course + theta / 2.0) * kNodeDegToRad;
    easting += length * std::sin(direction);
    northing += length * std::cos(direction);
    return true;
}

double NormalizeAngle(double x)
{
    // Values already in range return untouched, free of rounding. Otherwise 190 becomes -170, -190
    // becomes 170, and 180 becomes -180 because the upper end is excluded.
    if (x >= -180.0 && x < 180.0)
        return x;
    return x + 180.0 - 360.0 * std::floor((x + 180.0) / 360.0) - 180.0;
}

double AddAngle(double a, double x)
{
    return NormalizeAngle(a + x);
}

// For 350 and 10 the difference -340 normalises to 20, so the middle is 360, given as 0. Opposite
// directions count as -180 apart, so 0 and 180 give -90.
double MidAngle(double a, double b)
{
    return NormalizeAngle(a + NormalizeAngle(b - a) / 2.0);
}

void UnpackCovariance(int n, const double* packed, bool exchangeXY, double (&full)[4][4])
{
    for (auto& row : full)
        for (double& v : row)
            v = 0.0;
    if (n > 4)
        n = 4;
    // Element (i, j) with j <= i lies at i * (i + 1) / 2 + j, so (2, 1) is at 4. An order cut to 4
    // still reads correctly, because the smaller triangle is a prefix of the larger.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            full[i][j] = full[j][i] = packed[i * (i + 1) / 2 + j];
    if (exchangeXY)
    {
        // Element (0, 1) needs no swap since the matrix is symmetric; the other elements are
        // exchanged in both halves to keep it so.
        std::swap(full[0][0], full[1][1]);
        for (int k = 2; k < 4; ++k)
        {
            std::swap(full[k][0], full[k][1]);
            std::swap(full[0][k], full[1][k]);
        }
    }
}

void PackCovariance(int n, const double (&full)[4][4], bool exchangeXY, double* packed)
{
    if (n > 4)
        n = 4;
    // The exchange happens through the index only, leaving full unchanged. Element (1, 0) then
    // reads full[0][1], so full must be symmetric.
    auto axis = [exchangeXY](int i) { return exchangeXY && i < 2 ? 1 - i : i; };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            packed[i * (i + 1) / 2 + j] = full[axis(i)][axis(j)];
}

vertex3d PointDifference(double x, double y, double z, const vertex3d& p)
{
    return {x - p.x, y - p.y, z - p.z};
}
