/*
 * Edits sets, which are ordered members naming point records, and keeps their arcs, KPs and
 * closing points consistent. An arc is held twice: as radius1 on the member where it starts, and
 * as a radius point, a member with a negative number between the arc's ends. UpdateRadiusPoints
 * builds the points from the radii and RecomputeRadii the radii from the points, so an edit must
 * decide which of them leads before it calls either. KPs are measured along the geometry by
 * RecomputeKp, and the scaling methods start from its result. ValidateRecords combines these steps
 * into a repair pass over the project and returns how many repairs it made.
 */
#include "libraries/cad/TMSetGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "libraries/cad/TMDtm.h"
#include "libraries/cad/TMProjectData.h"
#include "libraries/core/QLog.h"
#include "libraries/util/PlaneGeometry.h"
#include "platform/win32/MessageBox.h"

using namespace Rux::tm;

namespace
{
constexpr double kPi = 3.14159265358979323846;

// Plane bearing in radians, clockwise from north.
double Direction(double e1, double n1, double e2, double n2)
{
    // East goes first into atan2, so due north gives 0 and due east pi/2.
    return std::atan2(e2 - e1, n2 - n1);
}

// Bounds a composed name before it is copied, with its terminator, into the fixed name field of a
// record.
std::string Cut(const std::string& text)
{
    return text.substr(0, TM_RECORD_NAME_MAX);
}
} // namespace

CTMSetGeometry::CTMSetGeometry(CTMProjectData& project, CTMDtm& dtm)
    : m_project(project), m_dtm(dtm), m_engine(project.Engine())
{}

// Returns a list of its own, so callers can add and delete records while they walk it. A failed
// selection gives an empty list and leaves the engine's status in m_nStatus.
std::vector<int32_t> CTMSetGeometry::AllSets()
{
    m_project.m_nStatus = m_engine.TM_SelectByType(TM_SET, 0, 3, 0);
    return m_project.m_nStatus == 0 ? m_project.Marked() : std::vector<int32_t>{};
}

// Reads the attributes before writing them, so that the KP scale factor stored beside the count
// survives.
BOOL CTMSetGeometry::WriteRadiusPointCount(int set, int count)
{
    sTMLineAttr attr{};
    m_project.ReadLineAttributes(set, attr); // a set without line attributes starts from zeros
    attr.radiuspoints = count;
    return m_project.WriteLineAttributes(set, attr);
}

// The counterpart of WriteRadiusPointCount: only the factor changes, and the radius point count is
// written back as it was read.
BOOL CTMSetGeometry::WriteKpScaleFactor(int set, double factor)
{
    sTMLineAttr attr{};
    m_project.ReadLineAttributes(set, attr);
    attr.kpscalefactor = factor;
    return m_project.WriteLineAttributes(set, attr);
}

// Takes the radius points out of the set and deletes their point records. The radii on the
// ordinary members stay, so UpdateRadiusPoints can build the centres again from them.
BOOL CTMSetGeometry::RemoveRadiusPoints(int set)
{
    if (!m_project.m_bAttribDefs)
        return FALSE;
    sTMRecInfo info{};
    if (!m_project.GetRecInfo(set, info) || info.type != TM_SET)
        return FALSE;
    // Walking from the end keeps the positions still to be visited valid, since a deletion only
    // shifts the members behind it.
    for (int k = m_project.GetPointCount(set); k >= 1; --k)
    {
        int number = 0, record = 0;
        if (m_engine.TM_GetSetPoint(set, k, &number) != 0 || number >= 0)
            continue;
        // The record is looked up under the positive number while the member still exists. It is
        // deleted only after the set has let go of it, so that the set does not name a deleted
        // record.
        if (m_engine.TM_PtNum2PtRec(-number, &record) != 0)
            continue;
        m_project.m_nStatus = m_engine.TM_SetDelPt(0, set, k, k);
        if (m_project.m_nStatus == 0)
            m_engine.TM_DeleteRecs(record);
    }
    WriteRadiusPointCount(set, 0);
    return TRUE;
}

void CTMSetGeometry::RemoveAllRadiusPoints()
{
    if (!m_project.m_bAttribDefs)
        return;
    for (int32_t set : AllSets())
        RemoveRadiusPoints(set);
}

// Replaces all radius points of a set by centres computed from radius1. Starting from a set
// without radius points means that member k + 1 is the arc's end and no centre is made twice.
BOOL CTMSetGeometry::UpdateRadiusPoints(int set)
{
    if (!RemoveRadiusPoints(set))
        return FALSE;
    const int n = m_project.GetPointCount(set);
    int made = 0;
    // Walking downwards keeps the numbers of the members still to be visited
    // valid while radius points are inserted behind them.
    for (int k = n - 1; k >= 1; --k)
    {
        sTMPoint a{}, b{};
        if (!m_project.GetSetPoint(set, a, k) || a.attr.radius1 == 0.0 || !m_project.GetSetPoint(set, b, k + 1))
            continue;
        const double r = a.attr.radius1;
        const double d = GetDistance2D(a.easting, a.northing, b.easting, b.northing);
        // Half the chord over the radius is the sine of half the arc's angle. The test below is
        // written as a negation so that a value that is not a number fails it too.
        const double x = d / (2.0 * r);
        if (!(x >= -1.0 && x <= 1.0))
            continue; // the chord does not fit the radius
        // The sign of the radius picks the side. From (0, 0) to (0, 10) with radius 10, x is 0.5
        // and theta 60 degrees, which puts the centre at east 8.66, north 5, right of the chord.
        // Radius -10 gives 120 degrees and, multiplied by the negative radius, east -8.66, north
        // 5, on the left.
        const double theta = Direction(a.easting, a.northing, b.easting, b.northing) + kPi / 2 - std::asin(x);
        // The new member takes position k + 1 and pushes the arc's end to k + 2; a and b were read
        // before this.
        if (!m_project.InsertSetPoint(set, k + 1, TRUE))
            continue;
        sTMPoint centre{};
        if (m_project.GetSetPoint(set, centre, k + 1))
        {
            centre.easting = a.easting + r * std::sin(theta);
            centre.northing = a.northing + r * std::cos(theta);
            centre.height = 0.5 * (a.height + b.height);
            centre.attr = sTMPointAttr{};
            centre.radiusPoint = 1;
            m_project.PutSetPoint(set, centre, k + 1);
        }
        ++made;
    }
    WriteRadiusPointCount(set, made);
    return TRUE;
}

