/*
 * Writes anchor, tug and pipe results to an archive, loads them back, compares them, answers
 * geometric questions about their wires and builds samples. Each writer hands nested members on to
 * their own writers, and the matching reader must take the same fields in the same order, as
 * nothing in the stream names a field. The two result sets load into a copy and replace themselves
 * at the end, while the smaller classes read straight into their members. Wire points are
 * relative, so the searches in CatenaryResult return relative points and AnchorResult or TugResult
 * adds the origin. The sample makers build on one another, from status to wire to anchor to ring.
 */
#include "libraries/marine/AnchorResults.h"

#include "libraries/util/PlaneGeometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

// Raw records travel as the host's bytes: the stream is little-endian.
static_assert(std::endian::native == std::endian::little);

namespace Rux::Anchor
{
namespace
{
// Shared by the status, catenary, anchor, tug and anchor set classes, so raising it changes the
// stream of all five at once. Positions write a literal 1 of their own.
constexpr uint8_t kAnchorStreamVersion = 1;
// Raw points are read in runs of this many, so that a count read from a stream
// other than a byte block never allocates ahead of the data really there.
constexpr size_t kPointRun = 4096;

// Accepts exactly one version, so an older stream is refused as well as a newer one. Callers go
// straight on to the next field, so they count on raise_error not returning.
void ExpectVersion(IArchive& archive, uint8_t version, const char* tag)
{
    uint8_t v = 0;
    archive.read_uint8(v);
    if (v != version)
        archive.raise_error(kArchiveErrorCode, tag);
}

// A count of elements of at least minBytes each cannot pass the bytes left in
// a byte block; other archives fail on their first short read.
void CheckCountFits(IArchive& archive, uint64_t count, uint64_t minBytes)
{
    // Only a byte block can tell how much is left; for another archive the cast gives null and the
    // count passes unchecked.
    if (const auto* bytes = dynamic_cast<const ByteVectorArchive*>(&archive))
    {
        // Dividing the bytes left, rather than multiplying the count, cannot overflow. With 1000
        // bytes left and 40 per point, 25 points pass and 26 are refused.
        if (minBytes != 0 && count > bytes->remaining() / minBytes)
            archive.raise_error(kArchiveErrorCode, kOutsideBlockMessage);
    }
}

// Smallest stream of each list element: the counts cannot claim more than this each.
constexpr uint64_t kMinStatusBytes = 1 + 4 + 4 + 4 + 4 + 8 + 16 + 4;
// Comes to 54 bytes: version, id, a 45-byte status and the point count, with no points. A field
// added to a class must be added to its sum here too; a sum larger than the real minimum would
// refuse valid streams.
constexpr uint64_t kMinCatenaryBytes = 1 + 4 + kMinStatusBytes + 4;
// The version byte and the 120-byte record, 121 in all.
constexpr uint64_t kMinPositionBytes = 1 + sizeof(AnchorPosition);
// Comes to 524 bytes, with each of the three names counted as a bare 4-byte length and both wires
// without points.
constexpr uint64_t kMinAnchorBytes = 1 + 4 + 4 + 4 + 4 + 2 * kMinPositionBytes + 8 + 16 + kMinCatenaryBytes + 4 + 4 +
                                     kMinPositionBytes + kMinCatenaryBytes + 4;
// Comes to 258 bytes, with an empty name and two wires without points.
constexpr uint64_t kMinTugBytes = 1 + 4 + 4 + kMinPositionBytes + 8 + kMinCatenaryBytes + 8 + kMinCatenaryBytes + 4;

// Reads into a local record first, so a read that throws leaves the target as it was.
void ReadPositionBytes(IArchive& archive, AnchorPosition& position)
{
    AnchorPosition read;
    archive.read_bytes(&read, sizeof read);
    // Puts the target's own unused bytes into the record before the whole is assigned, so the
    // stream's bytes there are dropped.
    std::memcpy(read.unused_104, position.unused_104, sizeof read.unused_104);
    position = read;
}

// Clears the unused bytes in a copy, since the source is const. Positions that differ only there
// therefore give the same stream.
void WritePositionBytes(IArchive& archive, const AnchorPosition& position)
{
    AnchorPosition copy = position;
    std::memset(copy.unused_104, 0, sizeof copy.unused_104);
    archive.write_bytes(&copy, sizeof copy);
}

// Widens the float coordinates before subtracting, so the differences and squares are computed in
// double.
double PointDistance(const CatenaryPoint& p, const CatenaryPoint& q)
{
    const double dx = double(q.x) - p.x;
    const double dy = double(q.y) - p.y;
    const double dz = double(q.z) - p.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Compares field by field, not by memory: 0.0 equals -0.0, and a NaN in a field makes a record
// unequal even to itself. A new data field must be added here by hand.
bool SameBytes(const AnchorPosition& a, const AnchorPosition& b)
{
    if (a.first_integer != b.first_integer || a.second_integer != b.second_integer || a.x != b.x || a.y != b.y ||
        a.z != b.z || a.value_88 != b.value_88 || a.value_96 != b.value_96 || a.time_day != b.time_day ||
        a.time_seconds != b.time_seconds)
        return false;
    for (int i = 0; i < 7; ++i)
        if (a.values[i] != b.values[i])
            return false;
    return true;
}
} // namespace

// ---- AnchorPosition ----

bool AnchorPosition::operator==(const AnchorPosition& other) const
{
    return SameBytes(*this, other);
}

void AnchorPosition::serialize_to(IArchive& archive, int32_t) const
{
    // The flags are not used: a position is always one version byte and the raw record.
    archive.write_uint8(1);
    WritePositionBytes(archive, *this);
}

void AnchorPosition::serialize_from(IArchive& archive)
{
    ExpectVersion(archive, 1, "AnchorPosition");
    ReadPositionBytes(archive, *this);
}

// ---- CatenaryCalculatorStatus ----

bool CatenaryCalculatorStatus::operator==(const CatenaryCalculatorStatus& o) const
{
    // The time counts too, so two statuses with the same outcome but different times are unequal.
    return state == o.state && code == o.code && message == o.message && detail == o.detail &&
           status_value == o.status_value && time == o.time && counter == o.counter;
}

void CatenaryCalculatorStatus::serialize_to(IArchive& archive, int32_t flags) const
{
    archive.write_uint8(kAnchorStreamVersion);
    archive.write_int32(state);
    archive.write_int32(code);
    archive.write_string(message);
    archive.write_string(detail);
    archive.write_double(status_value);
    time.serialize_to(archive, flags);
    archive.write_int32(counter);
}

// Reads straight into the members, so a failure halfway leaves the earlier fields already
// replaced. The result sets avoid this by loading into a copy.
void CatenaryCalculatorStatus::serialize_from(IArchive& archive)
{
    ExpectVersion(archive, kAnchorStreamVersion, "CatenaryCalculatorStatus");
    archive.read_int32(state);
    archive.read_int32(code);
    archive.read_string(message);
    archive.read_string(detail);
    archive.read_double(status_value);
    time.serialize_from(archive);
    archive.read_int32(counter);
}

// ---- CatenaryResult ----

bool CatenaryResult::operator==(const CatenaryResult& o) const
{
    // Points use the defaulted comparison, which includes their padding arrays, unlike the unused
    // bytes of a position. Since points are written whole, the padding survives a round trip.
    return id == o.id && status == o.status && points == o.points;
}

void CatenaryResult::serialize_to(IArchive& archive, int32_t flags) const
{
    archive.write_uint8(kAnchorStreamVersion);
    archive.write_int32(id);
    status.serialize_to(archive, flags);
    archive.write_uint32(static_cast<uint32_t>(points.size()));
    if (!points.empty())
        archive.write_bytes(points.data(), points.size() * sizeof(CatenaryPoint));
}

void CatenaryResult::serialize_from(IArchive& archive)
{
    ExpectVersion(archive, kAnchorStreamVersion, "CatenaryResult");
    archive.read_int32(id);
    status.serialize_from(archive);
    uint32_t n = 0;
    archive.read_uint32(n);
    // Must come before the loop, so that a count too large for a byte block is refused before
    // points grows.
    CheckCountFits(archive, n, sizeof(CatenaryPoint));
    points.clear();
    // Grows by one run at a time and reads it before growing again. A count of 10000 takes runs of
    // 4096, 4096 and 1808; a count of 0 leaves points empty.
    for (size_t done = 0; done < n;)
    {
        const size_t run = std::min<size_t>(kPointRun, n - done);
        points.resize(done + run);
        archive.read_bytes(points.data() + done, run * sizeof(CatenaryPoint));
        done += run;
    }
}

// Takes the first point in wire order that has the bottom flag and a clearance of zero or less;
// either one alone is not enough. The pointer goes into points and is valid only until that vector
// changes.
const CatenaryPoint* CatenaryResult::GetTouchdownPoint() const
{
    for (const CatenaryPoint& p : points)
        if (p.on_bottom())
            return &p;
    return nullptr;
}

const CatenaryPoint* CatenaryResult::FindContactPoint(double target) const
{
    if (points.empty())
        return nullptr;
    // A target of exactly 0 means no target height, and only then does a touchdown point win
    // outright.
    if (const CatenaryPoint* bottom = GetTouchdownPoint(); bottom && target == 0.0)
        return bottom;
    // Without a touchdown, or with a target, the least clearance decides, and the strict
    // comparison keeps the earlier of equal points.
    const CatenaryPoint* best = nullptr;
    for (const CatenaryPoint& p : points)
    {
        if (!best || p.clearance < best->clearance)
            best = &p;
        // Tested after the point has competed, so the matching point can itself be the result.
        // With clearances 5, 2, 1 and the second point at the target height, the search stops
        // there and returns the second, though the third is lower.
        if (target != 0.0 && std::fabs(p.z - target) < 0.09)
            break;
    }
    return best;
}

// Fewer than two points give 0 for both lengths.
double CatenaryResult::GetLengths(double& laid) const
{
    double total = 0.0;
    laid = 0.0;
    for (size_t i = 1; i < points.size(); ++i)
    {
        const double d = PointDistance(points[i - 1], points[i]);
        total += d;
        // A segment is laid only if both its ends are on the bottom. Points at x = 0, 3 and 7 on a
        // level line, the last two on the bottom, give a total of 7 and 4 laid.
        if (points[i - 1].on_bottom() && points[i].on_bottom())
            laid += d;
    }
    return total;
}

// Sums the segments from the first point until the wire meets the bottom. If it never does, the
// result is the whole length and layback stays 0.
double CatenaryResult::GetSuspendedLength(double& layback) const
{
    layback = 0.0;
    double sum = 0.0;
    if (points.size() < 2)
        return 0.0;
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        const CatenaryPoint& p = points[i];
        const CatenaryPoint& q = points[i + 1];
        // True only when the very first point is on the bottom, as a later one has already ended
        // the loop as q. The result is then 0.
        if (p.on_bottom())
            return sum;
        sum += PointDistance(p, q);
        if (q.on_bottom())
        {
            // Layback is the horizontal distance from the first point to the touchdown, without
            // height. From (0, 0, 0) to a touchdown at (3, 0, -4) the length is 5 and the layback
            // 3.
            layback = std::hypot(double(q.x) - points[0].x, double(q.y) - points[0].y);
            return sum;
        }
    }
    return sum;
}

// ---- AnchorResult ----

bool AnchorResult::operator==(const AnchorResult& o) const
{
    return anchor_id == o.anchor_id && name == o.name && second_name == o.second_name && third_name == o.third_name &&
           kind == o.kind && option == o.option && origin_position == o.origin_position &&
           anchor_position == o.anchor_position && alternate_origin == o.alternate_origin &&
           catenary_length == o.catenary_length && time == o.time && first_catenary == o.first_catenary &&
           second_catenary == o.second_catenary && link_id == o.link_id;
}

// The stream order is not the member order: the second and third names, alternate origin and
// second wire follow link_id. Any change here needs the same change in serialize_from and in
// kMinAnchorBytes.
void AnchorResult::serialize_to(IArchive& archive, int32_t flags) const
{
    archive.write_uint8(kAnchorStreamVersion);
    archive.write_int32(anchor_id);
    archive.write_string(name);
    archive.write_int32(kind);
    archive.write_int32(option);
    origin_position.serialize_to(archive, flags);
    anchor_position.serialize_to(archive, flags);
    archive.write_double(catenary_length);
    time.serialize_to(archive, flags);
    first_catenary.serialize_to(archive, flags);
    archive.write_int32(link_id);
    archive.write_string(second_name);
    alternate_origin.serialize_to(archive, flags);
    second_catenary.serialize_to(archive, flags);
    archive.write_string(third_name);
}

// Nested readers check their own version bytes, so a stream that has slipped out of step may be
// caught at the next nested object.
void AnchorResult::serialize_from(IArchive& archive)
{
    ExpectVersion(archive, kAnchorStreamVersion, "AnchorResult");
    archive.read_int32(anchor_id);
    archive.read_string(name);
    archive.read_int32(kind);
    archive.read_int32(option);
    origin_position.serialize_from(archive);
    anchor_position.serialize_from(archive);
    archive.read_double(catenary_length);
    time.serialize_from(archive);
    first_catenary.serialize_from(archive);
    archive.read_int32(link_id);
    archive.read_string(second_name);
    alternate_origin.serialize_from(archive);
    second_catenary.serialize_from(archive);
    archive.read_string(third_name);
}

// Gives the last point of the first wire in absolute coordinates. Without points it returns false
// and leaves the output untouched.
bool AnchorResult::GetAnchorEnd(sPoint3& point) const
{
    if (first_catenary.points.empty())
        return false;
    const CatenaryPoint& last = first_catenary.points.back();
    point.x = origin_position.x + last.x;
    point.y = origin_position.y + last.y;
    // Taking off the clearance moves the point down to the seabed below it: origin 10, last z -50
    // and clearance 2 give -42.
    point.z = origin_position.z + last.z - last.clearance;
    return true;
}

// Unlike GetAnchorEnd, a failure here sets both outputs to zero.
bool AnchorResult::FindContactPoint(sPoint3& point, double& clearance) const
{
    double target = 0.0;
    // For kind 4 the end height of the second wire becomes the target, which limits how far along
    // the first wire the search runs. An end height of exactly 0 acts as no target.
    if (kind == 4 && !second_catenary.points.empty())
        target = second_catenary.points.back().z;
    const CatenaryPoint* p = first_catenary.FindContactPoint(target);
    if (!p)
    {
        point = sPoint3{};
        clearance = 0.0;
        return false;
    }
    // Kind 3 measures its wire from the alternate origin; the other kinds use origin_position.
    const AnchorPosition& origin = kind == 3 ? alternate_origin : origin_position;
    point = sPoint3{origin.x + p->x, origin.y + p->y, origin.z + p->z};
    clearance = p->clearance;
    return true;
}

// An empty wire gives 0.0, which a caller cannot tell from a stored 0.0. The next two methods do
// the same.
double AnchorResult::GetFirstPointValue() const
{
    return first_catenary.points.empty() ? 0.0 : first_catenary.points.front().value;
}

double AnchorResult::GetLastPointValue() const
{
    return first_catenary.points.empty() ? 0.0 : first_catenary.points.back().value;
}

// Reads the last point of the second wire, not the last point but one.
double AnchorResult::GetSecondLastPointValue() const
{
    return second_catenary.points.empty() ? 0.0 : second_catenary.points.back().value;
}

// ---- TugResult ----

bool TugResult::operator==(const TugResult& o) const
{
    return tug_id == o.tug_id && link_id == o.link_id && position == o.position && first_value == o.first_value &&
           first_catenary == o.first_catenary && second_value == o.second_value &&
           second_catenary == o.second_catenary && name == o.name;
}

void TugResult::serialize_to(IArchive& archive, int32_t flags) const
{
    archive.write_uint8(kAnchorStreamVersion);
    archive.write_int32(tug_id);
    archive.write_int32(link_id);
    position.serialize_to(archive, flags);
    archive.write_double(first_value);
    first_catenary.serialize_to(archive, flags);
    archive.write_double(second_value);
    second_catenary.serialize_to(archive, flags);
    archive.write_string(name);
}

// Must mirror serialize_to field for field; kMinTugBytes counts the same fields.
void TugResult::serialize_from(IArchive& archive)
{
    ExpectVersion(archive, kAnchorStreamVersion, "TugResult");
    archive.read_int32(tug_id);
    archive.read_int32(link_id);
    position.serialize_from(archive);
    archive.read_double(first_value);
    first_catenary.serialize_from(archive);
    archive.read_double(second_value);
    second_catenary.serialize_from(archive);
    archive.read_string(name);
}

// Searches the second wire only, with no target height. Without points both outputs keep their old
// values, unlike in AnchorResult.
bool TugResult::FindContactPoint(sPoint3& point, double& clearance) const
{
    const CatenaryPoint* p = second_catenary.FindContactPoint(0.0);
    if (!p)
        return false;
    point = sPoint3{position.x + p->x, position.y + p->y, position.z + p->z};
    clearance = p->clearance;
    return true;
}

// ---- AnchorHandlingResults ----

bool AnchorHandlingResults::operator==(const AnchorHandlingResults& o) const
{
    return result_id == o.result_id && time == o.time && reference_position == o.reference_position &&
           anchors == o.anchors && tugs == o.tugs && value_a == o.value_a && value_b == o.value_b;
}

void AnchorHandlingResults::serialize_to(IArchive& archive, int32_t flags) const
{
    archive.write_uint8(kAnchorStreamVersion);
    archive.write_uint32(result_id);
    time.serialize_to(archive, flags);
    // The reference position is stored as a list of one, to match the count that the reader
    // expects.
    archive.write_uint32(1);
    reference_position.serialize_to(archive, flags);
    archive.write_uint32(static_cast<uint32_t>(anchors.size()));
    for (const AnchorResult& a : anchors)
        a.serialize_to(archive, flags);
    archive.write_uint32(static_cast<uint32_t>(tugs.size()));
    for (const TugResult& t : tugs)
        t.serialize_to(archive, flags);
    archive.write_double(value_a);
    archive.write_double(value_b);
}

void AnchorHandlingResults::serialize_from(IArchive& archive)
{
    // Built aside and taken over only when the whole set has loaded.
    AnchorHandlingResults loaded = *this;
    ExpectVersion(archive, kAnchorStreamVersion, "AnchorHandlingResults");
    archive.read_uint32(loaded.result_id);
    loaded.time.serialize_from(archive);
    uint32_t n = 0;
    archive.read_uint32(n);
    CheckCountFits(archive, n, kMinPositionBytes);
    // Each entry overwrites the one before, so the last wins. A count of 0 keeps the position
    // copied from this object.
    for (uint32_t i = 0; i < n; ++i)
        loaded.reference_position.serialize_from(archive);
    archive.read_uint32(n);
    // With 5240 bytes left, at most 10 anchors can be claimed.
    CheckCountFits(archive, n, kMinAnchorBytes);
    // The copy still holds the old anchors, so they must go before the new ones are appended; the
    // same holds for the tugs below.
    loaded.anchors.clear();
    for (uint32_t i = 0; i < n; ++i)
        loaded.anchors.emplace_back().serialize_from(archive);
    archive.read_uint32(n);
    CheckCountFits(archive, n, kMinTugBytes);
    loaded.tugs.clear();
    for (uint32_t i = 0; i < n; ++i)
        loaded.tugs.emplace_back().serialize_from(archive);
    archive.read_double(loaded.value_a);
    archive.read_double(loaded.value_b);
    *this = std::move(loaded);
}

// Linear search; with duplicate ids the first wins, and null means none. The pointer is valid only
// until anchors changes, which includes loading a new set.
const AnchorResult* AnchorHandlingResults::FindAnchor(int32_t id) const
{
    for (const AnchorResult& a : anchors)
        if (a.anchor_id == id)
            return &a;
    return nullptr;
}

const TugResult* AnchorHandlingResults::FindTug(int32_t id) const
{
    for (const TugResult& t : tugs)
        if (t.tug_id == id)
            return &t;
    return nullptr;
}

// ---- samples ----

void MakeSampleStatus(CatenaryCalculatorStatus& status, bool success)
{
    status.Reset();
    status.status_value = 0.1;
    status.time.SetCurrentUtc();
    // Set for a failed sample too, so a reader has to look at the code to tell the two apart.
    status.state = 2;
    status.code = success ? 0 : 12;
    status.message = success ? "" : "Terrible Errror old boy";
}

// Fills the wire with n evenly spaced points relative to the origin. With n of 0 or less it keeps
// the id and status but has no points.
void MakeStraightCatenary(CatenaryResult& catenary, int32_t id, const sPoint3& origin, const sPoint3& end, int n)
{
    catenary.Reset();
    catenary.id = id;
    MakeSampleStatus(catenary.status, true);
    if (n <= 0)
        return;
    // Reached only with a positive n; a negative one would turn into a huge size in the cast.
    catenary.Reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        // One point sits at the origin; two or more run from the origin to the end.
        const double f = n > 1 ? double(i) / double(n - 1) : 0.0;
        CatenaryPoint p;
        p.x = static_cast<float>((end.x - origin.x) * f);
        p.y = static_cast<float>((end.y - origin.y) * f);
        p.z = static_cast<float>((end.z - origin.z) * f);
        // The bottom flag is not set, so although clearance stays 0 these points do not count as
        // on the bottom. A sample wire has no touchdown, and a contact search without a target
        // returns its first point.
        p.flags = CatenaryPoint::kSample;
        catenary.AddPoint(p);
    }
}

