/*
 * Gathers no-go objects as zones and grows an outline around each at a given clearance. The reader
 * calls store raw vertices in the source of a zone in m_errorZones and build no outline.
 * BuildZones then chooses by vertex count and closure between a ring, an offset polygon and a
 * corridor, and these finish with UpdateBounds. Because the source is never altered by this, the
 * outlines can be built again at another clearance.
 */
#include "libraries/marine/IntrusionZone.h"

#include "libraries/marine/DredgingEMHoist.h"
#include "libraries/util/PlaneGeometry.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{
constexpr double kZoneDegToRad = 3.14159265358979323846 / 180.0;
// First and last vertex closer than this: the object is a closed polygon.
constexpr double kZoneClosedTolerance = 0.1;
} // namespace

sIntrusionZone::sIntrusionZone(const sTMObjectHeader& header)
    : id(header.id), layer(header.layer), colourIndex(header.colourIndex)
{
    std::memcpy(name, header.name, sizeof name);
    name[sizeof name - 1] = '\0';
}

void sIntrusionZone::SetName(const char* text)
{
    // strncpy writes no terminator when the text fills all 80 characters, so the last byte is set
    // by hand.
    std::strncpy(name, text, sizeof name - 1);
    name[sizeof name - 1] = '\0';
}

void sIntrusionZone::UpdateBounds()
{
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    if (outline.GetExtent(minX, minY, maxX, maxY))
        bounds.SetEdges(minX, maxY, maxX, minY);
    else
        bounds.SetEdges();
    // Cleared first, or a second call would append the same source vertices again.
    profile.Clear();
    profile.SetSearchAllOnMiss(true);
    for (const auto& p : source.GetPoints())
        profile.AppendVertex(p.x, p.y, p.z, 0.0, 0.0, 0.0);
}

