#pragma once
// The list of all computations of a survey template, owned, in list order. It
// hands out ids, finds computations by id and by priority, keeps the priority
// list in order and moves the computations through their database block.
#include <cstdint>
#include <vector>

#include "libraries/database/AdjustDef.h"
#include "platform/mfc/File.h"

class CIpcBuffer;
class CDefTree;

// One item of the computation choice of a setup page, without a widget: the
// text and the computation (null for "From Priority List").
struct sAdjComboItem
{
    CString text;
    const CAdjustDef* computation = nullptr;
};
class CFiltDefList;

// What the adjustment module writes for one node of one computation in its
// results buffer: only the words the priority selection reads are named.
inline constexpr int kAdjResultHeaderSize = 40;
inline constexpr int kAdjResultRecordSize = 496;
inline constexpr int kAdjResultHeaderComputationId = 32;
inline constexpr int kAdjResultNodeId = 8;
inline constexpr int kAdjResultStatus = 12;
inline constexpr uint16_t kAdjResultVersion = 258;
// Block types of the list's shared-memory form: a computation's record, then
// its entries.
inline constexpr int kAdjIpcRecordBlockType = 16;
inline constexpr int kAdjIpcEntryBlockType = 18;

// The place of a priority in the priority list: its absolute value.
int PriorityPlace(int32_t priority);

class CAdjDefList
{
public:
    CAdjDefList() = default;
    CAdjDefList(const CAdjDefList&) = delete;
    CAdjDefList& operator=(const CAdjDefList&) = delete;
    virtual ~CAdjDefList() { RemoveAll(); }

    int GetCount() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    void AddTail(CAdjustDef* adj) { m_items.push_back(adj); }
    void AddHead(CAdjustDef* adj) { m_items.insert(m_items.begin(), adj); }
    uint8_t GetVersion() const { return m_version; }
    void SetVersion(uint8_t version) { m_version = version; }

    void RemoveAll();
    // Deletes the computation; false when it is not in the list.
    bool Remove(CAdjustDef* adj);
    void Copy(const CAdjDefList& source);
    int Compare(const CAdjDefList& other) const;

    int GetFreeId() const;
    CAdjustDef* FindById(int id) const;
    int GetIndexOfId(int id) const;
    CAdjustDef* GetAt(int index) const;
    CString GetNameById(int id) const;
    CAdjustDef* FindByPriority(int priority, unsigned level) const;
    CString GetNameByPriority(int priority, unsigned level) const;
    int GetIdByPriority(int priority, unsigned level) const;
    int GetMaxPriority(unsigned level) const;
    int CountByStatus(unsigned level) const;
    int NormalisePriorities();
    // Orders the computations for the priority page and renumbers them:
    // status 0 first by priority, then status 1 and 2. The last slot index,
    // -1 for an empty list.
    int GetPriorityOrder(std::vector<CAdjustDef*>& order);
    // Older layouts kept these values in another unit; 0 once converted.
    int ConvertPositionSdUnits(const CObsDefList* observations);

    sAdjObsEntry* FindEntryOfObsId(int obsId, int state) const;
    sAdjObsEntry* FindEntryOfObservation(const sObsDef* obs, int state) const;
    // Whether a computation other than `skipId` (when not -1), with status at or
    // below `maxStatus` (when not -1), has an entry for the observation: of any
    // state, active, suspended or not used.
    bool AnyHasEntry(const sObsDef* obs, int skipId, int maxStatus) const;
    bool AnyUsesObservation(const sObsDef* obs, int skipId, int maxStatus) const;
    bool AnySuspended(const sObsDef* obs, int skipId, int maxStatus) const;
    bool AnyDisabled(const sObsDef* obs, int skipId, int maxStatus) const;
    sAdjObsEntry* SetMaxAge(int obsId, float age, int skew);

    bool HasFlaggedComputation(unsigned level) const;
    bool HasHeightAidingComputation(unsigned level) const;
    // 1 when a computation takes height aiding from the system, else 0 when one
    // takes its height observations, else -1.
    int GetHeightModeAll(int systemId, int skipId, int maxStatus) const;
    void GetNames(std::vector<CString>& names, std::vector<DWORD>& ids) const;
    // Fills the choice; *selected becomes the index of the selected id (-1
    // when none). Returns the item count.
    int FillComboBox(std::vector<sAdjComboItem>& items, int* selected, int selectedId, BOOL withPriorityItem) const;
    // For each computation, an item for each of its entries of the observation.
    void AddComputationsToTree(CDefTree* tree, int parent, int obsId, int image) const;
    void SetHeightModeAll(int systemId, int mode);
    void SetMaxAgeKeepSkew(const sObsDef* obs, float age);
    void SetMaxAgeOfType(const CObsDefList* observations, int obsType, float age);
    void SyncFilterDefs(CFiltDefList* filters, const CObjDefList* objects, const CNodeDefList* nodes);

