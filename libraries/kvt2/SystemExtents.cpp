/*
 * Stores per-transducer boxes and counts, and merges them into bounds for a whole file. The
 * container writes its version and entry count, then each entry writes its own version and fields;
 * reading mirrors that order, since fields are told apart by position alone. The bounds getters
 * share one template, while totals and lookups walk the entries directly.
 */
#include "libraries/kvt2/SystemExtents.h"

#include <algorithm>

#include "libraries/kvt2/Footprint.h"

namespace Rux::KVT2
{
namespace
{

void WriteBox(IArchive& a, const Box& b)
{
    for (double v : b)
        a.write_double(v);
}

void ReadBox(IArchive& a, Box& b)
{
    for (double& v : b)
        a.read_double(v);
}

// Empty boxes are skipped because a zero box would stretch the union to the origin: x 5..10 merged
// with it would become 0..10. With nothing to merge, the result is the all-zero box, which
// BoxIsEmpty reports as empty.
template <class Pick> Box Union(const std::vector<SystemExtents>& entries, Pick pick)
{
    Box result{};
    bool any = false;
    for (const auto& e : entries)
    {
        const Box b = pick(e);
        if (BoxIsEmpty(b))
            continue;
        result = any ? BoxUnion(result, b) : b;
        any = true;
    }
    return result;
}

} // namespace

// Needs a positive extent in both x and y; z is not looked at. A box with x 0..10 and y 3..3 is
// therefore empty.
bool BoxIsEmpty(const Box& b)
{
    // Written so that a NaN corner also counts as empty.
    return !(b[3] - b[0] > 0.0) || !(b[4] - b[1] > 0.0);
}

Box BoxUnion(const Box& a, const Box& b)
{
    Box r;
    for (int i = 0; i < 3; ++i)
    {
        r[size_t(i)] = std::min(a[size_t(i)], b[size_t(i)]);
        r[size_t(i + 3)] = std::max(a[size_t(i + 3)], b[size_t(i + 3)]);
    }
    return r;
}

void SystemExtents::serialize_to(IArchive& a, int32_t) const
{
    a.write_uint8(version).write_int32(system_id).write_int32(transducer_id);
    WriteBox(a, raw);
    WriteBox(a, validated);
    if (version >= 2)
    {
        WriteBox(a, extra);
        a.write_uint32(extra_count);
    }
    a.write_uint32(raw_count).write_uint32(validated_count);
}

void SystemExtents::serialize_from(IArchive& a)
{
    uint8_t v = 0;
    a.read_uint8(v);
    if (v < 1 || v > 2)
        a.raise_error(kArchiveErrorCode, kTag);
    version = v;
    a.read_int32(system_id).read_int32(transducer_id);
    ReadBox(a, raw);
    ReadBox(a, validated);
    if (version == 2)
    {
        ReadBox(a, extra);
        a.read_uint32(extra_count);
    }
    a.read_uint32(raw_count).read_uint32(validated_count);
}

// A kind without footprints stays out of the union, as its box may be all zeros. With neither kind
// counted, the result is extra, which is empty by default.
Box SystemExtents::GetSelectionBox() const
{
    if (validated_count == 0)
        return extra;
    return extra_count > 0 ? BoxUnion(validated, extra) : validated;
}

void SystemExtentsContainer::serialize_to(IArchive& a, int32_t) const
{
    a.write_uint8(version).write_uint32(uint32_t(entries.size()));
    for (const auto& e : entries)
        e.serialize_to(a, 0);
}

void SystemExtentsContainer::serialize_from(IArchive& a)
{
    uint8_t v = 0;
    a.read_uint8(v);
    if (v == 0 || v > 2)
        a.raise_error(kArchiveErrorCode, kTag);
    version = v;
    uint32_t n = 0;
    a.read_uint32(n);
    // A version-1 entry is the smallest at 113 bytes.
    CheckRecordCount(a, int64_t(n), 113, kTag);
    entries.resize(n);
    for (auto& e : entries)
        e.serialize_from(a);
}

Box SystemExtentsContainer::GetRawBounds() const
{
    return Union(entries, [](const SystemExtents& e) { return e.raw; });
}

Box SystemExtentsContainer::GetValidatedBounds() const
{
    return Union(entries, [](const SystemExtents& e) { return e.validated; });
}

Box SystemExtentsContainer::GetExtraBounds() const
{
    return Union(entries, [](const SystemExtents& e) { return e.extra; });
}

Box SystemExtentsContainer::GetSelectionBounds() const
{
    return Union(entries, [](const SystemExtents& e) { return e.GetSelectionBox(); });
}

CRealRectPosUp SystemExtentsContainer::ToRect(const Box& b)
{
    // The corners go in as min x, max y, max x, min y; z is dropped.
    return CRealRectPosUp(b[0], b[4], b[3], b[1]);
}

uint64_t SystemExtentsContainer::GetRawFootprintTotal() const
{
    // Summed in 64 bits: two entries of 3,000,000,000 footprints give 6,000,000,000, which
    // uint32_t cannot hold.
    uint64_t n = 0;
    for (const auto& e : entries)
        n += e.raw_count;
    return n;
}

uint64_t SystemExtentsContainer::GetValidatedFootprintTotal() const
{
    uint64_t n = 0;
    for (const auto& e : entries)
        n += e.validated_count;
    return n;
}

uint64_t SystemExtentsContainer::GetExtraFootprintTotal() const
{
    uint64_t n = 0;
    for (const auto& e : entries)
        n += e.extra_count;
    return n;
}

// Gives the first match in stored order, though a system may have one entry per transducer. The
// pointer leads into entries, so resizing the vector invalidates it.
const SystemExtents* SystemExtentsContainer::FindSystem(int32_t system_id) const
{
    for (const auto& e : entries)
        if (e.system_id == system_id)
            return &e;
    return nullptr;
}

const SystemExtents* SystemExtentsContainer::FindTransducer(int32_t system_id, int32_t transducer_id) const
{
    for (const auto& e : entries)
        if (e.system_id == system_id && e.transducer_id == transducer_id)
            return &e;
    return nullptr;
}

} // namespace Rux::KVT2
