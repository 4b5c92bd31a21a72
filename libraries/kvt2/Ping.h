#pragma once
// One multibeam ping of the processed-data file as an editable object: time,
// raw and validated reference positions, tide, velocities, the validated
// footprints (beams) with their status words, the raw footprints, the
// uncertainty and launch angles per beam, per-beam transducer offsets, the
// pipe-marker information, per-beam attribute containers and the node data the
// positions are relative to. It loads from the records of one ping and saves
// its body in the current (7) or the embedded (5) form.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "libraries/core/Archive.h"
#include "libraries/kvt2/Attribute.h"
#include "libraries/kvt2/Footprint.h"
#include "libraries/kvt2/IPing.h"
#include "libraries/kvt2/NodeData.h"
#include "libraries/kvt2/PingRecords.h"
#include "libraries/kvt2/RawPingMemory.h"

namespace Rux::KVT2
{

// Per-beam transducer offset: centimetres, then two words carried unchanged.
struct BeamTransducerOffset
{
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    uint16_t word1 = 0;
    uint16_t word2 = 0;
    bool operator==(const BeamTransducerOffset&) const = default;
};
static_assert(sizeof(BeamTransducerOffset) == 10);

// Seven fixed-point words stored back to back (16 bytes).
#pragma pack(push, 1)
struct ScaledBlock
{
    uint32_t sound_velocity_cm = 0;
    uint16_t horizontal_tpu_cm = 0;
    uint16_t vertical_tpu_cm = 0;
    int16_t roll = 0;
    int16_t pitch = 0;
    uint16_t heading = 0;
    uint16_t spare = 0;
    bool operator==(const ScaledBlock&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(ScaledBlock) == 16);
static_assert(offsetof(ScaledBlock, roll) == 8);
static_assert(offsetof(ScaledBlock, spare) == 14);

// The values of one attribute for all beams: beam i at i * size.
class AttributeContainer : public ISerializable
{
public:
    static constexpr const char* kTag = "KVT Attribute Container";

    std::vector<uint8_t> data;
    const Attribute* attribute = nullptr;
    uint32_t ping_id = 0;

    size_t value_size() const { return attribute ? size_t(attribute->size) : 0; }
    size_t count() const { return value_size() ? data.size() / value_size() : 0; }
    // The record body: ping id, value count, the values.
    void serialize_to(IArchive& archive, int32_t version) const override;
    // The ping reads the record itself.
    void serialize_from(IArchive&) override {}
    bool operator==(const AttributeContainer& o) const
    {
        return data == o.data && attribute == o.attribute && ping_id == o.ping_id;
    }
};

class CPing : public ISerializable, public IPing
{
public:
    static constexpr const char* kTag = "KVT PING";
    static constexpr uint32_t kAccepted = 0x40000;
    static constexpr uint32_t kMarkerA = 0x200000;
    static constexpr uint32_t kMarkerB = 0x400000;
    // Seconds from Modified Julian Day 0 to 1970-01-01.
    static constexpr double kUnixEpochSeconds = 40587.0 * 86400.0;

    // Fields.
    std::shared_ptr<RawPingMemory> raw_memory;
    bool skip_indexing = false;
    double time = 0.0;
    Position raw_reference;
    Position reference;
    uint32_t flags = 0;
    int16_t tide_cm = 0;
    std::vector<sValidatedFootPrint> beams;
    CRawFootPrintCollection raw_footprints;
    CTpuContainer tpu;
    LaunchAngles launch_angles;
    int32_t reference_shift[3] = {0, 0, 0};
    uint32_t ping_id = 0;
    uint32_t ping_number = 0;
    std::vector<BeamTransducerOffset> beam_offsets;
    uint16_t sound_velocity_dm = 0;
    uint16_t auxiliary_velocity_dm = 0;
    float transducer_depth = 0.0f;
    float vertical_offset = 0.0f;
    int16_t marker_count = 0;
    std::unordered_map<uint16_t, uint32_t> beam_index;
    ScaledBlock scaled_block;
    const CKVTNodeData* node = nullptr;
    FootPrintInfo::Container footprint_info;
    std::vector<AttributeContainer> attribute_containers;
    std::vector<int32_t> attribute_position;
    std::vector<int32_t> attribute_offset;
    std::vector<const Attribute*> attributes_present;
    int32_t attribute_record_size = 0;
    uint32_t file_offset = 0;

