/*
 * Stores, edits and interpolates the timed position and motion records of nodes. A record keeps
 * positions as packed integers whose unit is given by packing bits in Status, so edits decode to
 * offsets, change them and pack again. A node holds its records in a list plus an index from time
 * to list position, which rejects duplicate times; interpolation instead searches the list and
 * needs it in ascending time order. The free functions at the end find and merge nodes in an
 * owning list.
 */
#include "libraries/kvt2/NodeData.h"

#include <algorithm>
#include <cmath>

namespace Rux::KVT2
{

namespace
{
// Smallest stored record (version 1).
constexpr uint64_t kMinRecordBytes = 1 + 8 + 36 + 2 + 16 + 4;

int32_t Blend(int32_t a, int32_t b, double w)
{
    // Truncated toward zero; a weight that is not a number (times that are
    // not) gives no value.
    const double v = a * (1.0 - w) + b * w;
    // Truncation drops the fraction on both sides of zero: halfway between 10 and 13 is 11.5,
    // giving 11, and between -10 and -13 it gives -11.
    return std::isfinite(v) ? int32_t(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)) : 0;
}

// Shortest turn from a to b, in degrees.
double BlendHeading(double a, double b, double w)
{
    // From 350 to 10 the difference is -340, which becomes +20, so halfway is 360 and wraps to 0
    // instead of passing through 180.
    double d = std::fmod(b - a, 360.0);
    if (d > 180.0)
        d -= 360.0;
    else if (d < -180.0)
        d += 360.0;
    double h = a + w * d;
    // Headings kept in [0, 360) stay there.
    if (a >= 0.0 && b >= 0.0)
    {
        // fmod keeps the sign of its input: three quarters of the way from 10 to 350 is -5, which
        // the next test lifts to 355.
        h = std::fmod(h, 360.0);
        if (h < 0.0)
            h += 360.0;
    }
    // With a negative input heading the value is returned unwrapped, since such headings do not
    // follow the [0, 360) convention.
    return h;
}
} // namespace

// Version 0 means the current layout, 4. Version 3 leaves out ObjectId, AdjustmentId, NodeId,
// DepthBelowWaterline and Update, so those do not survive a round trip through it.
void CKVTNodeData::serialize_to(IArchive& archive, int32_t version) const
{
    if (version != 0 && version != 3 && version != 4)
        archive.raise_error(kArchiveErrorCode, kWriteTag);
    const bool v4 = version != 3;
    archive.write_uint8(v4 ? 4 : 3);
    archive.write_double(TimeSeconds());
    if (v4)
    {
        // Both ids are narrowed to 16 bits here; NodeId keeps 32.
        archive.write_uint16(uint16_t(ObjectId));
        archive.write_int16(int16_t(AdjustmentId));
        archive.write_int32(NodeId);
    }
    // The three triples are written as packed integers and cannot be turned into metres without
    // the packing bits in Status, which follows further on.
    archive.write_bytes(RawPosition, 12);
    archive.write_bytes(ValidatedPosition, 12);
    archive.write_bytes(AppliedShift, 12);
    archive.write_int16(Tide);
    archive.write_float(Heading);
    archive.write_float(Pitch);
    archive.write_float(Roll);
    archive.write_float(Heave);
    if (v4)
        archive.write_float(DepthBelowWaterline);
    archive.write_uint32(Status);
    archive.write_uint32(NodeStatus);
    archive.write_int32(PositionMode);
    if (v4)
        archive.write_uint8(Update);
}