void CTMSetGeometry::UpdateAllRadiusPoints()
{
    if (!m_project.m_bAttribDefs)
        return;
    for (int32_t set : AllSets())
        UpdateRadiusPoints(set);
}

// Sets radius1 to 0 on the members that hold one and leaves the radius points standing, which
// RecomputeRadii then reads.
BOOL CTMSetGeometry::ClearRadii(int set)
{
    if (!m_project.m_bAttribDefs)
        return FALSE;
    sTMRecInfo info{};
    if (!m_project.GetRecInfo(set, info) || info.type != TM_SET)
        return FALSE;
    for (int k = 1; k <= info.count; ++k)
    {
        sTMPoint p{};
        if (m_project.GetSetPoint(set, p, k) && p.attr.radius1 != 0.0)
        {
            p.attr.radius1 = 0.0;
            m_project.PutSetPoint(set, p, k);
        }
    }
    return TRUE;
}

void CTMSetGeometry::ClearAllRadii()
{
    if (!m_project.m_bAttribDefs)
        return;
    for (int32_t set : AllSets())
        ClearRadii(set);
}

// The reverse of UpdateRadiusPoints: the radius points lead and the radii follow. Old radii are
// cleared first, so a member with no radius point behind it ends up straight.
BOOL CTMSetGeometry::RecomputeRadii(int set)
{
    if (!ClearRadii(set))
        return FALSE;
    const int n = m_project.GetPointCount(set);
    int found = 0;
    // The ends are left out because a radius point needs the arc's start before it and the arc's
    // end after it.
    for (int i = 2; i < n; ++i)
    {
        if (m_project.GetSetPointNumber(set, i) >= 0)
            continue;
        sTMPoint p{}, c{}, q{};
        if (!m_project.GetSetPoint(set, p, i - 1) || !m_project.GetSetPoint(set, c, i) ||
            !m_project.GetSetPoint(set, q, i + 1))
            continue;
        ++found;
        // The distance from the arc's start to the centre is the size of the radius, and the
        // centre's side of the chord gives its sign. A centre on the chord itself, as in a half
        // circle, has side 0 and keeps the radius positive.
        double r = GetDistance2D(p.easting, p.northing, c.easting, c.northing);
        const int side = GetSideOfLine(p.easting, p.northing, q.easting, q.northing, c.easting, c.northing);
        if (side != 0)
            r *= side;
        p.attr.radius1 = r;
        m_project.PutSetPoint(set, p, i - 1);
        // With the centre at 2 and the arc's end at 3, the next member that can be a centre is 4.
        ++i; // go on after the arc's end
    }
    WriteRadiusPointCount(set, found);
    return TRUE;
}

void CTMSetGeometry::RecomputeAllRadii()
{
    if (!m_project.m_bAttribDefs)
        return;
    for (int32_t set : AllSets())
        RecomputeRadii(set);
}

// Compares only the first and last members: 1 for rising KPs, -1 for falling ones. 0 stands for
// equal KPs as well as for a set that cannot be read.
int CTMSetGeometry::GetKpDirection(int set)
{
    const int n = m_project.GetPointCount(set);
    sTMPoint first{}, last{};
    if (n < 1 || !m_project.GetSetPoint(set, first, 1) || !m_project.GetSetPoint(set, last, n))
        return 0;
    return last.attr.kp > first.attr.kp ? 1 : last.attr.kp < first.attr.kp ? -1 : 0;
}

int CTMSetGeometry::GetRadiusPointCount(int set)
{
    sTMLineAttr attr{};
    return m_project.ReadLineAttributes(set, attr) ? attr.radiuspoints : 0;
}

// A set without line attributes gives 0, the same as a stored factor of 0; ApplyKpScale treats
// both as no scale.
double CTMSetGeometry::GetKpScaleFactor(int set)
{
    sTMLineAttr attr{};
    return m_project.ReadLineAttributes(set, attr) ? attr.kpscalefactor : 0.0;
}

// Counts KPs in kilometres along the members from startKp, with -1 for either end of the range
// meaning the set's own end. Radius points are stepped over and keep the KP they have. A range of
// a single member is refused, since it has no length to count.
BOOL CTMSetGeometry::RecomputeKp(int set, double startKp, int first, int last, BOOL use3D)
{
    sTMRecInfo info{};
    if (!m_project.GetRecInfo(set, info) || info.type != TM_SET)
        return FALSE;
    first = first == -1 ? 1 : first;
    last = last == -1 ? info.count : last;
    if (first == last || first < 1 || last > info.count || first > last)
        return FALSE;
    bool started = false;
    sTMPoint previous{};
    double kp = startKp;
    for (int k = first; k <= last; ++k)
    {
        sTMPoint p{};
        if (!m_project.GetSetPoint(set, p, k) || p.radiusPoint)
            continue;
        if (started)
        {
            double direction = 0, distance = 0;
            CTMEngine::TM_Inverse(previous.easting, previous.northing, p.easting, p.northing, &direction, &distance);
            // The radius of a section sits on the member it starts from. A chord of 10 with radius
            // 5 becomes 2 * 5 * asin(1) = 15.708, and a negative radius gives the same length
            // because the signs cancel. A chord longer than the diameter is counted as straight.
            const double r = previous.attr.radius1;
            if (r != 0.0 && std::fabs(distance / (2 * r)) <= 1.0)
                distance = 2 * r * std::asin(distance / (2 * r));
            // The height difference is combined with the length in plan, which for an arc is
            // already the arc's length.
            if (use3D)
                distance = GetLength2D(distance, p.height - previous.height);
            kp += distance / 1000.0;
        }
        p.attr.kp = kp;
        m_project.PutSetPoint(set, p, k);
        previous = p;
        started = true;
    }
    // KPs counted here follow the true length, which is factor 1; 0 records that the range had no
    // length. Callers that scale afterwards must therefore write their own factor last.
    WriteKpScaleFactor(set, kp == startKp ? 0.0 : 1.0);
    return TRUE;
}

