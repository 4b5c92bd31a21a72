/*
 * Holds the nodes of a survey and answers questions about them: which object a node is on, which
 * node is its reference, which nodes line up along an axis and which are joined by records of the
 * header list. A node has two keys, an id that includes its type and a plain number; header
 * records name nodes by number, so those lookups go through FindByAltId and the others through
 * FindById. The copy methods put new records into a target list, whereas ViewNodesOfObject hands
 * out pointers to the records of the source. Searches run in list order and the first match wins,
 * so sorting can change their result.
 */
#include "libraries/database/NodeDefList.h"

#include <cmath>
#include <cstdio>

#include "libraries/database/EnumTexts.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/ObjDefList.h"
#include "platform/suite/UnitLibrary.h"

namespace
{

constexpr int kLinkRecord = 230;
constexpr int kDredgingRecord = 207;
constexpr int kDredgingPartRecord = 217;

// A payload too short for the word gives 0. FindByAltId finds no node for 0, so callers can pass
// the result straight on and short records drop out. The copy through memcpy works at any
// alignment.
int32_t Word(const void* payload, uint32_t size, size_t offset)
{
    if (offset + 4 > size)
        return 0;
    int32_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(payload) + offset, 4);
    return v;
}

// Wraps any axis into 0 to 2, negative ones too: -1 becomes (-1 + 3) % 3 = 2, which is z. Callers
// can therefore pass axis + 1 and axis + 2 without reducing them.
double Coord(const sNodeDef& n, int axis)
{
    switch (((axis % 3) + 3) % 3)
    {
    case 0: return n.x;
    case 1: return n.y;
    default: return n.z;
    }
}

// Compares exactly, without the 1 mm tolerance: a node half a millimetre off is not at the origin.
bool AtOrigin(const sNodeDef& n)
{
    return n.x == 0.0 && n.y == 0.0 && n.z == 0.0;
}

// Ids of 0 or below never count as present, so nodes without a proper id are not taken for
// duplicates of each other.
bool TargetHolds(const TDefPtrList<sNodeDef>& target, int id)
{
    if (id <= 0)
        return false;
    for (const sNodeDef* n : target)
        if (n->id == id)
            return true;
    return false;
}

} // namespace

void sNodeDefTraits::AfterRead(sNodeDef& r)
{
    SetNodeDefaultAttributes(&r);
}

// Type 3 with number 12 gives 30012. Type 5 with PRN 7 gives 50007, whatever its number field
// holds.
int MakeNodeId(const sNodeDef& node)
{
    const int key = node.type == 5 ? node.prn : node.number;
    if (node.type < 1 || node.type > 5 || key < 0 || key > kMostNodeNumber)
        return -1;
    return node.type * 10000 + key;
}

// Type and PRN must be set before MakeNodeId is called, which reads both. The number of -1 keeps
// the node out of searches by number, as those reject values of 0 or below. A PRN outside the
// permitted range leaves the id at -1.
void MakeSatelliteNode(sNodeDef* node, int prn)
{
    std::memset(static_cast<void*>(node), 0, sizeof *node);
    node->type = 5;
    node->number = -1;
    node->prn = prn;
    node->objectId = -1;
    node->referenceIndex = -2;
    std::snprintf(node->name, sizeof node->name, "GNSS PRN %2d", prn);
    node->id = MakeNodeId(*node);
    node->attribute0 = 1;
    node->unitCode = 25;
    node->coordinateKind = 2;
}

CNodeDefList::CNodeDefList(const CNodeDefView* source, BOOL keep)
{
    Assign(source, keep);
}

CNodeDefList::CNodeDefList(int objectId, const CNodeDefList* source, BOOL keep)
{
    AssignObjectNodes(objectId, source, keep);
}

void CNodeDefList::Assign(const CNodeDefView* source, BOOL keep)
{
    // Assigning a list to itself without keep would change nothing, so it ends here; with keep it
    // goes on and appends copies of its own records.
    if (!source || (source == this && !keep))
        return;
    // Copies first: the source may be this list or a view into it.
    Records copies = CopiesOf(*source);
    if (!keep)
        RemoveAll();
    AppendAll(std::move(copies));
}

