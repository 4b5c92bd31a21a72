/*
 * Stores fixed-size, time-tagged records in a preallocated ring and answers time queries on them;
 * one base holds storage and search, and two thin classes add the record kinds. Create sizes the
 * slots and Setup applies the observation's settings after it. Single adds and bulk history loads
 * both end by rebuilding the rotation start and the end times, on which the index searches rely.
 * The free functions at the end find an observation's current record in a shared buffer and bring
 * it into the layout the ring stores.
 */
#include "libraries/drivers/RingBuffer.h"

#include "libraries/core/TimeConversion.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/ipc/ObsRecordHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

namespace
{
// Both stored record layouts begin with a SYSTEMTIME, so one reader serves either kind.
CRUXTime EntryTime(const void* record)
{
    SYSTEMTIME st{};
    std::memcpy(&st, record, sizeof st);
    return CRUXTime(SystemTimeToMjdTime(st));
}

int32_t EntryInt(const void* record, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
    return value;
}

// Each buffer keeps at most this many slots; a larger request is a caller's
// error that would otherwise allocate without bound.
constexpr int kMaxRingCapacity = 1 << 20;

// Observation types whose reader keeps a ring buffer.
bool ReaderKeepsRingBuffer(int type)
{
    switch (type)
    {
    case 1:
    case 8:
    case 9:
    case 46:
    case 47:
    case 48:
    case 51:
    case 56:
    case 61:
    case 77:
    case 81:
    case 82:
    case 83:
    case 85:
    case 86:
    case 87:
    case 88:
    case 91:
    case 92:
    case 93:
    case 94:
    case 97: return true;
    default: return type >= 99 && type <= 109;
    }
}

// Walks the records (at most count, bounded by the block's capacity) of every
// block of one record type, under the buffer's lock, until visit says stop.
// Record bytes shorter than the expected size are zero-padded.
template <class Visit> bool WalkRecordsOfType(CIpcBuffer& buffer, int recordType, size_t recordSize, Visit visit)
{
    CIpcBufferLock lock(buffer);
    if (!lock.Holds())
        return false;
    try
    {
        Rux::MultiIPCBuffer& shared = buffer.GetBuffer();
        std::vector<char> record(std::max(recordSize, kObsRecordHeadBytes));
        const uint32_t blocks = shared.GetBlockCount();
        for (uint32_t i = 0; i < blocks; ++i)
        {
            if (static_cast<int>(shared.GetBlockType(i)) != recordType)
                continue;
            const size_t size = shared.GetRecordSize(i);
            if (size == 0)
                continue;
            const uint32_t count = std::min(shared.GetRecordCount(i), shared.GetCapacity(i));
            for (uint32_t r = 0; r < count; ++r)
            {
                // Cleared for each record, since a record shorter than the scratch would otherwise
                // show the tail of the one before.
                std::fill(record.begin(), record.end(), 0);
                std::memcpy(record.data(), shared.GetRecordData(i, r), std::min(size, record.size()));
                if (visit(record.data()))
                    return true;
            }
        }
    }
    catch (const std::exception&)
    {
        // A buffer left inconsistent by its module holds nothing to find.
    }
    return false;
}
} // namespace

int ObsRotationOrder(const sObsDef& def)
{
    return def.reservedInt164;
}
double ObsHeaveDelay(const sObsDef& def)
{
    return def.valueR;
}
double ObsAveragingWindow(const sObsDef& def)
{
    return def.valueQ;
}

// ---- configuration ----

CRingBuffer::~CRingBuffer() = default;

// Keeps the window within 0 to 60 seconds. A negative or NaN input ends up as 0, which turns
// averaging off in UpdateMeans.
void CRingBuffer::SetAveragingWindow(double seconds)
{
    m_window = seconds > 60.0 ? 60.0 : (seconds > 0.0 ? seconds : 0.0);
}

void CRingBuffer::SetHeaveDelay(double seconds)
{
    m_heaveDelay = seconds > 2.0 ? 2.0 : (seconds > -0.2 ? seconds : -0.2);
}

