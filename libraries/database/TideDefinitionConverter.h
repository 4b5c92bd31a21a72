#pragma once
// Older databases kept a tide definition inside every object definition and
// every height definition. Today an object names tide strategies kept, with
// their sources, in the survey's tide settings. The readers of the older lists
// build the old 1088-byte definition and hand each one, in file order, to one
// converter per read, which finds or makes the equivalent strategy.
#include <cstddef>
#include <cstdint>

#include "libraries/database/ObjDefList.h"

class CNodeDefList;
class CObsDefList;
class CAdjDefList;
namespace Rux::Tides
{
class CTideSettingsContainer;
class CTideStrategyBase;
} // namespace Rux::Tides

#pragma pack(push, 1)
struct sOldTideDef
{
    int32_t strategyType; // 1 gauge, 2 closest, -1 disabled, -2 file, -3 computed, -9 water level model; 0 = -1
    int32_t offsetObsId;
    float legacyValue;
    int32_t gaugeCount;
    int32_t sourceIds[4]; // observation ids (gauge) or node ids (file)
    char filePaths[4][261];
    float filterLength; // seconds
    int32_t filterType;
    int32_t tideObject;
};
#pragma pack(pop)
static_assert(sizeof(sOldTideDef) == 1088);
static_assert(offsetof(sOldTideDef, sourceIds) == 16);
static_assert(offsetof(sOldTideDef, filePaths) == 32);
static_assert(offsetof(sOldTideDef, filterLength) == 1076);
static_assert(offsetof(sOldTideDef, tideObject) == 1084);

// The definition as the older object and height readers hand it over.
sOldTideDef OldTideDefFromRecord(const sObjTideRecord& record);

class CTideDefinitionConverter
{
public:
    CTideDefinitionConverter() = default;

    // The lists the sources are checked against, the computations that give
    // the maximum age, and the settings the strategies go to; none owned.
    CTideDefinitionConverter& SetUp(const CNodeDefList* nodes, const CObsDefList* observations,
                                    const CAdjDefList* computations, Rux::Tides::CTideSettingsContainer* tides);

    // The id of the equivalent strategy; 0 when none could be made (an unknown
    // type, a strategy without usable source, a list missing).
    uint32_t Convert(const sOldTideDef& definition);

    // The import the older readers call for every tide record, in file
    // order; the converter must outlive it.
    ObjTideImport AsImport();

    bool ConvertGauge(const sOldTideDef& definition, Rux::Tides::CTideStrategyBase& strategy);
    bool ConvertClosest(const sOldTideDef& definition, Rux::Tides::CTideStrategyBase& strategy);
    bool ConvertFile(const sOldTideDef& definition, Rux::Tides::CTideStrategyBase& strategy);
    bool ConvertComputed(const sOldTideDef& definition, Rux::Tides::CTideStrategyBase& strategy);

private:
    bool SameAsFirst(const sOldTideDef& definition) const;
    // The maximum age of the tide observations over the computations, 0 when
    // there is none to apply.
    float MaxAge() const;
    // The id of the container's source for the observation, made when none
    // exists; 0 when the observation cannot feed a strategy.
    uint32_t ObservationSource(int32_t obsId);

    const CNodeDefList* m_nodes = nullptr;
    const CObsDefList* m_observations = nullptr;
    const CAdjDefList* m_computations = nullptr;
    Rux::Tides::CTideSettingsContainer* m_tides = nullptr;
    bool m_firstPending = true;
    bool m_allEqual = true;
    sOldTideDef m_first{};
};
