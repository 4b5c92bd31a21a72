#pragma once
// The nodes of a survey: points on objects, shore stations and satellites, as
// 128-byte `sNodeDef` records (database block 38; the older block 6 is read).
#include <vector>

#include "libraries/database/DefList.h"
#include "libraries/database/DefRecords.h"
#include "platform/mfc/CString.h"

class CHdrList;
class CObjDefList;

struct sNodeDefTraits
{
    static constexpr uint32_t kBlockType = 38;
    static constexpr uint32_t kOldBlockType = 6;
    static constexpr size_t kOldSize = 112;
    static constexpr bool kPrepareIpc = false;
    static int Key(const sNodeDef& r) { return r.id; }
    static void Init(sNodeDef&) {}
    static void PrepareWrite(sNodeDef&) {}
    static void AfterRead(sNodeDef& r);
};

using CNodeDefView = TDefPtrList<sNodeDef>;

// Node id of a filled node: type × 10000 + number for types 1 to 4, 50000 + PRN
// for satellites, -1 otherwise. The type is read back from an id as id / 10000,
// so a number (or PRN) outside 0 to 9999, which would give an id of another
// type or overflow, gives -1 too.
int MakeNodeId(const sNodeDef& node);
inline constexpr int kMostNodeNumber = 9999;
// The satellite node of a PRN as the conversion makes it.
void MakeSatelliteNode(sNodeDef* node, int prn);

class CNodeDefList : public TDefList<sNodeDef, sNodeDefTraits>
{
public:
    using TDefList::TDefList;
    CNodeDefList() = default;
    CNodeDefList(const CNodeDefView* source, BOOL keep);
    CNodeDefList(int objectId, const CNodeDefList* source, BOOL keep);

    using TDefList::Assign;
    void Assign(const CNodeDefView* source, BOOL keep);
    void AssignObjectNodes(int objectId, const CNodeDefList* source, BOOL keep);

    int ReadBlock(CFile& file);

    static BOOL CopyNodesOfType(CNodeDefList* target, int nodeType, const CNodeDefList* source, BOOL keep);
    static BOOL CopyNodesOfObject(CNodeDefList* target, int objectId, const CNodeDefList* source, BOOL keep);
    static BOOL ViewNodesOfObject(CNodeDefView* target, int objectId, const CNodeDefList* source, BOOL keep);

    sNodeDef* FindByAltId(int number);
    const sNodeDef* FindByAltId(int number) const;
    int GetNodeIdByNumber(int number) const;
    int GetObjectOfNode(int nodeId) const;
    int CountNodesOfObject(int objectId) const;
    BOOL IsNodeAtOrigin(int nodeId) const;
    sNodeDef* FindObjectOrigin(int objectId);
    const sNodeDef* FindObjectOrigin(int objectId) const;
    const sNodeDef* FindReferenceNode(int nodeId, const CObjDefList* objects) const;
    int GetSatellitePrn(int nodeId) const;
    int GetSatelliteNodeId(int prn, int obsType) const;

    // Geometry; the tolerance is 1 mm in survey units.
    const sNodeDef* FindAlignedNode(int nodeId, int axis) const;
    int CountAlignedNodes(int nodeId, int axis) const;
    int SortByAxis(int axis, BOOL descending);
    int SortByObjectAndAxis(const CObjDefList* objects, int axis, BOOL descending);

    // Node links (header record 230) and dredging nodes (records 207, 217).
    int FindLinkNodeOnObject(int objectId, const CHdrList* header) const;
    const sNodeDef* FindLinkNode(int objectId, const CHdrList* header) const;
    int CountObjectLinks(int objectId, const CHdrList* header) const;
    static BOOL CopyLinkedNodes(CNodeDefList* target, int node, const CNodeDefList* nodes, const CHdrList* header,
                                BOOL keep);
    int CopyDredgingNodes(CNodeDefList* target, int dredgeId, const CHdrList* header) const;

    // For the dialogs: the nodes of an object (every node for an id of 0 or
    // below) as texts with their ids, and the index of the selected id (-1).
    struct sChoice
    {
        CString text;
        int id;
    };
    int GetNodeChoices(std::vector<sChoice>& choices, int selectedId, int objectId, int* selectedIndex) const;
    void GetObjectNodeNames(int objectId, std::vector<CString>& names, std::vector<DWORD>& ids) const;

    // The tolerance of the geometric operations, in survey units.
    static double AlignTolerance();

private:
    template <class Pred>
    static BOOL CopyMatching(CNodeDefList* target, const CNodeDefList* source, BOOL keep, Pred pred);
    void SortRecords(std::vector<sNodeDef*>& items, int axis, BOOL descending) const;
};