// Without a def the settings stay as they are; without a node the lever arm does. A negative
// timeLimit asks for the default of the observation type, whereas a negative extrapolationLimit
// means none.
void CRingBuffer::Setup(const sObsDef* def, double timeLimit, double extrapolationLimit, const sNodeDef* node)
{
    if (def)
    {
        if (timeLimit < 0.0)
            timeLimit = GetObsTypeDefaultTimeout(def->type);
        if (extrapolationLimit < 0.0)
            extrapolationLimit = 0.0;
        SetTimeLimit(timeLimit);
        SetExtrapolationLimit(extrapolationLimit);
        if (is_attitude_observation(def))
        {
            SetAveragingWindow(ObsAveragingWindow(*def));
            SetHeaveDelay(ObsHeaveDelay(*def));
        }
        m_rotationOrder = ObsRotationOrder(*def);
        SetValueRangeFromObs(*def);
    }
    if (node)
        SetLeverArm(node->x, node->y, node->z, def);
}

void CRingBuffer::SetValueRange(double a, double b)
{
    if (a == b)
        return;
    m_rangeMin = std::min(a, b);
    m_rangeMax = std::max(a, b);
    m_rangeSpan = m_rangeMax - m_rangeMin;
}

// Only the distance between a and b counts, laid evenly around c: 0 and 360 around 10 give -170 to
// 190.
void CRingBuffer::SetValueRangeCentred(double a, double b, double c)
{
    if (a == b)
        return;
    m_rangeSpan = std::fabs(a - b);
    m_rangeMin = c - m_rangeSpan / 2.0;
    m_rangeMax = c + m_rangeSpan / 2.0;
}

// Divides a full turn by the scale factor: with 0.5, an angle spans 0 to 720. A factor of 0 counts
// as 1, and a negative one works because SetValueRange sorts its bounds. Other types zero the
// range, so none stays from an earlier definition.
void CRingBuffer::SetValueRangeFromObs(const sObsDef& def)
{
    const double f = def.scaleFactor != 0.0 ? 1.0 / def.scaleFactor : 1.0;
    if (is_angle_observation(&def))
        SetValueRange(0.0, 360.0 * f);
    else if (is_rotation_observation(&def))
        SetValueRange(-180.0 * f, 180.0 * f);
    else
        m_rangeMin = m_rangeMax = m_rangeSpan = 0.0;
}

void CRingBuffer::SetValueRangeFromObsCentred(const sObsDef& def, double c)
{
    const double f = def.scaleFactor != 0.0 ? 1.0 / def.scaleFactor : 1.0;
    if (is_angle_observation(&def))
        SetValueRangeCentred(0.0, 360.0 * f, c);
    else if (is_rotation_observation(&def))
        SetValueRangeCentred(-180.0 * f, 180.0 * f, c);
    else
        m_rangeMin = m_rangeMax = m_rangeSpan = 0.0;
}

// The reset comes first so that a call without a usable arm also drops the earlier one; a null
// pointer then stands for no arm.
void CRingBuffer::SetLeverArm(double x, double y, double z, const sObsDef* def)
{
    m_leverArm.reset();
    if (GetObsHeightKind(def) != 0 && (x != 0.0 || y != 0.0 || z != 0.0))
        m_leverArm = std::make_unique<std::array<double, 3>>(std::array<double, 3>{x, y, z});
}

// ---- storage ----

void CRingBuffer::Create(int capacity)
{
    // Settings are reset together with the storage, so Setup and SetOptions have to be applied
    // again after each Create.
    m_timeLimit = m_extrapolationLimit = m_window = m_heaveDelay = 0.0;
    m_rangeMin = m_rangeMax = m_rangeSpan = 0.0;
    m_rotationOrder = 0;
    m_options = kSkipInvalid | kNewerOnly;
    m_leverArm.reset();
    m_capacity = std::clamp(capacity, 0, kMaxRingCapacity);
    m_slots.assign(static_cast<size_t>(m_capacity) * m_recordSize, 0);
    m_slotTimes.assign(static_cast<size_t>(m_capacity), CRUXTime());
    m_count = m_writePosition = m_orderStart = 0;
    m_firstTime = m_lastTime = CRUXTime();
}