// Spreads the KPs from a to b in proportion to length. RecomputeKp first counts the range from 0,
// so the end member then holds the range's length. With 2 km between a = 10 and b = 14 the factor
// is 2, and a member 1 km along gets 12.
BOOL CTMSetGeometry::ScaleKpRange(int set, double a, double b, int first, int last, BOOL use3D)
{
    if (!RecomputeKp(set, 0.0, first, last, use3D))
        return FALSE;
    const int count = m_project.GetPointCount(set);
    first = first == -1 ? 1 : first;
    last = last == -1 ? count : last;
    sTMPoint end{};
    if (!m_project.GetSetPoint(set, end, last))
        return FALSE;
    const double e = end.attr.kp;
    // Without length there is nothing to spread the KPs over, and the division below needs a value
    // other than 0.
    if (e == 0.0)
        return FALSE;
    const double span = b - a;
    // A span within 5e-6 km of the measured length counts as unscaled and gets exactly 1 or -1, so
    // that rounding does not mark a set as scaled. With a equal to b, the KPs run on from a at
    // true length, or all become 0 when a is 0.
    double f = 0;
    if (span == 0.0)
        f = a == 0.0 ? 0.0 : 1.0;
    else if (std::fabs(std::fabs(span) - std::fabs(e)) > 5e-6)
    {
        f = span / e;
        if (f == 0.0 && a != 0.0)
            f = 1.0;
    }
    else
        f = (span < 0) != (e < 0) ? -1.0 : 1.0;
    for (int k = first; k <= last; ++k)
    {
        sTMPoint p{};
        if (!m_project.GetSetPoint(set, p, k))
            continue;
        p.attr.kp = f * p.attr.kp + a;
        m_project.PutSetPoint(set, p, k);
    }
    // Replaces the factor that RecomputeKp stored on the way.
    WriteKpScaleFactor(set, f);
    return TRUE;
}

// Measures the whole set again and applies a factor, where 0 asks for the one stored on the set.
// When that is 0 too, or the factor is not finite, KPs count from 0; with 1 they keep the first
// member's KP and follow the true length.
BOOL CTMSetGeometry::ApplyKpScale(int set, double factor)
{
    if (factor == 0.0)
        factor = GetKpScaleFactor(set);
    sTMPoint first{};
    if (!m_project.GetSetPoint(set, first, 1))
        return FALSE;
    // The start is read before RecomputeKp overwrites it. With start 5 and factor 2, a member 1.5
    // km along ends at 8.
    const double start = first.attr.kp;
    if (factor == 0.0 || !std::isfinite(factor))
        return RecomputeKp(set, 0.0, -1, -1, FALSE);
    if (factor == 1.0)
        return RecomputeKp(set, start, -1, -1, FALSE);
    if (!RecomputeKp(set, 0.0, -1, -1, FALSE))
        return FALSE;
    const int n = m_project.GetPointCount(set);
    for (int k = 1; k <= n; ++k)
    {
        sTMPoint p{};
        if (!m_project.GetSetPoint(set, p, k))
            continue;
        p.attr.kp = p.attr.kp * factor + start;
        m_project.PutSetPoint(set, p, k);
    }
    WriteKpScaleFactor(set, factor);
    return TRUE;
}

// Gives the members the listed KPs in order. The range is first scaled between the first and last
// value, so that members left over when the list is shorter hold proportional KPs. Both ends at -1
// mean the whole set, while any other equal pair is refused.
BOOL CTMSetGeometry::SetKps(int set, const double* kps, int count, int first, int last)
{
    if (!kps || count < 1 || (first == last && first != -1))
        return FALSE;
    if (!ScaleKpRange(set, kps[0], kps[count - 1], first, last, FALSE))
        return FALSE;
    const int n = m_project.GetPointCount(set);
    first = first == -1 ? 1 : first;
    last = last == -1 ? n : last;
    // Counts the values used up apart from k, because a radius point takes a position in the set
    // but no value from the list.
    int used = 0;
    for (int k = first; k <= last && used < count; ++k)
    {
        sTMPoint p{};
        if (!m_project.GetSetPoint(set, p, k) || p.radiusPoint)
            continue;
        p.attr.kp = kps[used++];
        m_project.PutSetPoint(set, p, k);
    }
    return TRUE;
}

// Without ends it is enough that the engine finds the line closed. With ends the first and last
// members must also be the same point number, which a second point record at the same place does
// not satisfy.
BOOL CTMSetGeometry::IsSetClosed(int set, BOOL ends)
{
    int polyseg = 0, closed = 0;
    m_project.m_nStatus = m_engine.TM_ComputePolysegRec(set, &polyseg);
    if (m_project.m_nStatus != 0)
        return FALSE;
    m_project.m_nStatus = m_engine.TM_IsPolysegClosed(polyseg, &closed);
    m_engine.TM_DeletePolyseg(polyseg);
    if (m_project.m_nStatus != 0 || closed != 1)
        return FALSE;
    if (!ends)
        return TRUE;
    const int n = m_project.GetPointCount(set);
    return n > 1 && m_project.GetSetPointNumber(set, 1) == m_project.GetSetPointNumber(set, n);
}

