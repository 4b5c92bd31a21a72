#pragma once
// Real-time filter settings: one position-filter definition (`sFiltDef`) per
// pair of computation and object, and one observation-filter definition
// (`sObsFiltDef`) per observation. Both records are stored in the database
// (blocks 32 and 20, block 19) and in shared memory byte for byte.
#include <cstddef>
#include <cstdint>

#include "libraries/database/DefList.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

class CNodeDefList;

struct sFiltDef
{
    int32_t recordSize;
    uint16_t version;
    uint16_t reserved6;
    int32_t computationId;
    int32_t objectId;
    int32_t dynamicModel;
    uint32_t options;
    double positionNoise;
    double valueA;
    int32_t reserved40;
    int32_t resetValue;
    double headingNoiseSd;
    double courseNoiseSd;
    double speedNoiseSd;
    double vertSpeedNoiseSd;
    double heightErrorSd;
    double positionTimeFactor;
    double positionMaximum;
    double heightTimeFactor;
    double heightMaximum;
    int32_t courseObs;
    int32_t speedObs;
    int32_t vertSpeedObs;
    int32_t heightModel;
    double heightNoise;
    double speedRejection;
    double vertSpeedRejection;
    double courseSd;
    double speedSd;
    double vertSpeedSd;
    int32_t cogObs;
    int32_t sogObs;
    int32_t thirdObs;
    int32_t positionCount;
    double positionThreshold;
    double rotValue;
    int32_t rotCount;
    uint32_t predictionFlags;
    double startPredictionAge;
    double stopPredictionAge;
    double predictionInterval;
    int32_t priority;
    int32_t priorityNode;
    int32_t priorityNodeNew;
    int32_t heightErrorTimeConstant;
};
static_assert(sizeof(sFiltDef) == 264);
static_assert(offsetof(sFiltDef, computationId) == 8);
static_assert(offsetof(sFiltDef, options) == 20);
static_assert(offsetof(sFiltDef, resetValue) == 44);
static_assert(offsetof(sFiltDef, heightErrorSd) == 80);
static_assert(offsetof(sFiltDef, heightMaximum) == 112);
static_assert(offsetof(sFiltDef, courseObs) == 120);
static_assert(offsetof(sFiltDef, heightModel) == 132);
static_assert(offsetof(sFiltDef, courseSd) == 160);
static_assert(offsetof(sFiltDef, cogObs) == 184);
static_assert(offsetof(sFiltDef, positionCount) == 196);
static_assert(offsetof(sFiltDef, rotCount) == 216);
static_assert(offsetof(sFiltDef, startPredictionAge) == 224);
static_assert(offsetof(sFiltDef, priority) == 248);
static_assert(offsetof(sFiltDef, heightErrorTimeConstant) == 260);

// Option bits of `sFiltDef::options`.
inline constexpr uint32_t kFiltUseObjectHeading = 0x1;
inline constexpr uint32_t kFiltAddCourse = 0x2;
inline constexpr uint32_t kFiltAddSpeed = 0x4;
inline constexpr uint32_t kFiltAddVertSpeed = 0x8;
inline constexpr uint32_t kFiltHeightOption = 0x10;
inline constexpr uint32_t kFiltResetByCount = 0x100;
// Bit of `sFiltDef::predictionFlags`.
inline constexpr uint32_t kFiltPrediction = 0x1;

inline constexpr uint16_t kFiltDefVersion = 259;

struct sObsFiltDef
{
    int32_t key;
    int32_t obsId;
    int32_t filterType; // 0 none, 1 Kalman, 2 gate
    int32_t flags;      // bit 0: active
    double obsAge;
    double skewing;
    double obsSd;
    double modelSd;
    double spikeTime;
    int32_t output;
    int32_t reserved60;
    double parameter;
};
static_assert(sizeof(sObsFiltDef) == 72);
static_assert(offsetof(sObsFiltDef, obsAge) == 16);
static_assert(offsetof(sObsFiltDef, output) == 56);
static_assert(offsetof(sObsFiltDef, parameter) == 64);