void CRingBuffer::Free()
{
    m_capacity = 0;
    m_rotationOrder = 0;
    m_heaveDelay = m_window = 0.0;
    m_leverArm.reset();
    m_slots = {};
    m_slotTimes = {};
    m_count = m_writePosition = m_orderStart = 0;
    m_firstTime = m_lastTime = CRUXTime();
}

void CRingBuffer::Clear()
{
    std::fill(m_slots.begin(), m_slots.end(), 0);
    std::fill(m_slotTimes.begin(), m_slotTimes.end(), CRUXTime());
    m_count = m_writePosition = m_orderStart = 0;
    m_firstTime = m_lastTime = CRUXTime();
}

// Bytes and converted time are written together, because searches look only at the times. The
// caller keeps slot below m_capacity.
void CRingBuffer::StoreSlot(int slot, const void* record)
{
    std::memcpy(SlotData(slot), record, m_recordSize);
    m_slotTimes[static_cast<size_t>(slot)] = EntryTime(record);
}

// Has to run after every change of slots or count. With 5 full slots and write position 2, the
// oldest record is in slot 2 and the newest in slot 1. Write position 5 has yet to wrap, so the
// order then starts at slot 0.
void CRingBuffer::RebuildOrder()
{
    if (m_count == 0)
        return;
    // Slots from the write position to count-1 come first, then 0 up to it.
    m_orderStart = m_writePosition < m_count ? m_writePosition : 0;
    m_firstTime = TimeAt(0);
    m_lastTime = TimeAt(m_count - 1);
}

// Recovers the write position after slots were copied in as a block. In a rotated ring the first
// slot older than slot 0 holds the oldest record: times 60, 70, 30, 40, 50 give position 2. If
// none is older, writing goes on after the last record, or at slot 0 when the ring is full. This
// relies on the slots being a rotation of time order.
void CRingBuffer::ReorderSlots()
{
    m_writePosition = -1;
    if (m_count > 0)
    {
        const CRUXTime& t0 = m_slotTimes[0];
        for (int i = 1; i < m_count; ++i)
        {
            if (m_slotTimes[static_cast<size_t>(i)] < t0)
            {
                m_writePosition = i;
                break;
            }
        }
    }
    if (m_writePosition < 0)
    {
        m_writePosition = m_count;
        if (m_writePosition == m_capacity)
            m_writePosition = 0;
    }
    RebuildIndex();
}

bool CRingBuffer::CopyFrom(const CRingBuffer* other)
{
    if (!other || other == this)
        return false;
    // The slot arrays are copied whole: a buffer of another kind or size cannot take them.
    if (other->m_recordSize != m_recordSize || other->m_capacity != m_capacity)
        return false;
    // The settings and write position of the other buffer are not copied; Reorder finds the
    // position from the times.
    m_count = other->m_count;
    m_slots = other->m_slots;
    m_slotTimes = other->m_slotTimes;
    Reorder();
    return true;
}

// Under kSkipInvalid an invalid record only turns the result to 0 and still goes into a slot,
// whereas the time test refuses a record outright. A result of 0 therefore does not prove that the
// ring is unchanged.
int CRingBuffer::AddRecordBytes(const void* record)
{
    if (m_capacity <= 0 || !record)
        return 0;
    int result = 1;
    if ((m_options & kSkipInvalid) && !IsRecordValid(record))
        result = 0;
    const CRUXTime time = EntryTime(record);
    // The time must be strictly newer than the last, so offering the same current record twice
    // adds it once.
    if ((m_options & kNewerOnly) && (!time.IsValid() || (m_count > 0 && !(time > m_lastTime))))
        return 0;
    if (m_count > 0)
    {
        // Can be true only with kNewerOnly off: a record older than the oldest restarts the ring
        // at slot 0.
        if (time < m_firstTime)
            Clear();
        else if (m_writePosition == m_capacity)
            m_writePosition = 0;
    }
    StoreSlot(m_writePosition, record);
    ++m_writePosition;
    if (m_count < m_capacity)
        ++m_count;
    // The order must be current before AfterAdd, which looks up the newest record through it. The
    // cast lets the attitude buffer write means into the caller's record.
    RebuildIndex();
    AfterAdd(const_cast<void*>(record));
    return result;
}

