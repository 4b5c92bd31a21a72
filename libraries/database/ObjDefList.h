#pragma once
// The objects of a survey (vessels, towed bodies, tools, the earth and space
// pseudo-objects) as 384-byte `sObjDef` records: database block 5 with its
// older record versions, completion from the header list, priorities and the
// objects' settings stream inside the computation-settings block.
#include <functional>
#include <vector>

#include "libraries/database/DefList.h"
#include "libraries/database/DefRecords.h"
#include "platform/mfc/CString.h"

class CHdrList;
class CNodeDefList;
class CObsDefList;

struct sObjDefTraits
{
    static constexpr uint32_t kBlockType = 5;
    static constexpr bool kPrepareIpc = false;
    static int Key(const sObjDef& r) { return r.id; }
    static void Init(sObjDef& r);
    static void PrepareWrite(sObjDef& r)
    {
        r.recordSize = sizeof(sObjDef);
        r.version = 5;
    }
    static void AfterRead(sObjDef&) {}
};

using CObjDefView = TDefPtrList<sObjDef>;

// The tide record of older objects, handed to the tide-settings import.
struct sObjTideRecord
{
    int32_t word0 = -1;
    int32_t word1 = -1;
    int32_t word2 = 0;
    int32_t word3 = 0;
    uint8_t bytes16[16] = {};
    uint8_t bytes1044[1044] = {};
    int32_t extra[3] = {};
    bool present = false;
};

// The tide-settings import: turns an older tide record into a tide setting of
// the database and returns its id, which becomes the object's first tide slot.
using ObjTideImport = std::function<int(const sObjTideRecord&)>;

// The object type an id implies when the stored type is 0.
int ObjectTypeFromId(int objectId);
// The new-record values.
void InitObjDef(sObjDef* obj);

// Converters of the older record versions (0 to 4) into the current layout.
// The target starts as a new record; `old` holds the whole older record.
void ConvertObjDefVersion0(sObjDef* target, const uint8_t* old);
void ConvertObjDefVersion1(sObjDef* target, const uint8_t* old);
void ConvertObjDefVersion2(sObjDef* target, const uint8_t* old);
void ConvertObjDefVersion3(sObjDef* target, const uint8_t* old);
void ConvertObjDefVersion4(sObjDef* target, const uint8_t* old);
constexpr size_t kObjDefVersion2Size = 29296;
constexpr size_t kObjDefVersion3Size = 29432;
constexpr size_t kObjDefVersion4Size = 1424;

class CObjDefList : public TDefList<sObjDef, sObjDefTraits>
{
public:
    using TDefList::TDefList;
    CObjDefList() = default;

    int ReadBlock(CFile& file, BOOL peek);

    sObjDef* FindVesselObject() const;
    sObjDef* FindPipeBundle() const;
    sObjDef* FindObjectOfNode(int nodeId, const CNodeDefList* nodes) const;
    sObjDef* FindObjectOfSystem(int systemId, const CObsDefList* observations, const CNodeDefList* nodes) const;
    sObjDef* FindObjectOfSystemDef(const sSysDef* system, const CObsDefList* observations,
                                   const CNodeDefList* nodes) const;
    sObjDef* FindByPriority(int priority) const;
    int GetMaxPriority() const;
    int GetMinPriority() const;
    int CountByType(int type) const;
    BOOL IsReferenceNode(int nodeId) const;
    const sNodeDef* FindReferenceNodeOfObject(int objectId, const CNodeDefList* nodes) const;
    int GetObjectAttribute(int objectId) const;
    int GetObjectType(int objectId) const;
    void GetObjectNames(std::vector<CString>& names, std::vector<DWORD>& ids) const;
    int FindConnectingNode(int objectId, int otherObjectId, const CNodeDefList* nodes,
                           const CObsDefList* observations) const;
    int CountLinkedObjects(int objectId, const CNodeDefList* nodes, const CHdrList* header) const;

    static BOOL CopyObjectsOfType(CObjDefList* target, int type, const CObjDefList* source, BOOL keep);
    static BOOL CopyLinkedObjects(CObjDefList* target, int objectId, const CObjDefList* source,
                                  const CNodeDefList* nodes, const CHdrList* header, BOOL keep);
    static BOOL CopyObservingObjects(CObjDefList* target, int objectId, const CObjDefList* source,
                                     const CNodeDefList* nodes, const CObsDefList* observations, BOOL keep);
    static BOOL CopyPipeBundles(CObjDefList* target, const CObjDefList* source, const CNodeDefList* nodes,
                                const CHdrList* header, BOOL keep);

    int CopyTideSettingsToAll(const sObjDef* source);
    int CopyDraftSettingsToAll(const sObjDef* source);

    void CompleteFromHeader(const CHdrList* header);
    void NormalisePriorities();

    // The objects' settings stream of the computation-settings block.
    int WriteSettings(CFile& file) const;
    // Reads a stream written by this or an older program; false when the file
    // ends inside it.
    int ReadSettings(CFile& file, BOOL hasVersion, const ObjTideImport& tideImport);

private:
    std::vector<int> LinkedObjectIds(int objectId, const CNodeDefList* nodes, const CHdrList* header) const;
};
