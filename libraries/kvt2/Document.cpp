/*
 * Holds one survey document in memory and does the work that spans it: copying, lookups, fix
 * positions, KP ranges and sorting, and the recording period. It owns its systems and nodes
 * through pointers that may be null, so loops over the systems test for that. Transducers point
 * back to their system, and pings can point to a record inside a node, so these links must be made
 * again when the objects they point to are replaced.
 */
#include "libraries/kvt2/Document.h"

#include <algorithm>
#include <cfloat>
#include <numeric>

#include "libraries/core/Numeric.h"

namespace Rux::KVT2
{
namespace
{

// Orders items by their KPs, keeping the order of equal KPs.
template <class T> void StableSortByKey(std::vector<T>& items, const std::vector<double>& keys)
{
    // Sorts indices rather than items, then moves each item once into place. Keys belong to the
    // original positions, one per item: keys 5, 2, 5 give the order 1, 0, 2, where the two fives
    // keep their order.
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (size_t i : order)
        sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

} // namespace

CKVT::CKVT()
{
    systems.reserve(10);
    nodes.reserve(10);
    fixes.reserve(10);
    Reset();
}

CKVT::CKVT(const CKVT& other)
{
    *this = other;
}

// Clones each system and node, and keeps null entries so that indices match the source. The copy
// constructor relies on this method, so a new member must be added here to be copied by either.
// The cloned transducers get their owner set to the new systems by LinkTransducers.
CKVT& CKVT::operator=(const CKVT& o)
{
    if (this == &o)
        return *this;
    format_number = o.format_number;
    geodetic = o.geodetic;
    configuration = o.configuration;
    survey_line = o.survey_line;
    history = o.history;
    systems.clear();
    for (const auto& s : o.systems)
        systems.push_back(s ? std::make_unique<CSystem>(*s) : nullptr);
    LinkTransducers();
    nodes.clear();
    for (const auto& n : o.nodes)
        nodes.push_back(n ? std::make_unique<CKVTNode>(*n) : nullptr);
    fixes = o.fixes;
    coverage = o.coverage;
    lowest_fix_number = o.lowest_fix_number;
    highest_fix_number = o.highest_fix_number;
    kp_own_min = o.kp_own_min;
    kp_own_max = o.kp_own_max;
    kp_given_min = o.kp_given_min;
    kp_given_max = o.kp_given_max;
    extents = o.extents;
    flag_a = o.flag_a;
    flag_b = o.flag_b;
    modified = o.modified;
    file_name = o.file_name;
    flag_c = o.flag_c;
    flag_d = o.flag_d;
    return *this;
}

CKVT::~CKVT() = default;

void CKVT::Reset()
{
    format_number = kCurrentFormat;
    configuration.clear();
    geodetic = CGeodetic();
    survey_line = CSurveyLine();
    history.Clear();
    kp_own_min = kp_own_max = kp_given_min = kp_given_max = 0.0;
    extents.Clear();
    flag_a = flag_b = 0;
    systems.clear();
    nodes.clear();
    fixes.clear();
    lowest_fix_number = highest_fix_number = -1;
    flag_c = 0;
    flag_d = 1;
    modified = false;
    file_name.clear();
}

// Takes what follows the last slash of either kind. "in/a.dat" gives "a.dat", "in/" gives ".", and
// a name without a slash comes back whole, even when empty.
std::string CKVT::GetFileName() const
{
    const size_t cut = file_name.find_last_of("/\\");
    if (cut == std::string::npos)
        return file_name;
    return cut + 1 == file_name.size() ? std::string(".") : file_name.substr(cut + 1);
}

CSystem* CKVT::GetSystem(int32_t index) const
{
    return index >= 0 && size_t(index) < systems.size() ? systems[size_t(index)].get() : nullptr;
}

CSystem* CKVT::FindSystem(int32_t system_id) const
{
    for (const auto& s : systems)
        if (s && s->system_id == system_id)
            return s.get();
    return nullptr;
}

CSystem* CKVT::FindFirstType3System() const
{
    for (const auto& s : systems)
        if (s && s->type == 3)
            return s.get();
    return nullptr;
}

// Null systems are left out, so positions in out can differ from those in systems. Without data,
// what gets copied is the result of CopyConfiguration.
void CKVT::CopySystems(std::vector<CSystem>& out, bool with_data) const
{
    out.clear();
    for (const auto& s : systems)
        if (s)
            out.push_back(with_data ? *s : *s->CopyConfiguration());
}

// A transducer whose system id is unknown is dropped without a message, and modified stays as it
// was; the next two methods treat their records the same way, matching code_1 against the system
// id.
void CKVT::AddTransducer(CTransducer& transducer)
{
    if (CSystem* s = FindSystem(transducer.system_id))
    {
        s->AddTransducer(transducer);
        modified = true;
    }
}

void CKVT::AddPointData(const CPointData& point)
{
    if (CSystem* s = FindSystem(point.code_1))
    {
        s->point_data.push_back(point);
        modified = true;
    }
}

void CKVT::AddTransducerData(const CTransducerData& record)
{
    if (CSystem* s = FindSystem(record.code_1))
    {
        s->transducer_data.push_back(record);
        modified = true;
    }
}

// The record serves to find the system by code_1; its contents are not stored here. The returned
// system, unless null, can be passed to SetPointData, which throws std::out_of_range for an index
// beyond the grown size.
CSystem* CKVT::GrowPointData(size_t n, const CPointData& record)
{
    CSystem* s = FindSystem(record.code_1);
    if (s)
        s->GrowPointData(n);
    return s;
}

CSystem* CKVT::GrowTransducerData(size_t n, const CTransducerData& record)
{
    CSystem* s = FindSystem(record.code_1);
    if (s)
        s->GrowTransducerData(n);
    return s;
}

void CKVT::SetPointData(CSystem& system, size_t index, const CPointData& record)
{
    system.point_data.at(index) = record;
}

void CKVT::SetTransducerData(CSystem& system, size_t index, const CTransducerData& record)
{
    system.transducer_data.at(index) = record;
}

// owner is a plain pointer. It stays valid when the systems list grows, as the systems are held by
// pointer, but not when a system is replaced.
void CKVT::LinkTransducers()
{
    for (auto& s : systems)
        if (s)
            for (auto& t : s->transducers)
                if (t)
                    t->owner = s.get();
}

void CKVT::ConvertLegacyData()
{
    for (auto& s : systems)
        if (s)
            s->ConvertLegacyData();
}

int64_t CKVT::CountPings() const
{
    int64_t n = 0;
    for (const auto& s : systems)
        if (s)
            n += s->CountPings();
    return n;
}

int64_t CKVT::GetMaxPingCount() const
{
    int64_t most = 0;
    for (const auto& s : systems)
        if (s)
            for (const auto& t : s->transducers)
                most = std::max<int64_t>(most, int64_t(t->pings.size()));
    return most;
}

int64_t CKVT::CountFootPrints() const
{
    int64_t n = 0;
    for (const auto& s : systems)
        if (s)
            n += s->CountFootPrints();
    return n;
}

void CKVT::MarkEmptySystems()
{
    for (auto& s : systems)
        if (s && s->CountFootPrints() == 0)
            s->flag = 1;
}

// The first fix sets both limits, since Reset leaves them at -1. Fixes numbered 12, 7 and 20 end
// with 7 and 20.
void CKVT::AddFix(const CFixData& fix)
{
    fixes.push_back(fix);
    modified = true;
    if (lowest_fix_number == -1 || lowest_fix_number > fix.fix_number)
        lowest_fix_number = fix.fix_number;
    if (highest_fix_number == -1 || highest_fix_number < fix.fix_number)
        highest_fix_number = fix.fix_number;
}

// Scans down from start, where -1 or an index past the end means the last fix, and returns the
// first hit. That is the nearest fix when times ascend: with 10, 20, 30 a time of 25 gives index
// 1, while FindFixAtOrAfter gives 2. Returns -1 when none is early enough.
int32_t CKVT::FindFixAtOrBefore(double time, int32_t start) const
{
    if (fixes.empty())
        return -1;
    if (start == -1 || start >= int32_t(fixes.size()))
        start = int32_t(fixes.size()) - 1;
    for (int32_t i = start; i >= 0; --i)
        if (fixes[size_t(i)].time <= time)
            return i;
    return -1;
}

int32_t CKVT::FindFixAtOrAfter(double time, int32_t start) const
{
    if (start < 0)
        start = 0;
    for (int32_t i = start; i < int32_t(fixes.size()); ++i)
        if (fixes[size_t(i)].time >= time)
            return i;
    return -1;
}

// Uses the first node alone. A fix at a time for which the node gives no state keeps its old
// position.
void CKVT::SetFixPositionsFromNode()
{
    if (nodes.empty() || !nodes.front())
        return;
    const CKVTNode& node = *nodes.front();
    for (auto& fix : fixes)
    {
        CKVTNodeData state;
        if (!node.InterpolateAt(state, fix.time))
            continue;
        const Position p = state.ValidatedOffset();
        fix.x = p.x;
        fix.y = p.y;
        fix.z = p.z;
    }
}

bool CKVT::SetFixPositionsFromPings(int32_t system_index, int32_t transducer_index)
{
    const CSystem* s = GetSystem(system_index);
    if (!s || transducer_index < 0 || size_t(transducer_index) >= s->transducers.size())
        return false;
    const CTransducer* t = s->transducers[size_t(transducer_index)].get();
    if (!t || t->pings.size() < 2)
        return false;
    const auto& pings = t->pings;
    const size_t last = pings.size() - 1;
    // The index carries over from fix to fix, so the pings are walked once. This needs both fixes
    // and pings in ascending time: for a fix earlier than the one before it the walk does not go
    // back.
    size_t i = 0;
    for (auto& fix : fixes)
    {
        const double when = fix.time;
        while (i < last && (!(pings[i].flags & CPing::kAccepted) || pings[i].time < when))
            ++i;
        const CPing& here = pings[i];
        if (!(here.flags & CPing::kAccepted) || here.time < when)
            continue; // ran out of pings: the fix keeps its position
        const bool single = here.time == when;
        // Without an exact hit the pair is ping i - 1 and ping i, or pings 0 and 1 when the walk
        // stopped at the first. With accepted pings at 10, 20, 30 a fix at 25 stops at i = 2 and
        // uses 1 and 2.
        const CPing& a = single ? here : pings[i == 0 ? 0 : i - 1];
        const CPing& b = single ? here : pings[i == 0 ? 1 : i];
        const Position pa = a.GetValidatedPosition();
        const Position pb = b.GetValidatedPosition();
        // Two pings with one time leave no span to interpolate over, so the position of a is used.
        if (single || a.time == b.time)
        {
            fix.x = pa.x;
            fix.y = pa.y;
            fix.z = pa.z;
            continue;
        }
        fix.x = InterpolateLinear(a.time, b.time, pa.x, pb.x, when, true);
        fix.y = InterpolateLinear(a.time, b.time, pa.y, pb.y, when, true);
        fix.z = InterpolateLinear(a.time, b.time, pa.z, pb.z, when, true);
    }
    return true;
}

bool CKVT::MergeNode(const CKVTNode& node)
{
    const bool changed = KVT2::MergeNode(nodes, node);
    if (changed)
        modified = true;
    return changed;
}

void CKVT::AttachNodeData(bool convert)
{
    for (auto& s : systems)
        if (s)
            for (auto& t : s->transducers)
            {
                CKVTNode* node = FindNode(nodes, t->node_id);
                if (!node)
                    continue;
                for (auto& ping : t->pings)
                {
                    const int32_t k = node->FindIndexAt(ping.time);
                    if (k < 0)
                        continue;
                    // With convert off the ping keeps this address, so the node's records must
                    // stay in place as long as the ping uses them.
                    const CKVTNodeData* record = &node->Records[size_t(k)];
                    if (convert)
                        ping.attach_node_data(record);
                    else
                    {
                        ping.node = record;
                        ping.propagate_node_status();
                    }
                }
            }
}

// Rejection wins: with kRejected set the valid bit is removed, otherwise it is added. Pings are
// matched by the address of the record, so pass the one inside the node, not a copy.
void CKVT::SetNodeDataStatus(CKVTNodeData& record, uint32_t status)
{
    record.Status =
        (status & CKVTNodeData::kRejected) ? (status & ~CKVTNodeData::kValid) : (status | CKVTNodeData::kValid);
    for (auto& s : systems)
        if (s)
            for (auto& t : s->transducers)
                for (auto& ping : t->pings)
                    if (ping.node == &record)
                    {
                        ping.propagate_node_status();
                        break;
                    }
}

void CKVT::SetCoverage(const CKVTCoverageContainer& c)
{
    coverage = c;
    modified = true;
}

// A given line fills the kp_given pair and leaves modified alone; without one the document's own
// line and the kp_own pair are used and modified is set. The limits start at the far ends so that
// the first KP replaces both: 1.2, 0.8, 1.5 give 0.8 and 1.5.
bool CKVT::ComputeKpRange(CSurveyLine* line, bool valid_only)
{
    CSurveyLine& on = line ? *line : survey_line;
    double lo = DBL_MAX, hi = -DBL_MAX;
    bool any = false;
    for (const auto& s : systems)
        if (s)
            for (const auto& t : s->transducers)
                for (const auto& ping : t->pings)
                {
                    if (valid_only && !(ping.flags & CPing::kAccepted))
                        continue;
                    const Position p = ping.GetValidatedPosition();
                    const double kp = on.GetKP(p.x, p.y);
                    lo = std::min(lo, kp);
                    hi = std::max(hi, kp);
                    any = true;
                }
    if (!any)
        return false;
    if (line)
    {
        kp_given_min = lo;
        kp_given_max = hi;
    }
    else
    {
        kp_own_min = lo;
        kp_own_max = hi;
        modified = true;
    }
    // False here means a range of zero length, as from a single ping; the limits have been stored
    // even so.
    return hi != lo;
}

// Widens the present extents and does not clear them first. Pings without outermost positions add
// nothing.
void CKVT::AddPingExtents()
{
    for (const auto& s : systems)
        if (s)
            for (const auto& t : s->transducers)
                for (const auto& ping : t->pings)
                {
                    Position a, b;
                    if (!ping.outermost_beam_positions(a, b))
                        continue;
                    extents.Add(a.x, a.y, 0);
                    extents.Add(b.x, b.y, 0);
                }
}

void CKVT::SortPointDataByKp()
{
    for (auto& s : systems)
    {
        if (!s)
            continue;
        std::vector<double> keys;
        keys.reserve(s->point_data.size());
        for (const auto& p : s->point_data)
            keys.push_back(survey_line.GetKP(p.second_scaled[0] / 100.0, p.second_scaled[1] / 100.0));
        StableSortByKey(s->point_data, keys);
    }
}

void CKVT::SortPingsByKp()
{
    // Without a line section there is no KP to sort by, so the order stays. Sorting by KP can undo
    // the time order that SetFixPositionsFromPings needs, so set fix positions first.
    if (survey_line.GetSectionCount() < 1)
        return;
    for (auto& s : systems)
        if (s)
            for (auto& t : s->transducers)
            {
                std::vector<double> keys;
                keys.reserve(t->pings.size());
                for (const auto& ping : t->pings)
                {
                    const Position p = ping.GetValidatedPosition();
                    keys.push_back(survey_line.GetKP(p.x, p.y));
                }
                StableSortByKey(t->pings, keys);
            }
}

// False without a recording item, and also when start and end are equal.
bool CKVT::IsRecordingPeriodValid() const
{
    const CHistoryItem* item = history.FindItem(Recording, -1);
    return item && item->start < item->end;
}

// Takes the earliest and latest ping time over all systems. An existing item gets the new times
// and keeps its other fields; the tide remark is used just for a new item. Without a valid ping
// time the history stays untouched.
bool CKVT::UpdateRecordingHistory()
{
    CRUXTime start, end;
    bool tide = false;
    for (const auto& s : systems)
        if (s)
            for (const auto& t : s->transducers)
            {
                if (!tide && !t->pings.empty())
                    tide = (t->pings.front().flags & CPointData::kTideApplied) != 0;
                for (const auto& ping : t->pings)
                {
                    const CRUXTime when = ping.GetTime();
                    if (start.IsValid() && end.IsValid())
                    {
                        if (when < start)
                            start = when;
                        if (end < when)
                            end = when;
                    }
                    else
                        start = end = when;
                }
            }
    if (!start.IsValid() || !end.IsValid())
        return false;
    // The cast is allowed because history is not const in this method; FindItem just returns a
    // const pointer.
    if (CHistoryItem* item = const_cast<CHistoryItem*>(history.FindItem(Recording, -1)))
    {
        item->start = start;
        item->end = end;
    }
    else
        history.items.push_back(CHistoryItem(Recording, start, end, "", tide ? "Online Tide Applied" : ""));
    modified = true;
    return true;
}

bool CKVT::operator==(const CKVT& o) const
{
    // Systems and nodes are compared by address, not by content, so a copy with systems of its own
    // is not equal to its source.
    auto sameObjects = [](const auto& a, const auto& b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].get() != b[i].get())
                return false;
        return true;
    };
    return configuration == o.configuration && geodetic == o.geodetic && survey_line == o.survey_line &&
           history == o.history && extents == o.extents && coverage == o.coverage && fixes == o.fixes &&
           kp_own_min == o.kp_own_min && kp_own_max == o.kp_own_max && kp_given_min == o.kp_given_min &&
           kp_given_max == o.kp_given_max && lowest_fix_number == o.lowest_fix_number &&
           highest_fix_number == o.highest_fix_number && flag_a == o.flag_a && flag_b == o.flag_b &&
           modified == o.modified && flag_c == o.flag_c && flag_d == o.flag_d && sameObjects(systems, o.systems) &&
           sameObjects(nodes, o.nodes);
}

} // namespace Rux::KVT2