bool CRingBuffer::LoadFromIpcBlock(int key, CIpcBuffer& buffer)
{
    CIpcBufferLock lock(buffer);
    if (!lock.Holds())
        return false;
    return LoadFromIpcBlock(key, buffer, std::move(lock));
}

// Replaces the contents with the first block of historyType that belongs to key. True means that
// the block was found, even if kSkipInvalid passed over all its records and the buffer is now
// empty.
bool CRingBuffer::LoadHistoryBlock(int key, CIpcBuffer& buffer, CIpcBufferLock held, int historyType)
{
    if (!held.Holds(buffer))
        return false;
    bool found = false;
    try
    {
        Rux::MultiIPCBuffer& shared = buffer.GetBuffer();
        const uint32_t blocks = shared.GetBlockCount();
        for (uint32_t i = 0; i < blocks && !found; ++i)
        {
            if (static_cast<int>(shared.GetBlockType(i)) != historyType)
                continue;
            // Records shorter than ours cannot be history records of this kind.
            if (shared.GetRecordSize(i) < m_recordSize)
                continue;
            const uint32_t inBlock = std::min(shared.GetRecordCount(i), shared.GetCapacity(i));
            // Byte 16 holds the key in both record layouts. The first record's key decides for the
            // whole block.
            if (inBlock == 0 || EntryInt(shared.GetRecordData(i, 0), 16) != key)
                continue;
            found = true;
            int taken = 0;
            for (uint32_t r = 0; r < inBlock && taken < m_capacity; ++r)
            {
                const void* record = shared.GetRecordData(i, r);
                if ((m_options & kSkipInvalid) && !IsRecordValid(record))
                    continue;
                StoreSlot(taken++, record);
            }
            m_count = taken;
        }
    }
    catch (const std::exception&)
    {
        // An inconsistent buffer is read as having no history.
        found = false;
    }
    // Reorder works on this buffer's own copy, so the shared buffer need not stay locked for it.
    held.Release();
    if (found)
        Reorder();
    return found;
}

// ---- queries ----

int CRingBuffer::GetTimeSpan(CRUXTime& first, CRUXTime& last) const
{
    first = m_count > 0 ? m_firstTime : CRUXTime();
    last = m_count > 0 ? m_lastTime : CRUXTime();
    return m_count;
}

void CRingBuffer::GetTimeSpanByScan(CRUXTime& first, CRUXTime& last) const
{
    first = last = CRUXTime();
    for (int slot = 0; slot < m_count; ++slot)
    {
        const CRUXTime& t = m_slotTimes[static_cast<size_t>(slot)];
        if (slot == 0 || t < first)
            first = t;
        if (slot == 0 || t > last)
            last = t;
    }
}

bool CRingBuffer::GetRecordBytes(void* out, int index) const
{
    if (m_count == 0 || index < 0 || index >= m_count)
        return false;
    std::memcpy(out, RecordAt(index), m_recordSize);
    return true;
}

// Searches back from the newest record. If every record is later than time, the oldest is returned
// instead, and time tells which one it was: with records at 10, 20 and 30, asking for 25 gives 20
// and asking for 5 gives 10.
bool CRingBuffer::GetRecordAtOrBeforeBytes(void* out, CRUXTime& time) const
{
    if (m_count == 0)
        return false;
    int index = 0;
    for (int i = m_count - 1; i >= 0; --i)
    {
        if (!(TimeAt(i) > time))
        {
            index = i;
            break;
        }
    }
    std::memcpy(out, RecordAt(index), m_recordSize);
    time = TimeAt(index);
    return true;
}