namespace
{
// The remaining fields keep their defaults, so the time of day is -1 and IsTimeValid is false.
AnchorPosition PositionAt(const sPoint3& p)
{
    AnchorPosition position;
    position.x = p.x;
    position.y = p.y;
    position.z = p.z;
    return position;
}
} // namespace

void MakeSampleLinkedAnchorResult(AnchorResult& result, int32_t id, int32_t link, const sPoint3& centre,
                                  const sPoint3& anchorPoint)
{
    result.Reset();
    result.anchor_id = id;
    result.kind = 1;
    result.option = 1;
    result.link_id = link;
    result.origin_position = PositionAt(centre);
    result.anchor_position = PositionAt(anchorPoint);
    MakeStraightCatenary(result.first_catenary, id, centre, anchorPoint, 100);
    double laid = 0.0;
    // Measured from the stored float points, so it can differ slightly from the exact distance. An
    // anchor 30 east and 40 north of the centre gives about 50. The laid part is not kept, and is
    // 0 here.
    result.catenary_length = result.first_catenary.GetLengths(laid);
}

void MakeSampleAnchorResult(AnchorResult& result, int32_t id, const sPoint3& centre, const sPoint3& anchorPoint)
{
    // Must run first, because it resets the result and sets kind to 1; the name and kind below
    // would otherwise be lost.
    MakeSampleLinkedAnchorResult(result, id, 0, centre, anchorPoint);
    result.name = "anchor_" + std::to_string(id);
    result.kind = 2;
}

