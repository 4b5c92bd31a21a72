#pragma once
// One survey system of a processed-data file (an echosounder or other sensor
// system): its name, id and type, a raw block of settings, two system values,
// the transducers it owns and, from older files, flat lists of transducer
// positions and sounding points that it can turn into a transducer with pings.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "libraries/core/Archive.h"
#include "libraries/geometry/TotalPropagatedError.h"
#include "libraries/kvt2/LegacyRecords.h"
#include "libraries/kvt2/Transducer.h"

namespace Rux::KVT2
{

class CSystem : public ISerializable
{
public:
    static constexpr const char* kTag = "KVT SYSTEM";
    static constexpr int32_t kCurrentVersion = 6;
    static constexpr size_t kSettingsBlockSize = 136;
    // Type of a system whose footprints carry vertical offsets only.
    static constexpr int32_t kVerticalOnlyType = 7;
    // Type the legacy conversion gives a system that had points but no
    // transducer positions.
    static constexpr int32_t kPointsOnlyType = 4;

    std::vector<double> values{0.0, 0.0};
    int32_t version = kCurrentVersion;
    std::string name;
    int32_t system_id = 0;
    int32_t type = 0;
    uint8_t flag = 0;
    std::vector<CTransducerData> transducer_data;
    std::vector<CPointData> point_data;
    std::vector<std::unique_ptr<CTransducer>> transducers;
    std::array<uint8_t, kSettingsBlockSize> settings_block{};
    CTotalPropagatedError error_model;

    CSystem();
    // The copy owns transducers of its own, assigned from the source's.
    CSystem(const CSystem& other);
    CSystem& operator=(const CSystem& other);
    ~CSystem() override;

    // Always version 6; transducers and legacy lists are not part of it.
    void serialize_to(IArchive& archive, int32_t version) const override;
    // Versions 1 to 6; fields a version lacks keep their values.
    void serialize_from(IArchive& archive) override;

    // Back to a new system, except that the settings block stays.
    void Reset();
    // Reset and a zeroed settings block: what a new system holds.
    void clear();
    CTransducer* FindTransducer(int32_t transducer_id) const;
    // Merges into the transducer with the same id, or takes a copy.
    void AddTransducer(CTransducer& transducer);
    CTransducer* AppendTransducerCopy(const CTransducer& transducer);
    void ResizeTransducers(size_t n);
    void GrowPointData(size_t n) { point_data.resize(point_data.size() + n); }
    void GrowTransducerData(size_t n) { transducer_data.resize(transducer_data.size() + n); }
    int64_t CountPings() const;
    int64_t CountValidPings() const;
    int64_t CountInvalidPings() const { return CountPings() - CountValidPings(); }
    int64_t CountFootPrints() const;
    int64_t CountValidFootPrints() const;
    int64_t CountInvalidFootPrints() const { return CountFootPrints() - CountValidFootPrints(); }
    double GetMinPointHeight() const;
    double GetMaxPointHeight() const;
    double GetMeanPointHeight() const;
    bool GetPointTimeRange(double& first, double& last) const;
    void MarkAllPings();
    void UnmarkAllPings();
    bool HasValues() const;
    bool IsSoundingType() const;
    std::unique_ptr<CSystem> CopyConfiguration() const;
    // Turns the legacy lists into one transducer with pings; false when the
    // system had neither list.
    bool ConvertLegacyData();

    bool operator==(const CSystem& o) const;
    bool operator!=(const CSystem& o) const { return !(*this == o); }
};

// The node a transducer is mounted on; none for a node id that reads negative.
CKVTNode* FindNodeForTransducer(const NodeList& list, const CTransducer& transducer);
// The node of the system's first transducer whose node is in the list.
CKVTNode* FindNodeForSystem(const NodeList& list, const CSystem& system);

} // namespace Rux::KVT2