// Returns 2 for a match when time is inside the stored span, 3 when it lies beyond an end and that
// end's record satisfies the mode, and 0 when no record does. On 0 the index may still have been
// set, so it counts only with a nonzero result.
int CRingBuffer::FindIndexInOrder(const CRUXTime& time, int& index, int mode) const
{
    if (m_count == 0)
        return 0;
    if (time > m_lastTime)
    {
        index = m_count - 1;
        return mode == kAtOrBefore || mode == kBefore ? 3 : 0;
    }
    if (time < m_firstTime)
    {
        index = 0;
        return mode == kAtOrAfter || mode == kAfter ? 3 : 0;
    }
    // Bisects down to two neighbours around time, or to one record on an exact hit. With records
    // at 10, 20 and 30, time 25 ends at lo = 1, hi = 2; time 20 ends with both at 1.
    int lo = 0;
    int hi = m_count - 1;
    while (hi - lo >= 2)
    {
        const int mid = lo + (hi - lo) / 2;
        const CRUXTime& t = TimeAt(mid);
        if (time > t)
            lo = mid;
        else if (time < t)
            hi = mid;
        else
            lo = hi = mid;
    }
    // Picks the neighbour the mode asks for among lo and hi.
    const bool atLo = time == TimeAt(lo);
    const bool atHi = time == TimeAt(hi);
    int pick = -1;
    // The strict modes step past an exact hit: for time 20 above, kBefore gives 0 and kAfter gives
    // 2. Stepping off either end leaves -1, meaning no record.
    switch (mode)
    {
    case kAtOrBefore: pick = atHi && !atLo ? hi : lo; break;
    case kAtOrAfter: pick = atLo && !atHi ? lo : hi; break;
    case kBefore: pick = atLo ? lo - 1 : lo; break;
    case kAfter: pick = atHi ? (hi + 1 < m_count ? hi + 1 : -1) : hi; break;
    default: break;
    }
    if (pick < 0)
        return 0;
    index = pick;
    return 2;
}

// Bits 1 and 2 include records exactly at t1 and t2. Adding 4 to bit 1, or 8 to bit 2, widens that
// end to the neighbour strictly outside the interval. Bit 16 then makes a missing neighbour a
// failure instead of falling back to the inclusive search.
bool CRingBuffer::FindRange(const CRUXTime& t1, const CRUXTime& t2, int& first, int& last, int flags) const
{
    if (t2 < t1)
        return false;
    first = last = 0;
    if ((flags & 5) == 5)
    {
        if (!FindIndex(t1, first, kBefore))
        {
            if (flags & 16)
                return false;
            if (!FindIndex(t1, first, kAtOrAfter))
                return false;
        }
    }
    else if (!FindIndex(t1, first, (flags & 1) ? kAtOrAfter : kAfter))
    {
        return false;
    }
    if ((flags & 10) == 10)
    {
        if (!FindIndex(t2, last, kAfter))
        {
            if (flags & 16)
                return false;
            if (!FindIndex(t2, last, kAtOrBefore))
                return false;
        }
    }
    else if (!FindIndex(t2, last, (flags & 2) ? kAtOrBefore : kBefore))
    {
        return false;
    }
    // With records at 10, 20 and 30 and the interval 12 to 18, flags 3 give first = 1 and last =
    // 0, hence no range; flags 15 give 0 and 1, the pair around it.
    return first <= last;
}

bool CRingBuffer::HasNeighbours(const CRUXTime& time, int) const
{
    return m_count > 0 && !(time < m_firstTime) && !(time > m_lastTime);
}

// Returns the slot number, not the index in time order. The division drops the remainder, so a
// pointer into the middle of a record also finds its slot.
int CRingBuffer::IndexOfEntryBytes(const void* record) const
{
    const char* p = static_cast<const char*>(record);
    if (m_slots.empty() || p < m_slots.data() || p >= m_slots.data() + m_slots.size())
        return -1;
    return static_cast<int>(static_cast<size_t>(p - m_slots.data()) / m_recordSize);
}