// Replaces only the anchors; the tugs and other fields of the set stay as they were. Ids run from
// 0 to n - 1, and an n of 0 or less leaves no anchors.
void MakeSampleAnchorRing(AnchorHandlingResults& results, const sPoint3& centre, double radius, int n)
{
    results.anchors.clear();
    if (n <= 0)
        return;
    results.anchors.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        sPoint3 end{0.0, 0.0, centre.z};
        // The factor 360.0 keeps the division in floating point. Four anchors get bearings 0, 90,
        // 180 and 270, all at the height of the centre.
        GetPointAtBearing(centre.x, centre.y, radius, i * 360.0 / n, &end.x, &end.y);
        MakeSampleAnchorResult(results.anchors[static_cast<size_t>(i)], i, centre, end);
    }
}
} // namespace Rux::Anchor

namespace Rux::Pipe
{
// Writes the 136-byte record whole, base included, so the version byte of AnchorPosition does not
// appear inside it.
void PipePosition::serialize_to(IArchive& archive, int32_t) const
{
    archive.write_uint8(1);
    PipePosition copy = *this;
    std::memset(copy.base.unused_104, 0, sizeof copy.base.unused_104);
    archive.write_bytes(&copy, sizeof copy);
}

void PipePosition::serialize_from(IArchive& archive)
{
    uint8_t v = 0;
    archive.read_uint8(v);
    if (v != 1)
        archive.raise_error(kArchiveErrorCode, "PipePosition");
    PipePosition read;
    archive.read_bytes(&read, sizeof read);
    // Keeps this object's own unused bytes, as ReadPositionBytes does for a plain position.
    std::memcpy(read.base.unused_104, base.unused_104, sizeof read.base.unused_104);
    *this = read;
}

// block_128 is compared as bytes, but block_136 holds doubles and is compared by value, so a NaN
// there makes two sets unequal.
bool PipeHandlingResults::operator==(const PipeHandlingResults& o) const
{
    return result_id == o.result_id && time == o.time && pipe_position_1 == o.pipe_position_1 &&
           pipe_position_2 == o.pipe_position_2 && pipe_position_3 == o.pipe_position_3 &&
           pipe_position_4 == o.pipe_position_4 && pipe_position_5 == o.pipe_position_5 &&
           pipe_position_6 == o.pipe_position_6 && pipe_position_7 == o.pipe_position_7 && name == o.name &&
           pipe_value_1 == o.pipe_value_1 && pipe_value_2 == o.pipe_value_2 && pipe_value_3 == o.pipe_value_3 &&
           pipe_value_4 == o.pipe_value_4 && catenary == o.catenary &&
           std::memcmp(block_128, o.block_128, sizeof block_128) == 0 && touchdown_settings == o.touchdown_settings &&
           std::equal(std::begin(block_136), std::end(block_136), std::begin(o.block_136));
}

void PipeHandlingResults::serialize_to(IArchive& archive, int32_t flags) const
{
    archive.write_uint8(kVersion);
    archive.write_uint32(result_id);
    time.serialize_to(archive, flags);
    pipe_position_1.serialize_to(archive, flags);
    pipe_position_2.serialize_to(archive, flags);
    pipe_position_3.serialize_to(archive, flags);
    pipe_position_4.serialize_to(archive, flags);
    archive.write_string(name);
    archive.write_double(pipe_value_1);
    archive.write_double(pipe_value_2);
    archive.write_double(pipe_value_3);
    archive.write_double(pipe_value_4);
    catenary.serialize_to(archive, flags);
    // From here on come the fields that the reader takes only from version 5. Positions 5 to 7
    // therefore stand here and not beside the first four.
    archive.write_bytes(block_128, sizeof block_128);
    pipe_position_5.serialize_to(archive, flags);
    pipe_position_6.serialize_to(archive, flags);
    pipe_position_7.serialize_to(archive, flags);
    // Written as it lies in memory, so a change to the layout of sTouchdownSettings changes this
    // stream and needs a new version.
    archive.write_bytes(&touchdown_settings, sizeof touchdown_settings);
    archive.write_bytes(block_136, sizeof block_136);
}

void PipeHandlingResults::serialize_from(IArchive& archive)
{
    // Starts as a copy, so whatever an older stream does not carry keeps its present value, and a
    // load that throws changes nothing here.
    PipeHandlingResults loaded = *this;
    uint8_t version = 0;
    archive.read_uint8(version);
    // Unlike the anchor classes, this accepts versions 1 to 5. Zero and anything newer are
    // refused.
    if (version < 1 || version > kVersion)
        archive.raise_error(kArchiveErrorCode, "PipeHandlingResults");
    archive.read_uint32(loaded.result_id);
    loaded.time.serialize_from(archive);
    loaded.pipe_position_1.serialize_from(archive);
    loaded.pipe_position_2.serialize_from(archive);
    loaded.pipe_position_3.serialize_from(archive);
    loaded.pipe_position_4.serialize_from(archive);
    archive.read_string(loaded.name);
    archive.read_double(loaded.pipe_value_1);
    archive.read_double(loaded.pipe_value_2);
    archive.read_double(loaded.pipe_value_3);
    archive.read_double(loaded.pipe_value_4);
    loaded.catenary.serialize_from(archive);
    // A version 3 stream ends after the catenary, so the fields below keep the values copied from
    // this object rather than their defaults.
    if (version >= 5)
    {
        archive.read_bytes(loaded.block_128, sizeof loaded.block_128);
        loaded.pipe_position_5.serialize_from(archive);
        loaded.pipe_position_6.serialize_from(archive);
        loaded.pipe_position_7.serialize_from(archive);
        archive.read_bytes(&loaded.touchdown_settings, sizeof loaded.touchdown_settings);
        archive.read_bytes(loaded.block_136, sizeof loaded.block_136);
    }
    *this = std::move(loaded);
}
} // namespace Rux::Pipe
