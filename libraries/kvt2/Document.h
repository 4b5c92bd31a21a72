#pragma once
// One whole processed-data file in memory: its configuration, geodesy and
// planned line, processing history, systems with their transducers and pings,
// the node data of its reference nodes, fixes and coverage, with the derived
// fix-number and KP ranges and extents, and the processing steps that work on
// the whole file (sorting along the line, tying pings to node data, fix
// positions, the recording period).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "libraries/survey_units/PointExtent.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/kvt2/Configuration.h"
#include "libraries/kvt2/Coverage.h"
#include "libraries/kvt2/History.h"
#include "libraries/kvt2/MetaData.h"
#include "libraries/kvt2/NodeData.h"
#include "libraries/kvt2/System.h"

namespace Rux::KVT2
{

class CKVT
{
public:
    static constexpr int32_t kCurrentFormat = 9;
    static constexpr int32_t kOldFormat = 7;

    int32_t format_number = kCurrentFormat;
    CGeodetic geodetic;
    CConfiguration configuration;
    CSurveyLine survey_line;
    CHistory history;
    std::vector<std::unique_ptr<CSystem>> systems;
    NodeList nodes;
    std::vector<CFixData> fixes;
    CKVTCoverageContainer coverage;
    int32_t lowest_fix_number = -1;
    int32_t highest_fix_number = -1;
    double kp_own_min = 0.0, kp_own_max = 0.0;
    double kp_given_min = 0.0, kp_given_max = 0.0;
    Rux::geo2::CPointExtent extents;
    uint8_t flag_a = 0, flag_b = 0;
    bool modified = false;
    std::string file_name;
    uint8_t flag_c = 0, flag_d = 1;

    CKVT();
    CKVT(const CKVT& other);
    CKVT& operator=(const CKVT& other);
    virtual ~CKVT();

    // Back to an empty document; the coverage stays.
    void Reset();
    bool IsOldFormat() const { return format_number < 8; }
    void SetCurrentFormat() { format_number = kCurrentFormat; }
    void SetOldFormat() { format_number = kOldFormat; }
    std::string GetFileName() const;

    CSystem* GetSystem(int32_t index) const;
    CSystem* FindSystem(int32_t system_id) const;
    CSystem* FindFirstType3System() const;
    void CopySystems(std::vector<CSystem>& out, bool with_data) const;
    void AddTransducer(CTransducer& transducer);
    void AddPointData(const CPointData& point);
    void AddTransducerData(const CTransducerData& record);
    CSystem* GrowPointData(size_t n, const CPointData& record);
    CSystem* GrowTransducerData(size_t n, const CTransducerData& record);
    static void SetPointData(CSystem& system, size_t index, const CPointData& record);
    static void SetTransducerData(CSystem& system, size_t index, const CTransducerData& record);
    void LinkTransducers();
    void ConvertLegacyData();
    int64_t CountPings() const;
    int64_t GetMaxPingCount() const;
    int64_t CountFootPrints() const;
    void MarkEmptySystems();

    void AddFix(const CFixData& fix);
    int32_t FindFixAtOrBefore(double time, int32_t start) const;
    int32_t FindFixAtOrAfter(double time, int32_t start) const;
    void SetFixPositionsFromNode();
    bool SetFixPositionsFromPings(int32_t system_index, int32_t transducer_index);

    bool MergeNode(const CKVTNode& node);
    void AttachNodeData(bool convert);
    void SetNodeDataStatus(CKVTNodeData& record, uint32_t status);

    const CKVTCoverageContainer& GetCoverage() const { return coverage; }
    void SetCoverage(const CKVTCoverageContainer& c);
    // KP range of the pings on line, or on the document's own line when null.
    bool ComputeKpRange(CSurveyLine* line, bool valid_only);
    void AddPingExtents();
    // Stable: records and pings with equal KPs keep their order.
    void SortPointDataByKp();
    void SortPingsByKp();
    bool IsRecordingPeriodValid() const;
    bool UpdateRecordingHistory();

    bool operator==(const CKVT& o) const;
    bool operator!=(const CKVT& o) const { return !(*this == o); }
};

} // namespace Rux::KVT2