// Steps through the slots up to the write position. With 5 full slots and write position 2,
// starting at 3 visits 3, 4, 0 and 1, then ends.
const void* CRingBuffer::NextSlotBytes(int& position) const
{
    if (m_capacity <= 0)
        return nullptr;
    if (position == m_writePosition || (m_writePosition == 0 && position == m_count))
        return nullptr;
    if (position >= m_capacity)
        position -= m_capacity;
    if (position < 0 || position >= m_count)
        return nullptr;
    const void* slot = SlotData(position);
    ++position;
    return slot;
}

// ---- navigation buffer ----

CNavRingBuffer::CNavRingBuffer(int capacity) : CNavRingBuffer()
{
    Create(capacity);
}

CNavRingBuffer::CNavRingBuffer(int capacity, const sObsDef* def, double timeLimit, double extrapolationLimit,
                               const sNodeDef* node)
    : CNavRingBuffer()
{
    Create(capacity);
    Setup(def, timeLimit, extrapolationLimit, node);
}

void CNavRingBuffer::Reorder()
{
    ReorderSlots();
}
void CNavRingBuffer::RebuildIndex()
{
    RebuildOrder();
}

bool CNavRingBuffer::LoadFromIpcBlock(int key, CIpcBuffer& buffer, CIpcBufferLock held)
{
    return LoadHistoryBlock(key, buffer, std::move(held), 86);
}

int CNavRingBuffer::FindIndex(const CRUXTime& time, int& index, int mode) const
{
    return FindIndexInOrder(time, index, mode);
}

// Asks for n records on either side, counting one exactly at time: with records at 10, 20, 30, 40
// and 50 and n = 2, times from 20 to 40 pass. With fewer than n records, lying inside the span is
// enough.
bool CNavRingBuffer::HasNeighbours(const CRUXTime& time, int n) const
{
    if (!CRingBuffer::HasNeighbours(time, n))
        return false;
    if (m_count < n)
        return true;
    return n <= 0 || (!(time > TimeAt(m_count - n)) && !(time < TimeAt(n - 1)));
}

// NaN compares false, so it makes a record invalid just as a negative value does.
bool CNavRingBuffer::IsRecordValid(const void* record) const
{
    float sd = 0.0f;
    std::memcpy(&sd, static_cast<const char*>(record) + offsetof(sNavBufEntry, stdDev), sizeof sd);
    return sd >= 0.0f;
}

// The caller's copy in found is filled even when the record is then refused. Under kSkipInvalid an
// invalid record stops here and takes no slot.
int CNavRingBuffer::AddFromIpc(int key, CIpcBuffer& buffer, sNavBufEntry* found, int recordType)
{
    sNavBufEntry record{};
    if (!FindNavRecord(key, buffer, record, recordType))
        return 0;
    if (found)
        *found = record;
    if ((m_options & kSkipInvalid) && !IsRecordValid(&record))
        return 0;
    return AddRecord(record);
}

// The pointers lead into the slots, so they show other records once the ring overwrites those
// slots. The flags are those of FindRange.
int CNavRingBuffer::GetEntriesInRange(const CRUXTime& start, const CRUXTime& end,
                                      std::vector<const sNavBufEntry*>& entries, int flags) const
{
    entries.clear();
    entries.shrink_to_fit();
    int first = 0;
    int last = 0;
    if (!FindRange(start, end, first, last, flags))
        return 0;
    entries.reserve(static_cast<size_t>(last - first + 1));
    for (int i = first; i <= last; ++i)
        entries.push_back(At(i));
    return static_cast<int>(entries.size());
}

int CNavRingBuffer::GetAllEntries(std::vector<const sNavBufEntry*>& entries) const
{
    entries.clear();
    for (int i = 0; i < m_count; ++i)
        entries.push_back(At(i));
    return m_count;
}

// ---- attitude buffer ----

CVRURingBuffer::CVRURingBuffer(int capacity) : CVRURingBuffer()
{
    Create(capacity);
}

CVRURingBuffer::CVRURingBuffer(int capacity, const sObsDef* def, double timeLimit, double extrapolationLimit,
                               const sNodeDef* node)
    : CVRURingBuffer()
{
    Create(capacity);
    Setup(def, timeLimit, extrapolationLimit, node);
}

