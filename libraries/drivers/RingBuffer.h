#pragma once
// Sensor ring buffers: the most recent time-tagged records of one observation (a
// range, bearing, tide or sound velocity in CNavRingBuffer; pitch, roll and heave
// of an attitude sensor in CVRURingBuffer), so that the value at any time inside
// or a little outside the stored span can be found and interpolated.
//
// Records are kept in fixed slots allocated once by Create and overwritten in
// ring order; index i of every query means the i-th record in time order. The
// time order of a ring is a rotation of its slots, so it is kept as the slot of
// the oldest record rather than as an array that every added record would have
// to rewrite. A slot's time is converted once, when the record is stored.
//
// Records also arrive in bulk from the history block of an observation's shared
// buffer (records of type 86 or 49), or one by one from its current record
// (types 11, 35, 48 or 40). A buffer is used from one thread; the shared buffer
// is read under its own lock.
#include "libraries/core/RUXTime.h"
#include "libraries/database/DefRecords.h"
#include "libraries/ipc/ObsRingBuffer.h"
#include "platform/win32/SystemTime.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Record of a single-valued observation (record types 11 and 86).
struct sNavBufEntry
{
    SYSTEMTIME time;
    int32_t obsId;
    int32_t reserved20;
    double value;
    float stdDev; // negative marks the record invalid
    int32_t reserved36;
    uint8_t carried[16]; // bytes 16..31 of a converted position record
};
static_assert(sizeof(sNavBufEntry) == 56);
static_assert(offsetof(sNavBufEntry, obsId) == 16);
static_assert(offsetof(sNavBufEntry, value) == 24);
static_assert(offsetof(sNavBufEntry, stdDev) == 32);
static_assert(offsetof(sNavBufEntry, carried) == 40);

// Record of an attitude sensor (record types 40 and 49).
struct sVRUBufEntry
{
    enum : int32_t
    {
        kHeaveValid = 1,
        kRollValid = 2,
        kPitchValid = 4
    };

    SYSTEMTIME time;
    int32_t pitchId; // the record's key
    uint8_t unused20[4];
    double pitch;
    float pitchSd;
    int32_t rollId;
    double roll;
    float rollSd;
    int32_t heaveId;
    double heave;
    float heaveSd;
    int32_t validity;
    double pitchMean;
    double rollMean;
    double heaveMean;
    double window;
    uint8_t unused104[16];

    bool IsPitchValid() const { return (validity & kPitchValid) && pitchSd >= 0.0f; }
    bool IsRollValid() const { return (validity & kRollValid) && rollSd >= 0.0f; }
    bool IsHeaveValid() const { return (validity & kHeaveValid) && heaveSd >= 0.0f; }
    bool IsRollPitchValid() const { return IsPitchValid() && IsRollValid(); }
    bool IsValid() const { return IsPitchValid() || IsRollValid() || IsHeaveValid(); }
};
static_assert(sizeof(sVRUBufEntry) == 120);
static_assert(offsetof(sVRUBufEntry, pitchId) == 16);
static_assert(offsetof(sVRUBufEntry, pitch) == 24);
static_assert(offsetof(sVRUBufEntry, pitchSd) == 32);
static_assert(offsetof(sVRUBufEntry, rollId) == 36);
static_assert(offsetof(sVRUBufEntry, roll) == 40);
static_assert(offsetof(sVRUBufEntry, rollSd) == 48);
static_assert(offsetof(sVRUBufEntry, heaveId) == 52);
static_assert(offsetof(sVRUBufEntry, heave) == 56);
static_assert(offsetof(sVRUBufEntry, heaveSd) == 64);
static_assert(offsetof(sVRUBufEntry, validity) == 68);
static_assert(offsetof(sVRUBufEntry, pitchMean) == 72);
static_assert(offsetof(sVRUBufEntry, window) == 96);
static_assert(offsetof(sVRUBufEntry, unused104) == 104);

// Which fields of an attitude observation definition hold the attitude settings.
int ObsRotationOrder(const sObsDef& def);
double ObsHeaveDelay(const sObsDef& def);
double ObsAveragingWindow(const sObsDef& def);

class CRingBuffer : public IObsRingBuffer
{
public:
    enum eOptions : int32_t
    {
        kSkipInvalid = 1,
        kNewerOnly = 2
    };
    enum eFindMode
    {
        kAtOrBefore = 0,
        kAtOrAfter = 1,
        kBefore = 2,
        kAfter = 3
    };