// The matching nodes are copied before the list is cleared, so the source may be this list, which
// then shrinks to the nodes of one object. A null source without keep just empties the list.
void CNodeDefList::AssignObjectNodes(int objectId, const CNodeDefList* source, BOOL keep)
{
    Records copies;
    if (source)
        for (const sNodeDef* n : *source)
            if (n->objectId == objectId)
                copies.push_back(NewCopy(*n));
    if (!keep)
        RemoveAll();
    AppendAll(std::move(copies));
}

int CNodeDefList::ReadBlock(CFile& file)
{
    uint32_t type;
    uint64_t start, end;
    if (!DefListDetail::ReadBlockHeader(file, type, start, end))
        return 0;
    if (type == sNodeDefTraits::kBlockType)
        return ReadCurrentRecords(file, end);
    // The older record keeps its fields at the offsets used here, so they are copied in pieces.
    // Its bytes 72 to 75 and 84 to 87 are not taken over, and the reference index, which gets no
    // value from the old record, is set to -1.
    if (type == sNodeDefTraits::kOldBlockType)
        return ReadOlderRecords(file, end, sNodeDefTraits::kOldSize, [](sNodeDef& r, const uint8_t* old) {
            std::memcpy(&r, old, 12);
            std::memcpy(r.name, old + 12, 60);
            std::memcpy(reinterpret_cast<uint8_t*>(&r) + 76, old + 76, 8);
            std::memcpy(reinterpret_cast<uint8_t*>(&r) + 88, old + 88, 24);
            r.referenceIndex = -1;
        });
    return 0;
}

// Shared loop of the copy methods. The target is cleared before the source is looked at, so a null
// source still gives an empty target. Source and target must differ, since the loop would
// otherwise add to the list it is walking.
template <class Pred>
BOOL CNodeDefList::CopyMatching(CNodeDefList* target, const CNodeDefList* source, BOOL keep, Pred pred)
{
    if (!target)
        return FALSE;
    if (!keep)
        target->RemoveAll();
    if (!source || source == target)
        return FALSE;
    BOOL added = FALSE;
    for (const sNodeDef* n : *source)
    {
        // The check sees nodes added earlier in this loop as well, so a second source node with
        // the same positive id is dropped. A result of FALSE thus means that nothing was added,
        // not that nothing matched.
        if (!pred(*n) || TargetHolds(*target, n->id))
            continue;
        target->Adopt(NewCopy(*n));
        added = TRUE;
    }
    return added;
}

BOOL CNodeDefList::CopyNodesOfType(CNodeDefList* target, int nodeType, const CNodeDefList* source, BOOL keep)
{
    return CopyMatching(target, source, keep, [&](const sNodeDef& n) { return n.type == nodeType; });
}

BOOL CNodeDefList::CopyNodesOfObject(CNodeDefList* target, int objectId, const CNodeDefList* source, BOOL keep)
{
    return CopyMatching(target, source, keep, [&](const sNodeDef& n) { return n.objectId == objectId; });
}

// The target receives pointers to the source's own records, so it may be used only as long as the
// source keeps them. Unlike the copy methods this returns TRUE when a match was found, even if the
// target already held it.
BOOL CNodeDefList::ViewNodesOfObject(CNodeDefView* target, int objectId, const CNodeDefList* source, BOOL keep)
{
    if (!target)
        return FALSE;
    if (!keep)
        target->RemoveAllPointers();
    if (!source)
        return FALSE;
    BOOL any = FALSE;
    for (sNodeDef* n : *source)
    {
        if (n->objectId != objectId)
            continue;
        any = TRUE;
        if (!TargetHolds(*target, n->id))
            target->AddTail(n);
    }
    return any;
}

namespace
{
sNodeDef* NodeOfNumber(const CNodeDefList& list, int number)
{
    if (number <= 0)
        return nullptr;
    for (sNodeDef* n : list)
        if (n->number == number)
            return n;
    return nullptr;
}

sNodeDef* OriginOf(const CNodeDefList& list, int objectId);
} // namespace

sNodeDef* CNodeDefList::FindByAltId(int number)
{
    return NodeOfNumber(*this, number);
}

const sNodeDef* CNodeDefList::FindByAltId(int number) const
{
    return NodeOfNumber(*this, number);
}