inline constexpr int32_t kObsFiltActive = 0x1;

// Free functions on one position-filter record.
void InitFilterDef(sFiltDef* def);
void NormaliseFilterDef(sFiltDef* def);
// `which`: 2 course, 4 speed, 8 vertical speed, 14 all three.
void ClearFilterObservation(sFiltDef* def, int which);
// `which`: 2 COG, 4 SOG, 8 the third observation, 14 all three.
void ClearFilterSecondaryObservation(sFiltDef* def, int which);
BOOL IsFilterDefValid(const sFiltDef* def);

BOOL HasDynamicModel(const sFiltDef* def);
BOOL HasHeightModel(const sFiltDef* def);
BOOL IsDynamicModelAtLeast2(const sFiltDef* def);
BOOL IsDynamicModelGroupA(const sFiltDef* def);
BOOL IsDynamicModelGroupB(const sFiltDef* def);
BOOL UsesExtendedHeight(const sFiltDef* def);
BOOL UsesExtendedModel(const sFiltDef* def);
BOOL IsModelSettingValid(int model, int a, int b);

// Texts and the "Filter strength" levels 0 (strongest) to 4. Noise values are
// in the survey unit.
CString GetDynamicModelName(int model);
CString GetFilterStrengthName(double noise);
CString GetFilterDescription(int model, double noise);
double GetPositionNoiseForStrength(int level);
int GetPositionStrengthLevel(double noise);
double GetHeightNoiseForStrength(int level);
int GetHeightStrengthLevel(double noise);

struct sFiltDefTraits
{
    static constexpr uint32_t kBlockType = 32;
    static constexpr bool kPrepareIpc = false;
    static int Key(const sFiltDef& r) { return r.computationId; }
    static void Init(sFiltDef& r) { InitFilterDef(&r); }
    static void PrepareWrite(sFiltDef& r)
    {
        r.recordSize = sizeof(sFiltDef);
        r.version = kFiltDefVersion;
    }
    static void AfterRead(sFiltDef& r) { NormaliseFilterDef(&r); }
};

class CFiltDefList : public TDefList<sFiltDef, sFiltDefTraits>
{
public:
    using TDefList::TDefList;
    CFiltDefList() = default;

    // Removes the record from the list and frees it; nothing for null or a
    // record the list does not hold.
    void Remove(sFiltDef* def);

    sFiltDef* Find(int computationId, int objectId);
    const sFiltDef* Find(int computationId, int objectId) const;
    sFiltDef* FindByNode(int computationId, int nodeId, const CNodeDefList* nodes);

    // 0 when equal; the count difference; 999 for a pair the other list lacks;
    // else -1 or 1 from the first differing 32-bit word.
    int Compare(const CFiltDefList& other) const;

    // Block 32 (`current`) or the older block 20, file at the block header.
    int ReadBlock(CFile& file, BOOL current);
};

struct sObsFiltDefTraits
{
    static constexpr uint32_t kBlockType = 19;
    static constexpr bool kPrepareIpc = false;
    static int Key(const sObsFiltDef& r) { return r.key; }
    static void Init(sObsFiltDef&) {}
    static void PrepareWrite(sObsFiltDef&) {}
    static void AfterRead(sObsFiltDef&) {}
};

class CObsFiltDefList : public TDefList<sObsFiltDef, sObsFiltDefTraits>
{
public:
    using TDefList::TDefList;
    CObsFiltDefList() = default;

    sObsFiltDef* FindByObsId(int obsId);
    sObsFiltDef* FindByKey(int key, int obsId);
    const sObsFiltDef* FindByKey(int key, int obsId) const;
    void SetActive(int obsId, BOOL active);

    // 0 when equal; the count difference; 999 for a record without a key or
    // observation, or one the other list lacks; else -1 or 1 from the first
    // differing 32-bit word.
    int Compare(const CObsFiltDefList& other) const;

    // Block 19, file at the block header.
    int ReadBlock(CFile& file);
};