    ~CRingBuffer() override;
    CRingBuffer(const CRingBuffer&) = delete;
    CRingBuffer& operator=(const CRingBuffer&) = delete;

    // Configuration.
    void Setup(const sObsDef* def, double timeLimit, double extrapolationLimit, const sNodeDef* node);
    void SetTimeLimit(double seconds) { m_timeLimit = seconds > 0.0 ? seconds : 0.0; }
    void SetExtrapolationLimit(double seconds) { m_extrapolationLimit = seconds > 0.0 ? seconds : 0.0; }
    void SetAveragingWindow(double seconds);
    void SetHeaveDelay(double seconds);
    void SetRotationOrder(int order) { m_rotationOrder = order; }
    void SetValueRange(double a, double b);
    void SetValueRangeCentred(double a, double b, double c);
    void SetValueRangeFromObs(const sObsDef& def);
    void SetValueRangeFromObsCentred(const sObsDef& def, double c);
    void SetLeverArm(double x, double y, double z, const sObsDef* def);
    void SetOptions(int32_t options) { m_options = options; }

    // Storage.
    virtual void Create(int capacity);
    virtual void Free();
    virtual void Clear();
    virtual void Reorder() = 0;
    void RebuildIndex() override = 0;
    virtual int GetAuxCount(int which) const = 0;
    // Takes over another buffer's records; refused unless both are of the same
    // kind and capacity.
    bool CopyFrom(const CRingBuffer* other);
    // 1 when the record was taken and is valid; 0 when refused or invalid.
    int AddRecordBytes(const void* record);

    // Shared-buffer loads.
    bool LoadFromIpcBlock(int key, CIpcBuffer& buffer) override;
    bool LoadFromIpcBlock(int key, CIpcBuffer& buffer, CIpcBufferLock held) override = 0;

    // Queries, on time order.
    int GetTimeSpan(CRUXTime& first, CRUXTime& last) const;
    void GetTimeSpanByScan(CRUXTime& first, CRUXTime& last) const;
    bool GetRecordBytes(void* out, int index) const;
    bool GetNewestBytes(void* out) const { return GetRecordBytes(out, m_count - 1); }
    bool GetOldestBytes(void* out) const { return GetRecordBytes(out, 0); }
    bool GetRecordAtOrBeforeBytes(void* out, CRUXTime& time) const;
    virtual int FindIndex(const CRUXTime& time, int& index, int mode) const = 0;
    bool FindRange(const CRUXTime& t1, const CRUXTime& t2, int& first, int& last, int flags) const;
    virtual bool HasNeighbours(const CRUXTime& time, int n) const;
    int IndexOfEntryBytes(const void* record) const;
    // The slot at position in ring order and the position advanced, or null at the end.
    const void* NextSlotBytes(int& position) const;

    // Interpolation.
    int FindInterpolationPair(const CRUXTime& time, CRUXTime& earlierTime, CRUXTime& laterTime, const void*& earlier,
                              const void*& later) const;
    void ComputeWeights(const CRUXTime& time, const CRUXTime& earlierTime, const CRUXTime& laterTime,
                        double& earlierWeight, double& laterWeight) const;

    // Lever-arm operations; a negative order selects rotation order 0, any other
    // the buffer's own. Neutral results without a lever arm.
    double GetInducedHeave(double pitch, double roll, int order) const;
    double GetInducedHeaveChange(double pitch, double roll, double pitch2, double roll2, int order) const;
    double CorrectHeave(double pitch, double roll, double heave, double pitchMean, double rollMean, double heaveMean,
                        int order) const;
    double AddInducedHeaveChange(double pitch, double roll, double value, double pitch2, double roll2, double unused,
                                 int order) const;
    double RemoveLeverArm(double value, const sObsDef* def, double pitch, double roll, int order) const;
    double ApplyLeverArm(double value, const sObsDef* def, double pitch, double roll, int order) const;