// Takes a number or a full id: 30012 is reduced to 12. The type in the id is lost by this, so the
// first node with number 12 is the answer, whatever its type. A multiple of 10000 leaves 0 and
// gives -1.
int CNodeDefList::GetNodeIdByNumber(int number) const
{
    if (number <= 0)
        return -1;
    if (number > 9999)
        number %= 10000;
    const sNodeDef* n = FindByAltId(number);
    return n ? n->id : -1;
}

int CNodeDefList::GetObjectOfNode(int nodeId) const
{
    const sNodeDef* n = FindById(nodeId);
    return n ? n->objectId : -1;
}

// An object id of 0 or below gives -1, to be told apart from 0 for an object without nodes.
int CNodeDefList::CountNodesOfObject(int objectId) const
{
    if (objectId <= 0)
        return -1;
    int count = 0;
    for (const sNodeDef* n : *this)
        if (n->objectId == objectId)
            ++count;
    return count;
}

BOOL CNodeDefList::IsNodeAtOrigin(int nodeId) const
{
    const sNodeDef* n = FindById(nodeId);
    return n && AtOrigin(*n);
}

namespace
{
sNodeDef* OriginOf(const CNodeDefList& list, int objectId)
{
    for (sNodeDef* n : list)
        if (n->objectId == objectId && AtOrigin(*n))
            return n;
    return nullptr;
}
} // namespace

sNodeDef* CNodeDefList::FindObjectOrigin(int objectId)
{
    return OriginOf(*this, objectId);
}

const sNodeDef* CNodeDefList::FindObjectOrigin(int objectId) const
{
    return OriginOf(*this, objectId);
}

// A node at the origin is its own reference; for others the object's reference node is looked up
// in this list. The object list must be filled even in the first case, as it is tested before the
// node.
const sNodeDef* CNodeDefList::FindReferenceNode(int nodeId, const CObjDefList* objects) const
{
    if (!objects || objects->IsEmpty())
        return nullptr;
    const sNodeDef* n = FindById(nodeId);
    if (!n)
        return nullptr;
    if (AtOrigin(*n))
        return n;
    const sObjDef* obj = objects->FindById(n->objectId);
    if (!obj)
        return nullptr;
    return FindById(obj->referenceNode);
}

// Tells two failures apart: 0 for an id of 0 or below, -1 for a node that is unknown or no
// satellite.
int CNodeDefList::GetSatellitePrn(int nodeId) const
{
    if (nodeId <= 0)
        return 0;
    const sNodeDef* n = FindById(nodeId);
    return n && n->type == 5 ? n->prn : -1;
}

// Observation types other than 20 to 23 and 33 give -1 before the list is searched.
int CNodeDefList::GetSatelliteNodeId(int prn, int obsType) const
{
    if (!((obsType >= 20 && obsType <= 23) || obsType == 33))
        return -1;
    for (const sNodeDef* n : *this)
        if (n->type == 5 && n->prn == prn)
            return n->id;
    return -1;
}

double CNodeDefList::AlignTolerance()
{
    return MetersToUnits(0.001);
}

// Two nodes are aligned along an axis when their other two coordinates agree within the tolerance.
// For axis 0 that compares y and z, while x may differ by any amount. Only nodes of the same
// object are considered.
const sNodeDef* CNodeDefList::FindAlignedNode(int nodeId, int axis) const
{
    const sNodeDef* node = FindById(nodeId);
    if (!node)
        return nullptr;
    const double t = AlignTolerance();
    for (const sNodeDef* n : *this)
    {
        if (n == node || n->objectId != node->objectId)
            continue;
        if (std::fabs(Coord(*n, axis + 1) - Coord(*node, axis + 1)) < t &&
            std::fabs(Coord(*n, axis + 2) - Coord(*node, axis + 2)) < t)
            return n;
    }
    return nullptr;
}

// Uses the same test as FindAlignedNode and leaves out the node itself, so 0 means no partner or
// an unknown node.
int CNodeDefList::CountAlignedNodes(int nodeId, int axis) const
{
    const sNodeDef* node = FindById(nodeId);
    if (!node)
        return 0;
    const double t = AlignTolerance();
    int count = 0;
    for (const sNodeDef* n : *this)
    {
        if (n == node || n->objectId != node->objectId)
            continue;
        if (std::fabs(Coord(*n, axis + 1) - Coord(*node, axis + 1)) < t &&
            std::fabs(Coord(*n, axis + 2) - Coord(*node, axis + 2)) < t)
            ++count;
    }
    return count;
}

