#pragma once
// A results file of a made-up survey: pings of N beams fanned across the
// track over a seafloor that slopes and undulates, with node data, fixes,
// a recording history item, extents, the coverage of the swaths and the
// spatial index, under metadata naming its vessel, its sounding system and
// the range of its fixes. Tests, benchmarks and the stand-in multibeam module
// write their files with it.
#include <cstdint>
#include <string>

#include "libraries/core/RUXTime.h"
#include "libraries/kvt2/Coverage.h"
#include "libraries/kvt2/KVTFile.h"
#include "libraries/kvt2/MetaData.h"
#include "libraries/kvt2/QuadTree.h"
#include "libraries/kvt2/SystemExtents.h"

namespace Rux::KVT2
{

class SyntheticSurvey
{
public:
    struct Options
    {
        int32_t system_id = 1;
        int32_t transducer_id = 1;
        int32_t beams = 16;
        // Across-track distance from the first to the last beam, metres.
        double swath = 60.0;
        // Depth under the track at (0, 0) and its gradient per metre east.
        double depth = 20.0;
        double slope = 0.01;
    };

    explicit SyntheticSurvey(Options options);
    SyntheticSurvey() : SyntheticSurvey(Options{}) {}
    ~SyntheticSurvey();
    SyntheticSurvey(const SyntheticSurvey&) = delete;
    SyntheticSurvey& operator=(const SyntheticSurvey&) = delete;

    // Starts a new file (an open one is finished first).
    bool Start(const std::string& path);
    // One ping at a moment (Unix seconds) with the reference node at
    // (easting, northing) heading along course (degrees from north), and
    // the node-data sample of that moment.
    bool AddPing(double unixTime, double easting, double northing, double course);
    bool AddFix(int32_t number, double unixTime, double easting, double northing);
    // Writes the recording history item, the extents, the coverage, the
    // metadata with the fix range and the spatial index, and closes.
    bool Finish();
    bool IsOpen() const { return m_file.is_open(); }
    uint32_t PingCount() const { return m_pings; }

    // The seafloor depth (positive down) at a point.
    double DepthAt(double easting, double northing) const;

private:
    Options m_options;
    KVTFile m_file;
    SystemExtents m_extents;
    SpatialIndex m_index;
    CoverageBuilder m_coverage;
    MetaData m_meta;
    CRUXTime m_start;
    CRUXTime m_end;
    uint32_t m_pings = 0;
    bool m_ok = true;
};

} // namespace Rux::KVT2
