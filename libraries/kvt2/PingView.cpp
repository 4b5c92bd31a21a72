// Reading a ping in place: the range checks made once per record, then every
// answer a read at an offset fixed by the counts those checks validated.
#include "libraries/kvt2/PingView.h"

#include <algorithm>
#include <cmath>

#include "libraries/kvt2/Ping.h"

namespace Rux::KVT2
{

using View::memory_range_error;
using View::memory_view;

namespace
{
// A negative count goes to out_of_range here, so callers can widen the result to uint64_t. Without
// the check, -1 would become a huge unsigned number and the size sums could wrap.
int32_t ViewCount(int32_t n)
{
    if (n < 0) [[unlikely]]
        memory_view::out_of_range();
    return n;
}
} // namespace

// Walks the variable-length record front to back with a running position. Each count is read only
// after require has covered its bytes, and the positions found are kept so that later reads need
// no further range checks on the record.
PingData::PingData(memory_view bytes) : memory_view(bytes)
{
    require(kOffsets);
    offset_count = ViewCount(get<int32_t>(kOffsetCount));
    // Computed in 64 bits because a 31-bit count times the entry size overflows 32 bits. With 3
    // beam offsets, at becomes 99 + 3 * 10 = 129.
    uint64_t at = kOffsets + uint64_t(offset_count) * kOffsetSize;
    require(at);
    // The footprint-info container: a version byte, then four nested levels of
    // (key, count) entries ending in lists of 3-byte entries. It is walked in
    // its stored form, every count checked against the bytes left.
    require(at + 5);
    at += 1;
    // Depths 0 to 3 are maps and depth 4 is the entry list, so the recursion is at most five calls
    // deep. One key per map and one list entry take 4 * (4 + 4) + 4 + 3 = 39 bytes; an empty top
    // map takes just its 4-byte count.
    auto level = [&](auto&& self, int depth) -> void {
        require(at + 4);
        const int32_t n = ViewCount(get<int32_t>(size_t(at)));
        at += 4;
        if (depth == 4)
        {
            at += uint64_t(n) * 3;
            require(at);
            return;
        }
        // Each entry takes at least its key and a count.
        require(at + uint64_t(n) * 8);
        // The check before this loop bounds it by the record's size, so a corrupt count fails at
        // once instead of spinning through billions of turns.
        for (int32_t i = 0; i < n; ++i)
        {
            // Keys are stepped over in 4 bytes at every depth, including the outermost, although
            // the decoded container holds that one as int8_t.
            at += 4; // key
            self(self, depth + 1);
        }
    };
    level(level, 0);
    tpu_input = size_t(at);
    // Covers the 16-byte input block and the footprint count that follows it.
    require(at + 16 + 4);
    footprint_count = ViewCount(get<int32_t>(size_t(at + 16)));
    footprints = size_t(at + 20);
    at = footprints + uint64_t(footprint_count) * kFootprintSize;
    // One check covers the whole footprint array and the flag byte after it, which tells whether
    // quality values follow.
    require(at + 1);
    // Quality and intensity are present or not, like the decoded ping reads them.
    if (get<uint8_t>(size_t(at)) != 0)
    {
        // The pointer is taken before its K bytes are checked; the require after this branch
        // covers them together with the intensity flag.
        quality = begin() + at + 1;
        at += 1 + uint64_t(footprint_count);
    }
    else
        at += 1;
    require(at + 1);
    if (get<uint8_t>(size_t(at)) != 0)
    {
        // One flag byte, two 4-byte floats and one 16-bit word per footprint: 9 + 2K bytes from
        // at.
        require(at + 9 + 2 * uint64_t(footprint_count));
        intensity = begin() + at + 1;
    }
}

PingRaw::PingRaw(memory_view bytes) : memory_view(bytes)
{
    require(kEntries);
    count = ViewCount(get<int32_t>(13));
    require(kEntries + uint64_t(count) * kEntrySize);
}

// Each beam takes 4 bytes, but not side by side: the 16-bit horizontal values come first as one
// list, then the vertical ones. The two list scales sit at 17 and 19, between the count and the
// values.
PingTpu::PingTpu(memory_view bytes) : memory_view(bytes)
{
    require(kValues);
    count = ViewCount(get<int32_t>(13));
    require(kValues + uint64_t(count) * 4);
}

PingLaunchAngles::PingLaunchAngles(memory_view bytes) : memory_view(bytes)
{
    require(kEntries);
    // The count is read unsigned, so no sign check is needed, and the size check below rejects a
    // count the bytes cannot hold.
    count = get<uint16_t>(13);
    require(kEntries + uint64_t(count) * 4);
}

PingAttribute::PingAttribute(memory_view bytes, const Attribute* a) : memory_view(bytes), attribute(a)
{
    require(kValues);
    count = get<uint32_t>(4);
    // A negative size counts as 0 here, which keeps the product from wrapping. Load passes only
    // attributes with a positive size.
    require(kValues + uint64_t(count) * uint64_t(std::max(a->size, 0)));
}

// Values lie back to back: for a 4-byte attribute, beam 3 starts at 8 + 3 * 4 = 20. The pointer
// may be unaligned, so copy the value out rather than dereferencing it as a wider type.
const char* PingAttribute::value(int32_t beam) const
{
    if (beam < 0 || uint32_t(beam) >= count)
        return nullptr;
    return begin() + kValues + size_t(beam) * size_t(attribute->size);
}

// The tables get the registry's size at this moment; Reset compares the sizes again and rebuilds
// them when the registry has changed.
PingView::AttributeLayout::AttributeLayout()
    : index(size_t(attribute_registry().count()), -1), offset(size_t(attribute_registry().count()), -1)
{}

// An attribute's offset is the total size of those added before it: sizes 4 and 2 get offsets 0
// and 4 and leave size at 6. An attribute whose index lies outside the tables still joins the list
// and takes its room, but has no table entry.
bool PingView::AttributeLayout::Add(const Attribute* a)
{
    const bool indexed = a->index >= 0 && size_t(a->index) < index.size();
    if (indexed && index[size_t(a->index)] != -1)
        return false;
    // The index table cannot reveal a repeat of an attribute without a table slot, so the list
    // itself is searched.
    if (std::find(attributes.begin(), attributes.end(), a) != attributes.end())
        return false;
    if (indexed)
    {
        index[size_t(a->index)] = int32_t(attributes.size());
        offset[size_t(a->index)] = size;
    }
    attributes.push_back(a);
    size += a->size;
    return true;
}

PingView::PingView(std::shared_ptr<RawPingMemory> memory)
{
    Reset(std::move(memory));
}

void PingView::Reset(std::shared_ptr<RawPingMemory> memory)
{
    // Comes before the null check, so a failed Reset leaves the view released whichever way it
    // fails.
    Release();
    if (!memory)
        throw std::invalid_argument("a ping view needs the records of a ping");
    m_memory = std::move(memory);
    // Tables made for another registry size are made anew.
    if (m_layout.index.size() != size_t(attribute_registry().count()))
        m_layout = AttributeLayout();
    try
    {
        Load();
    }
    catch (...)
    {
        // Load may have filled some of the views before it threw; clearing them keeps the view
        // from mixing loaded and missing records.
        Release();
        throw;
    }
}

// When a record type occurs twice the later block replaces the earlier one, except for attributes,
// where the first block of an attribute wins. Blocks of other types are ignored.
void PingView::Load()
{
    for (RawPingBlock& block : m_memory->Blocks)
    {
        const memory_view bytes(block.Data(), block.Data() + block.Size());
        switch (block.Header.recordType)
        {
        case kPingBodyRecord: m_data.emplace(bytes); break;
        case kRawFootprintRecord: m_raw.emplace(bytes); break;
        case kTpuRecord: m_tpu.emplace(bytes); break;
        case kLaunchAngleRecord: m_angles.emplace(bytes); break;
        case kAttributeRecord: {
            if (!m_memory->Info)
                break;
            const auto& table = m_memory->Info->AttributeByStream;
            const auto found = table.find(block.Header.streamId);
            // Dropping unknown streams and sizes of zero or less means that the attribute values
            // held have a positive stride.
            if (found == table.end() || found->second == nullptr || found->second->size <= 0)
                break;
            // Built, and so range-checked, before the layout learns of the attribute: a short
            // record throws without leaving a layout entry that has no values. Pushing only when
            // Add succeeds keeps m_attributes and the layout's list in the same order.
            PingAttribute view(bytes, found->second);
            if (m_layout.Add(found->second))
                m_attributes.push_back(view);
            break;
        }
        default: break;
        }
    }
    // Has to follow the loop, as it reads the reference from the validated record. Node data is
    // not attached yet at this point, so AttachNodeData computes the position again.
    m_validated = ComputeValidatedPosition();
    const PingData& d = Data();
    m_footprints = d.begin() + d.footprints;
    m_footprintCount = d.footprint_count;
    m_beamOffsets = d.begin() + PingData::kOffsets;
    m_beamOffsetCount = d.offset_count;
}

void PingView::Release()
{
    // A holder lets go of its view when it takes a ping and again when it
    // makes the view: the second time finds nothing to clear.
    if (!m_memory && !m_data && m_attributes.empty() && m_layout.attributes.empty() && !m_node)
        return;
    m_memory.reset();
    m_data.reset();
    m_tpu.reset();
    m_raw.reset();
    m_angles.reset();
    // Resets just the slots this ping used, so the cost follows its attributes and not the
    // registry's size. It must run before the list is cleared, since the list names the slots.
    for (const Attribute* a : m_layout.attributes)
        if (a->index >= 0 && size_t(a->index) < m_layout.index.size())
            m_layout.index[size_t(a->index)] = m_layout.offset[size_t(a->index)] = -1;
    m_layout.attributes.clear();
    m_layout.size = 0;
    m_attributes.clear();
    m_node = nullptr;
    m_validated = {};
    m_statusCopy[0] = m_statusCopy[1] = 0;
    // The cached pointers led into the bytes just let go, so they move to the empty record, with
    // both counts at zero.
    m_footprints = s_emptyData.begin() + s_emptyData.footprints;
    m_beamOffsets = s_emptyData.begin() + PingData::kOffsets;
    m_footprintCount = m_beamOffsetCount = 0;
}

namespace
{
// A ping without its validated record reads as an empty record would. Made
// once at load rather than behind a guard: every footprint read asks for it.
char g_emptyRecord[160] = {0};
} // namespace

// Zeros parse as a valid record: no beam offsets (99), a version byte (100), an empty container
// (104), the input block and a zero count (124), then two cleared flags. That takes 126 of the 160
// bytes.
const PingData PingView::s_emptyData(memory_view(g_emptyRecord, g_emptyRecord + sizeof(g_emptyRecord)));

// Attributes are matched by pointer, so pass the same Attribute object the stream table holds.
const char* PingView::AttributeValue(const Attribute* attribute, int32_t beam) const
{
    for (const PingAttribute& a : m_attributes)
        if (a.attribute == attribute)
            return a.value(beam);
    return nullptr;
}

int32_t PingView::GetFileIndex() const
{
    return m_memory->Blocks.empty() ? 0 : m_memory->Blocks.front().FileIndex;
}

uint32_t PingView::GetRecordIndex() const
{
    return m_memory->Blocks.empty() ? 0 : m_memory->Blocks.front().Position;
}

uint32_t PingView::GetPingId() const
{
    return Data().get<uint32_t>(PingData::kPingId);
}

uint32_t PingView::GetPingNumber() const
{
    return Data().get<uint32_t>(PingData::kPingNumber);
}

double PingView::GetTimeSeconds() const
{
    return Data().get<double>(PingData::kTime);
}

CRUXTime PingView::GetTime() const
{
    CRUXTime t;
    t.SetTotalSeconds(GetTimeSeconds());
    return t;
}

double PingView::GetUnixTime() const
{
    return GetTimeSeconds() - CPing::kUnixEpochSeconds;
}

float PingView::GetAuxTenths1() const
{
    return float(Data().get<uint16_t>(PingData::kSoundVelocity)) / 10.0f;
}

float PingView::GetAuxTenths2() const
{
    return float(Data().get<uint16_t>(PingData::kAuxiliary)) / 10.0f;
}

Position PingView::GetRawPosition() const
{
    // Worked out on each call, unlike the validated position, which is cached.
    return m_node ? ViewAdd(Reference(PingData::kRawReference), NodeOffset(false)) : Reference(PingData::kRawReference);
}

Position PingView::GetValidatedPosition() const
{
    return ValidatedPosition();
}

Position PingView::GetRawReferencePosition(int32_t index) const
{
    return WithBeamOffset(GetRawPosition(), index);
}

Position PingView::GetValidatedReferencePosition(int32_t index) const
{
    return WithBeamOffset(ValidatedPosition(), index);
}

std::array<double, 6> PingView::GetTpuInput() const
{
    const PingData& d = Data();
    const size_t at = d.tpu_input;
    // Scaled integers, the first three in hundredths and the last three in ten-thousandths: a
    // stored 250 gives 2.5 in the first group and 0.025 in the second. The last 2 bytes of the
    // block are not read.
    return {d.get<uint32_t>(at) / 100.0,      d.get<uint16_t>(at + 4) / 100.0,   d.get<uint16_t>(at + 6) / 100.0,
            d.get<int16_t>(at + 8) / 10000.0, d.get<int16_t>(at + 10) / 10000.0, d.get<uint16_t>(at + 12) / 10000.0};
}

float PingView::GetAuxFloat() const
{
    return Data().get<float>(PingData::kTransducerDepth);
}

uint32_t PingView::GetStatus() const
{
    return Data().get<uint32_t>(PingData::kStatus);
}

float PingView::GetTide() const
{
    // An attached node's tide takes the place of the stored one; both are in hundredths, so -125
    // reads as -1.25.
    return m_node ? float(m_node->Tide) * 0.01f : float(Data().get<int16_t>(PingData::kTide)) * 0.01f;
}

Position PingView::GetRawFootprintOffset(int32_t index) const
{
    // Past the raw entries the decoded ping answers with its default raw
    // footprint: centimetres, zero offsets.
    if (!m_raw || index < 0 || index >= m_raw->count)
        return {};
    // Byte 0 of an entry is the resolution code, and the three 16-bit offsets follow in bytes 1 to
    // 6.
    const char* e = m_raw->begin() + PingRaw::kEntries + size_t(index) * PingRaw::kEntrySize;
    return ViewOffsets(e + 1, ResolutionBitsFromCode(uint8_t(*e)));
}

Position PingView::GetCorrectedReferencePosition(int32_t index) const
{
    Position p = GetValidatedReferencePosition(index);
    p.z -= Data().get<float>(PingData::kVerticalOffset);
    return p;
}

Position PingView::GetRawFootprintPosition(int32_t index) const
{
    return ViewAdd(GetRawReferencePosition(index), GetRawFootprintOffset(index));
}

uint16_t PingView::GetBeamId(int32_t index) const
{
    uint16_t id;
    // Copied because records are packed and the field may be unaligned. The index is not checked
    // here, so callers keep it below GetFootprintCount.
    std::memcpy(&id, Footprint(index), 2);
    return id;
}

uint32_t* PingView::GetFootprintStatus(int32_t index)
{
    std::memcpy(m_statusCopy, Footprint(index) + 8, 8);
    return m_statusCopy;
}

namespace
{
void ViewIndexCheck(int32_t index, int64_t count)
{
    if (index < 0 || index >= count)
        throw std::out_of_range("invalid fixed_element_size::vector_view<T> subscript");
}
} // namespace

uint8_t PingView::GetQuality(int32_t index) const
{
    // Checked before looking for quality values, so a bad index throws even when the ping has
    // none.
    ViewIndexCheck(index, GetFootprintCount());
    const PingData& d = Data();
    return d.quality ? uint8_t(d.quality[index]) : 0;
}

float PingView::GetIntensity(int32_t index) const
{
    ViewIndexCheck(index, GetFootprintCount());
    const PingData& d = Data();
    if (!d.intensity)
        return 0.0f;
    float smallest, scale;
    uint16_t word;
    std::memcpy(&smallest, d.intensity, 4);
    std::memcpy(&scale, d.intensity + 4, 4);
    std::memcpy(&word, d.intensity + 8 + 2 * size_t(index), 2);
    // As the decoded ping reads it: with all intensities equal the scale is 0
    // and every footprint has the smallest value.
    const float step = scale == 0.0f ? 0.0f : 1.0f / scale;
    return float(word) * step + smallest;
}

double PingView::GetTravelTime(int32_t index) const
{
    if (!m_raw || index < 0 || index >= m_raw->count)
        return 0.0;
    // The last 4 bytes of the 17-byte entry, in units of 1e-7: a stored 123456 gives 0.0123456.
    return m_raw->get<uint32_t>(PingRaw::kEntries + size_t(index) * PingRaw::kEntrySize + 13) * 1e-7;
}

float PingView::GetHorizontalTpu(int32_t index) const
{
    if (!m_tpu)
        return 0.0f;
    // Checked against the uncertainty record's own count, not the footprint count. A ping without
    // that record returns 0 above for whatever index is passed.
    ViewIndexCheck(index, m_tpu->count);
    const uint16_t scale = m_tpu->get<uint16_t>(17);
    // A stored word is a multiple of 1/scale: 1234 with scale 1000 gives 1.234. A zero scale gives
    // 0 instead of a division by zero.
    const float f = scale != 0 ? 1.0f / float(scale) : 0.0f;
    return float(m_tpu->get<uint16_t>(PingTpu::kValues + 2 * size_t(index))) * f;
}

float PingView::GetVerticalTpu(int32_t index) const
{
    if (!m_tpu)
        return 0.0f;
    ViewIndexCheck(index, m_tpu->count);
    const uint16_t scale = m_tpu->get<uint16_t>(19);
    const float f = scale != 0 ? 1.0f / float(scale) : 0.0f;
    // Skips the horizontal list first: with 100 beams, index 3 is read at 21 + 2 * 103 = 227.
    return float(m_tpu->get<uint16_t>(PingTpu::kValues + 2 * (size_t(m_tpu->count) + size_t(index)))) * f;
}

float PingView::GetLaunchAzimuth(int32_t index) const
{
    if (!m_angles || index < 0 || uint32_t(index) >= m_angles->count)
        return 0.0f;
    // The factor is 180 / 32768, so -16384 gives -90 degrees.
    return float(m_angles->get<int16_t>(PingLaunchAngles::kEntries + 4 * size_t(index))) * 0.0054931640625f;
}

float PingView::GetLaunchDepression(int32_t index) const
{
    if (!m_angles || index < 0 || uint32_t(index) >= m_angles->count)
        return 0.0f;
    // The factor is 90 / 32768 on an unsigned word, so 16384 gives 45 degrees.
    return float(m_angles->get<uint16_t>(PingLaunchAngles::kEntries + 4 * size_t(index) + 2)) * 0.00274658203125f;
}

double PingView::GetMeanDepth(int32_t step) const
{
    const int32_t k = GetFootprintCount();
    if (k == 0)
        return 0.0;
    // A step below 1 takes every footprint. Ten footprints with step 4 sample 0, 4 and 8, and the
    // mean divides by those 3.
    const size_t s = step < 1 ? 1 : size_t(step);
    const bool offsets = Data().offset_count != 0;
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = 0; i < size_t(k); i += s, ++n)
        sum += offsets ? GetValidatedReferencePosition(int32_t(i)).z + GetFootprintOffset(int32_t(i)).z
                       : GetFootprintOffset(int32_t(i)).z;
    const double mean = sum / double(n);
    // Without beam offsets the footprints share one reference, so its z is added once to the mean
    // rather than in each turn.
    return offsets ? mean : mean + GetValidatedPosition().z;
}

