/*
 * Builds flat lists of tree items from the definition lists and works out which object an
 * observation or system belongs to. The single-record functions insert one item and return its
 * index, or -1 on a null argument; the list functions filter by an id, call them and count the
 * successes. Items keep plain pointers to the records, so the lists must outlive the items shown
 * from them.
 */
#include "libraries/database/DefTreeItems.h"
#include <algorithm>

#include "libraries/database/EnumTexts.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"

namespace
{

// A system's image is this base plus its type, type 5 giving 45. Types up to 46 stay below the
// first observation image at 87.
constexpr int kSystemImageBase = 40;
constexpr int kObservationImageBase = 87;

} // namespace

// The index returned is the item's place in the vector. It stays valid until Clear, since single
// removals take just the last item. The parent index is stored unchecked.
int CDefTree::Insert(int parent, const CString& text, int image, eDefTreeKind kind, const void* record)
{
    sDefTreeItem item;
    item.text = text;
    item.image = image;
    item.kind = kind;
    item.record = record;
    item.parent = parent;
    m_items.push_back(item);
    return int(m_items.size()) - 1;
}

bool CDefTree::RemoveLastIfChildless(int index)
{
    // Being last is enough to prove there is no child, because a child is inserted after its
    // parent and so has a higher index. A negative index, as from a failed insert, is refused.
    if (index < 0 || index != int(m_items.size()) - 1)
        return false;
    m_items.pop_back();
    return true;
}

// Counts direct children, not deeper ones, by going through all items; kRoot gives the number of
// top-level items.
int CDefTree::ChildCount(int index) const
{
    int count = 0;
    for (const sDefTreeItem& item : m_items)
        count += item.parent == index;
    return count;
}

int AddObsDefToTree(CDefTree* tree, int parent, const sObsDef* obs, int imageBase)
{
    if (!tree || !obs)
        return -1;
    return tree->Insert(parent, GetObsDefName(obs), imageBase + GetObsTypeImageIndex(obs->type),
                        eDefTreeKind::Observation, obs);
}

int AddNodeDefToTree(CDefTree* tree, int parent, const sNodeDef* node, int imageBase)
{
    if (!tree || !node)
        return -1;
    return tree->Insert(parent, GetNodeDefName(node), imageBase + GetNodeTypeImageIndex(node->type, FALSE, FALSE),
                        eDefTreeKind::Node, node);
}

int AddObjDefToTree(CDefTree* tree, int parent, const sObjDef* obj, int imageBase)
{
    if (!tree || !obj)
        return -1;
    return tree->Insert(parent, GetObjDefName(obj), imageBase + GetObjectTypeImageIndex(obj->type, obj->id),
                        eDefTreeKind::Object, obj);
}

int AddSysDefToTree(CDefTree* tree, int parent, const sSysDef* sys, int imageBase)
{
    if (!tree || !sys)
        return -1;
    // The type goes into the image index as it is, while the other three functions map theirs
    // through an image lookup.
    return tree->Insert(parent, GetSysDefName(sys), imageBase + sys->type, eDefTreeKind::System, sys);
}

// Matches the from node alone, so an observation that merely ends at this node is not added. Type
// 33 is left out too.
int AddNodeObservationsToTree(const CObsDefList& list, CDefTree* tree, int parent, int nodeId, int imageBase)
{
    int added = 0;
    for (const sObsDef* o : list)
        if (o->fromNode == nodeId && o->type != 33 && AddObsDefToTree(tree, parent, o, imageBase) >= 0)
            ++added;
    return added;
}

