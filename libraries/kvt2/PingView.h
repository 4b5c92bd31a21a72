#pragma once
// The ping interface answered straight from a ping's stored records, without
// decoding them: scans over millions of soundings cost a fixed-offset read per
// value and no allocation per footprint. Every block the view will address is
// checked against its record's bytes once, when the view is made; a record too
// short for the counts it holds raises Rux::View::memory_range_error. Setters
// write into the shared record bytes, so every view and holder of the same
// memory sees the change. Answers equal the decoded ping's (CPing) for the same
// records, including its defaults for indexes past the raw, offset and
// launch-angle entries.
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "libraries/kvt2/Attribute.h"
#include "libraries/kvt2/IPing.h"
#include "libraries/kvt2/MemoryView.h"
#include "libraries/kvt2/NodeData.h"
#include "libraries/kvt2/RawPingMemory.h"

namespace Rux::KVT2
{

// Validated ping record (type 19, layout version 7).
class PingData : public View::memory_view
{
public:
    explicit PingData(memory_view bytes);

    static constexpr size_t kTime = 1;
    static constexpr size_t kRawReference = 9;
    static constexpr size_t kReference = 33;
    static constexpr size_t kTide = 69;
    static constexpr size_t kStatus = 71;
    static constexpr size_t kPingId = 75;
    static constexpr size_t kPingNumber = 79;
    static constexpr size_t kSoundVelocity = 83;
    static constexpr size_t kAuxiliary = 85;
    static constexpr size_t kTransducerDepth = 87;
    static constexpr size_t kVerticalOffset = 91;
    static constexpr size_t kOffsetCount = 95;
    static constexpr size_t kOffsets = 99;
    static constexpr size_t kOffsetSize = 10;
    static constexpr size_t kFootprintSize = 16;

    int32_t offset_count = 0;        // N
    size_t tpu_input = 0;            // the 16-byte TPU input block
    int32_t footprint_count = 0;     // K
    size_t footprints = 0;           // F + 4
    const char* quality = nullptr;   // K bytes, or null
    const char* intensity = nullptr; // offset, scale, K words; or null
};

// Raw footprints (type 20).
class PingRaw : public View::memory_view
{
public:
    explicit PingRaw(memory_view bytes);
    static constexpr size_t kEntries = 17;
    static constexpr size_t kEntrySize = 17;
    int32_t count = 0;
};

// Uncertainties (type 21).
class PingTpu : public View::memory_view
{
public:
    explicit PingTpu(memory_view bytes);
    static constexpr size_t kValues = 21;
    int32_t count = 0;
};

// Launch angles (type 22).
class PingLaunchAngles : public View::memory_view
{
public:
    explicit PingLaunchAngles(memory_view bytes);
    static constexpr size_t kEntries = 15;
    uint32_t count = 0;
};

// The values of one attribute for the beams of a ping (type 23).
class PingAttribute : public View::memory_view
{
public:
    PingAttribute(memory_view bytes, const Attribute* attribute);
    static constexpr size_t kValues = 8;
    const Attribute* attribute = nullptr;
    uint32_t count = 0;
    // Beam i's value, or null past the values held.
    const char* value(int32_t beam) const;
};

// Made and dropped at every ping a view is made over.
static_assert(std::is_trivially_destructible_v<PingData> && std::is_trivially_destructible_v<PingRaw> &&
              std::is_trivially_destructible_v<PingTpu> && std::is_trivially_destructible_v<PingLaunchAngles> &&
              std::is_trivially_destructible_v<PingAttribute>);

// Final, so that a caller holding a view reads footprints without a virtual
// call: the per-footprint reads are defined below, in this header.
class PingView final : public IPing
{
public:
    // The attributes a ping carries, and where each sits in a buffer of one
    // value per attribute: tables by registry index, -1 when absent.
    struct AttributeLayout
    {
        std::vector<int32_t> index;
        std::vector<int32_t> offset;
        std::vector<const Attribute*> attributes;
        int32_t size = 0;
        AttributeLayout();
        // True when the attribute was not there yet and is now appended.
        bool Add(const Attribute* attribute);
    };