// A record read in place lies in a read-only mapping of its file: the first
// write through the view gives the ping its own copy of the validated record,
// which the view reads from then on.
char* PingView::WritableFootprint(int32_t index)
{
    if (m_data)
        for (RawPingBlock& block : m_memory->Blocks)
            if (block.Borrowed && block.Borrowed == m_data->begin())
            {
                // The copy must be complete before Borrowed is cleared, as that pointer is its
                // source. With Borrowed null, later writes find no match and reuse this copy.
                block.Payload.assign(block.Borrowed, block.Borrowed + block.BorrowedSize);
                block.Borrowed = nullptr;
                block.BorrowedSize = 0;
                // The record is parsed again because its quality and intensity pointers are
                // absolute and still lead into the mapping. The two cached pointers below move for
                // the same reason; the cached position stays, since the bytes are equal.
                m_data.emplace(memory_view(block.Payload.data(), block.Payload.data() + block.Payload.size()));
                m_footprints = m_data->begin() + m_data->footprints;
                m_beamOffsets = m_data->begin() + PingData::kOffsets;
                break;
            }
    // The view's own bytes, or the ping's copy: both writable.
    return const_cast<char*>(Footprint(index));
}

bool PingView::SetFootprintStatus(int32_t index, uint32_t status, uint32_t extended)
{
    // Through the status update rule, as every replacement of the pair is.
    char* f = WritableFootprint(index);
    uint32_t words[2];
    std::memcpy(words, f + 8, 8);
    // The rule changes the local words in place, and both go back to the record whether or not it
    // reports a change.
    const bool changed = FootprintStatusUpdate(words[0], words[1], status, extended);
    std::memcpy(f + 8, words, 8);
    return changed;
}