// Tells how many members remain once those at the end within 0.01 of the first, height included,
// are left off. Of five members with the fifth on the first it returns 4; with no such end it
// returns the full count. The first member itself is kept in the count.
int CTMSetGeometry::MembersBeforeEndOnFirst(int set)
{
    int kept = m_project.GetPointCount(set);
    sTMPoint first{};
    if (!m_project.GetSetPoint(set, first, 1))
        return kept;
    for (; kept > 1; --kept)
    {
        sTMPoint last{};
        if (!m_project.GetSetPoint(set, last, kept) ||
            GetDistance3D(first.easting, first.northing, first.height, last.easting, last.northing, last.height) > 0.01)
            break;
    }
    return kept;
}

BOOL CTMSetGeometry::CloseSet(int set)
{
    // The last members standing on the first are dropped, so the set closes
    // on the first point itself.
    const int kept = MembersBeforeEndOnFirst(set);
    // One member goes at a time from the end, so n stays the last position; a deletion that fails
    // ends the loop.
    for (int n = m_project.GetPointCount(set); n > kept && m_project.DeleteSetPoints(set, n, n); --n)
    {}
    m_project.m_nStatus = m_engine.TM_CloseRec(set);
    return m_project.m_nStatus == 0 && IsSetClosed(set, TRUE);
}

// Turns the order of the members round and adapts radii and KPs. With negateScale the points keep
// their KPs, which now run the other way, and the stored factor changes sign. Without it the
// positions keep the KPs: members at 0, 1, 2 read 2, 1, 0 after the turn and are given 0, 1, 2
// again.
BOOL CTMSetGeometry::ReverseSet(int set, BOOL negateScale)
{
    const int n = m_project.GetPointCount(set);
    if (n < 2)
        return FALSE;
    m_project.m_nStatus = m_engine.TM_SetReverseElems(0, set, 1, n);
    if (m_project.m_nStatus != 0)
        return FALSE;
    if (negateScale)
    {
        sTMLineAttr attr{};
        if (m_project.ReadLineAttributes(set, attr))
            WriteKpScaleFactor(set, -attr.kpscalefactor);
    }
    // Read everything first: each member takes the radius its successor held
    // before the walk, since an arc now starts at its former end.
    std::vector<std::pair<int, sTMPoint>> members;
    for (int k = 1; k <= n; ++k)
    {
        sTMPoint p{};
        if (m_project.GetSetPoint(set, p, k) && !p.radiusPoint)
            members.emplace_back(k, p);
    }
    std::vector<double> kps;
    double former = 0.0;
    bool first = true;
    // The walk runs from the new end, which starts no arc and gets 0. An arc of radius 5 from A to
    // B becomes one from B to A with radius -5, because its centre now lies on the other side of
    // the direction of travel.
    for (auto it = members.rbegin(); it != members.rend(); ++it)
    {
        sTMPoint& p = it->second;
        const double own = p.attr.radius1;
        p.attr.radius1 = first ? 0.0 : -former;
        former = own;
        first = false;
        m_project.PutSetPoint(set, p, it->first);
        kps.push_back(p.attr.kp);
    }
    // The copies in members already hold the turned radii, so writing them a second time does not
    // undo the walk above.
    if (!negateScale)
        for (size_t i = 0; i < members.size(); ++i)
        {
            sTMPoint& p = members[i].second;
            p.attr.kp = kps[i];
            m_project.PutSetPoint(set, p, members[i].first);
        }
    return TRUE;
}

// Shifts the ordinary members and leaves the radius points to UpdateRadiusPoints, which places
// them anew from the radii and the moved ends. A shift of zero succeeds without looking at the
// record.
BOOL CTMSetGeometry::MoveSet(int set, double dE, double dN)
{
    if (dE == 0.0 && dN == 0.0)
        return TRUE;
    sTMRecInfo info{};
    if (!m_project.GetRecInfo(set, info) || info.type != TM_SET)
        return FALSE;
    for (int k = 1; k <= info.count; ++k)
    {
        sTMPoint p{};
        if (!m_project.GetSetPoint(set, p, k) || p.radiusPoint)
            continue;
        p.easting += dE;
        p.northing += dN;
        m_project.PutSetPoint(set, p, k);
    }
    UpdateRadiusPoints(set);
    return TRUE;
}

BOOL CTMSetGeometry::MovePoint(int point, double dE, double dN)
{
    if (dE == 0.0 && dN == 0.0)
        return TRUE;
    sTMPoint p{};
    if (!m_project.GetPoint(point, p))
        return FALSE;
    p.easting += dE;
    p.northing += dN;
    if (!m_project.PutPoint(point, p))
        return FALSE;
    // A moved member leaves the centres of its arcs behind, so they are
    // rebuilt from the radii; a moved radius point is itself the new centre.
    const int set = p.attr.setrec;
    int number = 0;
    if (set > 0 && m_engine.TM_PtRec2PtNum(point, &number) == 0)
    {
        bool centre = false;
        // A radius point stands in its set with its number negated, so finding -number there shows
        // that the moved point is a centre.
        for (int k = 1, n = m_project.GetPointCount(set); k <= n; ++k)
            centre = centre || m_project.GetSetPointNumber(set, k) == -number;
        if (!centre)
            UpdateRadiusPoints(set);
    }
    return TRUE;
}