// Mixes two kinds of child under one system: ordinary observations as themselves, type 33 as the
// node it comes from. One ordinary observation and three corrections from node 7 give 2 items.
// Without a node list the corrections are left out.
int AddSystemObservationsToTree(const CObsDefList& list, CDefTree* tree, int parent, int systemId, int imageBase,
                                const CNodeDefList* nodes, int nodeImageBase)
{
    int added = 0;
    std::vector<int> nodesShown;
    for (const sObsDef* o : list)
    {
        if (o->systemId != systemId)
            continue;
        if (o->type != 33)
        {
            added += AddObsDefToTree(tree, parent, o, imageBase) >= 0;
            continue;
        }
        // A differential correction shows its reference station once.
        if (!nodes || std::find(nodesShown.begin(), nodesShown.end(), o->fromNode) != nodesShown.end())
            continue;
        if (const sNodeDef* n = nodes->FindById(o->fromNode))
        {
            // Noted after the lookup succeeds, so an id with no node adds nothing and is simply
            // looked up again at the next correction.
            nodesShown.push_back(o->fromNode);
            added += AddNodeDefToTree(tree, parent, n, nodeImageBase) >= 0;
        }
    }
    return added;
}

// Unlike AddSystemObservationsToTree, this shows type 33 as an observation like the others, so the
// count equals the system's observations in the list.
int AddSystemItemsToTree(const CObsDefList& list, CDefTree* tree, int parent, int systemId, int imageBase)
{
    int added = 0;
    for (const sObsDef* o : list)
        if (o->systemId == systemId && AddObsDefToTree(tree, parent, o, imageBase) >= 0)
            ++added;
    return added;
}

int AddObjectNodesToTree(const CNodeDefList& list, CDefTree* tree, int parent, int objectId, int imageBase)
{
    int added = 0;
    for (const sNodeDef* n : list)
        if (n->objectId == objectId && AddNodeDefToTree(tree, parent, n, imageBase) >= 0)
            ++added;
    return added;
}

int FillSystemObservationTree(int mode, int parent, CDefTree* tree, const CObsDefList* observations,
                              const CSysDefList* systems, BOOL skipOffsetSystems)
{
    if (mode != 0 && mode != 1)
        return mode - 1;
    if (!tree || !observations)
        return 0;
    // The result is the growth of the tree, so a system inserted and taken back does not count,
    // and items already there do not either.
    const int before = tree->GetCount();
    if (mode == 1)
    {
        for (const sObsDef* o : *observations)
            AddObsDefToTree(tree, parent, o, kObservationImageBase);
        return tree->GetCount() - before;
    }
    if (!systems)
        return 0;
    for (const sSysDef* s : *systems)
    {
        if (s->type == 18 || (skipOffsetSystems && s->type == 16))
            continue;
        // The system goes in first because its observations need its index as parent. If none
        // follow, it is still the last item and can be removed. With 10 items before, a system
        // with two observations takes index 10 and the count becomes 13, giving 3.
        const int item = AddSysDefToTree(tree, parent, s, kSystemImageBase);
        if (AddSystemItemsToTree(*observations, tree, item, s->id, kObservationImageBase) == 0)
            tree->RemoveLastIfChildless(item);
    }
    return tree->GetCount() - before;
}

bool is_bundle_or_pipe_observation(const sObsDef* obs, const CNodeDefList* nodes, const CObjDefList* objects,
                                   const CSysDefList* systems)
{
    if (!obs)
        return false;
    // The object test comes first and can answer true by itself; otherwise the system's type
    // decides. A null list skips its own test, and with neither test possible the answer is false.
    if (objects && nodes)
        if (const sObjDef* o = objects->FindObjectOfNode(obs->fromNode, nodes); o && o->type == 13)
            return true;
    if (systems)
        if (const sSysDef* s = systems->FindById(obs->systemId))
            return s->type >= 37 && s->type <= 39;
    return false;
}

// The first observation with an existing from node settles the answer, even if later ones lie on
// other objects. An observation whose node is missing is passed over. A result of 0 can also be
// that node's own objectId.
int GetSystemObjectId(const sSysDef* system, const CObsDefList* observations, const CNodeDefList* nodes)
{
    if (!system || !observations || !nodes)
        return -1;
    for (const sObsDef* o : *observations)
    {
        if (o->systemId != system->id)
            continue;
        if (const sNodeDef* n = nodes->FindById(o->fromNode))
            return n->objectId;
    }
    return 0;
}