    explicit PingView(std::shared_ptr<RawPingMemory> memory);
    ~PingView() override = default;
    // Over the records of another ping, as a new view would be, keeping the
    // tables' storage: a walk over many pings makes one view. On a throw the
    // view is left released.
    void Reset(std::shared_ptr<RawPingMemory> memory);
    // Lets go of the ping's records; a released view is not read before the
    // next Reset.
    void Release();

    // Set by the ping holder to the node state at the ping's time; none until then.
    void AttachNodeData(const CKVTNodeData* node)
    {
        m_node = node;
        m_validated = ComputeValidatedPosition();
    }
    const AttributeLayout& Layout() const { return m_layout; }
    const std::vector<PingAttribute>& Attributes() const { return m_attributes; }
    // The stored value of an attribute for a beam, or null when the ping
    // carries no value of it there.
    const char* AttributeValue(const Attribute* attribute, int32_t beam) const;

    int32_t GetFileIndex() const override;
    uint32_t GetRecordIndex() const override;
    int32_t GetSystemId() const override { return m_memory->SystemId; }
    int32_t GetTransducerId() const override { return m_memory->TransducerId; }
    uint32_t GetPingId() const override;
    uint32_t GetPingNumber() const override;
    CRUXTime GetTime() const override;
    double GetTimeSeconds() const override;
    double GetUnixTime() const override;
    float GetAuxTenths1() const override;
    float GetAuxTenths2() const override;
    Position GetRawReferencePosition(int32_t index) const override;
    Position GetRawPosition() const override;
    Position GetValidatedReferencePosition(int32_t index) const override;
    Position GetValidatedPosition() const override;
    std::array<double, 6> GetTpuInput() const override;
    float GetAuxFloat() const override;
    uint32_t GetStatus() const override;
    float GetTide() const override;
    const CKVTNodeData* GetNodeData() const override { return m_node; }
    int32_t GetFootprintCount() const override { return m_footprintCount; }
    Position GetRawFootprintOffset(int32_t index) const override;
    Position GetFootprintOffset(int32_t index) const override;
    Position GetCorrectedReferencePosition(int32_t index) const override;
    Position GetRawFootprintPosition(int32_t index) const override;
    Position GetFootprintPosition(int32_t index) const override;
    uint16_t GetBeamId(int32_t index) const override;
    // The footprint's status word followed by its extended status. The words
    // of a record need not be 4-byte aligned, so this is an aligned copy,
    // valid until the next call; write with SetFootprintStatus.
    uint32_t* GetFootprintStatus(int32_t index) override;
    uint8_t GetQuality(int32_t index) const override;
    float GetIntensity(int32_t index) const override;
    double GetTravelTime(int32_t index) const override;
    // A record without values counts as none, as for the decoded ping.
    bool HasTpu() const override { return m_tpu && m_tpu->count > 0; }
    float GetHorizontalTpu(int32_t index) const override;
    float GetVerticalTpu(int32_t index) const override;
    bool HasLaunchAngles() const override { return m_angles && m_angles->count > 0; }
    float GetLaunchAzimuth(int32_t index) const override;
    float GetLaunchDepression(int32_t index) const override;
    double GetMeanDepth(int32_t step) const override;
    bool SetFootprintStatus(int32_t index, uint32_t status, uint32_t extended) override;
    void ApplyStatusMask(const StatusMask& mask) override;
    void SetFootprintPosition(int32_t index, double x, double y, double z, bool verticalOnly) override;
    void SetFootprintOffset(int32_t index, double dx, double dy, double dz, bool verticalOnly) override;

private:
    // The views of the records, each checked against its bytes.
    void Load();
    static Position ViewAdd(const Position& a, const Position& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    // Three loads, and centimetres, the resolution nearly every footprint
    // is stored at, ahead of the general decoding.
    [[gnu::always_inline]] static Position ViewOffsets(const char* p, uint32_t bits)
    {
        int16_t v[3];
        std::memcpy(&v[0], p, 2);
        std::memcpy(&v[1], p + 2, 2);
        std::memcpy(&v[2], p + 4, 2);
        if (bits == kCentimetres)
            return {v[0] * 0.01, v[1] * 0.01, v[2] * 0.01};
        return DecodePacked(v, bits);
    }
    // The validated ping record; a view without one answers zeros.
    const PingData& Data() const { return m_data ? *m_data : s_emptyData; }
    Position Reference(size_t at) const;
    Position WithBeamOffset(Position p, int32_t index) const;
    // The ping's validated position, kept from when the view was made or
    // node data attached: nothing writes a ping's reference through a view,
    // and every footprint read adds it.
    Position ValidatedPosition() const { return m_validated; }
    Position ComputeValidatedPosition() const;
    Position FootprintOffset(int32_t index) const;
    const char* Footprint(int32_t index) const;
    char* WritableFootprint(int32_t index);
    Position NodeOffset(bool validated) const;

    static const PingData s_emptyData;

    std::shared_ptr<RawPingMemory> m_memory;
    std::optional<PingData> m_data;
    std::optional<PingTpu> m_tpu;
    std::optional<PingRaw> m_raw;
    std::optional<PingLaunchAngles> m_angles;
    std::vector<PingAttribute> m_attributes;
    AttributeLayout m_layout;
    // Where the footprints and the beam offsets of the validated record
    // begin, and their counts, kept from the load: every footprint read
    // starts from them.
    const char* m_footprints = nullptr;
    const char* m_beamOffsets = nullptr;
    int32_t m_footprintCount = 0;
    int32_t m_beamOffsetCount = 0;
    const CKVTNodeData* m_node = nullptr;
    Position m_validated{};
    uint32_t m_statusCopy[2] = {0, 0};
};

// The reads every footprint makes, inline: a loop over a ping's footprints
// keeps the ping's reference out of the loop.
inline Position PingView::Reference(size_t at) const
{
    const PingData& d = Data();
    return {d.get<double>(at), d.get<double>(at + 8), d.get<double>(at + 16)};
}

inline Position PingView::NodeOffset(bool validated) const
{
    if (!m_node)
        return {};
    return validated ? m_node->ValidatedOffset() : m_node->RawOffset();
}

[[gnu::always_inline]] inline Position PingView::WithBeamOffset(Position p, int32_t index) const
{
    if (index < 0 || index >= m_beamOffsetCount)
        return p;
    int16_t v[3];
    std::memcpy(v, m_beamOffsets + size_t(index) * PingData::kOffsetSize, sizeof v);
    return {p.x + v[0] * 0.01, p.y + v[1] * 0.01, p.z + v[2] * 0.01};
}

inline Position PingView::ComputeValidatedPosition() const
{
    return m_node ? ViewAdd(Reference(PingData::kReference), NodeOffset(true)) : Reference(PingData::kReference);
}

[[gnu::always_inline]] inline const char* PingView::Footprint(int32_t index) const
{
    return m_footprints + size_t(index) * PingData::kFootprintSize;
}

[[gnu::always_inline]] inline Position PingView::FootprintOffset(int32_t index) const
{
    const char* f = Footprint(index);
    uint32_t status;
    std::memcpy(&status, f + 8, 4);
    return ViewOffsets(f + 2, status & kPackingMask);
}

inline Position PingView::GetFootprintOffset(int32_t index) const
{
    return FootprintOffset(index);
}

[[gnu::always_inline]] inline Position PingView::GetFootprintPosition(int32_t index) const
{
    return ViewAdd(WithBeamOffset(ValidatedPosition(), index), FootprintOffset(index));
}

} // namespace Rux::KVT2