namespace Rux::Dredging
{
bool DredgingEMHoistAlarmProvider::AcceptsOption(int)
{
    return false;
}

bool DredgingEMHoistAlarmProvider::ReadPoint(const sTMObjectHeader& header, const sTMPointRecord& point)
{
    sIntrusionZone zone(header);
    zone.source.Add(point.easting, point.northing, point.height);
    m_errorZones.push_back(std::move(zone));
    return true;
}

bool DredgingEMHoistAlarmProvider::BeginLine(const sTMObjectHeader& header)
{
    // The new zone stays at the back of the list, where AddLineVertex looks for it, so its
    // sections must follow before another object is read.
    m_errorZones.emplace_back(header);
    return true;
}

bool DredgingEMHoistAlarmProvider::AddLineVertex(const sTMObjectHeader& header, const sTMVertexRecord& vertex,
                                                 bool last)
{
    if (m_errorZones.empty() || m_errorZones.back().id != header.id)
        return false;
    CRealPolygon& source = m_errorZones.back().source;
    // Only the start of a section is stored, since its end is the start of the next; the last one
    // adds its end too. Three sections thus give four vertices.
    source.Add(vertex.startEasting, vertex.startNorthing, vertex.startHeight);
    if (last)
        source.Add(vertex.endEasting, vertex.endNorthing, vertex.endHeight);
    return true;
}

void DredgingEMHoistAlarmProvider::BuildPointZone(sIntrusionZone& zone, double d)
{
    const auto& p = zone.source[0];
    zone.outline.RemoveAll();
    // 25 bearings from due south round to due south again: the ring closes on itself.
    for (int b = 180; b <= 540; b += 15)
    {
        double x = 0.0, y = 0.0;
        // The vertices lie at d and the chords between them run slightly inside: with d = 15 their
        // midpoints are at 15 * cos(7.5°), about 14.87.
        GetPointAtBearing(p.x, p.y, d, static_cast<double>(b), &x, &y);
        zone.outline.Add(x, y, p.z);
    }
    zone.UpdateBounds();
    zone.isLineZone = 0;
}

void DredgingEMHoistAlarmProvider::BuildPolygonZone(sIntrusionZone& zone, double d)
{
    zone.outline.RemoveAll();
    const auto& points = zone.source.GetPoints();
    for (size_t i = 0; i + 1 < points.size(); ++i) // the closing vertex is left out
        zone.outline.Add(points[i].x, points[i].y, points[i].z);
    zone.outline.Offset(d);
    // The offset may leave no points, and then there is no first vertex to close the ring with.
    if (!zone.outline.IsEmpty())
    {
        const auto first = zone.outline[0];
        zone.outline.Add(first.x, first.y, first.z);
    }
    zone.UpdateBounds();
    zone.isLineZone = 0;
}

// Needs at least two source vertices and an outline already emptied, as the sides are only
// appended; BuildZones sees to both.
void DredgingEMHoistAlarmProvider::BuildLineCorridor(sIntrusionZone& zone, double d)
{
    try
    {
        const auto& src = zone.source.GetPoints();
        const size_t n = src.size();
        const double c1 = GetArcBearing(src[0].x, src[0].y, src[1].x, src[1].y, 0.0, true);
        const double c2 = GetArcBearing(src[n - 2].x, src[n - 2].y, src[n - 1].x, src[n - 1].y, 0.0, true);

        // The line extended by d at both ends.
        std::vector<CRealPolygon::sRealPoint> work;
        work.reserve(n + 2);
        double sx = 0.0, sy = 0.0, ex = 0.0, ey = 0.0;
        GetPointAtBearing(src[0].x, src[0].y, d, c1 - 180.0, &sx, &sy);
        GetPointAtBearing(src[n - 1].x, src[n - 1].y, d, c2, &ex, &ey);
        work.emplace_back(sx, sy, src[0].z);
        work.insert(work.end(), src.begin(), src.end());
        work.emplace_back(ex, ey, src[n - 1].z);

        const size_t m = work.size();
        CRealPolygon left, right;
        for (size_t i = 0; i < m; ++i)
        {
            const auto& v = work[i];
            double o = 0.0, t = 0.0;
            if (i == 0)
            {
                // At both ends t is square to the line, so the cosine below is 1 and the offset is
                // exactly d.
                o = c1;
                t = c1 + 90.0;
            }
            else if (i == m - 1)
            {
                o = c2;
                t = c2 + 90.0;
            }
            else
            {
                const auto& a = work[i - 1];
                const auto& b = work[i + 1];
                // For a line running north and then turning east, o = 0 and t = 135: the cosine of
                // -45° makes w about 1.414 d, or 14.14 for d = 10. An opposite t of 315 makes w
                // negative, which keeps left and right on their own sides.
                t = GetBisectorBearing(a.x, a.y, v.x, v.y, v.x, v.y, b.x, b.y);
                o = GetArcBearing(a.x, a.y, v.x, v.y, 0.0, true);
            }
            // The mitre distance that keeps both offset edges at d from the line.
            const double w = d / std::cos((o + 90.0 - t) * kZoneDegToRad);
            double lx = 0.0, ly = 0.0, rx = 0.0, ry = 0.0;
            GetPointAtBearing(v.x, v.y, w, t + 180.0, &lx, &ly);
            GetPointAtBearing(v.x, v.y, w, t, &rx, &ry);
            left.Add(lx, ly, v.z);
            right.Add(rx, ry, v.z);
        }
        // Appended only after the loop, so an exception inside it leaves the outline empty rather
        // than one-sided.
        zone.outline.AppendPoints(left, false);
        zone.outline.AppendPoints(right, true);
        zone.UpdateBounds();
    }
    catch (...)
    {
        // A corridor that cannot be finished keeps what was built of it.
    }
}

int DredgingEMHoistAlarmProvider::BuildZones(IntrusionZoneList& zones, double d)
{
    for (auto& zone : zones)
    {
        const int n = zone.source.GetCount();
        // A zone without vertices keeps its outline, bounds and isLineZone, but still counts in
        // the returned size.
        if (n == 0)
            continue;
        if (n == 1)
        {
            BuildPointZone(zone, d);
            continue;
        }
        const auto& first = zone.source[0];
        const auto& last = zone.source[n - 1];
        if (GetDistance2D(first.x, first.y, last.x, last.y, 0.0) < kZoneClosedTolerance)
        {
            BuildPolygonZone(zone, d);
        }
        else
        {
            zone.outline.RemoveAll();
            BuildLineCorridor(zone, d);
            zone.isLineZone = 1;
        }
    }
    return static_cast<int>(zones.size());
}

void DredgingEMHoistAlarmProvider::NameZones(IntrusionZoneList& zones, int kind)
{
    const char* prefix = nullptr;
    int32_t colour = 0;
    if (kind == 1)
    {
        prefix = "error_zone_";
        colour = 12; // light red
    }
    else if (kind == 0)
    {
        prefix = "warning_zone_";
        colour = 15; // white
    }
    else
    {
        // Any other kind leaves names and colours untouched.
        return;
    }
    for (auto& zone : zones)
    {
        // The prefix is put before the current name, so naming the same zone twice stacks two
        // prefixes.
        std::string text = std::string(prefix) + zone.name;
        // The limit is 80 characters plus the terminator. "warning_zone_" takes 13, so a name of
        // 68 gives 81 and is cut to 77 plus three dots, which is 80.
        if (text.size() >= sizeof zone.name)
            text.replace(77, std::string::npos, "...");
        zone.SetName(text.c_str());
        zone.colourIndex = colour;
    }
}
} // namespace Rux::Dredging