void CNodeDefList::SortRecords(std::vector<sNodeDef*>& items, int axis, BOOL descending) const
{
    const double t = AlignTolerance();
    // Adjacent swaps until a pass changes nothing: stable for equal keys.
    for (bool swapped = true; swapped;)
    {
        swapped = false;
        for (size_t i = 0; i + 1 < items.size(); ++i)
        {
            const sNodeDef& a = *items[i];
            const sNodeDef& b = *items[i + 1];
            int k = axis;
            // Picks the coordinate that decides this pair: the wanted axis if the two differ there
            // by at least the tolerance, else the next axis, else the third. For axis 0, nodes
            // with equal x and with y 2 m apart are ordered by y. If all three agree within the
            // tolerance, the raw values on the wanted axis decide.
            if (std::fabs(Coord(b, k) - Coord(a, k)) < t)
            {
                k = (axis + 1) % 3;
                if (std::fabs(Coord(b, k) - Coord(a, k)) < t)
                {
                    const int k2 = (axis + 2) % 3;
                    k = std::fabs(Coord(b, k2) - Coord(a, k2)) >= t ? k2 : axis;
                }
            }
            const double va = Coord(a, k), vb = Coord(b, k);
            if (descending ? va < vb : va > vb)
            {
                std::swap(items[i], items[i + 1]);
                swapped = true;
            }
        }
    }
}

// Only the pointers change places, so pointers to single nodes stay valid. The result is 0 when
// there are fewer than two nodes to sort, else 1, even if the order was right already.
int CNodeDefList::SortByAxis(int axis, BOOL descending)
{
    if (GetCount() < 2)
        return 0;
    SortRecords(m_items, ((axis % 3) + 3) % 3, descending);
    return 1;
}

int CNodeDefList::SortByObjectAndAxis(const CObjDefList* objects, int axis, BOOL descending)
{
    if (!objects || GetCount() < 2 || objects->GetCount() < 2)
        return 0;
    // The sorted list is built before RemoveAll empties its source. The nodes then come back as
    // new copies, so pointers taken from this list earlier must not be used after the call.
    CNodeDefList sorted(this);
    sorted.SortByAxis(axis, descending);
    RemoveAll();
    auto take = [&](auto pred) {
        for (const sNodeDef* n : sorted)
            if (pred(*n) && !TargetHolds(*this, n->id))
                Adopt(NewCopy(*n));
    };
    // Nodes come back grouped by object in the order of the object list, and within a group in the
    // sorted order. The second round adds nodes of types 2, 1, 5 and 0 in that order, skipping
    // those an object has already brought in.
    for (const sObjDef* obj : *objects)
        take([&](const sNodeDef& n) { return n.objectId == obj->id; });
    for (int type : {2, 1, 5, 0})
        take([&](const sNodeDef& n) { return n.type == type; });
    sorted.RemoveAll();
    return 1;
}

// Has three kinds of result: -1 when there is no header or it has no link record, 0 when no link
// reaches the object, else the id of the node on this object.
int CNodeDefList::FindLinkNodeOnObject(int objectId, const CHdrList* header) const
{
    if (!header || header->CountRecords(kLinkRecord) == 0)
        return -1;
    const sNodeDef* n = FindLinkNode(objectId, header);
    return n ? n->id : 0;
}

const sNodeDef* CNodeDefList::FindLinkNode(int objectId, const CHdrList* header) const
{
    if (!header)
        return nullptr;
    for (const sHdrEntry* e : header->Entries())
    {
        if (e->RecId != kLinkRecord)
            continue;
        const sNodeDef* a = FindByAltId(Word(e->data(), e->Size, 0));
        const sNodeDef* b = FindByAltId(Word(e->data(), e->Size, 4));
        // A link counts only if both nodes are known and lie on different objects.
        if (!a || !b || a->objectId == b->objectId)
            continue;
        if (a->objectId == objectId)
            return a;
        if (b->objectId == objectId)
            return b;
    }
    return nullptr;
}