    void UpdateObsKinds();
    void UpdateObsFlags(const CObjDefList* objects, const CNodeDefList* nodes);

    int GetReferencePoint(double* xyz, int* node, int* kind, int* format);
    int SetReferencePoint(const double* xyz, int node, int kind, int format);
    int SyncReferencePoint(CAdjustDef* source);
    // The shared reference point for display: plane X and Y (kind 0; in the
    // survey unit when convert is set), or latitude and longitude of a
    // geocentric point (kind 2; radians when convert is set, else the angle
    // unit); 0 and 0 for any other kind or when no computation has one.
    void GetReferencePointLatLon(double* a, double* b, BOOL convert) const;

    CAdjustDef* FindPosition(int id) const { return FindById(id); }
    // The entry of the observation in the computation with that id; an id of 0
    // or below means the priority computation.
    sAdjObsEntry* FindEntryInComputation(const sObsDef* obs, int computationId) const;
    sAdjObsEntry* FindEntryInComputation(int obsId, int computationId) const;
    bool AnyUsesHeightObservations(int systemId, int skipId, int maxStatus) const;
    bool AnyUsesHeightAiding(int systemId, int skipId, int maxStatus) const;
    void PropagateAllUsbl();
    void EnableOffsetsOfUsedObjects(const CObjDefList* objects, const CObsDefList* observations,
                                    const CNodeDefList* nodes);
    // Over the computations: the largest result (0 as soon as one gives 0 or
    // below under `requirePositive`), or the smallest positive one; the type's
    // default time-out for an empty list.
    float GetMaxAgeOfType(int obsType, BOOL requirePositive, BOOL activeOnly) const;
    float GetMinMaxAgeOfType(int obsType, BOOL requirePositive, BOOL activeOnly) const;

    // Entries keep pointers into the observation and node lists; after those
    // lists were rebuilt the entries are found again by id, and entries whose
    // observation is gone are deleted.
    void PointersToIds();
    void RelinkByIds(const CNodeDefList* nodes, const CObsDefList* observations);
    void Relink(const CNodeDefList* nodes, const CObsDefList* observations);

    // Filters tied to a computation raise its priority (old databases).
    void UpgradePriorities(const CFiltDefList* filters, const CObsDefList* observations, const CNodeDefList* nodes);
    // The internal computation of the fixed nodes, at the head of the list
    // when any node is fixed; the made observations join `observations`.
    int AddFixedNodeComputation(const CNodeDefList* nodes, CObsDefList* observations);

    // From the first position filter of priority 0: its node, and the id of
    // the computation of smallest priority that references its object.
    bool GetPrimaryComputation(const CFiltDefList* filters, const CNodeDefList* nodes, int* computationId,
                               int* node) const;

    // Run-time choice of the computation whose result is used for a node.
    // `header` receives the 40-byte result header, `record` the 496-byte node
    // record (either may be null).
    CAdjustDef* SelectComputation(CIpcBuffer* results, int computationId, int nodeId, void* header, void* record,
                                  int level) const;
    CAdjustDef* SelectFromPriorityList(CIpcBuffer* results, int nodeId, void* header, void* record, int level) const;
    CAdjustDef* SelectFromIdList(CIpcBuffer* results, const std::vector<DWORD>& ids, int nodeId, void* header,
                                 void* record, int level) const;
    bool PriorityListHasResult(CIpcBuffer* results, int nodeId, void* record, int level) const;
    bool HasAcceptableResult(CIpcBuffer* results, int computationId, int nodeId, void* header, void* record,
                             int level) const;

    // Shared-memory form: per computation a record block (type 16) and an
    // entry block (type 18), appended to the buffer. The caller holds the lock.
    int WriteToIpc(CIpcBuffer& buffer);
    // Reads the block pairs from `firstBlock` (counted from 1) to the last
    // block. Another process wrote them: a pair that is not whole or not of
    // the expected types makes the read fail and leaves the list unchanged.
    int ReadFromIpc(CIpcBuffer& buffer, int firstBlock, const CObsDefList* observations, const CNodeDefList* nodes);

    void WriteBlock(CFile& file);
    // Reads any stored version 0 to 6; a stream that ends early ends the read.
    int ReadBlock(CFile& file, const CNodeDefList* nodes, const CObsDefList* observations, BOOL hasVersion);

private:
    template <class Test> bool AnyWith(const sObsDef* obs, int skipId, int maxStatus, Test test) const;
    std::vector<CAdjustDef*> m_items;
    uint8_t m_version = 0;
};