void CKVTNodeData::serialize_from(IArchive& archive)
{
    // Fields an older version lacks take these values; NodeStatus keeps its own.
    CKVTNodeData r = *this;
    // Reading fills this copy and assigns it at the end, so an exception partway leaves the object
    // as it was.
    r.PositionMode = 0;
    r.ObjectId = 0;
    r.NodeId = 0;
    r.AdjustmentId = -1;
    r.DepthBelowWaterline = 0.0f;
    r.Update = 0;
    uint8_t version = 0;
    archive.read_uint8(version);
    if (version < 1 || version > 4)
        archive.raise_error(kArchiveErrorCode, kReadTag);
    double t = 0.0;
    archive.read_double(t);
    r.Time.SetTotalSeconds(t);
    if (version == 4)
    {
        uint16_t object = 0;
        int16_t adjustment = 0;
        archive.read_uint16(object);
        archive.read_int16(adjustment);
        archive.read_int32(r.NodeId);
        r.ObjectId = object;
        r.AdjustmentId = adjustment;
    }
    archive.read_bytes(r.RawPosition, 12);
    archive.read_bytes(r.ValidatedPosition, 12);
    archive.read_bytes(r.AppliedShift, 12);
    archive.read_int16(r.Tide);
    archive.read_float(r.Heading);
    archive.read_float(r.Pitch);
    archive.read_float(r.Roll);
    archive.read_float(r.Heave);
    if (version == 4)
        archive.read_float(r.DepthBelowWaterline);
    archive.read_uint32(r.Status);
    // Version 1 ends after Status. NodeStatus was added in version 2, PositionMode in 3 and the
    // remaining fields in 4.
    if (version >= 2)
        archive.read_uint32(r.NodeStatus);
    if (version >= 3)
        archive.read_int32(r.PositionMode);
    if (version == 4)
        archive.read_uint8(r.Update);
    // Validity is derived again from the rejected bits, whatever the stored kValid bit said.
    if (r.Status & kRejected)
        r.Status &= ~kValid;
    else
        r.Status |= kValid;
    *this = r;
}

const char* CKVTNodeData::GetNodeStatusText() const
{
    // The whole value is matched, not single bits, so a combination such as 0x10001 falls to the
    // default.
    switch (NodeStatus)
    {
    case 0: return "Ok";
    case 1: return "Bad Data";
    case 0x10000: return "Old Data";
    case 0x20000: return "No Data";
    case 0x100000: return "Bad Geoid";
    case 0x200000: return "No Rotation";
    case 0x10000000: return "Predicted";
    case 0x20000000: return "Too Old";
    default: return "Unhandled Status";
    }
}

// The position is packed once and copied by bit: 1 to the raw triple, 2 to the validated one, 3 to
// both.
void CKVTNodeData::SetPosition(int32_t which, double x, double y, double z)
{
    int32_t packed[3];
    const uint32_t bits = pack_position(x, y, z, Resolution(), packed);
    Status = (Status & ~kPackingMask) | bits;
    for (int i = 0; i < 3; ++i)
    {
        if (which & 1)
            RawPosition[i] = packed[i];
        if (which & 2)
            ValidatedPosition[i] = packed[i];
    }
}

void CKVTNodeData::StoreValidated(const Position& p)
{
    int32_t packed[3];
    const uint32_t bits = pack_position(p.x, p.y, p.z, Resolution(), packed);
    Status = (Status & ~kPackingMask) | bits;
    for (int i = 0; i < 3; ++i)
        ValidatedPosition[i] = packed[i];
}

// Returns the vertical change in packed units, not metres.
int32_t CKVTNodeData::ShiftValidatedPosition(double dx, double dy, double dz)
{
    const int32_t before[3] = {ValidatedPosition[0], ValidatedPosition[1], ValidatedPosition[2]};
    Position p = ValidatedOffset();
    StoreValidated({p.x + dx, p.y + dy, p.z + dz});
    // Adds the change of the stored integers rather than dx, dy and dz: if packing moved 100 to
    // 103, 3 is added. UndoShifts can then subtract whole numbers without rounding drift, provided
    // the packing unit has stayed the same.
    for (int i = 0; i < 3; ++i)
        AppliedShift[i] += ValidatedPosition[i] - before[i];
    return ValidatedPosition[2] - before[2];
}

// Takes back the sum of the shifts made so far and returns its vertical part in packed units. Tide
// is not part of AppliedShift, so it stays applied.
int32_t CKVTNodeData::UndoShifts()
{
    for (int i = 0; i < 3; ++i)
        ValidatedPosition[i] -= AppliedShift[i];
    const int32_t z = AppliedShift[2];
    AppliedShift[0] = AppliedShift[1] = AppliedShift[2] = 0;
    return z;
}

