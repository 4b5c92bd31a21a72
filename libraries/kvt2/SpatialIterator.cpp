/*
 * Hands out footprints one by one. The spatial iterator asks each file's quad tree for candidate
 * pings, reads these in turn and tests their footprints against a box or polygon; changing either
 * drops the selection, and the next step builds it again. The footprint iterator has no such
 * selection: it takes pings from a PingIterator, filters by box and can fill batches. In both, the
 * current ping is taken from the holder and must not outlast its contents.
 */
#include "libraries/kvt2/SpatialIterator.h"

#include <algorithm>
#include <cmath>

#include "libraries/genbin2/FilePool.h"
#include "libraries/geometry/PolygonPredicates.h"
#include "libraries/kvt2/KVTFileCatalogue.h"
#include "libraries/kvt2/MetaData.h"
#include "libraries/kvt2/System.h"
#include "libraries/kvt2/Transducer.h"

namespace Rux::KVT2
{

// ------------------------------------------------------------ rings

void SimplifyRings(RingList& rings, double tolerance)
{
    for (CRealPolygon& ring : rings)
    {
        std::vector<CRealPolygon::sRealPoint> p = ring.GetPoints();
        // Repeated vertices, the closing one included.
        std::vector<CRealPolygon::sRealPoint> q;
        // Compares with the last vertex kept, not the one before: at tolerance 1 and equal y, the
        // x values 0, 0.6 and 1.2 leave 0 and 1.2.
        for (const auto& v : p)
            if (q.empty() || std::fabs(v.x - q.back().x) > tolerance || std::fabs(v.y - q.back().y) > tolerance)
                q.push_back(v);
        while (q.size() > 1 && std::fabs(q.front().x - q.back().x) <= tolerance &&
               std::fabs(q.front().y - q.back().y) <= tolerance)
            q.pop_back();
        // Vertices on the line through their neighbours.
        bool removed = true;
        while (removed && q.size() > 3)
        {
            removed = false;
            for (size_t i = 0; i < q.size() && q.size() > 3; ++i)
            {
                const auto& a = q[(i + q.size() - 1) % q.size()];
                const auto& b = q[i];
                const auto& c = q[(i + 1) % q.size()];
                // Area of the triangle a, b, c, so here the tolerance is an area, not a distance.
                // (0,0), (1,0), (2,0) gives 0 and loses its middle vertex; (0,0), (1,1), (2,0)
                // gives 1.
                const double area = 0.5 * std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
                if (area < tolerance)
                {
                    q.erase(q.begin() + std::ptrdiff_t(i));
                    removed = true;
                    // The erase invalidates a, b and c and gives the neighbours new partners, so
                    // the search starts again. Each round removes one vertex, which ends the loop,
                    // at the latest with a triangle.
                    break;
                }
            }
        }
        ring.RemoveAll();
        for (const auto& v : q)
            ring.Add(v.x, v.y, v.z);
    }
    // This takes out rings that had no points; one collapsed to a single vertex stays.
    rings.erase(std::remove_if(rings.begin(), rings.end(), [](const CRealPolygon& r) { return r.IsEmpty(); }),
                rings.end());
}

bool PointInRings(double x, double y, const RingList& rings)
{
    // Even-odd rule: each ring around the point flips the result, so a point inside an outer ring
    // and also inside a hole flips twice and is outside, whatever the order of the rings.
    bool inside = false;
    const sPolygonPoint p(x, y, 0.0);
    for (const CRealPolygon& ring : rings)
        if (PointInPolygon(ring, p, 1) == 1)
            inside = !inside;
    return inside;
}

// ------------------------------------------------------------ spatial iterator

SpatialIterator::SpatialIterator(KVTFileCollection& collection, const Box2& box, Rux::IProgress& progress)
    : KVTIterator(collection, progress), m_gatherer(collection, m_silent), m_box(box)
{
    Configure(false, false, false, false, {});
    SetReadMotion(false);
}

SpatialIterator::SpatialIterator(KVTFileCollection& collection, const RingList& polygon, Rux::IProgress& progress)
    : SpatialIterator(collection, Box2{}, progress)
{
    set_polygon(polygon);
}

GenBin2::FilePool* SpatialIterator::GetFilePool() const
{
    return &m_collection.GetPool();
}

GenBin2::RecordLocation SpatialIterator::GetRecordLocation() const
{
    const auto& memory = m_holder.Memory();
    if (!memory || memory->Blocks.empty() || !memory->Info)
        return {};
    return {uint32_t(memory->Info->FileIndex), memory->Blocks.front().Position, memory->Blocks.front().Header, nullptr};
}

void SpatialIterator::Reset()
{
    m_selection.reset();
    m_holder.Clear();
    m_info.reset();
    m_ping = nullptr;
}

void SpatialIterator::set_box(const Box2& box)
{
    m_box = box;
    m_polygon.reset();
    Reset();
}

void SpatialIterator::set_polygon(const RingList& polygon)
{
    RingList cleaned = polygon;
    SimplifyRings(cleaned, 1e-15);
    Box2 box{};
    KVTFileCatalogue::PolygonBox(cleaned, box);
    // The enclosing box is kept beside the polygon because Build sorts out files by box before it
    // loads their index.
    m_box = box;
    m_polygon = std::move(cleaned);
    Reset();
}

// Turns the area into a list of record positions per file. A file has to pass the extents test
// before its index is loaded and queried; one that fails either step is left out without an error.
void SpatialIterator::Build()
{
    m_collection.LoadAllExtents();
    m_footprintsRead = 0;
    m_progressText = "Reading point data";
    GenBin2::CFileIterateRequestedRecords::Requests requests;
    const QTBounds query{m_box[0], m_box[1], m_box[2], m_box[3]};
    for (size_t i = 0; i < m_collection.GetCount(); ++i)
    {
        const KVTFileEntry& e = m_collection.GetEntry(i);
        const Box& s = e.SelectionBox;
        if (!e.ExtentsValid || s[0] == 0 || s[1] == 0 || s[3] == 0 || s[4] == 0)
            continue;
        // Indices 3 and 4 are the upper x and y limits. The test is strict, as in the tree: a file
        // ending at x = 200 is left out for a box starting there.
        if (!(s[0] < m_box[2] && s[3] > m_box[0] && s[1] < m_box[3] && s[4] > m_box[1]))
            continue;
        if (!m_collection.LoadSpatialIndex(i))
            continue;
        // One set per file, because the set tells pointers apart by record index alone and two
        // files may use the same number. Its order also makes the records ascend.
        FilePointerSet found;
        if (m_polygon)
            e.SpatialIndex->Root().CollectInPolygon(*m_polygon, found);
        else
            e.SpatialIndex->Root().CollectInRect(query, found);
        std::vector<uint32_t> records;
        for (const FilePointer& p : found)
            if (SystemWanted(int32_t(p.system_id)))
                records.push_back(p.record_index);
        if (!records.empty())
            requests[uint32_t(i)] = std::move(records);
    }
    m_selection = std::make_unique<GenBin2::CFileIterateRequestedRecords>(&m_collection.GetPool(), requests);
}

void SpatialIterator::Prepare()
{
    // The gathering follows this iterator's settings.
    m_gatherer.Configure(m_readRaw, m_readTpu, m_buildBeamIndex, m_readLaunchAngles, m_requested);
    m_gatherer.SetReadMotion(m_readMotion);
    m_gatherer.SetReadTransducerPosition(m_readTransducerPosition);
    m_gatherer.SetSystems({m_systemFilter.begin(), m_systemFilter.end()});
    m_info.reset();
    // The buffer is laid out again only when the attributes changed. Recompute runs before Size
    // and Offset are used to size and fill the arrays.
    if (m_buffer.Attributes != m_effective)
    {
        m_buffer.Attributes = m_effective;
        m_buffer.Recompute();
        m_buffer.Values.assign(size_t(2 * m_buffer.Size), 0);
        m_buffer.Defaults.assign(size_t(m_buffer.Size), 0);
        for (const Attribute* a : m_buffer.Attributes)
            if (a->default_value)
                std::copy(a->default_value, a->default_value + a->size,
                          m_buffer.Defaults.begin() + m_buffer.Offset[size_t(a->index)]);
        ResetProgress();
    }
    m_lastProgress = 0.0;
}

// Rewinds an existing selection without asking the index again, so a changed system filter reaches
// the list of records only through Build, that is by rebuild or after Reset. It also loads the
// first ping for Step.
void SpatialIterator::Restart()
{
    if (m_selection)
        m_selection->Reset();
    else
        Build();
    Prepare();
    ReadNextPing();
}

void SpatialIterator::rebuild()
{
    Build();
    Prepare();
    ReadNextPing();
}

bool SpatialIterator::ReadNextPing()
{
    m_ping = nullptr;
    while (m_selection && m_selection->NextRequested())
    {
        std::shared_ptr<RawPingMemory> memory = m_gatherer.GatherPing(*m_selection, m_info);
        if (!memory)
            continue;
        m_holder.SetPing(memory, m_readMotion, m_buildBeamIndex);
        if (!m_holder.AsStoredPing())
            continue;
        m_ping = m_holder.StoredPing();
        // NextFootprint increments before it looks, so -1 makes footprint 0 the first.
        m_footprintIndex = -1;
        m_footprintsRead += m_ping->GetFootprintCount();
        const uint32_t total = m_selection->GetExpectedTotal();
        // 50 of 200 visited records give 25, passed on as 0.25; a total of 0 gives 0.
        const int percent = total ? int(uint64_t(m_selection->GetVisitedCount()) * 100u / total) : 0;
        if (percent != int(m_lastProgress * 100.0))
        {
            m_lastProgress = percent * 0.01;
            m_progress.OnProgress({m_lastProgress, m_progressText, m_progressDetail});
        }
        return true;
    }
    return false;
}

// The tree names pings whose cell meets the area, so each footprint is tested here. A polygon
// takes the place of the box; the box includes its edges.
bool SpatialIterator::NextFootprint()
{
    if (!m_ping)
        return false;
    while (++m_footprintIndex < m_ping->GetFootprintCount())
    {
        const Position p = m_ping->GetFootprintPosition(m_footprintIndex);
        const bool inside = m_polygon ? PointInRings(p.x, p.y, *m_polygon)
                                      : m_box[0] <= p.x && p.x <= m_box[2] && m_box[1] <= p.y && p.y <= m_box[3];
        if (inside)
            return true;
    }
    return false;
}

bool SpatialIterator::Step()
{
    const CollectionUse use(m_collection);
    if (!m_selection)
        Restart();
    // A candidate ping may have no footprint in the area, so reading goes on until one has or the
    // selection ends.
    while (!NextFootprint())
        if (!ReadNextPing())
            return false;
    return true;
}

bool SpatialIterator::next(PointRecord& point)
{
    if (!Step())
        return false;
    FillPointRecord(*m_ping, m_footprintIndex, point);
    return true;
}

bool SpatialIterator::next_beam(const AttributeBuffer*& out)
{
    if (!Step())
        return false;
    FillAttributeBuffer(*m_ping, m_footprintIndex, m_buffer);
    // Points at this iterator's own buffer, which the following call overwrites.
    out = &m_buffer;
    return true;
}

CPing* SpatialIterator::current_stored_ping()
{
    return m_ping;
}

const CTransducer* SpatialIterator::current_transducer()
{
    const auto& memory = m_holder.Memory();
    // The configuration is read when first needed; a failure there gives null, as does a missing
    // ping or system.
    if (!m_ping || !memory || !memory->Info || !m_gatherer.EnsureConfiguration(*memory->Info))
        return nullptr;
    const CSystem* system = memory->Info->Configuration->find_system(m_ping->GetSystemId());
    return system ? system->FindTransducer(m_ping->GetTransducerId()) : nullptr;
}

// ------------------------------------------------------------ footprint iterator

bool FootprintIteratorPing::open(KVTFileCollection& collection, int32_t cyclePoints, int32_t batchSize)
{
    m_pingIterator = std::make_unique<PingIterator>(collection, m_silent);
    m_pingIterator->SetAttributes(m_requestedAttributes);
    m_pingIterator->SetBuildBeamIndex(m_buildBeamIndex);
    if (!m_systems.empty())
        m_pingIterator->SetSystems(m_systems);
    m_collectReferencePositions = std::find(m_requestedAttributes.begin(), m_requestedAttributes.end(),
                                            attributes::TransducerPosition()) != m_requestedAttributes.end();
    m_holder.Clear();
    m_ping = nullptr;
    m_footprintIndex = 0;
    if (m_buffer.Attributes != m_pingIterator->GetEffectiveAttributes())
    {
        m_buffer.Attributes = m_pingIterator->GetEffectiveAttributes();
        m_buffer.Recompute();
        m_buffer.Values.assign(size_t(2 * m_buffer.Size), 0);
        m_buffer.Defaults.assign(size_t(m_buffer.Size), 0);
        for (const Attribute* a : m_buffer.Attributes)
            if (a->default_value)
                std::copy(a->default_value, a->default_value + a->size,
                          m_buffer.Defaults.begin() + m_buffer.Offset[size_t(a->index)]);
    }
    m_batchSize = batchSize;
    m_batchesInCycle = 0;
    m_totalFootprints = collection.GetRawFootprintCount();
    m_footprintsVisited = 0;
    // No cycle ever completes without a batch size.
    m_cycleLength = batchSize > 0 ? int32_t(uint32_t(float(cyclePoints) / float(batchSize))) : 0;
    return true;
}

bool FootprintIteratorPing::next_point()
{
    if (!m_pingIterator)
        return false;
    // An all-zero box sets no limit, as everywhere else.
    const bool unlimited = m_box[0] == 0 && m_box[1] == 0 && m_box[2] == 0 && m_box[3] == 0;
    // A box with crossed limits lets nothing through; the loop then runs to the last ping and
    // returns false.
    const bool valid = m_box[2] >= m_box[0] && m_box[3] >= m_box[1];
    for (;;)
    {
        // With a step of 3 the footprints 0, 3 and 6 are taken. The overshoot is not carried over,
        // as each ping starts again at 0.
        m_footprintIndex += m_footprintStep;
        if (m_ping && m_footprintIndex < m_ping->GetFootprintCount())
        {
            ++m_footprintsVisited;
        }
        else
        {
            m_footprintIndex = 0;
            m_ping = nullptr;
            if (!m_pingIterator->Next(m_holder))
                return false;
            if (m_holder.AsView())
                m_ping = m_holder.View();
            else if (m_holder.AsStoredPing())
                m_ping = m_holder.StoredPing();
            else
                continue;
            // Footprint 0 is read below, so a ping without any must not get there.
            if (m_ping->GetFootprintCount() == 0)
                continue;
            ++m_footprintsVisited;
        }
        const Position p = m_ping->GetFootprintPosition(m_footprintIndex);
        // Writes the position as three doubles into its buffer slot, if the layout has one. This
        // comes before the box test, so it is also done for footprints then refused.
        if (const uint8_t* at = m_buffer.Find(attributes::PositionValidated()))
        {
            const double xyz[3] = {p.x, p.y, p.z};
            std::copy(reinterpret_cast<const uint8_t*>(xyz), reinterpret_cast<const uint8_t*>(xyz) + sizeof xyz,
                      const_cast<uint8_t*>(at));
        }
        if (unlimited || (valid && m_box[0] <= p.x && p.x <= m_box[2] && m_box[1] <= p.y && p.y <= m_box[3]))
            return true;
    }
}

bool FootprintIteratorPing::next(PointRecord& point)
{
    if (!next_point())
        return false;
    m_pingIterator->FillPointRecord(*m_ping, m_footprintIndex, point);
    return true;
}

bool FootprintIteratorPing::next_beam(const AttributeBuffer*& out)
{
    if (!next_point())
        return false;
    m_pingIterator->FillAttributeBuffer(*m_ping, m_footprintIndex, m_buffer);
    out = &m_buffer;
    return true;
}

// A false result can still carry points: with 250 matches and a batch size of 100, two calls
// return true and the third false with the last 50. A batch size of 0 or less returns true with no
// points.
bool FootprintIteratorPing::next_footprint(FootprintBatch& out)
{
    out.Points.resize(size_t(std::max(m_batchSize, 0)));
    out.ReferencePositions.clear();
    bool valid = true;
    size_t got = 0;
    for (int32_t i = 0; i < m_batchSize; ++i)
    {
        if (!next(out.Points[got]))
        {
            valid = false;
            break;
        }
        ++got;
        if (m_collectReferencePositions)
        {
            const Position r = m_ping->GetCorrectedReferencePosition(0);
            // Keyed by ping, so the footprints of one ping share a single entry.
            out.ReferencePositions[m_ping->GetPingId()] = {r.x, r.y, r.z};
        }
    }
    if (++m_batchesInCycle == m_cycleLength)
    {
        m_batchesInCycle = 0;
        m_cycleComplete = true;
    }
    m_progress = m_totalFootprints > 0 ? m_footprintsVisited * 100.0 / m_totalFootprints : 0.0;
    out.Points.resize(got);
    out.Box = m_box;
    out.Box2 = m_box;
    out.Flag = true;
    return valid;
}

void FootprintIteratorPing::rewind()
{
    if (m_pingIterator)
        m_pingIterator->Restart();
    // With the ping gone too, next_point starts at footprint 0 of the first one it reads.
    m_holder.Clear();
    m_ping = nullptr;
    m_footprintIndex = 0;
}

const SharedFileInfo* FootprintIteratorPing::current_file() const
{
    return m_pingIterator ? m_pingIterator->GetCurrentFileInfo().get() : nullptr;
}

double FootprintIteratorPing::current_time() const
{
    return m_ping ? m_ping->GetUnixTime() : 0.0;
}

} // namespace Rux::KVT2
