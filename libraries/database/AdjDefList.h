#pragma once
// The list of all computations of a survey template, owned, in list order. It
// hands out ids, finds computations by id and by priority, keeps the priority
// list in order and moves the computations through their database block.
#include <cstdint>
#include <vector>

#include "libraries/database/AdjustDef.h"
#include "platform/mfc/File.h"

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

    void UpdateObsKinds();
    void UpdateObsFlags(const CObjDefList* objects, const CNodeDefList* nodes);

    int GetReferencePoint(double* xyz, int* node, int* kind, int* format);
    int SetReferencePoint(const double* xyz, int node, int kind, int format);
    int SyncReferencePoint(CAdjustDef* source);

    void WriteBlock(CFile& file);
    // Reads any stored version 0 to 6; a stream that ends early ends the read.
    int ReadBlock(CFile& file, const CNodeDefList* nodes, const CObsDefList* observations, BOOL hasVersion);

private:
    template <class Test> bool AnyWith(const sObsDef* obs, int skipId, int maxStatus, Test test) const;
    std::vector<CAdjustDef*> m_items;
    uint8_t m_version = 0;
};