// Makes a parallel copy of a set on the same layer and returns its record number, or 0 when it
// cannot be made. The copy is made of the whole set and gets its KPs first; the range first to
// last, given in positions of the original set, is cut out of it at the end.
int CTMSetGeometry::OffsetSet(int set, double offset, const char* prefix, int first, int last)
{
    sTMRecInfo info{};
    if (!m_project.GetRecInfo(set, info) || info.type != TM_SET)
        return 0;
    int polyseg = 0, shifted = 0, copy = 0;
    m_project.m_nStatus = m_engine.TM_ComputePolysegRec(set, &polyseg);
    if (m_project.m_nStatus != 0)
        return 0;
    m_project.m_nStatus = m_engine.TM_OffsetPolyseg(polyseg, offset, &shifted);
    // Each polyseg is released as soon as the next stage has been made from it, before the status
    // is tested, so a failure does not leave it behind.
    m_engine.TM_DeletePolyseg(polyseg);
    if (m_project.m_nStatus != 0)
        return 0;
    m_project.m_nStatus = m_engine.TM_PolysegToRec(shifted, info.layer, info.colour, m_project.m_nView, &copy);
    m_engine.TM_DeletePolyseg(shifted);
    if (m_project.m_nStatus != 0 || copy == 0)
        return 0;
    sTMRecInfo made{};
    if (!m_project.GetRecInfo(copy, made))
        return 0;
    char name[512];
    const char* p = prefix ? prefix : "";
    // The prefix "N_" on a set named R1 gives "N_R1 (5)" for an offset of 5 and "N_R1 (COPY)" for
    // 0.
    if (offset == 0.0)
        std::snprintf(name, sizeof name, "%s%s (COPY)", p, info.name);
    else
        std::snprintf(name, sizeof name, "%s%s (%.0lf)", p, info.name, offset);
    const std::string cut = Cut(name);
    std::memcpy(made.name, cut.c_str(), cut.size() + 1);
    made.value8 = info.value8;
    made.value5 = info.value5;
    m_project.UpdateRecord(copy, made);
    // The radii must be taken from the copy's radius points first, since UpdateRadiusPoints
    // deletes those points and builds new ones from the radii.
    RecomputeRadii(copy);
    UpdateRadiusPoints(copy);
    UpdateRadiusPoints(set);
    // The repair pass runs before the members are counted below, because closing a set can change
    // how many it has.
    ValidateRecords();

    // KPs: the copy's vertices follow the set's one by one unless the offset
    // had to join ends with an extra element; then each set vertex hands its
    // KP to the copy vertex on the bisector through it.
    const int m = m_project.GetPointCount(set), o = m_project.GetPointCount(copy);
    auto kpOf = [&](int k) {
        sTMPoint q{};
        return m_project.GetSetPoint(set, q, k) ? q.attr.kp : 0.0;
    };
    auto putKp = [&](int k, double kp) {
        sTMPoint q{};
        if (m_project.GetSetPoint(copy, q, k))
        {
            q.attr.kp = kp;
            m_project.PutSetPoint(copy, q, k);
        }
    };
    if (o == m)
        for (int k = 1; k <= m; ++k)
            putKp(k, kpOf(k));
    else
    {
        // i is the copy vertex matched last. The search goes on only behind it, so the matches
        // keep the order of the line.
        int i = 1;
        for (int j = 2; j < m && i < o - 1; ++j)
        {
            sTMPoint b{};
            if (!m_project.GetSetPoint(set, b, j) || b.radiusPoint)
                continue;
            // The copy vertex nearest to B among the next few stands for it.
            int best = 0;
            // Limits how far a match may lie. At a right-angled corner with offset 10 the vertex
            // on the bisector is 14.14 away, inside the limit of 15. A set vertex with no match
            // hands its KP to nobody.
            double bestDistance = std::fabs(offset) + 5.0;
            for (int c = i + 1; c < o && c <= i + 3; ++c)
            {
                sTMPoint q{};
                if (!m_project.GetSetPoint(copy, q, c) || q.radiusPoint)
                    continue;
                const double d = GetDistance2D(q.easting, q.northing, b.easting, b.northing);
                if (d <= bestDistance)
                    best = c, bestDistance = d;
            }
            if (best > 0)
            {
                i = best;
                putKp(i, b.attr.kp);
            }
        }
        // The loop covers inner vertices only; the ends correspond directly.
        putKp(1, kpOf(1));
        putKp(o, kpOf(m));
    }

    if (first != -1 || last != -1)
    {
        if (o == m)
        {
            // The tail is cut before the head, since deleting the head would renumber the tail.
            if (last != -1 && last < o)
                m_project.DeleteSetPoints(copy, last + 1, o);
            if (first != -1 && first > 1)
                m_project.DeleteSetPoints(copy, 1, first - 1);
        }
        else
        {
            auto nearest = [&](int member) {
                sTMPoint b{};
                if (!m_project.GetSetPoint(set, b, member))
                    return 0;
                int best = 1;
                double bestDistance = INFINITY;
                for (int c = 1; c <= o - 1; ++c)
                {
                    sTMPoint q{};
                    if (!m_project.GetSetPoint(copy, q, c))
                        continue;
                    const double d = GetDistance2D(q.easting, q.northing, b.easting, b.northing);
                    if (d <= bestDistance)
                        best = c, bestDistance = d;
                }
                return best;
            };
            // Both ends are looked up while the copy is still whole, because a deletion shifts its
            // positions.
            const int to = last != -1 ? nearest(last) : o;
            const int from = first != -1 ? nearest(first) : 1;
            if (to < o)
                m_project.DeleteSetPoints(copy, to + 1, o);
            if (from > 1)
                m_project.DeleteSetPoints(copy, 1, from - 1);
        }
    }
    return copy;
}

