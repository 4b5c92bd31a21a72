#pragma once
// One least-squares position computation ("adjustment"): its fixed record, which
// is also the stored and transmitted form, and one entry per observation
// definition that may take part in it. The definition lists it works on belong
// to the document; the computation only points at them.
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "libraries/database/DefRecords.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

class CObjDefList;
class CAdjDefList;
class CSysDefList;
class CObsDefList;
class CNodeDefList;
class CFiltDefList;
class CHdrList;
class CDefTree;
struct sFiltDef;
namespace Rux::Tides
{
class CTideSettingsContainer;
}

#pragma pack(push, 1)
struct sAdjustDef
{
    char name[50];
    uint8_t reserved50[2];
    int32_t id;
    int32_t triggerSystem;
    int32_t status;
    uint32_t obsKinds;
    uint32_t options;
    int32_t iterationThreshold;
    int32_t redundancyMinimum;
    float powerOfTest;
    float significance;
    float lowerLimitMaxAge;
    float predictionAge;
    int32_t refSetting1;
    int32_t refSetting2;
    int32_t refSetting3;
    char refLabel[21];
    uint8_t refFormatFlag;
    uint8_t refFormat1;
    uint8_t refKind;
    uint8_t reserved132[4];
    int32_t refSetting4;
    int32_t refNode;
    double refX;
    double refY;
    double refZ;
    int32_t priority;
    uint8_t maxTriggerRate;
    uint8_t reserved173[3];
};
#pragma pack(pop)
static_assert(sizeof(sAdjustDef) == 176);
static_assert(offsetof(sAdjustDef, id) == 52);
static_assert(offsetof(sAdjustDef, obsKinds) == 64);
static_assert(offsetof(sAdjustDef, predictionAge) == 92);
static_assert(offsetof(sAdjustDef, refSetting1) == 96);
static_assert(offsetof(sAdjustDef, refLabel) == 108);
static_assert(offsetof(sAdjustDef, refFormatFlag) == 129);
static_assert(offsetof(sAdjustDef, refSetting4) == 136);
static_assert(offsetof(sAdjustDef, refX) == 144);
static_assert(offsetof(sAdjustDef, priority) == 168);
static_assert(offsetof(sAdjustDef, maxTriggerRate) == 172);

// The 80-byte stored and transmitted form of an entry: the three references are
// ids there.
struct sAdjObsEntryRecord
{
    int32_t state;
    uint32_t flags;
    float distanceWeight;
    float elevationMask;
    uint8_t reserved16[8];
    uint32_t sdMode;
    float aprioriSd;
    int32_t obsId;
    int32_t fromNodeId;
    int32_t toNodeId;
    float maxAge;
    float skewAge;
    uint8_t reserved52[24];
    int32_t reservedInt76;
};
static_assert(sizeof(sAdjObsEntryRecord) == 80);
static_assert(offsetof(sAdjObsEntryRecord, sdMode) == 24);
static_assert(offsetof(sAdjObsEntryRecord, obsId) == 32);
static_assert(offsetof(sAdjObsEntryRecord, maxAge) == 44);
static_assert(offsetof(sAdjObsEntryRecord, reservedInt76) == 76);

// The in-memory entry: the same fields, with pointers into the attached lists.
struct sAdjObsEntry
{
    int32_t state;
    uint32_t flags;
    float distanceWeight;
    float elevationMask;
    uint8_t reserved16[8];
    uint32_t sdMode;
    float aprioriSd;
    const sObsDef* obs;
    const sNodeDef* fromNode;
    const sNodeDef* toNode;
    float maxAge;
    float skewAge;
    uint8_t reserved52[24];
    int32_t reservedInt76;
    // Ids of the three references, kept by `CAdjDefList::PointersToIds` while
    // the lists they point into are rebuilt; memory only.
    int32_t linkObsId;
    int32_t linkFromNodeId;
    int32_t linkToNodeId;
};