int32_t CKVTNodeData::ApplyTide(double metres)
{
    // Taking the old tide off first makes repeated calls replace the tide instead of adding up.
    RemoveTide();
    Position p = ValidatedOffset();
    p.z += metres;
    StoreValidated(p);
    Status |= kTideApplied;
    Tide = RoundToInt16(metres * 100.0);
    return Tide;
}

void CKVTNodeData::RemoveTide()
{
    // The flag decides whether a tide is in the position; without it Tide is neither subtracted
    // nor cleared.
    if (!(Status & kTideApplied))
        return;
    Position p = ValidatedOffset();
    // Tide is in centimetres: 123 takes 1.23 m off.
    p.z -= double(float(Tide) * 0.01f);
    StoreValidated(p);
    Status &= ~kTideApplied;
    Tide = 0;
}

// Times at or outside the two ends return that end unchanged. The outcome is built in a local
// record, so result may be the same object as a or b.
void CKVTNodeData::Interpolate(CKVTNodeData& result, double t, const CKVTNodeData& a, const CKVTNodeData& b)
{
    const double ta = a.TimeSeconds(), tb = b.TimeSeconds();
    if (t <= ta)
    {
        result = a;
        return;
    }
    if (t >= tb)
    {
        result = b;
        return;
    }
    // The two returns above leave ta < t < tb, so the divisor is positive. With ta 100, tb 104 and
    // t 101, w is 0.25: b counts a quarter and a three quarters.
    const double w = (t - ta) / (tb - ta);
    // What is not blended below comes from a: ObjectId, AdjustmentId, NodeId and PositionMode.
    CKVTNodeData r = a;
    auto mix = [w](const Position& p, const Position& q) {
        return Position{p.x * (1.0 - w) + q.x * w, p.y * (1.0 - w) + q.y * w, p.z * (1.0 - w) + q.z * w};
    };
    // Mixed as decoded offsets, because a and b may be packed in different units and their
    // integers would then not be comparable.
    const Position raw = mix(a.RawOffset(), b.RawOffset());
    const Position validated = mix(a.ValidatedOffset(), b.ValidatedOffset());
    const Position shift = mix(a.DecodePosition(a.AppliedShift), b.DecodePosition(b.AppliedShift));
    // One resolution holds both positions: the validated one may coarsen it,
    // and the raw one is packed again at the coarser unit.
    uint32_t bits = (a.Status & b.Status) & kPackingMask;
    bits = pack_position(raw.x, raw.y, raw.z, bits, r.RawPosition);
    const uint32_t vbits = pack_position(validated.x, validated.y, validated.z, bits, r.ValidatedPosition);
    if (vbits != bits)
        bits = pack_position(raw.x, raw.y, raw.z, vbits, r.RawPosition);
    // Taken after the repacking above, so that the shift is stored in the same final unit as both
    // positions.
    const double f = PackingScale(bits);
    r.AppliedShift[0] = RoundToInt32(shift.x * f);
    r.AppliedShift[1] = RoundToInt32(shift.y * f);
    r.AppliedShift[2] = RoundToInt32(shift.z * f);
    r.Tide = int16_t(Blend(a.Tide, b.Tide, w));
    r.Heading = float(BlendHeading(a.Heading, b.Heading, w));
    r.Pitch = float(a.Pitch * (1.0 - w) + b.Pitch * w);
    r.Roll = float(a.Roll * (1.0 - w) + b.Roll * w);
    r.Heave = float(a.Heave * (1.0 - w) + b.Heave * w);
    r.DepthBelowWaterline = float(a.DepthBelowWaterline * (1.0 - w) + b.DepthBelowWaterline * w);
    // Apart from packing, a status bit is kept where both records have it.
    r.Status = ((a.Status & b.Status) & ~kPackingMask) | bits;
    r.NodeStatus = a.NodeStatus & b.NodeStatus;
    r.Update = a.Update & b.Update;
    r.Time.SetTotalSeconds(t);
    result = r;
}

