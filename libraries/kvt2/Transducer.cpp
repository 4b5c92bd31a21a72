/*
 * Loads, stores and searches one transducer with its pings. Reading resets the object, fills the
 * fields the stored version has, numbers unnumbered pings and then builds the lookup tables. Those
 * tables hold positions in the ping and beam vectors, so code that changes pings directly must
 * call RebuildIndex afterwards. The beam methods share beam_table, beam_index and beam_set, while
 * the searches scan the pings in vector order without using the tables.
 */
#include "libraries/kvt2/Transducer.h"

#include <algorithm>
#include <cmath>

#include "libraries/util/PlaneGeometry.h"

namespace Rux::KVT2
{
namespace
{

// Stricter than CountValidPings, which tests the accepted bit alone. A flags word with all bits
// set would pass that bit test, so it is ruled out first.
bool ValidPing(const CPing& p)
{
    return p.flags != 0xFFFFFFFFu && (p.flags & CPing::kAccepted) && p.count_accepted_beams() > 0;
}

// Time difference a - b in seconds, by day and seconds as stored.
double TimeDifference(const CRUXTime& a, const CRUXTime& b)
{
    // Day 100 at 10 s minus day 99 at 86390 s gives 86400 - 86380 = 20 s.
    const sMjdTime x = a.GetMjdTime(), y = b.GetMjdTime();
    return double(x.day - y.day) * 86400.0 + (x.seconds - y.seconds);
}

} // namespace

// The rebuilt beam table covers just the beams found in the copied pings, so beams known only
// through AddBeams or MergeBeamTable drop out. The copy constructor keeps them, flags included.
CTransducer& CTransducer::operator=(const CTransducer& other)
{
    if (this == &other)
        return *this;
    system_id = other.system_id;
    transducer_id = other.transducer_id;
    vehicle_id = other.vehicle_id;
    node_definition_id = other.node_definition_id;
    node_id = other.node_id;
    std::copy(other.first_xyz, other.first_xyz + 3, first_xyz);
    mount_roll = other.mount_roll;
    mount_pitch = other.mount_pitch;
    mount_heading = other.mount_heading;
    float_value = other.float_value;
    pings = other.pings;
    owner = other.owner;
    RebuildIndex();
    return *this;
}

void CTransducer::serialize_to(IArchive& a, int32_t kind) const
{
    if (kind != 0 && kind != 5 && kind != 6)
        a.raise_error(kArchiveErrorCode, kTag);
    const bool v6 = kind != 5;
    a.write_uint8(v6 ? 6 : 5);
    a.write_int32(system_id).write_int32(transducer_id).write_uint32(node_id);
    if (v6)
        a.write_int32(vehicle_id).write_uint32(node_definition_id);
    a.write_double(first_xyz[0]).write_double(first_xyz[1]).write_double(first_xyz[2]);
    a.write_double(mount_roll).write_double(mount_pitch).write_double(mount_heading);
    a.write_float(float_value);
    if (v6)
    {
        // A zero stands where version 5 has its ping count. The version 6 reader consumes this
        // number and ignores it, so both sides must keep it.
        a.write_int32(0);
        return;
    }
    a.write_int32(int32_t(pings.size()));
    for (const auto& ping : pings)
        ping.serialize_to(a, 5);
}

void CTransducer::ReadPings(IArchive& a)
{
    int32_t n = 0;
    a.read_int32(n);
    // A ping's smallest stored form is well above one byte; one is enough to
    // keep a corrupt count from allocating what the record cannot hold.
    CheckRecordCount(a, n, 1, kTag);
    pings.resize(size_t(n));
    for (auto& ping : pings)
        ping.serialize_from(a);
}

void CTransducer::serialize_from(IArchive& a)
{
    // Fields that an older version lacks keep the defaults set here, such as zero angles for
    // version 2. This also clears owner, so the caller has to set it again after reading.
    Reset();
    uint8_t version = 0;
    a.read_uint8(version);
    auto readSmallIds = [&] {
        uint8_t s = 0, t = 0;
        a.read_uint8(s).read_uint8(t);
        system_id = s;
        transducer_id = t;
    };
    auto readAngles = [&] { a.read_double(mount_roll).read_double(mount_pitch).read_double(mount_heading); };
    auto readOffsets = [&] { a.read_double(first_xyz[0]).read_double(first_xyz[1]).read_double(first_xyz[2]); };
    switch (version)
    {
    case 1:
        readSmallIds();
        ReadPings(a);
        break;
    case 2:
        readSmallIds();
        readOffsets();
        ReadPings(a);
        break;
    case 3:
        readSmallIds();
        readOffsets();
        readAngles();
        ReadPings(a);
        break;
    case 4:
        readSmallIds();
        a.read_uint32(node_id);
        readOffsets();
        readAngles();
        ReadPings(a);
        break;
    case 5:
        a.read_int32(system_id).read_int32(transducer_id).read_uint32(node_id);
        readOffsets();
        readAngles();
        a.read_float(float_value);
        ReadPings(a);
        break;
    case 6: {
        a.read_int32(system_id).read_int32(transducer_id).read_uint32(node_id);
        a.read_int32(vehicle_id).read_uint32(node_definition_id);
        readOffsets();
        readAngles();
        a.read_float(float_value);
        int32_t ignored = 0;
        a.read_int32(ignored);
        break;
    }
    default: a.raise_error(kArchiveErrorCode, kTag);
    }
    // Older writers left every ping id 0; number them by position so that the
    // ping index can tell them apart. Only the ends are looked at.
    if (!pings.empty() && pings.front().ping_id == 0 && pings.back().ping_id == 0)
        for (size_t i = 0; i < pings.size(); ++i)
            pings[i].set_ping_id(uint32_t(i));
    // Must follow the numbering above: while the ids are all 0, ping_index would hold a single
    // entry, for the last ping.
    RebuildIndex();
}

// The first two values are stored crosswise: SetOffsets(1, 2, 3) leaves first_xyz as {2, 1, 3}.
// GetOffsets swaps them back, so both must change together.
void CTransducer::SetOffsets(double a, double b, double c)
{
    first_xyz[1] = a;
    first_xyz[0] = b;
    first_xyz[2] = c;
}

// The return value tells whether any offset is non-zero; the outputs are filled either way.
bool CTransducer::GetOffsets(double& a, double& b, double& c) const
{
    a = first_xyz[1];
    b = first_xyz[0];
    c = first_xyz[2];
    return a != 0.0 || b != 0.0 || c != 0.0;
}

// Takes pitch before roll, whereas the stored record has roll before pitch.
void CTransducer::SetMountAngles(double pitch, double roll, double heading)
{
    mount_pitch = pitch;
    mount_roll = roll;
    mount_heading = heading;
}

bool CTransducer::GetMountAngles(double& pitch, double& roll, double& heading) const
{
    pitch = mount_pitch;
    roll = mount_roll;
    heading = mount_heading;
    return pitch != 0.0 || roll != 0.0 || heading != 0.0;
}

void CTransducer::ClearLeverArm()
{
    first_xyz[0] = first_xyz[1] = first_xyz[2] = 0.0;
    for (auto& ping : pings)
    {
        ping.flags |= kLeverArmCleared;
        // Called after the flag is set, so that it works on the new flags.
        ping.propagate_status();
    }
}

// An id absent from beam_index is ignored. Beams appended by AddBeams enter that index when
// MergeBeamTable or RebuildIndex runs, and of these two MergeBeamTable keeps the flags.
void CTransducer::SetBeamFlag(int16_t beam_id, uint8_t flag)
{
    const auto it = beam_index.find(beam_id);
    if (it != beam_index.end() && it->second >= 0 && size_t(it->second) < beam_table.size())
        beam_table[size_t(it->second)].flag = flag;
}

// New beams go to the end with flag 0, so the positions already held in beam_index stay right.
void CTransducer::AddBeams(const std::vector<sValidatedFootPrint>& footprints)
{
    for (const auto& fp : footprints)
    {
        const int16_t id = int16_t(fp.beam_id);
        const bool known =
            std::any_of(beam_table.begin(), beam_table.end(), [&](const BeamTableEntry& e) { return e.beam_id == id; });
        if (!known)
        {
            beam_table.push_back({id, 0});
            beam_set.insert(id);
        }
    }
}

// A beam already in beam_set keeps its own flag. Merging {3, 0} and {7, 1} into a table holding
// {3, 1} gives {3, 1}, {7, 1}.
void CTransducer::MergeBeamTable(const std::vector<BeamTableEntry>& other)
{
    for (const auto& entry : other)
        if (beam_set.insert(entry.beam_id).second)
            beam_table.push_back(entry);
    beam_index.clear();
    for (size_t k = 0; k < beam_table.size(); ++k)
        beam_index[beam_table[k].beam_id] = int16_t(k);
}

// All beam flags return to 0. The set yields ids in ascending order, so beams 9, 4, 7 become table
// rows 4, 7, 9 at positions 0, 1, 2. If two pings share an id, the later one wins in ping_index.
void CTransducer::RebuildIndex()
{
    ping_index.clear();
    beam_set.clear();
    for (size_t i = 0; i < pings.size(); ++i)
    {
        ping_index[pings[i].ping_id] = int32_t(i);
        for (const auto& fp : pings[i].beams)
            beam_set.insert(int16_t(fp.beam_id));
    }
    beam_index.clear();
    beam_table.assign(beam_set.size(), {});
    size_t k = 0;
    for (int32_t id : beam_set)
    {
        beam_table[k] = {int16_t(id), 0};
        beam_index[int16_t(id)] = int16_t(k);
        ++k;
    }
}

// Both ends are inclusive, and a last of -1 means the final ping. With 10 pings, the range -3 to
// 50 is cut to 0 to 9; without pings, last becomes -1 and the loop does not run.
int32_t CTransducer::CountValidPings(int32_t first, int32_t last) const
{
    const int32_t n = int32_t(pings.size());
    if (last == -1 || last >= n)
        last = n - 1;
    if (first < 0)
        first = 0;
    int32_t count = 0;
    for (int32_t i = first; i <= last; ++i)
        if (pings[size_t(i)].flags & CPing::kAccepted)
            ++count;
    return count;
}

int64_t CTransducer::CountFootPrints() const
{
    int64_t n = 0;
    for (const auto& p : pings)
        n += int64_t(p.beams.size());
    return n;
}

int64_t CTransducer::CountValidFootPrints() const
{
    int64_t n = 0;
    // The ping's own accepted bit is not tested here.
    for (const auto& p : pings)
        n += p.count_accepted_beams();
    return n;
}

int32_t CTransducer::MarkAllPings()
{
    for (auto& p : pings)
        p.set_marker_a();
    // This is the number of pings, not of those whose marker changed.
    return int32_t(pings.size());
}

int32_t CTransducer::UnmarkAllPings()
{
    for (auto& p : pings)
        p.clear_marker_a();
    return int32_t(pings.size());
}

// Gives nullptr when there are no pings or none qualifies. The pointer leads into pings and lasts
// only until that vector is changed.
const CPing* CTransducer::GetLastPing(bool valid_only) const
{
    if (pings.empty())
        return nullptr;
    if (!valid_only)
        return &pings.back();
    for (auto it = pings.rbegin(); it != pings.rend(); ++it)
        if (ValidPing(*it))
            return &*it;
    return nullptr;
}

const CPing* CTransducer::GetFirstPing(bool valid_only) const
{
    if (pings.empty())
        return nullptr;
    if (!valid_only)
        return &pings.front();
    for (const auto& p : pings)
        if (ValidPing(p))
            return &p;
    return nullptr;
}

// Searches backwards from index n, where -1 means the last ping and lower values find nothing. For
// times 10, 20, 30 and a sought time of 25 it returns 1; for 5 it returns -1. Accepted flags play
// no part.
int32_t CTransducer::FindLastPingAtOrBefore(const CRUXTime& time, int32_t n) const
{
    if (pings.empty() || n < -1)
        return -1;
    if (n == -1 || n >= int32_t(pings.size()))
        n = int32_t(pings.size()) - 1;
    for (int32_t i = n; i >= 0; --i)
        if (TimeDifference(pings[size_t(i)].GetTime(), time) <= 0.0)
            return i;
    return -1;
}

// A start beyond the last ping gives -1. For times 10, 20, 30 and a sought time of 25 it returns
// 2.
int32_t CTransducer::FindFirstPingAtOrAfter(const CRUXTime& time, int32_t first) const
{
    if (first < 0)
        first = 0;
    for (int32_t i = first; i < int32_t(pings.size()); ++i)
        if (TimeDifference(pings[size_t(i)].GetTime(), time) >= 0.0)
            return i;
    return -1;
}

// Here n counts positions, so at most n - 1 bearings result, and fewer than n pings in total give
// none. The start ping is used whatever its flag. With start 5, n 3 and pings 4 and 2 accepted but
// not 3, the track is 5, 4, 2 and the bearings run 4 to 5, then 2 to 4.
void CTransducer::GetTrackBearings(std::vector<double>& result, int32_t start, int32_t n) const
{
    result.clear();
    if (n < 2)
        n = 2;
    if (int32_t(pings.size()) < n || start < 0 || start >= int32_t(pings.size()))
        return;
    auto bearing = [](const Position& from, const Position& to) {
        return GetArcBearingRadians(from.x, from.y, to.x, to.y, 0.0, true) * 180.0 / M_PI;
    };
    std::vector<Position> track{pings[size_t(start)].GetValidatedPosition()};
    bool earlierValid = false;
    for (int32_t i = 0; i < start && !earlierValid; ++i)
        earlierValid = (pings[size_t(i)].flags & CPing::kAccepted) != 0;
    if (start > 0 && earlierValid)
    {
        for (int32_t i = start - 1; i >= 0 && int32_t(track.size()) < n; --i)
            if (pings[size_t(i)].flags & CPing::kAccepted)
                track.push_back(pings[size_t(i)].GetValidatedPosition());
        for (size_t k = 0; k + 1 < track.size(); ++k)
            result.push_back(bearing(track[k + 1], track[k]));
        return;
    }
    // With no accepted ping before start, a single bearing towards the next accepted one stands
    // in. If there is none, the result stays empty.
    for (int32_t i = start + 1; i < int32_t(pings.size()); ++i)
        if (pings[size_t(i)].flags & CPing::kAccepted)
        {
            result.push_back(bearing(track[0], pings[size_t(i)].GetValidatedPosition()));
            return;
        }
}

// serialize_from relies on this, so a new stored field needs its default here too.
void CTransducer::Reset()
{
    system_id = transducer_id = vehicle_id = 0;
    node_definition_id = node_id = 0;
    pings.clear();
    beam_table.clear();
    beam_index.clear();
    ping_index.clear();
    beam_set.clear();
    first_xyz[0] = first_xyz[1] = first_xyz[2] = 0.0;
    mount_roll = mount_pitch = mount_heading = 0.0;
    float_value = 0.0f;
    owner = nullptr;
}

std::unique_ptr<CTransducer> CTransducer::CopyHeader() const
{
    // The copy has no owner and empty beam and ping tables.
    auto t = std::make_unique<CTransducer>();
    t->system_id = system_id;
    t->transducer_id = transducer_id;
    t->node_id = node_id;
    t->vehicle_id = vehicle_id;
    t->node_definition_id = node_definition_id;
    std::copy(first_xyz, first_xyz + 3, t->first_xyz);
    t->mount_roll = mount_roll;
    t->mount_pitch = mount_pitch;
    t->mount_heading = mount_heading;
    t->float_value = float_value;
    return t;
}

// Numbers are compared exactly, without tolerance. Beam flags and the order of beam_table count;
// owner, ping_index and beam_index do not.
bool CTransducer::operator==(const CTransducer& o) const
{
    return system_id == o.system_id && transducer_id == o.transducer_id && node_id == o.node_id &&
           vehicle_id == o.vehicle_id && node_definition_id == o.node_definition_id &&
           std::equal(first_xyz, first_xyz + 3, o.first_xyz) && mount_roll == o.mount_roll &&
           mount_pitch == o.mount_pitch && mount_heading == o.mount_heading && float_value == o.float_value &&
           pings == o.pings && beam_table == o.beam_table && beam_set == o.beam_set;
}

} // namespace Rux::KVT2