void CVRURingBuffer::Reorder()
{
    ReorderSlots();
}
void CVRURingBuffer::RebuildIndex()
{
    RebuildOrder();
}

bool CVRURingBuffer::LoadFromIpcBlock(int key, CIpcBuffer& buffer, CIpcBufferLock held)
{
    return LoadHistoryBlock(key, buffer, std::move(held), 49);
}

int CVRURingBuffer::FindIndex(const CRUXTime& time, int& index, int mode) const
{
    return FindIndexInOrder(time, index, mode);
}

bool CVRURingBuffer::HasNeighbours(const CRUXTime& time, int n) const
{
    if (!CRingBuffer::HasNeighbours(time, n))
        return false;
    if (m_count < n)
        return true;
    return n <= 0 || (!(time > TimeAt(m_count - n)) && !(time < TimeAt(n - 1)));
}

// One valid component is enough, so a user of pitch, roll or heave still has to check that
// component.
bool CVRURingBuffer::IsRecordValid(const void* record) const
{
    sVRUBufEntry entry;
    std::memcpy(&entry, record, sizeof entry);
    return entry.IsValid();
}

// Averages back from the newest record to the start of the window and stores the result in the
// newest record. Needs the order and m_lastTime to be current.
void CVRURingBuffer::UpdateMeans()
{
    if (m_count == 0)
        return;
    auto* newest = reinterpret_cast<sVRUBufEntry*>(SlotData(SlotOf(m_count - 1)));
    if (!(m_window > 0.0))
    {
        newest->pitchMean = newest->rollMean = newest->heaveMean = newest->window = 0.0;
        return;
    }
    const CRUXTime threshold = m_lastTime - m_window;
    double pitch = newest->pitch;
    double roll = newest->roll;
    double heave = newest->heave;
    int n = 1;
    for (int i = m_count - 2; i >= 0; --i)
    {
        if (TimeAt(i) < threshold)
            break;
        const sVRUBufEntry* e = At(i);
        pitch += e->pitch;
        roll += e->roll;
        heave += e->heave;
        ++n;
    }
    // The heave weight falls as the ring fills: with capacity 5, 2 records and an average of 0.4,
    // the factor is 1 - 1/4 and the stored mean 0.3. At 5 records it would reach 0, the value a
    // full ring stores.
    newest->pitchMean = pitch / n;
    newest->rollMean = roll / n;
    // While the buffer fills, the heave mean is weighed down: a short history
    // says little about the mean level. A one-slot buffer is always full.
    if (m_count < m_capacity && m_capacity > 1)
        newest->heaveMean = (heave / n) * (1.0 - double(m_count - 1) / double(m_capacity - 1));
    else
        newest->heaveMean = 0.0;
    newest->window = m_window;
}

// The means come from the newest record in time order, which under kNewerOnly is the one just
// added. The caller's record must be writable.
void CVRURingBuffer::AfterAdd(void* callerRecord)
{
    UpdateMeans();
    auto* record = static_cast<sVRUBufEntry*>(callerRecord);
    if (m_count == 0)
    {
        record->pitchMean = record->rollMean = record->heaveMean = record->window = 0.0;
        return;
    }
    const sVRUBufEntry* newest = At(m_count - 1);
    record->pitchMean = newest->pitchMean;
    record->rollMean = newest->rollMean;
    record->heaveMean = newest->heaveMean;
    record->window = newest->window;
}

// The copy to found comes after the add, so that it carries the new means when the record was
// taken.
int CVRURingBuffer::AddFromIpc(int key, CIpcBuffer& buffer, sVRUBufEntry* found)
{
    sVRUBufEntry record{};
    if (!FindVruRecord(key, buffer, record))
        return 0;
    int result = 0;
    if (!(m_options & kSkipInvalid) || IsRecordValid(&record))
        result = AddRecord(record);
    if (found)
        *found = record;
    return result;
}