    CPing();
    // Takes the records and loads them; without prepare the beam index and
    // the status propagation are skipped.
    CPing(std::shared_ptr<RawPingMemory> memory, bool prepare);
    CPing(const CPing&) = default;
    CPing& operator=(const CPing&) = default;
    // Moves keep sorting and growing ping lists from copying every footprint.
    CPing(CPing&&) noexcept = default;
    CPing& operator=(CPing&&) noexcept = default;
    ~CPing() override = default;

    // Stored form (record type 19).
    static int32_t current_version() { return 7; }
    // 0 or 7 writes version 7, 5 writes version 5; others raise error 7 "KVT PING".
    void serialize_to(IArchive& archive, int32_t version) const override;
    // Versions 1 to 7; the body fields change only when all of the body read.
    void serialize_from(IArchive& archive) override;
    // Loads every record of the raw memory in order.
    void load_group();
    void reload(std::shared_ptr<RawPingMemory> memory, bool prepare);
    void reset();

    // IPing.
    int32_t GetFileIndex() const override;
    uint32_t GetRecordIndex() const override { return file_offset; }
    int32_t GetSystemId() const override { return raw_memory ? raw_memory->SystemId : 0; }
    int32_t GetTransducerId() const override { return raw_memory ? raw_memory->TransducerId : 0; }
    uint32_t GetPingId() const override { return ping_id; }
    uint32_t GetPingNumber() const override { return ping_number; }
    CRUXTime GetTime() const override;
    double GetTimeSeconds() const override { return time; }
    double GetUnixTime() const override { return time - kUnixEpochSeconds; }
    float GetAuxTenths1() const override { return float(sound_velocity_dm) / 10.0f; }
    float GetAuxTenths2() const override { return float(auxiliary_velocity_dm) / 10.0f; }
    Position GetRawReferencePosition(int32_t index) const override;
    Position GetRawPosition() const override;
    Position GetValidatedReferencePosition(int32_t index) const override;
    Position GetValidatedPosition() const override;
    std::array<double, 6> GetTpuInput() const override;
    float GetAuxFloat() const override { return transducer_depth; }
    uint32_t GetStatus() const override { return flags; }
    float GetTide() const override;
    const CKVTNodeData* GetNodeData() const override { return node; }
    int32_t GetFootprintCount() const override { return int32_t(beams.size()); }
    Position GetRawFootprintOffset(int32_t index) const override;
    Position GetFootprintOffset(int32_t index) const override;
    Position GetCorrectedReferencePosition(int32_t index) const override;
    Position GetRawFootprintPosition(int32_t index) const override;
    Position GetFootprintPosition(int32_t index) const override;
    uint16_t GetBeamId(int32_t index) const override { return beams[size_t(index)].beam_id; }
    uint32_t* GetFootprintStatus(int32_t index) override { return &beams[size_t(index)].status; }
    uint8_t GetQuality(int32_t index) const override { return beams[size_t(index)].quality; }
    float GetIntensity(int32_t index) const override { return beams[size_t(index)].intensity; }
    double GetTravelTime(int32_t index) const override;
    bool HasTpu() const override { return !tpu.horizontal.empty() || !tpu.vertical.empty(); }
    float GetHorizontalTpu(int32_t index) const override;
    float GetVerticalTpu(int32_t index) const override;
    bool HasLaunchAngles() const override { return !launch_angles.angles.empty(); }
    float GetLaunchAzimuth(int32_t index) const override;
    float GetLaunchDepression(int32_t index) const override;
    double GetMeanDepth(int32_t step) const override { return mean_beam_height(step); }
    bool SetFootprintStatus(int32_t index, uint32_t status, uint32_t extended) override;
    void ApplyStatusMask(const StatusMask& mask) override { apply_beam_status(mask); }
    void SetFootprintPosition(int32_t index, double x, double y, double z, bool verticalOnly) override
    {
        set_beam_position(index, x, y, z, verticalOnly);
    }
    void SetFootprintOffset(int32_t index, double dx, double dy, double dz, bool verticalOnly) override
    {
        set_beam_offset(index, dx, dy, dz, verticalOnly);
    }

