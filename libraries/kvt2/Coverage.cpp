/*
 * Grows one convex outline per system and transducer from the outer edges of pings, and reads and
 * writes such outlines in two archive layouts. DetermineCoverage walks the sounding systems and
 * passes each ping to AddPingEdges, which feeds two edge points into the CoverageHull kept for
 * that pair of ids. ExportTo then copies the hull vertices into a container, which is serialized
 * on its own. The container has no link to the hulls, so pings added after an export need another
 * one.
 */
#include "libraries/kvt2/Coverage.h"

#include <cmath>
#include <cstdio>
#include <deque>

#include "libraries/kvt2/Document.h"

namespace Rux::KVT2
{
namespace
{

// Twice the signed area of the triangle a, b, c: positive when c lies left of the way from a to b,
// zero when the three are on one line. For (0,0), (1,0), (0,1) it is 1*1 - 0*0 = 1.
double Cross(double ax, double ay, double bx, double by, double cx, double cy)
{
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

} // namespace

uint32_t CKVTCoverageContainer::entry_count() const
{
    uint32_t n = 0;
    for (const auto& [id, transducers] : systems)
        n += uint32_t(transducers.size());
    return n;
}

void CKVTCoverageContainer::serialize_to(IArchive& a, int32_t version) const
{
    if (version != 0 && version != 1 && version != 2)
        a.raise_error(kArchiveErrorCode, kTag);
    const bool v2 = version != 1;
    a.write_int32(v2 ? 2 : 1);
    if (v2)
        a.write_uint32(entry_count());
    else
        a.write_int32(int32_t(entry_count()));
    for (const auto& [sid, transducers] : systems)
        for (const auto& [tid, outline] : transducers)
        {
            a.write_int32(sid).write_int32(tid);
            if (v2)
                a.write_int32(int32_t(outline.size()));
            else
            {
                a.write_int32(1);
                write_short_count(a, uint32_t(outline.size()));
            }
            for (const auto& v : outline)
            {
                a.write_double(v.x).write_double(v.y);
                if (!v2)
                    a.write_double(0.0);
            }
        }
}

void CKVTCoverageContainer::serialize_from(IArchive& a)
{
    systems.clear();
    int32_t version = 0;
    a.read_int32(version);
    if (version != 1 && version != 2)
        a.raise_error(kArchiveErrorCode, kTag);
    uint32_t entries = 0;
    a.read_uint32(entries);
    // 12 bytes are two ids and one 4-byte count, the least an entry takes, so the count is checked
    // against that before the loop runs on it.
    CheckRecordCount(a, int64_t(entries), 12, kTag);
    for (uint32_t e = 0; e < entries; ++e)
    {
        int32_t sid = 0, tid = 0;
        a.read_int32(sid).read_int32(tid);
        uint32_t n = 0;
        if (version == 2)
            a.read_uint32(n);
        else
        {
            int32_t one = 0;
            a.read_int32(one);
            n = read_short_count(a);
        }
        // A vertex is two doubles in version 2 and three in version 1, whose third value is read
        // below and dropped.
        const uint64_t each = version == 2 ? 16 : 24;
        CheckRecordCount(a, int64_t(n), each, kTag);
        auto& outline = systems[sid][tid];
        outline.reserve(outline.size() + n);
        for (uint32_t i = 0; i < n; ++i)
        {
            CoverageVertex v;
            a.read_double(v.x).read_double(v.y);
            if (version == 1)
            {
                double z = 0.0;
                a.read_double(z);
            }
            outline.push_back(v);
        }
    }
}

// atan2 gives -pi to pi; negative angles are shifted by a full turn so that the ring keys ascend
// from 0. A point straight below the centre gives -pi/2 and becomes 3*pi/2.
double CoverageHull::AngleOf(double x, double y) const
{
    double angle = std::atan2(y - m_cy, x - m_cx);
    if (angle < 0.0)
        angle += 2.0 * M_PI;
    return angle;
}

CoverageHull::Ring::iterator CoverageHull::Next(Ring::iterator it)
{
    ++it;
    return it == m_ring.end() ? m_ring.begin() : it;
}

CoverageHull::Ring::iterator CoverageHull::Prev(Ring::iterator it)
{
    if (it == m_ring.begin())
        it = m_ring.end();
    return --it;
}

// Holds back up to two points until a third off their line fixes the centre. The centre lies
// inside that first triangle and the hull does not shrink, so the angles stay a valid order for
// the vertices.
void CoverageHull::AddPoint(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    if (!m_started)
    {
        for (const auto& f : m_first)
            if (f.x == x && f.y == y)
                return;
        if (m_first.size() < 2)
        {
            m_first.push_back({x, y});
            return;
        }
        const Vertex& a = m_first[0];
        const Vertex& b = m_first[1];
        if (Cross(a.x, a.y, b.x, b.y, x, y) == 0.0)
        {
            // On the line of the first two points: a hull cannot start around
            // a centre on that line, so keep only the two outermost points.
            const Vertex p{x, y};
            // The pairs hold copies, because a and b refer into m_first, which is replaced below.
            // For points at 0, 1 and 3 on a line the lengths are 1, 3 and 2, so 0 and 3 stay.
            const Vertex pairs[3][2] = {{a, b}, {a, p}, {b, p}};
            size_t best = 0;
            double longest = -1.0;
            for (size_t i = 0; i < 3; ++i)
            {
                const double d = std::hypot(pairs[i][0].x - pairs[i][1].x, pairs[i][0].y - pairs[i][1].y);
                if (d > longest)
                {
                    longest = d;
                    best = i;
                }
            }
            m_first = {pairs[best][0], pairs[best][1]};
            return;
        }
        m_cx = (a.x + b.x + x) / 3.0;
        m_cy = (a.y + b.y + y) / 3.0;
        for (const Vertex& v : {a, b, Vertex{x, y}})
            m_ring.emplace(AngleOf(v.x, v.y), v);
        m_first.clear();
        m_started = true;
        return;
    }

    const double angle = AngleOf(x, y);
    // The edge facing the new point runs from prev to next. With keys 0.5, 2.6 and 4.7, an angle
    // of 5.5 finds no higher key, so next wraps to 0.5 and prev is 4.7.
    auto next = m_ring.lower_bound(angle);
    if (next == m_ring.end())
        next = m_ring.begin();
    auto prev = Prev(next);
    // Seen from next towards prev the outside is on the left, so a point inside or exactly on the
    // edge gives zero or less and changes nothing.
    if (Cross(next->second.x, next->second.y, prev->second.x, prev->second.y, x, y) <= 0.0)
        return;
    // Each walk passes every vertex at most once, whatever rounding does.
    for (size_t guard = m_ring.size(); guard > 0; --guard)
    {
        // prev stays when before, prev and the new point turn left; otherwise it would leave a
        // dent or a needless vertex, and the walk goes one back. The second loop does the same
        // forwards.
        const auto before = Prev(prev);
        if (before == next || Cross(x, y, before->second.x, before->second.y, prev->second.x, prev->second.y) > 0.0)
            break;
        prev = before;
    }
    for (size_t guard = m_ring.size(); guard > 0; --guard)
    {
        const auto after = Next(next);
        if (after == prev || Cross(after->second.x, after->second.y, x, y, next->second.x, next->second.y) > 0.0)
            break;
        next = after;
    }
    for (auto it = Next(prev); it != next;)
    {
        auto doomed = it;
        it = Next(it);
        m_ring.erase(doomed);
    }
    m_ring.emplace(angle, Vertex{x, y});
}

CoverageOutline CoverageHull::Vertices() const
{
    CoverageOutline out;
    out.reserve(m_ring.size());
    for (const auto& [angle, v] : m_ring)
        out.push_back({v.x, v.y});
    return out;
}

// The hull entry is created before the ping is tested, so a transducer without usable footprints
// still exports an empty outline.
void CoverageBuilder::AddPingEdges(int32_t system_id, int32_t transducer_id, const CPing& ping)
{
    CoverageHull& hull = m_hulls[system_id][transducer_id];
    Position p1, p2;
    if (!ping.outermost_beam_positions(p1, p2))
        return;
    if (p1.x == p2.x && p1.y == p2.y && p1.z == p2.z)
    {
        // One usable footprint: a short cross-track segment through it.
        double heading = 0.0;
        if (const CKVTNodeData* node = ping.GetNodeData())
            heading = node->Heading;
        else if (!ping.beam_offsets.empty())
            heading = ping.beam_offsets.front().word2 * 0.005494505494;
        else
            heading = ping.scaled_block.heading / 1.0e4 * 57.29577951308232;
        const double left = (heading - 90.0) / 57.29577951308232;
        const double right = (heading + 90.0) / 57.29577951308232;
        // p2 is set first because both formulas start from the old p1. With heading 0 the segment
        // runs from x - 0.5 to x + 0.5.
        p2 = {p1.x + 0.5 * std::sin(right), p1.y + 0.5 * std::cos(right), p1.z};
        p1 = {p1.x + 0.5 * std::sin(left), p1.y + 0.5 * std::cos(left), p1.z};
    }
    hull.AddPoint(p1.x, p1.y);
    hull.AddPoint(p2.x, p2.y);
}

// Hulls are not cleared first, so a second run adds to the first; after a stop the hulls built so
// far remain.
bool CoverageBuilder::DetermineCoverage(const CKVT& document, IProgress* progress)
{
    std::deque<const CTransducer*> work;
    int64_t total = 0;
    for (const auto& system : document.systems)
        if (system && system->IsSoundingType())
            for (const auto& t : system->transducers)
            {
                work.push_back(t.get());
                total += int64_t(t->pings.size());
            }
    int64_t processed = 0;
    while (!work.empty())
    {
        const CTransducer* t = work.front();
        work.pop_front();
        for (const auto& ping : t->pings)
        {
            // Counting before the report makes the last ping report 1.0. total is at least 1 here,
            // since it includes this ping.
            ++processed;
            if (progress)
            {
                char text[64];
                std::snprintf(text, sizeof text, "Processing ping %lld of %lld", (long long)processed,
                              (long long)total);
                ProgressInfo info;
                info.fraction = double(processed) / double(total);
                info.message = text;
                info.caption = "Determining coverage";
                if (!progress->OnProgress(info))
                    return false;
            }
            AddPingEdges(t->system_id, t->transducer_id, ping);
        }
    }
    return true;
}

// Replaces outlines with the same ids and leaves other entries of the container in place. The
// receiver is tested because calling an empty std::function throws.
void CoverageBuilder::ExportTo(CKVTCoverageContainer& container, const Receiver& receiver) const
{
    for (const auto& [sid, transducers] : m_hulls)
        for (const auto& [tid, hull] : transducers)
        {
            auto& outline = container.systems[sid][tid];
            outline = hull.Vertices();
            if (receiver)
                receiver(sid, tid, outline);
        }
}

} // namespace Rux::KVT2