void PingView::ApplyStatusMask(const StatusMask& mask)
{
    // The ping's own copy is made once, before the first footprint.
    char* const first = WritableFootprint(0);
    for (int32_t i = 0; i < GetFootprintCount(); ++i)
    {
        // Stepping from the first footprint avoids searching the blocks for a borrowed record at
        // each one.
        char* f = first + size_t(i) * PingData::kFootprintSize;
        uint32_t words[2];
        std::memcpy(words, f + 8, 8);
        mask.Apply(words[0], words[1]);
        std::memcpy(f + 8, words, 8);
    }
}

void PingView::SetFootprintPosition(int32_t index, double x, double y, double z, bool verticalOnly)
{
    // The same reference, with node and beam offsets, that GetFootprintPosition adds back, so the
    // position reads back to within the stored resolution. A z of -52.30 over a reference of -2.30
    // stores -50.00.
    const Position r = GetValidatedReferencePosition(index);
    SetFootprintOffset(index, x - r.x, y - r.y, z - r.z, verticalOnly);
}

void PingView::SetFootprintOffset(int32_t index, double dx, double dy, double dz, bool verticalOnly)
{
    char* f = WritableFootprint(index);
    if (verticalOnly)
    {
        // Only the height moves: centimetres into the z field, the low 16
        // bits kept; x, y and the resolution bits stay.
        const int16_t z = int16_t(uint16_t(uint32_t(RoundToInt32(dz * 100.0)) & 0xFFFFu));
        // Bytes 6 and 7 are the third of the 16-bit offsets that start at byte 2; a dz of -50.00
        // is written as -5000.
        std::memcpy(f + 6, &z, 2);
        return;
    }
    sValidatedFootPrint b;
    std::memcpy(b.offset, f + 2, 6);
    std::memcpy(&b.status, f + 8, 4);
    b.SetOffsets(dx, dy, dz);
    std::memcpy(f + 2, b.offset, 6);
    // The status word is written with the offsets because its packing bits tell FootprintOffset
    // how to decode them. The beam id and the extended status are left as they were.
    std::memcpy(f + 8, &b.status, 4);
}

} // namespace Rux::KVT2
