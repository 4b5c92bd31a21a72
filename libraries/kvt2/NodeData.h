#pragma once
// Node data: one computed state of a node (a vessel's reference point, a sensor
// mount, a tow point): raw and validated positions as scaled integers, the
// attitude, the tide and status words. A node keeps its states in time order
// with an index from time to state, so that the state at a ping's time can be
// found or interpolated; pings store their positions relative to it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "libraries/core/Archive.h"
#include "libraries/core/RUXTime.h"
#include "libraries/kvt2/Footprint.h"

namespace Rux::KVT2
{

class CKVTNodeData : public ISerializable
{
public:
    static constexpr int32_t kCurrentVersion = 4;
    static constexpr const char* kWriteTag = "KVTNODEDATA";
    static constexpr const char* kReadTag = "KVT NODE DATA";
    // Status bits besides the resolution.
    static constexpr uint32_t kTideApplied = 0x80000;
    static constexpr uint32_t kValid = 0x40000;
    static constexpr uint32_t kRejected = 0x30000;

    int32_t ObjectId = 0;
    int32_t AdjustmentId = 0;
    int32_t NodeId = 0;
    CRUXTime Time;
    int32_t RawPosition[3] = {0, 0, 0};
    int32_t ValidatedPosition[3] = {0, 0, 0};
    int32_t AppliedShift[3] = {0, 0, 0};
    // Centimetres applied to the validated height.
    int16_t Tide = 0;
    uint8_t Update = 0;
    uint32_t NodeStatus = 0;
    uint32_t Status = 0;
    int32_t PositionMode = 0;
    float Heading = 0.0f;
    float Roll = 0.0f;
    float Pitch = 0.0f;
    float Heave = 0.0f;
    float DepthBelowWaterline = 0.0f;

    // 0 or 4 writes version 4, 3 writes version 3; others raise error 7.
    void serialize_to(IArchive& archive, int32_t version) const override;
    // Versions 1 to 4; replaces this record only when all of it read.
    void serialize_from(IArchive& archive) override;

    // Back to a new record: every field 0, time invalid.
    void Reset() { *this = CKVTNodeData(); }
    double TimeSeconds() const { return Time.GetTotalSeconds(); }
    uint32_t Resolution() const { return Status & kPackingMask; }
    const char* GetNodeStatusText() const;
    Position DecodePosition(const int32_t packed[3]) const { return unpack_position(packed, Resolution()); }
    Position RawOffset() const { return DecodePosition(RawPosition); }
    Position ValidatedOffset() const { return DecodePosition(ValidatedPosition); }
    // which: bit 1 the raw position, bit 2 the validated one.
    void SetPosition(int32_t which, double x, double y, double z);
    int32_t ShiftValidatedPosition(double dx, double dy, double dz);
    int32_t UndoShifts();
    int32_t ApplyTide(double metres);
    void RemoveTide();

    // The state at t between a and b: positions blended in metres (so records
    // of two resolutions mix correctly), heading along the shorter arc.
    static void Interpolate(CKVTNodeData& result, double t, const CKVTNodeData& a, const CKVTNodeData& b);
    static void Interpolate(CKVTNodeData& result, const CRUXTime& t, const CKVTNodeData& a, const CKVTNodeData& b);
    static bool TimeLess(const CKVTNodeData& a, const CKVTNodeData& b);

    bool operator==(const CKVTNodeData& o) const;
    bool operator!=(const CKVTNodeData& o) const { return !(*this == o); }

private:
    void StoreValidated(const Position& p);
};

class CKVTNode : public ISerializable
{
public:
    static constexpr const char* kWriteTag = "KVTNODE";
    static constexpr const char* kReadTag = "KVT NODE";

    uint32_t Identifier = 0;
    uint32_t NodeId = 0;
    uint32_t Spare = 0;
    std::vector<CKVTNodeData> Records;
    std::map<double, int32_t> TimeIndex;

    // 0 or 2: node version 2 with records of version 4; 1: version 1 with records of version 3.
    void serialize_to(IArchive& archive, int32_t version) const override;
    // A record whose time is already there is dropped; replaces this node only
    // when all of it read.
    void serialize_from(IArchive& archive) override;

    bool Add(const CKVTNodeData& record);
    bool AddRange(const std::vector<CKVTNodeData>& records);
    int32_t FindIndexAt(double t);
    int32_t FindIndexAt(double t) const;
    void RebuildTimeIndex();
    // The state at t over Records (in time order); false when there are none.
    bool InterpolateAt(CKVTNodeData& result, double t) const;
    void Clear();

    bool operator==(const CKVTNode& o) const;
    bool operator!=(const CKVTNode& o) const { return !(*this == o); }
};

using NodeList = std::vector<std::unique_ptr<CKVTNode>>;

CKVTNode* FindNode(const NodeList& list, int64_t nodeId);
CKVTNode* FindNodeByIdentifier(const NodeList& list, int64_t identifier);
bool MergeNode(NodeList& list, const CKVTNode& node);
void DeleteAll(NodeList& list);

} // namespace Rux::KVT2