// Counts link records, not partners: two links to the same other object count as 2.
int CNodeDefList::CountObjectLinks(int objectId, const CHdrList* header) const
{
    if (!header)
        return 0;
    int count = 0;
    for (const sHdrEntry* e : header->Entries())
    {
        if (e->RecId != kLinkRecord)
            continue;
        const sNodeDef* a = FindByAltId(Word(e->data(), e->Size, 0));
        const sNodeDef* b = FindByAltId(Word(e->data(), e->Size, 4));
        if (a && b && a->objectId != b->objectId && (a->objectId == objectId || b->objectId == objectId))
            ++count;
    }
    return count;
}

BOOL CNodeDefList::CopyLinkedNodes(CNodeDefList* target, int node, const CNodeDefList* nodes, const CHdrList* header,
                                   BOOL keep)
{
    if (!target)
        return FALSE;
    if (!keep)
        target->RemoveAll();
    if (!nodes || !header)
        return FALSE;
    // Values above 9999 are taken as ids, smaller ones as numbers, so 30012 and 12 can name the
    // same node. The link records are compared with the number of the node found.
    const sNodeDef* self = node > 9999 ? nodes->FindById(node) : nodes->FindByAltId(node);
    if (!self)
        return FALSE;
    BOOL added = FALSE;
    for (const sHdrEntry* e : header->Entries())
    {
        if (e->RecId != kLinkRecord)
            continue;
        const int a = Word(e->data(), e->Size, 0);
        const int b = Word(e->data(), e->Size, 4);
        int other;
        if (a == self->number)
            other = b;
        else if (b == self->number)
            other = a;
        else
            continue;
        const sNodeDef* o = nodes->FindByAltId(other);
        if (!o || TargetHolds(*target, o->id))
            continue;
        target->Adopt(NewCopy(*o));
        added = TRUE;
    }
    return added;
}

int CNodeDefList::CopyDredgingNodes(CNodeDefList* target, int dredgeId, const CHdrList* header) const
{
    if (!target)
        return 0;
    target->RemoveAll();
    if (!header)
        return 0;
    const sHdrEntry* dredge = nullptr;
    // A dredgeId of -1 takes the first dredging record; any other value must equal the record's
    // first word.
    for (const sHdrEntry* e : header->Entries())
        if (e->RecId == kDredgingRecord && (dredgeId == -1 || Word(e->data(), e->Size, 0) == dredgeId))
        {
            dredge = e;
            break;
        }
    if (!dredge)
        return 0;
    for (size_t offset : {size_t(8), size_t(12)})
        if (const sNodeDef* n = FindByAltId(Word(dredge->data(), dredge->Size, offset)))
            target->Adopt(NewCopy(*n));
    if (Word(dredge->data(), dredge->Size, 44) > 0)
        for (const sHdrEntry* e : header->Entries())
        {
            if (e->RecId != kDredgingPartRecord)
                continue;
            const int number = Word(e->data(), e->Size, 12);
            if (number <= 0)
                continue;
            if (const sNodeDef* n = FindByAltId(number))
                target->Adopt(NewCopy(*n));
        }
    return target->GetCount();
}

int CNodeDefList::GetNodeChoices(std::vector<sChoice>& choices, int selectedId, int objectId, int* selectedIndex) const
{
    choices.clear();
    if (selectedIndex)
        *selectedIndex = -1;
    for (const sNodeDef* n : *this)
    {
        if (objectId > 0 && n->objectId != objectId)
            continue;
        // The index is the size of the result so far, hence a position among the choices and not
        // in the node list. If the object filter skips two nodes and the third is selected, the
        // index is 0.
        if (selectedIndex && n->id == selectedId)
            *selectedIndex = int(choices.size());
        choices.push_back({GetNodeDefName(n), n->id});
    }
    return int(choices.size());
}

// Appends to both vectors without clearing them. A name and its id share an index only if the
// vectors had the same length on entry.
void CNodeDefList::GetObjectNodeNames(int objectId, std::vector<CString>& names, std::vector<DWORD>& ids) const
{
    for (const sNodeDef* n : *this)
        if (n->objectId == objectId)
        {
            names.push_back(GetNodeDefName(n));
            ids.push_back(DWORD(n->id));
        }
}