// The quality checks under which the real-time chain takes an entry's
// observation: option bits, the kind of its SD threshold (bits 12-15 of the
// kind word; 0 checks the 3D RMS) and the limits that follow the skew
// (bytes 52 to 75 of the stored record, the entry's reserved words).
inline constexpr uint32_t kOptSdThreshold = 0x10;
inline constexpr uint32_t kOptSolutionMode = 0x20;
inline constexpr uint32_t kOptSatellites = 0x40;
inline constexpr uint32_t kOptHdop = 0x80;
inline constexpr uint32_t kSdThresholdKindMask = 0xF000;
inline constexpr uint32_t kSdThresholdKindSd = 0x1000;
struct EntryThresholds
{
    float sdThreshold;
    float rmsThreshold;
    int32_t solutionMin;
    int32_t solutionMax;
    float minSatellites;
    float maxHdop;
};
static_assert(sizeof(EntryThresholds) == sizeof(sAdjObsEntry::reserved52));
static_assert(offsetof(sAdjObsEntryRecord, reserved52) == 52);
EntryThresholds ThresholdsOf(const sAdjObsEntry& entry);
void SetThresholds(sAdjObsEntry& entry, const EntryThresholds& t);
inline constexpr int32_t kThresholdVersion = 2; // the word at byte 76
bool IsRmsThresholdOn(const sAdjObsEntry& entry);
bool IsSdThresholdOn(const sAdjObsEntry& entry);

inline constexpr int kAdjEntryActive = 0;
inline constexpr int kAdjEntrySuspended = 1;
inline constexpr int kAdjEntryDisabled = 2;
inline constexpr uint32_t kAdjKindGps = 0x1;
inline constexpr uint32_t kAdjKindDcs = 0x2;

void InitAdjustRecordDefaults(sAdjustDef* record);
void InitAdjustRecord(sAdjustDef* record, int id, const char* name);
// Load check of a record and of the reference block that starts at byte 96.
void ValidateAdjustRecord(sAdjustDef* record);
void ValidateReferenceBlock(sAdjustDef* record);
void InitObsEntry(sAdjObsEntry* entry);
void NormaliseEntryMode(sAdjObsEntry* entry, const sObsDef* obs);
// Stored form of an entry; ids of 0 or below become 0.
sAdjObsEntryRecord EntryToRecord(const sAdjObsEntry& entry);
// The stored fields onto an entry; the references stay null.
void RecordToEntry(const sAdjObsEntryRecord& record, sAdjObsEntry* entry);

bool SetEntryActive(sAdjObsEntry* entry);
bool SetEntrySuspended(sAdjObsEntry* entry);
bool SetEntryDisabled(sAdjObsEntry* entry);
bool IsEntryValid(const sAdjObsEntry* entry);
bool IsEntryActive(const sAdjObsEntry* entry);
bool IsEntrySuspended(const sAdjObsEntry* entry);
bool IsEntryDisabled(const sAdjObsEntry* entry);
bool IsTriggerSystemType(const sSysDef* system);

int CompareAdjustRecords(const sAdjustDef& a, const sAdjustDef& b);

CString GetAdjustStatusText(int flags, int node, float threshold, CString separator);
CString GetObsStatusText(int flags, CString separator);
CString GetResultStatusText(int flags);
CString GetDopName(int type);
bool IsResultAcceptable(int level, int status);
// Height aiding of an entry: the flags word is stored as given; 0x10 and 0x20
// exclude each other (0x10 wins), and the value beside them (the float at
// entry offset 56) is value1 for 0x10, value2 for 0x20, else 0.
void SetHeightAidingFlags(sAdjObsEntry* entry, int flags, float value1, float value2);
// The value SetHeightAidingFlags keeps.
float GetHeightAidingValue(const sAdjObsEntry& entry);

// Observation sets of the computation rules.
bool IsComputationObsType(int type, int toNode);
bool IsGpsObsType(int type);
bool IsPositionObsType(int type);
bool IsHeightObsType(int type);
bool IsHeightAidingObsType(int type);
bool IsOffsetObsType(int type);
bool IsUsblObsType(int type);
bool IsSystemObsType(int type, int toNode);
bool IsSingleEndedObsType(int type, int toNode);
// 2 for latitude and easting, 3 for offsets, USBL and pitch/roll/heave, else 1.
int GetObsComponentCount(int type);

// What a linked-object search follows (16 bytes, as the setup pages keep it).
struct LinkSearchOptions
{
    uint32_t modes = kLinkByNodeLinks;   // what joins two objects, and recursion
    uint32_t directions = kLinkBothEnds; // at which end of a link the object may lie
    uint32_t typeFlags = 0;              // kLinkAllTypes: streamers and pipe bundles too
    uint32_t spare = 0;

