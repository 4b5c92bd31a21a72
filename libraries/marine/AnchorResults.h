#pragma once
// Results of the anchor-handling and pipe-laying modules as they cross the
// shared-memory result buffers "ANCHOR_RES_BUFFER" and "PIPE_RES_BUFFER": where
// every anchor, tug and pipe point lies, how its wire hangs (a catenary
// polyline) and whether the calculation succeeded. The byte stream is the
// contract between the modules and the controller: every class writes a uint8
// version first, then its members in a fixed order; positions and catenary
// points travel as raw little-endian records.
//
// Loads check counts against the bytes left before allocating, and a result
// set that fails to load keeps its previous content.
#include "libraries/core/Archive.h"
#include "libraries/core/RUXTime.h"
#include "libraries/marine/TouchdownSettings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Rux::Anchor
{
struct sPoint3
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// A position of an object (anchor, winch, tug, pipe point) with its time.
struct AnchorPosition
{
    int32_t first_integer = 0;
    int32_t second_integer = 0;
    double x = 0.0; // easting
    double y = 0.0; // northing
    double z = 0.0; // height
    double values[7] = {};
    double value_88 = 1.0;
    double value_96 = 1.0;
    uint8_t unused_104[4] = {}; // written as zero, never taken over
    int32_t time_day = 0;       // Modified Julian Day
    double time_seconds = -1.0; // seconds of day; valid above -1

    bool IsTimeValid() const { return time_seconds > -1.0; }
    // Equal in every data field (the unused bytes do not count).
    bool operator==(const AnchorPosition& other) const;
    void Reset() { *this = AnchorPosition{}; }
    void serialize_to(IArchive& archive, int32_t flags) const;
    void serialize_from(IArchive& archive);
};
static_assert(sizeof(AnchorPosition) == 120);
static_assert(offsetof(AnchorPosition, x) == 8);
static_assert(offsetof(AnchorPosition, values) == 32);
static_assert(offsetof(AnchorPosition, value_88) == 88);
static_assert(offsetof(AnchorPosition, unused_104) == 104);
static_assert(offsetof(AnchorPosition, time_day) == 108);
static_assert(offsetof(AnchorPosition, time_seconds) == 112);

// One point of a catenary polyline, relative to an origin its owner gives.
struct CatenaryPoint
{
    enum : uint8_t
    {
        kSample = 1,
        kOnBottom = 2
    };
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float clearance = 0.0f; // height above the seabed
    uint8_t flags = 0;
    uint8_t padding_17[7] = {};
    double value = 0.0;
    int32_t integer = 0;
    uint8_t padding_36[4] = {};

    bool on_bottom() const { return (flags & kOnBottom) && clearance <= 0.0f; }
    bool operator==(const CatenaryPoint&) const = default;
};
static_assert(sizeof(CatenaryPoint) == 40);
static_assert(offsetof(CatenaryPoint, clearance) == 12);
static_assert(offsetof(CatenaryPoint, flags) == 16);
static_assert(offsetof(CatenaryPoint, value) == 24);
static_assert(offsetof(CatenaryPoint, integer) == 32);

class CatenaryCalculatorStatus : public ISerializable
{
public:
    CatenaryCalculatorStatus() = default;
    void Reset() { *this = CatenaryCalculatorStatus(); }
    void Assign(const CatenaryCalculatorStatus& other) { *this = other; }
    bool operator==(const CatenaryCalculatorStatus& other) const;
    void serialize_to(IArchive& archive, int32_t flags) const override;
    void serialize_from(IArchive& archive) override;

    int32_t state = 0; // 2 = calculated
    int32_t code = 0;  // 0 = no error
    std::string message;
    std::string detail;
    double status_value = 0.0;
    CRUXTime time;
    int32_t counter = 0;
};

class CatenaryResult : public ISerializable
{
public:
    CatenaryResult() = default;
    void Reset() { *this = CatenaryResult(); }
    bool operator==(const CatenaryResult& other) const;
    void serialize_to(IArchive& archive, int32_t flags) const override;
    void serialize_from(IArchive& archive) override;

    const CatenaryPoint* GetTouchdownPoint() const;
    // The first point on the bottom (target 0), else the point of least
    // clearance, up to the first point within 0.09 of the target height.
    const CatenaryPoint* FindContactPoint(double target) const;
    // Total 3D length; laid receives the length lying on the bottom.
    double GetLengths(double& laid) const;
    double GetSuspendedLength(double& layback) const;
    void Reserve(size_t n) { points.reserve(n); }
    void AddPoint(const CatenaryPoint& point) { points.push_back(point); }

    int32_t id = 0;
    CatenaryCalculatorStatus status;
    std::vector<CatenaryPoint> points;
};

class AnchorResult : public ISerializable
{
public:
    AnchorResult() = default;
    void Reset() { *this = AnchorResult(); }
    bool operator==(const AnchorResult& other) const;
    void serialize_to(IArchive& archive, int32_t flags) const override;
    void serialize_from(IArchive& archive) override;

    bool GetAnchorEnd(sPoint3& point) const;
    bool FindContactPoint(sPoint3& point, double& clearance) const;
    double GetFirstPointValue() const;
    double GetLastPointValue() const;
    double GetSecondLastPointValue() const;
    void SetOriginPosition(const AnchorPosition& record) { origin_position = record; }

    int32_t anchor_id = 0;
    std::string name;
    std::string second_name;
    std::string third_name;
    int32_t kind = 0;
    int32_t option = 0;
    AnchorPosition origin_position;
    AnchorPosition anchor_position;
    AnchorPosition alternate_origin;
    double catenary_length = 0.0;
    CRUXTime time;
    CatenaryResult first_catenary;
    CatenaryResult second_catenary;
    int32_t link_id = 0;
};

class TugResult : public ISerializable
{
public:
    TugResult() = default;
    void Reset() { *this = TugResult(); }
    bool operator==(const TugResult& other) const;
    void serialize_to(IArchive& archive, int32_t flags) const override;
    void serialize_from(IArchive& archive) override;

    bool FindContactPoint(sPoint3& point, double& clearance) const;

    int32_t tug_id = 0;
    int32_t link_id = 0;
    AnchorPosition position;
    double first_value = 0.0;
    CatenaryResult first_catenary;
    double second_value = 0.0;
    CatenaryResult second_catenary;
    std::string name;
};

class AnchorHandlingResults : public ISerializable
{
public:
    AnchorHandlingResults() = default;
    void Reset() { *this = AnchorHandlingResults(); }
    bool operator==(const AnchorHandlingResults& other) const;
    void serialize_to(IArchive& archive, int32_t flags) const override;
    void serialize_from(IArchive& archive) override;

    const AnchorResult* FindAnchor(int32_t id) const;
    const TugResult* FindTug(int32_t id) const;

    uint32_t result_id = 0;
    CRUXTime time;
    AnchorPosition reference_position;
    std::vector<AnchorResult> anchors;
    std::vector<TugResult> tugs;
    double value_a = 0.0;
    double value_b = 0.0;
};

// Sample results for exercising displays and readers without a module.
void MakeSampleStatus(CatenaryCalculatorStatus& status, bool success);
void MakeStraightCatenary(CatenaryResult& catenary, int32_t id, const sPoint3& origin, const sPoint3& end, int n);
void MakeSampleAnchorResult(AnchorResult& result, int32_t id, const sPoint3& centre, const sPoint3& anchorPoint);
void MakeSampleLinkedAnchorResult(AnchorResult& result, int32_t id, int32_t link, const sPoint3& centre,
                                  const sPoint3& anchorPoint);
void MakeSampleAnchorRing(AnchorHandlingResults& results, const sPoint3& centre, double radius, int n);
} // namespace Rux::Anchor