    // Editing.
    double mean_beam_height(int32_t step) const;
    bool set_beam_status(int32_t index, const StatusPair& words);
    void apply_beam_status(const StatusMask& operation);
    void set_beam_position(int32_t index, double x, double y, double z, bool verticalOnly);
    void set_beam_offset(int32_t index, double dx, double dy, double dz, bool verticalOnly);
    void set_time(const CRUXTime& t);
    void set_time_seconds(double seconds);
    void set_ping_id(uint32_t id);
    // which: bit 1 the raw reference, bit 2 the validated one.
    void set_reference_positions(int32_t which, double x, double y, double z);
    bool attach_node_data(const CKVTNodeData* data);
    void detach_node_data();
    void apply_reference_shift(double dx, double dy, double dz);
    void remove_reference_shift();
    void clear_reference_shift();
    void resize_beams(size_t n);
    int32_t count_accepted_beams() const;
    void rebuild_beam_index();
    void map_beam_id(uint32_t position, uint16_t id);
    bool set_status_by_id(uint16_t id, uint32_t value);
    int64_t status_by_id(uint16_t id) const;
    bool set_status_ex_by_id(uint16_t id, uint32_t value);
    int64_t status_ex_by_id(uint16_t id) const;
    bool set_quality_by_id(uint16_t id, uint8_t value);
    int32_t quality_by_id(uint16_t id) const;
    bool set_value_by_id(uint16_t id, float value);
    float value_by_id(uint16_t id) const;
    bool set_beam_position_by_id(uint16_t id, double x, double y, double z, bool verticalOnly);
    void set_raw_footprint_position(int32_t index, double x, double y, double z, bool verticalOnly);
    bool beam_position_by_id(uint16_t id, Position& out) const;
    bool raw_beam_position_by_id(uint16_t id, Position& out) const;
    // Throws std::out_of_range, changing nothing, when the beam or any
    // per-beam container is too short for it.
    void remove_beam(size_t index);
    bool remove_beam_by_id(uint16_t id);
    bool add_attribute(const Attribute* attribute);
    // The container of an attribute present, or null.
    AttributeContainer* attribute_container(const Attribute* attribute);
    const AttributeContainer* attribute_container(const Attribute* attribute) const;
    void set_marker_a();
    void clear_marker_a();
    void set_marker_b();
    void clear_marker_b();
    void propagate_status();
    void propagate_node_status();

    // Whole pings.
    bool operator==(const CPing& other) const;
    bool operator!=(const CPing& other) const { return !(*this == other); }
    void interpolate(const CPing& first, const CPing& second, double x0, double x1, double x);
    void merge_from(CPing& other, bool take_time);
    void append_beam(const sValidatedFootPrint& beam, const sRawFootPrint& footprint);
    void outermost_beams(int32_t& first, int32_t& last) const;
    bool outermost_beam_positions(Position& p1, Position& p2, StatusPair* status1 = nullptr,
                                  StatusPair* status2 = nullptr) const;
    double nadir_depth(bool raw) const;
    Position validation_shift(size_t index) const;
    void copy_footprint_info(const CPing& other);

    // The offsets of the attached node data (zero without).
    Position node_offset1() const;
    Position node_offset2() const;

private:
    void set_all_times(double seconds);
    void read_body(IArchive& archive);
    void write_body7(IArchive& archive) const;
    void write_body5(IArchive& archive) const;
};

} // namespace Rux::KVT2
