#pragma once
// One transducer of a survey system: its identity, the vehicle node it is
// mounted on, its lever arm and mount angles, and the pings it produced, with
// indexes from ping id to ping and over the beam ids of all footprints. Current
// files store transducers without pings (the pings are records of their own);
// older forms embed them.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "libraries/core/Archive.h"
#include "libraries/core/RUXTime.h"
#include "libraries/kvt2/Ping.h"

namespace Rux::KVT2
{

class CSystem;

struct BeamTableEntry
{
    int16_t beam_id = 0;
    uint8_t flag = 0;
    bool operator==(const BeamTableEntry&) const = default;
};

class CTransducer : public ISerializable
{
public:
    static constexpr const char* kTag = "KVT TRANSDUCER";
    static constexpr uint32_t kLeverArmCleared = 0x2000000;

    int32_t system_id = 0;
    int32_t transducer_id = 0;
    int32_t vehicle_id = 0;          // the vehicle carrying the transducer
    uint32_t node_definition_id = 0; // its node definition in that vehicle
    uint32_t node_id = 0;
    std::vector<CPing> pings;
    std::vector<BeamTableEntry> beam_table;
    std::map<int16_t, int16_t> beam_index;
    std::map<uint32_t, int32_t> ping_index;
    double first_xyz[3] = {0.0, 0.0, 0.0};
    double mount_roll = 0.0;
    double mount_pitch = 0.0;
    double mount_heading = 0.0;
    float float_value = 0.0f;
    CSystem* owner = nullptr;
    std::set<int32_t> beam_set;

    CTransducer() = default;
    CTransducer(const CTransducer& other) = default;
    // Copies numbers, pings and owner, then rebuilds the indexes (flags 0).
    CTransducer& operator=(const CTransducer& other);
    ~CTransducer() override = default;

    // 0 or 6: version 6 without pings; 5: version 5 with them; else error 7.
    void serialize_to(IArchive& archive, int32_t kind) const override;
    // Versions 1 to 6.
    void serialize_from(IArchive& archive) override;

    void SetOffsets(double a, double b, double c);
    bool GetOffsets(double& a, double& b, double& c) const;
    void SetMountAngles(double pitch, double roll, double heading);
    bool GetMountAngles(double& pitch, double& roll, double& heading) const;
    void ClearLeverArm();
    void SetBeamFlag(int16_t beam_id, uint8_t flag);
    void AddBeams(const std::vector<sValidatedFootPrint>& footprints);
    void MergeBeamTable(const std::vector<BeamTableEntry>& other);
    void RebuildIndex();
    int32_t CountValidPings(int32_t first, int32_t last) const;
    int64_t CountFootPrints() const;
    int64_t CountValidFootPrints() const;
    int32_t MarkAllPings();
    int32_t UnmarkAllPings();
    const CPing* GetLastPing(bool valid_only) const;
    const CPing* GetFirstPing(bool valid_only) const;
    int32_t FindLastPingAtOrBefore(const CRUXTime& time, int32_t n) const;
    int32_t FindFirstPingAtOrAfter(const CRUXTime& time, int32_t first) const;
    // Bearings in degrees of the track ending at ping start, newest first.
    void GetTrackBearings(std::vector<double>& result, int32_t start, int32_t n) const;
    void Reset();
    // The identity, lever arm and angles of this transducer without pings.
    std::unique_ptr<CTransducer> CopyHeader() const;

    bool operator==(const CTransducer& o) const;
    bool operator!=(const CTransducer& o) const { return !(*this == o); }

private:
    void ReadPings(IArchive& archive);
};

} // namespace Rux::KVT2
