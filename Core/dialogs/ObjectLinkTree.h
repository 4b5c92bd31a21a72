#pragma once
// Objects linked below other objects: a node link (header record 230) hangs
// the object of its second node below the object of its first node. A change
// of an object's filter or prediction settings is applied to every object
// below it, so the links are turned into a tree of object ids that is walked
// depth first, the start object first.
//
// The way back up is the way the walk came down, and every entry is taken at
// most once per walk: links from a database may form cycles or give an object
// two parents, and a walk still ends and never leaves the start object's
// subtree.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CHdrList;
class CNodeDefList;
class CObjDefList;

class CObjectLinkTree
{
public:
    CObjectLinkTree(const CHdrList& header, const CNodeDefList& nodes, const CObjDefList& objects);
    ~CObjectLinkTree();
    CObjectLinkTree(const CObjectLinkTree&) = delete;
    CObjectLinkTree& operator=(const CObjectLinkTree&) = delete;

    // Starts a walk at the object: its own id, or 0 when no link names it.
    int32_t First(int32_t objectId);
    // The next object of the walk, or 0 at its end.
    int32_t Next();

    // Objects types whose objects are never hung below another one.
    static constexpr int32_t kUnlinkableTypeA = 1;
    static constexpr int32_t kUnlinkableTypeB = 13;

private:
    struct sTreeNode
    {
        int32_t objectId = 0;
        // The node itself first, then its children in the order of the links.
        std::vector<sTreeNode*> entries;
        size_t position = 0;
        bool root = false;
    };

    sTreeNode* NodeOf(int32_t objectId);
    // One step from the current node: the node yielded, or null at the end.
    sTreeNode* Step();

    std::map<int32_t, std::unique_ptr<sTreeNode>> m_nodes;
    sTreeNode* m_current = nullptr;
    // The nodes the walk came down through, to go back up the same way.
    std::vector<sTreeNode*> m_path;
};