    static constexpr uint32_t kLinkByNodeLinks = 0x1;
    static constexpr uint32_t kLinkByObservations = 0x2;
    static constexpr uint32_t kLinkRecursive = 0x4;
    static constexpr uint32_t kLinkFromEnd = 0x1; // the object at the link's first (from) node
    static constexpr uint32_t kLinkToEnd = 0x2;   // the object at the link's second (to) node
    static constexpr uint32_t kLinkBothEnds = kLinkFromEnd | kLinkToEnd;
    static constexpr uint32_t kLinkAllTypes = 0x1;
};
static_assert(sizeof(LinkSearchOptions) == 16);

class CAdjustDef
{
public:
    CAdjustDef();
    explicit CAdjustDef(CString name);
    CAdjustDef(int id, CString name);
    CAdjustDef(const CAdjustDef&) = delete;
    CAdjustDef& operator=(const CAdjustDef& other);
    virtual ~CAdjustDef();

    void Clear();
    void SetLists(CObjDefList* objects, CSysDefList* systems, CObsDefList* observations, CNodeDefList* nodes,
                  CFiltDefList* filters, Rux::Tides::CTideSettingsContainer* tides);
    void InitRecord(int id, const char* name);

    sAdjustDef& Record() { return m_record; }
    const sAdjustDef& Record() const { return m_record; }
    const std::vector<sAdjObsEntry*>& Entries() const { return m_entries; }
    int GetId() const { return m_record.id; }
    CString GetName() const;

    // Entries.
    int AddEntry(const sObsDef* obs, const sAdjObsEntry* pattern);
    int InsertEntry(sAdjObsEntry* entry);
    void RemoveAllEntries();
    // Throws std::invalid_argument for an index outside the entries.
    void RemoveEntryAt(int index);
    void RemoveEntriesOf(const sObsDef* obs);
    void RemoveEntriesOf(const sAdjObsEntry* entry);
    sAdjObsEntry* FindEntry(int obsId) const;
    sAdjObsEntry* FindObsEntry(int obsId) const { return FindEntry(obsId); }
    sAdjObsEntry* FindObsEntryOf(const sObsDef* obs) const;
    bool HasEntry(const sObsDef* obs) const;

    void EnableObservation(const sObsDef* obs);
    void SuspendObservation(const sObsDef* obs);
    void DisableObservation(const sObsDef* obs);
    bool IsObservationActive(const sObsDef* obs) const;
    bool IsObservationSuspended(const sObsDef* obs) const;
    bool IsObservationDisabled(const sObsDef* obs) const;
    bool IsObsIdActive(int obsId) const;

    // Use queries.
    bool ReferencesObject(int objectId, const CNodeDefList* nodes) const;
    bool UsesObject(int objectId, const CNodeDefList* nodes, BOOL restrict) const;
    bool UsesNode(int nodeId, BOOL withOffsets, BOOL restrict) const;
    bool ReferencesNode(int nodeId, BOOL withOffsets) const;
    bool UsesSystem(int systemId, int objectId, BOOL restrict) const;
    bool UsesSystemDef(const sSysDef* system, int objectId, BOOL restrict) const;
    bool ReferencesSystem(int systemId, int objectId) const;
    bool HasObservation(int obsId) const;
    bool SystemHasSuspended(const sSysDef* system, BOOL restrict) const;
    bool SystemHasDisabled(const sSysDef* system, BOOL restrict) const;
    bool UsesObjectForPosition(int objectId) const;
    bool HasHeightReference(const CNodeDefList* nodes) const;
    bool UsesHeightAiding(BOOL ask) const;
    bool IsComputationObservation(const sObsDef* obs) const;
    bool IsTriggerSystem(const sSysDef* system) const;
    bool ReferencesSystemObservationType(int systemId, int obsType) const;
    bool UsesSystemObservationType(int systemId, int obsType) const;

    // Editing of whole systems and objects (the setup dialog's operations).
    void AddSystem(const sSysDef* system, const CHdrList* header, BOOL checkHeights);
    void AddSystem(const sSysDef* system, BOOL checkHeights) { AddSystem(system, nullptr, checkHeights); }
    void AddSystem(const sSysDef* system) { AddSystem(system, nullptr, FALSE); }
    void RemoveSystem(const sSysDef* system);
    void RemoveObject(const sObjDef* object);
    // The counterpart of RemoveObject: every entry that starts or ends on the
    // object takes part again.
    void EnableObject(const sObjDef* object);
    // Entries for every observation definition (new or copied computations).
    void PopulateEntries(const CAdjDefList* computations);