    int GetCapacity() const { return m_capacity; }
    int GetCount() const { return m_count; }
    int GetWritePosition() const { return m_writePosition; }
    int GetRotationOrder() const { return m_rotationOrder; }
    double GetHeaveDelay() const { return m_heaveDelay; }
    double GetAveragingWindow() const { return m_window; }
    double GetTimeLimit() const { return m_timeLimit; }
    double GetExtrapolationLimit() const { return m_extrapolationLimit; }
    double GetRangeMinimum() const { return m_rangeMin; }
    double GetRangeMaximum() const { return m_rangeMax; }
    double GetRangeSpan() const { return m_rangeSpan; }
    const double* GetLeverArm() const { return m_leverArm ? m_leverArm->data() : nullptr; }
    int32_t GetOptions() const { return m_options; }
    const CRUXTime& GetFirstTime() const { return m_firstTime; }
    const CRUXTime& GetLastTime() const { return m_lastTime; }
    // Time of the i-th record in time order.
    const CRUXTime& TimeAt(int index) const { return m_slotTimes[static_cast<size_t>(SlotOf(index))]; }
    size_t GetRecordSize() const { return m_recordSize; }

protected:
    explicit CRingBuffer(size_t recordSize) : m_recordSize(recordSize) {}

    // Kind-specific parts of the shared algorithms.
    virtual bool IsRecordValid(const void* record) const = 0;
    virtual void AfterAdd(void* callerRecord) { (void)callerRecord; }

    int SlotOf(int index) const
    {
        const int slot = m_orderStart + index;
        return slot < m_count ? slot : slot - m_count;
    }
    const char* SlotData(int slot) const { return m_slots.data() + static_cast<size_t>(slot) * m_recordSize; }
    char* SlotData(int slot) { return m_slots.data() + static_cast<size_t>(slot) * m_recordSize; }
    const char* RecordAt(int index) const { return SlotData(SlotOf(index)); }
    void StoreSlot(int slot, const void* record);

    void RebuildOrder();
    void ReorderSlots();
    int FindIndexInOrder(const CRUXTime& time, int& index, int mode) const;
    // Copies the history block (record type historyType) of key into the slots.
    bool LoadHistoryBlock(int key, CIpcBuffer& buffer, CIpcBufferLock held, int historyType);

    int32_t m_capacity = 0;
    int32_t m_writePosition = 0;
    int32_t m_count = 0;
    int32_t m_rotationOrder = 0;
    double m_heaveDelay = 0.0;
    double m_window = 0.0;
    double m_timeLimit = 0.0;
    double m_extrapolationLimit = 0.0;
    double m_rangeMin = 0.0;
    double m_rangeMax = 0.0;
    double m_rangeSpan = 0.0;
    std::unique_ptr<std::array<double, 3>> m_leverArm;
    int32_t m_options = kSkipInvalid | kNewerOnly;
    CRUXTime m_firstTime;
    CRUXTime m_lastTime;

private:
    size_t m_recordSize;
    int m_orderStart = 0; // slot of the oldest record
    std::vector<char> m_slots;
    std::vector<CRUXTime> m_slotTimes;
};

class CNavRingBuffer final : public CRingBuffer
{
public:
    CNavRingBuffer() : CRingBuffer(sizeof(sNavBufEntry)) {}
    explicit CNavRingBuffer(int capacity);
    CNavRingBuffer(int capacity, const sObsDef* def, double timeLimit, double extrapolationLimit, const sNodeDef* node);

    void Reorder() override;
    void RebuildIndex() override;
    int GetAuxCount(int) const override { return 0; }
    using CRingBuffer::LoadFromIpcBlock;
    bool LoadFromIpcBlock(int key, CIpcBuffer& buffer, CIpcBufferLock held) override;
    int FindIndex(const CRUXTime& time, int& index, int mode) const override;
    bool HasNeighbours(const CRUXTime& time, int n) const override;

    int AddRecord(const sNavBufEntry& record) { return AddRecordBytes(&record); }
    // Takes the current record of the observation (record type 11, 35 or 48).
    int AddFromIpc(int key, CIpcBuffer& buffer, sNavBufEntry* found, int recordType = 11);

    bool GetRecord(sNavBufEntry& out, int index) const { return GetRecordBytes(&out, index); }
    bool GetNewest(sNavBufEntry& out) const { return GetNewestBytes(&out); }
    bool GetOldest(sNavBufEntry& out) const { return GetOldestBytes(&out); }
    bool GetRecordAtOrBefore(sNavBufEntry& out, CRUXTime& time) const { return GetRecordAtOrBeforeBytes(&out, time); }
    const sNavBufEntry* At(int index) const { return reinterpret_cast<const sNavBufEntry*>(RecordAt(index)); }
    int GetEntriesInRange(const CRUXTime& start, const CRUXTime& end, std::vector<const sNavBufEntry*>& entries,
                          int flags) const;
    int GetAllEntries(std::vector<const sNavBufEntry*>& entries) const;
    int IndexOfEntry(const sNavBufEntry* entry) const { return IndexOfEntryBytes(entry); }
    const sNavBufEntry* NextSlot(int& position) const
    {
        return static_cast<const sNavBufEntry*>(NextSlotBytes(position));
    }

