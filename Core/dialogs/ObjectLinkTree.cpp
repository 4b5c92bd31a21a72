/*
 * Turns node link records into linked object nodes and walks them depth first without recursion.
 * The constructor resolves node numbers to objects and joins them, First resets the state and
 * yields the start object, and Next resumes through Step. Positions are stored in the nodes
 * themselves, so one tree carries one walk at a time and a new First abandons the previous one.
 */
#include "Core/dialogs/ObjectLinkTree.h"

#include <cstring>

#include "libraries/database/HdrList.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"

namespace
{
const sObjDef* ObjectOfNodeNumber(int32_t number, const CNodeDefList& nodes, const CObjDefList& objects)
{
    const sNodeDef* node = nodes.FindByAltId(number);
    return node ? objects.FindById(node->objectId) : nullptr;
}
} // namespace

CObjectLinkTree::CObjectLinkTree(const CHdrList& header, const CNodeDefList& nodes, const CObjDefList& objects)
{
    for (const sHdrEntry* entry : header.EntriesOf(HdrId::NodeLink))
    {
        // Both node numbers must be in the record; a short one links nothing.
        if (entry == nullptr || entry->data() == nullptr || entry->Size < 2 * sizeof(int32_t))
            continue;
        // Copied out rather than cast, so the record bytes need no particular alignment; anything
        // after the two numbers is ignored.
        int32_t numbers[2];
        std::memcpy(numbers, entry->data(), sizeof numbers);
        const sObjDef* parent = ObjectOfNodeNumber(numbers[0], nodes, objects);
        if (parent == nullptr)
            continue;
        const sObjDef* child = ObjectOfNodeNumber(numbers[1], nodes, objects);
        // The type is tested on the child only, so such an object can still be a parent. Both ends
        // are settled before NodeOf is called, so a rejected link creates no nodes.
        if (child == nullptr || child->type == kUnlinkableTypeA || child->type == kUnlinkableTypeB)
            continue;
        sTreeNode* parentNode = NodeOf(parent->id);
        sTreeNode* childNode = NodeOf(child->id);
        parentNode->entries.push_back(childNode);
    }
}

CObjectLinkTree::~CObjectLinkTree() = default;

// Finds or creates the node of an object. The map owns it and entries hold plain pointers, which
// stay valid as the map grows. The self entry fills index 0, so position 0 means not yet yielded
// and children start at 1.
CObjectLinkTree::sTreeNode* CObjectLinkTree::NodeOf(int32_t objectId)
{
    auto& slot = m_nodes[objectId];
    if (!slot)
    {
        slot = std::make_unique<sTreeNode>();
        slot->objectId = objectId;
        slot->entries.push_back(slot.get());
    }
    return slot.get();
}

int32_t CObjectLinkTree::First(int32_t objectId)
{
    // Every node is reset, not just the start's subtree, as an earlier walk may have stopped
    // anywhere.
    for (auto& [id, node] : m_nodes)
    {
        node->position = 0;
        node->root = false;
    }
    m_path.clear();
    const auto found = m_nodes.find(objectId);
    if (found == m_nodes.end())
    {
        m_current = nullptr;
        return 0;
    }
    m_current = found->second.get();
    // The start node's position is 0 here, so Step returns that node itself and the result is not
    // null.
    m_current = Step();
    m_current->root = true;
    return m_current->objectId;
}

int32_t CObjectLinkTree::Next()
{
    if (m_current == nullptr)
        return 0;
    // Once this is null, further calls return 0 until First is called again.
    m_current = Step();
    return m_current ? m_current->objectId : 0;
}

// With links 1-2 and 1-3, a walk from 1 yields 1, goes down to 2, finds 2 exhausted, returns to 1
// by the path, yields 3 and then ends at the root.
CObjectLinkTree::sTreeNode* CObjectLinkTree::Step()
{
    sTreeNode* node = m_current;
    while (node != nullptr)
    {
        if (node->position == 0)
        {
            node->position = 1;
            return node;
        }
        if (node->position >= node->entries.size())
        {
            if (node->root || m_path.empty())
                return nullptr;
            node = m_path.back();
            m_path.pop_back();
            continue;
        }
        // The position advances before the descent, so coming back to this node continues with its
        // following entry.
        sTreeNode* child = node->entries[node->position++];
        m_path.push_back(node);
        node = child;
    }
    return nullptr;
}