    // Position filters of this computation follow the objects it references.
    void SyncFilterDefs(CFiltDefList* filters, const CObjDefList* objects, const CNodeDefList* nodes);
    void CopyFilterDefsFrom(const CAdjustDef* source, CFiltDefList* filters, const CObjDefList* objects,
                            const CNodeDefList* nodes);

    // Lower limit of maximum ages: nothing unless 5 <= limit <= 60 (0: the
    // computation's own limit where said).
    void ApplyLowerLimit(float limit);
    void ApplyLowerLimitToObjects(const CAdjDefList* computations, float limit);
    void ApplyLowerLimitToObject(const sObjDef* object, float limit);
    void ApplyLowerLimitToSystem(const sSysDef* system, float limit);
    void ApplyLowerLimitToEntry(sAdjObsEntry* entry, float limit) const { ApplyLowerLimit(entry, limit); }
    void ApplyLowerLimitToFilter(sFiltDef* filter, float limit) const;
    void ApplyOwnLowerLimit(const sObsDef* obs);

    // Objects that hang on an object by node links (header records 230):
    // +1 where the object is the link's first end, -1 the second; recursive
    // expansion counts hops. False when nothing hangs on it.
    bool CollectLinkedObjects(std::map<int, int>& map, int objectId, const CObjDefList* objects,
                              const CNodeDefList* nodes, const CHdrList* header, BOOL recursive, BOOL allTypes) const;
    // The same search driven by options: node links between movable nodes
    // (±1), active observations between movable nodes of two objects (±2);
    // recursion follows observations, and the magnitude counts the hops.
    bool CollectLinkedObjectsEx(std::map<int, int>& map, int objectId, const CObjDefList* objects,
                                const CNodeDefList* nodes, const CHdrList* header,
                                const LinkSearchOptions& options) const;
    // The search by flags alone (the modes word of the options: node links
    // ±1, active observations between movable nodes ±2, recursion), at
    // either end of a link, streamers and pipe bundles left out.
    bool CollectLinkedObjectsWithObs(std::map<int, int>& map, int objectId, const CObjDefList* objects,
                                     const CNodeDefList* nodes, const CHdrList* header, uint32_t flags) const;
    // Only the node-link part of the search (one level).
    bool CollectNodeLinkedObjectsEx(std::map<int, int>& map, int objectId, const CObjDefList* objects,
                                    const CNodeDefList* nodes, const CHdrList* header,
                                    const LinkSearchOptions& options) const;
    bool ObjectLinkedFrom(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                          const CHdrList* header) const;
    bool ObjectLinkedTo(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                        const CHdrList* header) const;
    // Height sources of an object over the active entries.
    bool CountObjectObservations(int objectId, const CNodeDefList* nodes, int excludedSystem, int* count,
                                 int* firstObsId) const;
    bool CountHeightAiding(int objectId, const CNodeDefList* nodes, int excludedSystem, int* count,
                           int* firstObsId) const;
    bool FindHeightSourceLink(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                              const CHdrList* header, int excludedObject, int* obsId, int* linkId) const;
    bool FindHeightAidingLink(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                              const CHdrList* header, int excludedObject, int* obsId, int* linkId) const;
    bool HasHeightSource(int objectId, const CObjDefList* objects, const CNodeDefList* nodes, const CHdrList* header,
                         int excludedSystem, int excludedObject) const;
    bool HasHeightAidingSource(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                               const CHdrList* header, int excludedSystem, int excludedObject) const;

    bool ReferencesObjectOfNode(int nodeId, const CObjDefList* objects, const CNodeDefList* nodes) const;
    bool UsesObjectOfNode(int nodeId, const CObjDefList* objects, const CNodeDefList* nodes, BOOL restrict) const;
    // The object itself or any object joined to it by node links (recursive,
    // all object types).
    bool ReferencesObjectOrLinked(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                                  const CHdrList* header) const;
    bool UsesObjectOrLinked(int objectId, const CObjDefList* objects, const CNodeDefList* nodes, const CHdrList* header,
                            BOOL restrict) const;
    // The first of the ids (above 0) that some entry's observation has; -1
    // when none.
    int FindListedObservation(const std::vector<int>& ids) const;
    const sNodeDef* FindReferencedMovableNode(const CNodeDefList* nodes) const;
    // The age handed to the modules: the own prediction age, else the
    // smallest of 5 s and the start-prediction ages of the used objects'
    // filters.
    float GetPredictionAge(const CFiltDefList* filters, const CObjDefList* objects, const CNodeDefList* nodes) const;
    // An item with the computation's name and the computation as its data,
    // inserted last under the parent.
    int AddToTree(CDefTree* tree, int parent, int image) const;