    // The value at a time, calibrated by def and reduced by the lever arm when
    // leverArmSwitch is not negative. False (out untouched) when there is none.
    bool InterpolateValue(const CRUXTime& time, const sObsDef* def, double& value, double pitch, double roll,
                          int leverArmSwitch) const;

protected:
    bool IsRecordValid(const void* record) const override;
};

class CVRURingBuffer final : public CRingBuffer
{
public:
    CVRURingBuffer() : CRingBuffer(sizeof(sVRUBufEntry)) {}
    explicit CVRURingBuffer(int capacity);
    CVRURingBuffer(int capacity, const sObsDef* def, double timeLimit, double extrapolationLimit, const sNodeDef* node);

    void Reorder() override;
    void RebuildIndex() override;
    int GetAuxCount(int) const override { return 0; }
    using CRingBuffer::LoadFromIpcBlock;
    bool LoadFromIpcBlock(int key, CIpcBuffer& buffer, CIpcBufferLock held) override;
    int FindIndex(const CRUXTime& time, int& index, int mode) const override;
    bool HasNeighbours(const CRUXTime& time, int n) const override;

    // The record gets the window means of the newest record written back.
    int AddRecord(sVRUBufEntry& record) { return AddRecordBytes(&record); }
    int AddFromIpc(int key, CIpcBuffer& buffer, sVRUBufEntry* found);

    bool GetRecord(sVRUBufEntry& out, int index) const { return GetRecordBytes(&out, index); }
    bool GetNewest(sVRUBufEntry& out) const { return GetNewestBytes(&out); }
    bool GetOldest(sVRUBufEntry& out) const { return GetOldestBytes(&out); }
    bool GetRecordAtOrBefore(sVRUBufEntry& out, CRUXTime& time) const { return GetRecordAtOrBeforeBytes(&out, time); }
    const sVRUBufEntry* At(int index) const { return reinterpret_cast<const sVRUBufEntry*>(RecordAt(index)); }
    int GetLatestMeans(double& pitchMean, double& rollMean, double& heaveMean, double& window) const;
    int GetAllEntries(std::vector<const sVRUBufEntry*>& entries) const;

    bool InterpolateAttitude(const CRUXTime& time, const sObsDef* pitchDef, const sObsDef* rollDef,
                             const sObsDef* heaveDef, double* pitch, double* roll, double* heave, double* pitchMean,
                             double* rollMean, double* heaveMean, int* rotationOrder, int* mask, double* pitchSd,
                             double* rollSd, double* heaveSd) const;
    bool InterpolateAttitude(const CRUXTime& time, const sObsDef* pitchDef, const sObsDef* rollDef,
                             const sObsDef* heaveDef, double* pitch, double* roll, double* heave, int* rotationOrder,
                             int* mask) const
    {
        return InterpolateAttitude(time, pitchDef, rollDef, heaveDef, pitch, roll, heave, nullptr, nullptr, nullptr,
                                   rotationOrder, mask, nullptr, nullptr, nullptr);
    }

protected:
    bool IsRecordValid(const void* record) const override;
    void AfterAdd(void* callerRecord) override;

private:
    void UpdateMeans();
};

// Current records of an observation in a shared buffer (the buffer is locked and
// released here). True when found.
bool FindVruRecord(int key, CIpcBuffer& buffer, sVRUBufEntry& out);
bool FindNavRecord(int key, CIpcBuffer& buffer, sNavBufEntry& out, int recordType = 11);
bool FindPositionRecord(int key, CIpcBuffer& buffer, uint8_t (&out)[256]);
void ConvertSinglebeamRecord(const void* record80, sNavBufEntry& out);
void ConvertPositionRecord(const void* record256, sNavBufEntry& out);

// The ring buffer an observation reader keeps for a definition, or none: a
// navigation buffer for record type 11, an attitude buffer for 40, both of
// capacity 500 with the observation type's default limits and no lever arm.
std::unique_ptr<IObsRingBuffer> MakeReaderRingBuffer(const void* definition, int recordType);
