#pragma once
// Soundings of a collection one at a time. The spatial iterator returns only
// the footprints inside a box or polygon: each file's quad tree names the
// ping records that can hold one, and exactly those are read. The footprint
// iterator walks every ping, takes every n-th footprint inside its box and
// hands them out in batches, with the reference positions of their pings.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "libraries/genbin2/FileIterator.h"
#include "libraries/kvt2/KVTFileCollection.h"
#include "libraries/kvt2/PingIterator.h"

namespace Rux::KVT2
{

class CTransducer;

// Rings cleaned for area tests: repeated vertices and vertices on a straight
// line through their neighbours (a triangle of area below the tolerance) are
// dropped while a ring keeps three.
void SimplifyRings(RingList& rings, double tolerance);
// Inside an odd number of rings.
bool PointInRings(double x, double y, const RingList& rings);

class SpatialIterator : public GenBin2::IRecordInfoProvider, public KVTIterator
{
public:
    // min x, min y, max x, max y.
    using Box2 = std::array<double, 4>;

    SpatialIterator(KVTFileCollection& collection, const Box2& box, Rux::IProgress& progress);
    SpatialIterator(KVTFileCollection& collection, const RingList& polygon, Rux::IProgress& progress);

    GenBin2::RecordLocation GetRecordLocation() const override;
    GenBin2::FilePool* GetFilePool() const override;

    void set_box(const Box2& box);
    void set_polygon(const RingList& polygon);
    void Restart() override;
    void rebuild();
    bool next(PointRecord& point);
    bool next_beam(const AttributeBuffer*& out);
    CPing* current_stored_ping();
    const CTransducer* current_transducer();

    const Box2& box() const { return m_box; }
    const std::optional<RingList>& polygon() const { return m_polygon; }
    int32_t footprints_read() const { return m_footprintsRead; }

private:
    void Reset();
    void Build();
    void Prepare();
    bool ReadNextPing();
    bool NextFootprint();
    bool Step();

    std::unique_ptr<GenBin2::CFileIterateRequestedRecords> m_selection;
    // Gathers the selected pings with this iterator's settings.
    Rux::IProgress m_silent;
    PingIterator m_gatherer;
    std::shared_ptr<SharedFileInfo> m_info;
    PingHolder m_holder;
    CPing* m_ping = nullptr;
    int32_t m_footprintIndex = -1;
    Box2 m_box{};
    std::optional<RingList> m_polygon;
    AttributeBuffer m_buffer;
    int32_t m_footprintsRead = 0;
    double m_lastProgress = 0.0;
};

// One batch of footprints: the iteration's box twice, a flag, the points and
// the reference position of every ping they came from.
struct FootprintBatch
{
    std::array<double, 4> Box{};
    std::array<double, 4> Box2{};
    bool Flag = false;
    std::vector<PointRecord> Points;
    std::map<uint32_t, std::array<double, 3>> ReferencePositions;
};

class FootprintIteratorBase
{
public:
    virtual ~FootprintIteratorBase() = default;
    virtual bool open(KVTFileCollection& collection, int32_t cyclePoints, int32_t batchSize) = 0;
    virtual bool next_beam(const AttributeBuffer*& out) = 0;
    virtual bool next(PointRecord& point) = 0;
    virtual bool next_footprint(FootprintBatch& out) = 0;
    virtual void clear_cycle_complete() { m_cycleComplete = false; }
    virtual bool cycle_complete() const { return m_cycleComplete; }
    virtual void rewind() = 0;
    virtual const SharedFileInfo* current_file() const = 0;
    virtual double progress() const { return m_progress; }

    int32_t m_footprintStep = 1;
    // min x, min y, max x, max y; all zero: no limit.
    std::array<double, 4> m_box{};
    std::vector<const Attribute*> m_requestedAttributes;
    std::vector<int32_t> m_systems;

protected:
    bool m_cycleComplete = false;
    double m_progress = 0.0;
};

class FootprintIteratorPing : public FootprintIteratorBase
{
public:
    bool open(KVTFileCollection& collection, int32_t cyclePoints, int32_t batchSize) override;
    bool next_beam(const AttributeBuffer*& out) override;
    bool next(PointRecord& point) override;
    bool next_footprint(FootprintBatch& out) override;
    void rewind() override;
    const SharedFileInfo* current_file() const override;
    // The current ping's time, seconds since 1970-01-01.
    virtual double current_time() const;

    bool m_buildBeamIndex = false;

private:
    bool next_point();

    Rux::IProgress m_silent;
    std::unique_ptr<PingIterator> m_pingIterator;
    PingHolder m_holder;
    // The current ping: its view, or the decoded ping when its records are older.
    IPing* m_ping = nullptr;
    int32_t m_footprintIndex = 0;
    int32_t m_batchSize = 0;
    AttributeBuffer m_buffer;
    bool m_collectReferencePositions = false;
    int32_t m_cycleLength = 1;
    int32_t m_batchesInCycle = 0;
    int32_t m_totalFootprints = 0;
    int32_t m_footprintsVisited = 0;
};

} // namespace Rux::KVT2