// Draws a straight line through the place on the set where its KP reaches kp / 1000, reaching
// behind and ahead of it by the given lengths. The angle is in degrees, clockwise from north, or
// counted from the set's own direction there when relative is set. Returns the new record, or 0
// when the KP is not reached or a step fails.
int CTMSetGeometry::CreateLineAtKp(int set, double kp, double behind, double ahead, const char* prefix, BOOL relative,
                                   double angle, int decimals)
{
    sTMRecInfo info{};
    if (!m_project.GetRecInfo(set, info) || info.type != TM_SET)
        return 0;
    // Equal KPs at both ends give no direction to search in.
    const int direction = GetKpDirection(set);
    if (direction == 0)
        return 0;
    const double target = kp / 1000.0;
    // The segment whose end KP reaches the target, and the length before it.
    double before = 0.0, station = 0.0;
    bool found = false;
    // The step is taken in the body, because an arc uses an extra position for its radius point.
    for (int i = 1; i < info.count;)
    {
        sTMSegment segment{};
        if (!m_project.GetSetSegment(set, segment, i))
        {
            ++i;
            continue;
        }
        const double length = GetDistance2D(segment.startEasting, segment.startNorthing, segment.endEasting,
                                            segment.endNorthing, segment.radius);
        if (direction > 0 ? segment.endKP >= target : segment.endKP <= target)
        {
            // The share of the segment that lies before the target, measured in KP. On a falling
            // segment from 5 to 3 the target 4.5 gives 1 - 1.5 / 2 = 0.25. A segment whose KPs do
            // not advance keeps 0, its start.
            double t = 0.0;
            if (direction > 0 && segment.endKP - segment.startKP > 0)
                t = (target - segment.startKP) / (segment.endKP - segment.startKP);
            else if (direction < 0 && segment.startKP - segment.endKP > 0)
                t = 1.0 - (target - segment.endKP) / (segment.startKP - segment.endKP);
            // The share is applied to the real length, so scaled KPs find the right place: a
            // segment 200 long with KPs 1.0 to 1.4 and target 1.1 puts the station 50 past its
            // start.
            station = before + t * length;
            found = true;
            break;
        }
        before += length;
        i += m_project.GetSetPointNumber(set, i + 1) < 0 ? 2 : 1; // past the arc's radius point
    }
    if (!found)
        return 0;

    int polyseg = 0;
    m_project.m_nStatus = m_engine.TM_ComputePolysegRec(set, &polyseg);
    if (m_project.m_nStatus != 0)
        return 0;
    double e = 0, n = 0, z = 0, dirE = 0, dirN = 0;
    m_project.m_nStatus = m_engine.TM_LocateStationOnPolyseg(polyseg, station, &e, &n, &z, &dirE, &dirN);
    m_engine.TM_DeletePolyseg(polyseg);
    if (m_project.m_nStatus != 0)
        return 0;
    // Sine and cosine of the line's bearing, used as its east and north parts. On a set running
    // east a relative angle of 90 degrees gives bearing 180, so the part ahead points south.
    double s = 0, c = 0;
    if (!relative)
        s = std::sin(angle * kPi / 180.0), c = std::cos(angle * kPi / 180.0);
    else if (angle == 0.0)
        s = dirE, c = dirN;
    else
    {
        const double bearing = std::atan2(dirE, dirN) + angle * kPi / 180.0;
        s = std::sin(bearing), c = std::cos(bearing);
    }
    int line = 0, made = 0;
    m_project.m_nStatus = m_engine.TM_NewPolyseg(&line);
    if (m_project.m_nStatus == 0)
        m_project.m_nStatus =
            m_engine.TM_AddLine2Polyseg(line, e - s * behind, n - c * behind, z, e + s * ahead, n + c * ahead, z);
    if (m_project.m_nStatus == 0)
        m_project.m_nStatus = m_engine.TM_PolysegToRec(line, info.layer, info.colour, m_project.m_nView, &made);
    m_engine.TM_DeletePolyseg(line);
    if (m_project.m_nStatus != 0 || made == 0)
        return 0;

    sTMRecInfo record{};
    if (!m_project.GetRecInfo(made, record))
        return 0;
    // Eight characters wide, zero-filled, with the decimals asked, which are
    // held to what a number format can take.
    char name[512];
    // Target 12.3456 with three decimals becomes "0012.346" behind the prefix; the width of eight
    // counts the decimal point.
    std::snprintf(name, sizeof name, "%s%0*.*f", prefix ? prefix : "", 8, std::clamp(decimals, 0, 12), target);
    const std::string cut = Cut(name);
    std::memcpy(record.name, cut.c_str(), cut.size() + 1);
    record.value8 = info.value8;
    record.value5 = info.value5;
    m_project.UpdateRecord(made, record);
    // The KPs start at minus the length behind, so that 0 falls where the line crosses the set.
    RecomputeKp(made, -behind / 1000.0, -1, -1, FALSE);
    return made;
}

BOOL CTMSetGeometry::GetRecordArea(int record, double* area, double* perimeter)
{
    int polyseg = 0;
    m_project.m_nStatus = m_engine.TM_ComputePolysegRec(record, &polyseg);
    if (m_project.m_nStatus != 0)
        return FALSE;
    // The result is held back until the polyseg has been deleted, which must happen whether or not
    // the measuring worked. If both calls fail, the deletion's status is the one reported.
    const int measured = m_engine.TM_AreaOfPolyseg(polyseg, area, perimeter);
    m_project.m_nStatus = m_engine.TM_DeletePolyseg(polyseg);
    if (m_project.m_nStatus == 0)
        m_project.m_nStatus = measured;
    return m_project.m_nStatus == 0;
}

