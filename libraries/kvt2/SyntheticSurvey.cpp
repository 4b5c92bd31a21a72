#include "libraries/kvt2/SyntheticSurvey.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "libraries/kvt2/History.h"
#include "libraries/kvt2/MetaData.h"
#include "libraries/kvt2/NodeData.h"
#include "libraries/kvt2/Ping.h"

namespace Rux::KVT2
{

namespace
{
CRUXTime FromUnix(double t)
{
    CRUXTime time;
    time.SetUnixTime(t);
    return time;
}

Box EmptyBox()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    return {inf, inf, inf, -inf, -inf, -inf};
}
} // namespace

SyntheticSurvey::SyntheticSurvey(Options options) : m_options(options)
{
    m_options.beams = std::clamp(m_options.beams, 1, 4096);
}

SyntheticSurvey::~SyntheticSurvey()
{
    if (IsOpen())
        Finish();
}

double SyntheticSurvey::DepthAt(double easting, double northing) const
{
    return m_options.depth + m_options.slope * easting + 0.5 * std::sin(easting / 7.0) * std::cos(northing / 11.0);
}

bool SyntheticSurvey::Start(const std::string& path)
{
    if (IsOpen())
        Finish();
    m_pings = 0;
    m_ok = true;
    m_start = CRUXTime();
    m_end = CRUXTime();
    m_extents = SystemExtents(m_options.system_id, m_options.transducer_id);
    m_extents.raw = m_extents.validated = EmptyBox();
    m_index.Reset();
    m_coverage = CoverageBuilder();
    if (!m_file.open(path, KVTFile::kOpenCreate))
        return false;
    // The configuration the pings came from: a vessel and one multibeam
    // system; the fix range follows at the end.
    m_meta = MetaData();
    m_meta.configuration.add_vehicle("Survey vessel");
    CSystem system;
    system.system_id = m_options.system_id;
    system.type = 1; // a sounding system
    system.name = "Multibeam";
    m_meta.systems.push_back(system);
    return m_file.write_metadata(m_meta);
}

bool SyntheticSurvey::AddPing(double unixTime, double easting, double northing, double course)
{
    if (!IsOpen())
        return false;
    const CRUXTime t = FromUnix(unixTime);
    if (!m_start.IsValid())
        m_start = t;
    m_end = t;

    CKVTNodeData node;
    node.Time = t;
    node.Heading = float(course);
    m_ok = m_file.append_ref_node_data(m_options.system_id, m_options.transducer_id, node) && m_ok;

    CPing ping;
    ping.set_time(t);
    ping.set_ping_id(m_pings);
    ping.ping_number = m_pings;
    ping.flags = CPing::kAccepted;
    ping.set_reference_positions(3, easting, northing, 0.0);
    const size_t n = size_t(m_options.beams);
    ping.resize_beams(n);
    ping.add_attribute(attributes::Quality());
    const double c = course * M_PI / 180.0;
    // Across track, to starboard.
    const double ax = std::cos(c);
    const double ay = -std::sin(c);
    for (size_t i = 0; i < n; ++i)
    {
        const double across = n == 1 ? 0.0 : m_options.swath * (double(i) / double(n - 1) - 0.5);
        const double x = easting + across * ax;
        const double y = northing + across * ay;
        const double z = -DepthAt(x, y);
        ping.beams[i].beam_id = uint16_t(i + 1);
        ping.beams[i].status = CPing::kAccepted;
        ping.set_beam_offset(int32_t(i), x - easting, y - northing, z, false);
        ping.set_raw_footprint_position(int32_t(i), x, y, z, false);
        const Position p = ping.GetFootprintPosition(int32_t(i));
        const double v[3] = {p.x, p.y, p.z};
        for (size_t k = 0; k < 3; ++k)
        {
            m_extents.validated[k] = std::min(m_extents.validated[k], v[k]);
            m_extents.validated[k + 3] = std::max(m_extents.validated[k + 3], v[k]);
        }
    }
    m_coverage.AddPingEdges(m_options.system_id, m_options.transducer_id, ping);
    m_extents.raw = m_extents.validated;
    m_extents.raw_count += uint32_t(n);
    m_extents.validated_count += uint32_t(n);
    m_ok = m_file.append_whole_ping(m_options.system_id, m_options.transducer_id, ping) && m_ok;
    // The ping's place in the file is where its validated record went.
    if (const auto stream = m_file.container().FindStream(
            {kValidatedPingStream, uint32_t(m_options.system_id), uint32_t(m_options.transducer_id)}))
        m_index.AddPingFootprints(ping, uint32_t(m_options.system_id), uint32_t(m_options.transducer_id),
                                  stream->lastPosition);
    ++m_pings;
    return m_ok;
}

bool SyntheticSurvey::AddFix(int32_t number, double unixTime, double easting, double northing)
{
    CFixData fix;
    fix.fix_number = number;
    fix.time = FromUnix(unixTime).GetTotalSeconds();
    fix.x = easting;
    fix.y = northing;
    if (!IsOpen() || !m_file.append_fix(fix))
        return false;
    if (m_meta.fix_number_min < 0 || number < m_meta.fix_number_min)
        m_meta.fix_number_min = number;
    m_meta.fix_number_max = std::max(m_meta.fix_number_max, number);
    return true;
}

bool SyntheticSurvey::Finish()
{
    if (!IsOpen())
        return false;
    bool ok = m_ok;
    ok = m_file.append_history_item(CHistoryItem(Recording, m_start, m_end, "", "")) && ok;
    SystemExtentsContainer extents;
    if (m_pings > 0)
        extents.entries.push_back(m_extents);
    ok = m_file.write_system_extents(extents) && ok;
    CKVTCoverageContainer coverage;
    m_coverage.ExportTo(coverage);
    if (!coverage.empty())
        ok = m_file.write_coverage(coverage) && ok;
    ok = m_file.write_metadata(m_meta) && ok;
    m_index.Finalize();
    ok = m_file.write_spatial_index(m_index) && ok;
    m_file.close();
    return ok;
}

} // namespace Rux::KVT2
