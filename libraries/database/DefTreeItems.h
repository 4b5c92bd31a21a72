#pragma once
// The definition trees of the setup dialogs, without a widget: each item holds
// its text, image index, the record it shows and its parent, in insertion
// order. The user interface puts them into its own tree control.
#include <vector>

#include "libraries/database/DefRecords.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

class CObsDefList;
class CSysDefList;
class CNodeDefList;
class CObjDefList;

enum class eDefTreeKind
{
    Observation,
    Node,
    System,
    Object,
    Computation
};

struct sDefTreeItem
{
    CString text;
    int image = 0;
    eDefTreeKind kind = eDefTreeKind::Observation;
    const void* record = nullptr; // item data: the record shown
    int parent = -1;              // index of the parent item; -1 for the root
};

class CDefTree
{
public:
    static constexpr int kRoot = -1;

    // Appends an item as the last child of the parent; returns its index.
    int Insert(int parent, const CString& text, int image, eDefTreeKind kind, const void* record);
    // Removes the item when it is the last one inserted and has no child.
    bool RemoveLastIfChildless(int index);
    int ChildCount(int index) const;

    const std::vector<sDefTreeItem>& Items() const { return m_items; }
    int GetCount() const { return int(m_items.size()); }
    const sDefTreeItem& GetAt(int index) const { return m_items.at(size_t(index)); }
    void Clear() { m_items.clear(); }

private:
    std::vector<sDefTreeItem> m_items;
};

int AddObsDefToTree(CDefTree* tree, int parent, const sObsDef* obs, int imageBase);
int AddNodeDefToTree(CDefTree* tree, int parent, const sNodeDef* node, int imageBase);
int AddObjDefToTree(CDefTree* tree, int parent, const sObjDef* obj, int imageBase);
int AddSysDefToTree(CDefTree* tree, int parent, const sSysDef* sys, int imageBase);

// Mode 0: the systems (without time synchronisation and, when asked, offset
// systems) with their observations; a system without observations is left
// out. Mode 1: every observation. Any other mode m gives m - 1 and adds
// nothing; modes 0 and 1 give the number of items added.
int FillSystemObservationTree(int mode, int parent, CDefTree* tree, const CObsDefList* observations,
                              const CSysDefList* systems, BOOL skipOffsetSystems);

// Observations of the lists' tree views.
int AddNodeObservationsToTree(const CObsDefList& list, CDefTree* tree, int parent, int nodeId, int imageBase);
int AddSystemObservationsToTree(const CObsDefList& list, CDefTree* tree, int parent, int systemId, int imageBase,
                                const CNodeDefList* nodes, int nodeImageBase);
int AddSystemItemsToTree(const CObsDefList& list, CDefTree* tree, int parent, int systemId, int imageBase);
int AddObjectNodesToTree(const CNodeDefList& list, CDefTree* tree, int parent, int objectId, int imageBase);

// True when the observation's from node lies on a pipe bundle or its system is
// a bundle sensor (types 37 to 39).
bool is_bundle_or_pipe_observation(const sObsDef* obs, const CNodeDefList* nodes, const CObjDefList* objects,
                                   const CSysDefList* systems);
// The object of the first observation of the system whose from node exists;
// 0 when none, -1 when an argument is null.
int GetSystemObjectId(const sSysDef* system, const CObsDefList* observations, const CNodeDefList* nodes);