// Thins out members that lie closer together than minimum. Returns 1 once the range is accepted,
// even if nothing was dropped, and 0 for a record that is not a set or a range that does not fit
// it. Either end may be -1 for the set's own end.
int CTMSetGeometry::RemoveSmallSections(long set, double minimum, long first, long last)
{
    sTMRecInfo info{};
    if (!m_project.GetRecInfo(static_cast<int>(set), info) || info.type != TM_SET)
        return 0;
    const int s = static_cast<int>(set);
    const int a = first == -1 ? 1 : static_cast<int>(first);
    const int b = last == -1 ? info.count : static_cast<int>(last);
    if (a == b || a < 1 || b > info.count)
        return 0;
    struct CpRange
    {
        int32_t first;
        int32_t last;
    };
    std::vector<CpRange> runs;
    sTMPoint reference{};
    if (!m_project.GetSetPoint(s, reference, a))
        return 0;
    double radius = 0.0; // the first reference is taken without its radius
    int runStart = a + 1, runEnd = 0;
    for (int i = a + 1; i <= b; ++i)
    {
        sTMPoint p{};
        if (!m_project.GetSetPoint(s, p, i) || p.radiusPoint)
            continue;
        // The distance is taken from the reference and not from the neighbour, so a row of short
        // steps ends as soon as it has led far enough away from it.
        const double d = GetDistance3D(reference.easting, reference.northing, reference.height, p.easting, p.northing,
                                       p.height, radius);
        if (d > minimum)
        {
            if (runEnd != 0)
                runs.push_back({runStart, runEnd});
            reference = p;
            radius = p.attr.radius1;
            runStart = i;
            runEnd = 0;
        }
        else
            runEnd = i - 1;
    }
    // Deleting the last run first keeps the positions stored for the earlier ones valid.
    for (auto it = runs.rbegin(); it != runs.rend(); ++it)
        m_project.DeleteSetPoints(s, it->first, it->last);
    if (!runs.empty())
        UpdateRadiusPoints(s);
    return 1;
}

// Either result may be left out by passing null.
void CTMSetGeometry::GetSegmentLengthAndBearing(const sTMSegment& segment, double* length, double* bearing, BOOL use3D,
                                                BOOL useRadius)
{
    if (length)
        *length = GetSegmentLength(segment, use3D, useRadius);
    if (bearing)
        *bearing = GetSegmentBearing(segment, useRadius);
}

double CTMSetGeometry::GetSegmentLength(const sTMSegment& segment, BOOL use3D, BOOL useRadius)
{
    // Without useRadius the segment is measured with radius 0, as a straight one.
    const double r = useRadius ? segment.radius : 0.0;
    if (use3D)
        return GetDistance3D(segment.startEasting, segment.startNorthing, segment.startHeight, segment.endEasting,
                             segment.endNorthing, segment.endHeight, r);
    return GetDistance2D(segment.startEasting, segment.startNorthing, segment.endEasting, segment.endNorthing, r);
}

double CTMSetGeometry::GetSegmentBearing(const sTMSegment& segment, BOOL useRadius)
{
    return GetArcBearing(segment.startEasting, segment.startNorthing, segment.endEasting, segment.endNorthing,
                         useRadius ? segment.radius : 0.0, true);
}

// Factors 1 and -1 mean true length, counted up or down, and 0 means that no factor is held, so
// none of them is a scale. 1.0000005 falls within the tolerance, while 1.002 is scaled.
BOOL CTMSetGeometry::IsKpScaled(double factor)
{
    return factor != 0.0 && std::fabs(factor - 1.0) > 1e-6 && std::fabs(factor + 1.0) > 1e-6;
}

// Uses the same tolerance as ScaleKpRange: 4 to 2 gives 2, while 3 to -3.000001 gives exactly -1.
// A zero on either side gives 0, which also keeps the division clear of zero.
double CTMSetGeometry::GetKpScaleRatio(double a, double b)
{
    if (a == 0.0 || b == 0.0)
        return 0.0;
    if (std::fabs(std::fabs(a) - std::fabs(b)) > 5e-6)
        return a / b;
    return (a < 0) != (b < 0) ? -1.0 : 1.0;
}