void CKVTNodeData::Interpolate(CKVTNodeData& result, const CRUXTime& t, const CKVTNodeData& a, const CKVTNodeData& b)
{
    Interpolate(result, t.GetTotalSeconds(), a, b);
}

bool CKVTNodeData::TimeLess(const CKVTNodeData& a, const CKVTNodeData& b)
{
    // Days and seconds are subtracted separately, which keeps more precision than two large
    // totals. Day 100 at 86399.5 s against day 101 at 0.5 s gives -86400 + 86399 = -1, so the
    // first is earlier.
    return (a.Time.m_day - b.Time.m_day) * 86400.0 + (a.Time.m_seconds - b.Time.m_seconds) < 0.0;
}

// Packed integers and Status are compared exactly, so one position packed in two different units
// counts as different.
bool CKVTNodeData::operator==(const CKVTNodeData& o) const
{
    for (int i = 0; i < 3; ++i)
        if (RawPosition[i] != o.RawPosition[i] || ValidatedPosition[i] != o.ValidatedPosition[i] ||
            AppliedShift[i] != o.AppliedShift[i])
            return false;
    return ObjectId == o.ObjectId && AdjustmentId == o.AdjustmentId && NodeId == o.NodeId &&
           Time.m_day == o.Time.m_day && Time.m_seconds == o.Time.m_seconds && Tide == o.Tide && Heading == o.Heading &&
           Pitch == o.Pitch && Roll == o.Roll && Heave == o.Heave && DepthBelowWaterline == o.DepthBelowWaterline &&
           Status == o.Status && NodeStatus == o.NodeStatus && Update == o.Update && PositionMode == o.PositionMode;
}

// Node version 1 goes with record version 3, and 0 or 2 with record version 4. Spare and the time
// index are not stored.
void CKVTNode::serialize_to(IArchive& archive, int32_t version) const
{
    if (version != 0 && version != 1 && version != 2)
        archive.raise_error(kArchiveErrorCode, kWriteTag);
    archive.write_uint8(version == 1 ? 1 : 2);
    archive.write_uint32(Identifier);
    archive.write_uint32(NodeId);
    archive.write_int32(int32_t(Records.size()));
    for (const CKVTNodeData& r : Records)
        r.serialize_to(archive, version == 1 ? 3 : 4);
}

void CKVTNode::serialize_from(IArchive& archive)
{
    uint8_t version = 0;
    archive.read_uint8(version);
    if (version != 1 && version != 2)
        archive.raise_error(kArchiveErrorCode, kReadTag);
    CKVTNode read;
    // Spare is not in the stored form, so it is carried over before the whole node is replaced at
    // the end.
    read.Spare = Spare;
    archive.read_uint32(read.Identifier);
    archive.read_uint32(read.NodeId);
    int32_t n = 0;
    archive.read_int32(n);
    // A record takes at least 67 bytes, the version 1 size, which bounds how many the remaining
    // bytes could hold.
    CheckRecordCount(archive, n, kMinRecordBytes, kReadTag);
    for (int32_t i = 0; i < n; ++i)
    {
        CKVTNodeData r;
        r.serialize_from(archive);
        const double t = r.TimeSeconds();
        // The first record at a given time wins; later ones are parsed, to move past their bytes,
        // and dropped.
        if (read.TimeIndex.count(t))
            continue;
        read.TimeIndex.emplace(t, int32_t(read.Records.size()));
        read.Records.push_back(std::move(r));
    }
    *this = std::move(read);
}

// Appends without sorting, so callers must add in ascending time for InterpolateAt to work.
// Returns false, changing no record, when the time is already present.
bool CKVTNode::Add(const CKVTNodeData& record)
{
    if (TimeIndex.empty())
        RebuildTimeIndex();
    const double t = record.TimeSeconds();
    if (TimeIndex.count(t))
        return false;
    Records.push_back(record);
    TimeIndex.emplace(t, int32_t(Records.size() - 1));
    return true;
}