int CVRURingBuffer::GetLatestMeans(double& pitchMean, double& rollMean, double& heaveMean, double& window) const
{
    if (m_count == 0)
    {
        pitchMean = rollMean = heaveMean = 0.0;
        return 0;
    }
    const sVRUBufEntry* newest = At(m_count - 1);
    pitchMean = newest->pitchMean;
    rollMean = newest->rollMean;
    heaveMean = newest->heaveMean;
    window = newest->window;
    return m_count;
}

int CVRURingBuffer::GetAllEntries(std::vector<const sVRUBufEntry*>& entries) const
{
    entries.clear();
    for (int i = 0; i < m_count; ++i)
        entries.push_back(At(i));
    return m_count;
}

// ---- current records of a shared buffer ----

void ConvertSinglebeamRecord(const void* record80, sNavBufEntry& out)
{
    const char* r = static_cast<const char*>(record80);
    out = sNavBufEntry{};
    std::memcpy(&out.time, r + 2, sizeof out.time);
    std::memcpy(&out.obsId, r + 20, 4);
    std::memcpy(&out.value, r + 40, 8);
    // The source holds the deviation as a double, the ring record as a float.
    double sd = 0.0;
    std::memcpy(&sd, r + 48, 8);
    out.stdDev = static_cast<float>(sd);
}

void ConvertPositionRecord(const void* record256, sNavBufEntry& out)
{
    const char* r = static_cast<const char*>(record256);
    out = sNavBufEntry{};
    std::memcpy(&out.time, r, sizeof out.time);
    std::memcpy(&out.obsId, r + 64, 4);
    std::memcpy(&out.value, r + 72, 8);
    std::memcpy(&out.stdDev, r + 180, 4);
    std::memcpy(out.carried, r + 16, sizeof out.carried);
}

bool FindVruRecord(int key, CIpcBuffer& buffer, sVRUBufEntry& out)
{
    return WalkRecordsOfType(buffer, 40, sizeof out, [&](const char* record) {
        if (EntryInt(record, 16) != key)
            return false;
        std::memcpy(&out, record, sizeof out);
        return true;
    });
}

// A position record holds ids at bytes 32, 48 and 64; a match on any of them selects it.
bool FindPositionRecord(int key, CIpcBuffer& buffer, uint8_t (&out)[256])
{
    return WalkRecordsOfType(buffer, 35, sizeof out, [&](const char* record) {
        if (EntryInt(record, 32) != key && EntryInt(record, 48) != key && EntryInt(record, 64) != key)
            return false;
        std::memcpy(out, record, sizeof out);
        return true;
    });
}

// Whatever the source type, the result has the layout of a ring record. The key sits at byte 16 in
// type 11 and at byte 20 in type 48. On false, out is untouched.
bool FindNavRecord(int key, CIpcBuffer& buffer, sNavBufEntry& out, int recordType)
{
    switch (recordType)
    {
    case 11:
        return WalkRecordsOfType(buffer, 11, sizeof out, [&](const char* record) {
            if (EntryInt(record, 16) != key)
                return false;
            std::memcpy(&out, record, sizeof out);
            return true;
        });
    case 35: {
        uint8_t position[256];
        if (!FindPositionRecord(key, buffer, position))
            return false;
        ConvertPositionRecord(position, out);
        return true;
    }
    case 48:
        return WalkRecordsOfType(buffer, 48, 80, [&](const char* record) {
            if (EntryInt(record, 20) != key)
                return false;
            ConvertSinglebeamRecord(record, out);
            return true;
        });
    default: return false;
    }
}

// A listed observation type still gets null unless the record type is 11 or 40. Passing -1 for
// both limits makes Setup choose the type's default time limit and no extrapolation.
std::unique_ptr<IObsRingBuffer> MakeReaderRingBuffer(const void* definition, int recordType)
{
    sObsDef def;
    std::memcpy(&def, definition, sizeof def);
    if (!ReaderKeepsRingBuffer(def.type))
        return nullptr;
    if (recordType == 11)
        return std::make_unique<CNavRingBuffer>(500, &def, -1.0, -1.0, nullptr);
    if (recordType == 40)
        return std::make_unique<CVRURingBuffer>(500, &def, -1.0, -1.0, nullptr);
    return nullptr;
}