namespace Rux::Pipe
{
// A pipe point: an anchor position and two further values.
struct PipePosition
{
    Anchor::AnchorPosition base;
    double value_120 = 0.0;
    double value_128 = 0.0;

    bool operator==(const PipePosition& other) const
    {
        return base == other.base && value_120 == other.value_120 && value_128 == other.value_128;
    }
    void Reset() { *this = PipePosition{}; }
    void serialize_to(IArchive& archive, int32_t flags) const;
    void serialize_from(IArchive& archive);
};
static_assert(sizeof(PipePosition) == 136);
static_assert(offsetof(PipePosition, value_120) == 120);

class PipeHandlingResults : public ISerializable
{
public:
    static constexpr uint8_t kVersion = 5;

    PipeHandlingResults() = default;
    void Reset() { *this = PipeHandlingResults(); }
    bool operator==(const PipeHandlingResults& other) const;
    void serialize_to(IArchive& archive, int32_t flags) const override;
    void serialize_from(IArchive& archive) override;

    uint32_t result_id = 0;
    CRUXTime time;
    PipePosition pipe_position_1;
    PipePosition pipe_position_2;
    PipePosition pipe_position_3;
    PipePosition pipe_position_4;
    PipePosition pipe_position_5;
    PipePosition pipe_position_6;
    PipePosition pipe_position_7;
    std::string name;
    double pipe_value_1 = 0.0;
    double pipe_value_2 = 0.0;
    double pipe_value_3 = 0.0;
    double pipe_value_4 = 0.0;
    Anchor::CatenaryResult catenary;
    uint8_t block_128[128] = {};
    sTouchdownSettings touchdown_settings;
    double block_136[17] = {};
};
} // namespace Rux::Pipe