    int GetHeightMode(int systemId) const;
    void SetHeightMode(int systemId, int mode);
    int ValidateTriggerSystem(BOOL choose);
    float GetMaxAgeOfType(int obsType, BOOL requirePositive, BOOL activeOnly) const;
    float GetMinMaxAgeOfType(int obsType, BOOL requirePositive, BOOL activeOnly) const;

    void UpdateObsKinds();
    // The states the computation keeps per system, brought in line with its
    // active observations: the satellite and correction kinds it uses and its
    // triggering system (a trigger system no active observation comes from
    // gives way to the first used system that can trigger).
    void UpdateSystemStates();
    void PropagateUsbl(const sObsDef* obs);
    void PropagateAllUsbl();
    // Enables the not-used offset observations that start on the object.
    void EnableObjectOffsets(const sObjDef* object);
    // The same for every object of the list that the computation uses.
    void EnableOffsetsOfUsedObjects(const CObjDefList* objects, const CObsDefList* observations,
                                    const CNodeDefList* nodes);

    // Keeps the ids of every entry's references (see sAdjObsEntry).
    void EntriesToIds();
    // Finds the references again in new lists: by the kept ids, or by the id
    // of the observation the entry still points to (`byPointer`, whose record
    // must still be alive) with the new observation's nodes. An entry whose
    // observation is gone is deleted.
    void RelinkEntries(const CNodeDefList* nodes, const CObsDefList* observations, bool byPointer);

    // Scales the a-priori values of position observations by the unit of the
    // system's first height observation; returns the number of entries changed.
    int ConvertPositionSdUnits(const CObsDefList* observations);

    void GetReferencePoint(double* xyz, int* node, int* kind, int* format);
    int Compare(const CAdjustDef& other) const;

private:
    sAdjObsEntry* EnsureEntry(const sObsDef* obs);
    void ApplyLowerLimit(sAdjObsEntry* entry, float limit) const;
    bool PassesRestrict(const sAdjObsEntry* entry) const;
    const sNodeDef* FromNodeOf(const sAdjObsEntry* entry) const;
    const sNodeDef* ToNodeOf(const sAdjObsEntry* entry) const;
    bool Touches(const sAdjObsEntry* entry, int objectId, const CNodeDefList* nodes) const;
    bool LiesOn(const sAdjObsEntry* entry, int objectId) const;
    template <class Pred> bool AnyEntry(Pred pred) const;
    // Both searches for a height source: `aiding` looks for height aiding of
    // another system instead of heights and fixed nodes.
    bool CountSources(bool aiding, int objectId, const CNodeDefList* nodes, int excludedSystem, int* count,
                      int* firstObsId) const;
    bool FindLink(bool aiding, int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                  const CHdrList* header, int excludedObject, int* obsId, int* linkId, int depth) const;
    bool NodeLinkFallback(bool aiding, int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                          const CHdrList* header) const;
    void DisableSystemEntries(int systemId, bool usbl);
    // One level of the options-driven search for one object into `out`.
    void LinksOf(int objectId, const CObjDefList* objects, const CNodeDefList* nodes, const CHdrList* header,
                 const LinkSearchOptions& options, std::map<int, int>& out) const;
    void CheckTrigger();

    CObjDefList* m_objects = nullptr;
    CSysDefList* m_systems = nullptr;
    CObsDefList* m_observations = nullptr;
    CNodeDefList* m_nodes = nullptr;
    CFiltDefList* m_filters = nullptr;
    Rux::Tides::CTideSettingsContainer* m_tides = nullptr;
    std::vector<sAdjObsEntry*> m_entries;
    // Observation id -> place in m_entries, for FindEntry; checked on every
    // use and rebuilt when it no longer matches.
    mutable std::unordered_map<int, size_t> m_entryIndex;
    sAdjustDef m_record{};
};