// True if at least one record was new; a duplicate does not stop the rest from being tried.
bool CKVTNode::AddRange(const std::vector<CKVTNodeData>& records)
{
    bool any = false;
    for (const CKVTNodeData& r : records)
        any = Add(r) || any;
    return any;
}

int32_t CKVTNode::FindIndexAt(double t)
{
    if (TimeIndex.empty())
        RebuildTimeIndex();
    // The cast selects the const overload; a plain call would recurse.
    return static_cast<const CKVTNode&>(*this).FindIndexAt(t);
}

// Needs an exact time match. This overload cannot build the index, so it gives -1 while the index
// is empty even if there are records.
int32_t CKVTNode::FindIndexAt(double t) const
{
    const auto it = TimeIndex.find(t);
    return it == TimeIndex.end() ? -1 : it->second;
}

// Call this after changing Records directly: Add and FindIndexAt rebuild just an empty index, not
// an outdated one. With duplicate times the last record wins here.
void CKVTNode::RebuildTimeIndex()
{
    TimeIndex.clear();
    for (size_t i = 0; i < Records.size(); ++i)
        TimeIndex[Records[i].TimeSeconds()] = int32_t(i);
}

// False means there are no records, and result is untouched. Times before the first or after the
// last record get that end record, with its own time.
bool CKVTNode::InterpolateAt(CKVTNodeData& result, double t) const
{
    if (Records.empty())
        return false;
    const size_t n = Records.size();
    if (t < Records.front().TimeSeconds())
    {
        result = Records.front();
        return true;
    }
    if (t > Records.back().TimeSeconds())
    {
        result = Records.back();
        return true;
    }
    size_t lo = 0, hi = n - 1;
    // Keeps Records[lo] at or before t and Records[hi] at or after it. For times 0, 10, 20, 30 and
    // t = 15 it ends on 10 and 20.
    while (hi - lo > 1)
    {
        size_t mid = lo + (hi - lo) / 2;
        if (t <= Records[mid].TimeSeconds())
        {
            hi = mid;
            // An exact hit leaves mid in place, so lo and hi meet on that record and Interpolate
            // returns it as it is; otherwise lo keeps its old value.
            if (t < Records[mid].TimeSeconds())
                mid = lo;
        }
        lo = mid;
    }
    CKVTNodeData::Interpolate(result, t, Records[lo], Records[hi]);
    return true;
}

void CKVTNode::Clear()
{
    Identifier = NodeId = Spare = 0;
    Records.clear();
    TimeIndex.clear();
}

// Spare is ignored but TimeIndex counts, so compare nodes whose indexes have been built.
bool CKVTNode::operator==(const CKVTNode& o) const
{
    return Identifier == o.Identifier && NodeId == o.NodeId && Records == o.Records && TimeIndex == o.TimeIndex;
}

// The id is 64 bits wide so that negative values can mean no node; narrowed to uint32, -1 would
// match 4294967295. The list keeps ownership of the node returned.
CKVTNode* FindNode(const NodeList& list, int64_t nodeId)
{
    if (nodeId < 0)
        return nullptr;
    for (const auto& node : list)
        if (node && node->NodeId == nodeId)
            return node.get();
    return nullptr;
}

CKVTNode* FindNodeByIdentifier(const NodeList& list, int64_t identifier)
{
    if (identifier < 0)
        return nullptr;
    for (const auto& node : list)
        if (node && node->Identifier == identifier)
            return node.get();
    return nullptr;
}

// An existing node gains the records at new times and keeps its own Identifier. A node not yet
// listed is copied in and reported as a change, even without records.
bool MergeNode(NodeList& list, const CKVTNode& node)
{
    if (CKVTNode* existing = FindNode(list, node.NodeId))
        return existing->AddRange(node.Records);
    list.push_back(std::make_unique<CKVTNode>(node));
    return true;
}

// The list owns its nodes, so pointers obtained from FindNode dangle after this.
void DeleteAll(NodeList& list)
{
    list.clear();
}

} // namespace Rux::KVT2
