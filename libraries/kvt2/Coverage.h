#pragma once
// The coverage of a processed-data file: per transducer of every sounding
// system, the outline of the sea floor its pings covered, a closed polygon of
// plane vertices. The outline is the convex hull of the outermost footprints
// of all pings, grown one point at a time around a fixed centre.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "libraries/core/Archive.h"
#include "libraries/core/Progress.h"

namespace Rux::KVT2
{

class CKVT;
class CPing;

struct CoverageVertex
{
    double x = 0.0;
    double y = 0.0;
    bool operator==(const CoverageVertex&) const = default;
};

using CoverageOutline = std::vector<CoverageVertex>;

class CKVTCoverageContainer : public ISerializable
{
public:
    static constexpr const char* kTag = "KVT Coverage data";

    // System id, then transducer id, both ascending.
    std::map<int32_t, std::map<int32_t, CoverageOutline>> systems;

    // 0 or 2: version 2; 1: version 1; else error 7.
    void serialize_to(IArchive& archive, int32_t version) const override;
    // Entries with the same ids append to one outline.
    void serialize_from(IArchive& archive) override;

    void clear() { systems.clear(); }
    bool empty() const { return systems.empty(); }
    uint32_t entry_count() const;
    bool operator==(const CKVTCoverageContainer& o) const { return systems == o.systems; }
    bool operator!=(const CKVTCoverageContainer& o) const { return !(*this == o); }
};

class CoverageHull
{
public:
    void AddPoint(double x, double y);
    bool Started() const { return m_started; }
    // The vertices in ascending angle about the centre (counter-clockwise).
    CoverageOutline Vertices() const;

private:
    struct Vertex
    {
        double x, y;
    };
    using Ring = std::map<double, Vertex>;
    double AngleOf(double x, double y) const;
    Ring::iterator Next(Ring::iterator it);
    Ring::iterator Prev(Ring::iterator it);

    std::vector<Vertex> m_first;
    bool m_started = false;
    double m_cx = 0.0;
    double m_cy = 0.0;
    Ring m_ring;
};

class CoverageBuilder
{
public:
    using Receiver = std::function<void(int32_t system_id, int32_t transducer_id, const CoverageOutline&)>;

    void AddPingEdges(int32_t system_id, int32_t transducer_id, const CPing& ping);
    // Over every ping of the sounding systems; false when the progress
    // receiver asked to stop.
    bool DetermineCoverage(const CKVT& document, IProgress* progress);
    void ExportTo(CKVTCoverageContainer& container, const Receiver& receiver = {}) const;
    const std::map<int32_t, std::map<int32_t, CoverageHull>>& Hulls() const { return m_hulls; }

private:
    std::map<int32_t, std::map<int32_t, CoverageHull>> m_hulls;
};

} // namespace Rux::KVT2