// Repairs the project in an order that matters: the members of sets first, then closing, then
// removal of corrupted sets, then loose points, and KPs last on the sets that remain. Without
// attribute definitions it does nothing and returns 0. Opening a project marks it modified when
// the result is above 0, so a step that changes nothing must not be counted.
int CTMSetGeometry::ValidateRecords()
{
    if (!m_project.m_bAttribDefs)
        return 0;
    int repairs = 0;
    std::vector<int32_t> met, remove;
    // How many member places name each point record, over all sets: a point
    // another set also holds is never dropped when a set is closed.
    std::map<int, int> places;
    // Sets: members know their set and lie on its layer; a set with a
    // missing point goes.
    m_engine.TM_SelectByType(TM_SET, 0, 3, 0);
    // The list is kept because closing walks the same sets again later.
    const std::vector<int32_t> sets = m_project.Marked();
    for (int32_t set : sets)
    {
        met.push_back(set);
        sTMRecInfo info{};
        if (!m_project.GetRecInfo(set, info))
            continue;
        for (int j = 1; j <= info.count; ++j)
        {
            int number = 0, point = 0;
            m_engine.TM_GetSetPoint(set, j, &number);
            // The absolute value lets radius points, which stand with negative numbers, be checked
            // like other members.
            if (m_engine.TM_PtNum2PtRec(std::abs(number), &point) != 0)
            {
                CString text;
                text.Format(kTMCorruptedSet, set, m_project.GetLayerName(info.layer).GetString(), j, info.count);
                QLog::LogText(QLog::Warning, text.str());
                AfxMessageBox(text, MB_OK);
                // The deletion waits until the walk is over, and leaving the loop here puts the
                // set on the list only once.
                remove.push_back(set);
                break;
            }
            // A set that ends on its own first point counts that point twice.
            ++places[point];
            sTMPointAttr attr{};
            m_project.ReadPointAttributes(point, attr);
            if (attr.setrec != set)
            {
                QLog::Log(QLog::Warning, "Line database %s: point record %d of SET %d gets its set (was %d)",
                          m_project.m_szProjectFile, point, set, attr.setrec);
                attr.setrec = set;
                m_project.WritePointAttributes(point, attr);
                ++repairs;
            }
            sTMRecInfo pointInfo{};
            if (m_project.GetRecInfo(point, pointInfo) && pointInfo.layer != info.layer)
            {
                QLog::Log(QLog::Warning, "Line database %s: point record %d moves to the layer of SET %d",
                          m_project.m_szProjectFile, point, set);
                pointInfo.layer = info.layer;
                m_project.UpdateRecord(point, pointInfo);
                ++repairs;
            }
        }
    }
    // Closing needs places complete for all sets, so it cannot be done inside the walk above. The
    // sets due for removal go along so that they are passed over.
    repairs += CloseClosedSets(sets, remove, places);
    for (int32_t set : remove)
    {
        QLog::Log(QLog::Warning, "Line database %s: corrupted SET %d removed", m_project.m_szProjectFile, set);
        m_engine.TM_DeleteRecs(set);
        ++repairs;
    }
    // Points: a height of no value becomes 0; a point of a set that is gone goes.
    std::sort(met.begin(), met.end());
    m_engine.TM_SelectByType(TM_POINT, 0, 3, 0);
    for (int32_t record : m_project.Marked())
    {
        int number = 0;
        double x = 0, y = 0, z = 0;
        if (m_engine.TM_PtRec2PtNum(record, &number) != 0 || m_engine.TM_GetPtXyz(number, &x, &y, &z) != 0)
            continue;
        sTMPointAttr attr{};
        m_project.ReadPointAttributes(record, attr);
        if (z == TM_NO_ELEVATION)
        {
            QLog::Log(QLog::Warning, "Line database %s: point record %d without height gets height 0",
                      m_project.m_szProjectFile, record);
            m_engine.TM_PutPtXyz(number, x, y, 0.0);
            m_project.WritePointAttributes(record, attr);
            ++repairs;
        }
        // A point with set 0 stands alone and is kept.
        if (attr.setrec != 0 && !std::binary_search(met.begin(), met.end(), attr.setrec))
        {
            QLog::Log(QLog::Warning, "Line database %s: point record %d of the missing SET %d removed",
                      m_project.m_szProjectFile, record, attr.setrec);
            m_engine.TM_DeleteRecs(record);
            ++repairs;
        }
    }
    // KP: a scaled set with a start station counts its KPs from that station.
    // A set without line attributes or without a scale counts them from 0
    // where it holds none: this system's own writers store KPs on sets they
    // make without line attributes, and those are kept.
    m_engine.TM_SelectByType(TM_SET, 0, 3, 0);
    // The selection was made anew because corrupted sets may have been deleted since the first
    // one.
    for (int32_t set : m_project.Marked())
    {
        sTMLineAttr line{};
        double station = 0;
        const bool scaled = m_project.ReadLineAttributes(set, line) && line.kpscalefactor != 0;
        // The KPs are compared before and after, so counting them again with the same outcome is
        // no repair.
        const std::vector<double> before = m_project.MemberKps(set);
        if (!scaled)
        {
            // One KP other than 0 is enough to leave the set as it is. A recount that finds length
            // also stores factor 1, so later passes treat the set as scaled.
            if (std::all_of(before.begin(), before.end(), [](double kp) { return kp == 0.0; }) &&
                RecomputeKp(set, 0.0, -1, -1, FALSE) && m_project.MemberKps(set) != before)
            {
                QLog::Log(QLog::Warning, "Line database %s: KPs of SET %d counted from 0", m_project.m_szProjectFile,
                          set);
                ++repairs;
            }
            continue;
        }
        if (m_engine.TM_GetBegStation(set, &station) != 0 || station == 0)
            continue;
        // The station is turned into kilometres: 2500 makes the first KP 2.5.
        if (RecomputeKp(set, station * 0.001, -1, -1, FALSE) && m_project.MemberKps(set) != before)
        {
            QLog::Log(QLog::Warning, "Line database %s: KPs of SET %d counted from its start station %.3f",
                      m_project.m_szProjectFile, set, station);
            ++repairs;
        }
    }
    return repairs;
}

int CTMSetGeometry::CloseClosedSets(const std::vector<int32_t>& sets, const std::vector<int32_t>& remove,
                                    const std::map<int, int>& places)
{
    // A set whose line comes back to its start but ends on a second point
    // record is closed as this system closes sets (CloseSet): the end on the
    // start is dropped and the set ends on its first point itself, which
    // IsSetClosed with the end test, the surface boundaries and the exchange
    // writers rely on. A set already ending on its first point is closed and
    // stays so: giving it a second end point would split the one point both
    // ends share. Sets on a layer with a DTM keep their points, which the
    // surface is made of.
    int repairs = 0;
    for (int32_t set : sets)
    {
        sTMRecInfo info{};
        if (std::find(remove.begin(), remove.end(), set) != remove.end() || !m_project.GetRecInfo(set, info) ||
            !IsSetClosed(set, FALSE) || IsSetClosed(set, TRUE) || m_dtm.IsDtmValid(info.layer))
            continue;
        // The members CloseSet drops: those from the end that stand on the
        // first. Each must be a point of this set alone, and a ring of at
        // least three points must remain.
        const int kept = MembersBeforeEndOnFirst(set);
        // A radius point, a point used in more than one place or one that cannot be found keeps
        // the set from being closed. A square of four corners with a fifth point of its own on the
        // first has 4 members kept and qualifies.
        bool own = true;
        for (int k = kept + 1; k <= info.count; ++k)
        {
            int number = 0, record = 0;
            m_engine.TM_GetSetPoint(set, k, &number);
            m_engine.TM_PtNum2PtRec(std::abs(number), &record);
            const auto found = places.find(record);
            own = own && number > 0 && found != places.end() && found->second == 1;
        }
        // With kept equal to the count no end member stands on the first, so there is nothing to
        // drop.
        if (!own || kept == info.count || kept < 3)
            continue;
        if (CloseSet(set))
        {
            QLog::Log(QLog::Warning, "Line database %s: SET %d closed on its first point", m_project.m_szProjectFile,
                      set);
            ++repairs;
        }
    }
    return repairs;
}
