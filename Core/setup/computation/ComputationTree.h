#pragma once
// The items of the computation setup tree, without a widget: which
// computations, objects, systems, nodes and observations a view shows, where
// each hangs, its icon, and the state image that says whether the item takes
// part in its computation (or feeds an object's attitude sources, an
// echosounder DTM, side-scan snippets, or is the chosen output node).
// Clicking a state image cycles the state and writes it into the working
// definitions the tree is bound to. The widget (ui/) shows these items as
// they stand and forwards the clicks.
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <string>
#include <vector>

#include "platform/mfc/CString.h"

class CHdrList;
class CObjDefList;
class CSysDefList;
class CObsDefList;
class CNodeDefList;
class CAdjDefList;
class CAdjustDef;
class CFiltDefList;
class CObsFiltDefList;
class CEsDtmDefList;
class CSnippetSettingsArray;
class COutputDefList;
class COutputDef;
struct sObjDef;
struct sSysDef;
struct sObsDef;
struct sNodeDef;
namespace Rux::Tides
{
class CTideSettingsContainer;
}

namespace Rux::ComputationSetup
{

// The working definitions the tree shows and edits; not owned.
struct TreeLists
{
    CHdrList* header = nullptr;
    CObjDefList* objects = nullptr;
    CSysDefList* systems = nullptr;
    CObsDefList* observations = nullptr;
    CNodeDefList* nodes = nullptr;
    CAdjDefList* computations = nullptr;
    CFiltDefList* filters = nullptr;
    CObsFiltDefList* obsFilters = nullptr;
    CEsDtmDefList* esDtm = nullptr;
    CSnippetSettingsArray* snippets = nullptr;
    COutputDefList* outputs = nullptr; // the computation setup dialog binds none
    COutputDef* output = nullptr;      // the output system page's chosen node
    Tides::CTideSettingsContainer* tides = nullptr;
};

enum ItemKind : int
{
    kKindNone = 0,
    kKindComputation = 1,
    kKindObject = 2,
    kKindSystem = 3,
    kKindObservation = 4,
    kKindNode = 5,
};

// Which rule gives an item's state image.
enum StateMode : int
{
    kModeNone = 0,
    kModeSelectable = 1, // computations: no image
    kModeAdjustDef = 2,  // takes part in the computation
    kModeObjectEntry = 3,
    kModeEsDtmDef = 4,
    kModeSssDtmDef = 5,
    kModeOutputDef = 6,
};

// Tree-item state values of the three state images.
inline constexpr int kStateNone = 0;
inline constexpr int kStateDisabled = 0x1000;
inline constexpr int kStateEnabled = 0x2000;
inline constexpr int kStateStandby = 0x3000;
inline constexpr int kStateMask = 0xF000;

// View filter bits; the dialog's shortcuts are filters.
inline constexpr int kViewFirstComputation = 0x1;
inline constexpr int kViewNewestComputation = 0x2;
inline constexpr int kViewPosition = 0x10;
inline constexpr int kViewHeading = 0x20;
inline constexpr int kViewMotion = 0x40;
inline constexpr int kViewEchosounder = 0x80;
inline constexpr int kViewSteeredNode = 0x100;
inline constexpr int kViewOutputSystems = 0x200;
inline constexpr int kViewOutputNode = 0x400;
inline constexpr int kViewDredgeModels = 0x800;
inline constexpr int kViewOverview = 0x2F0;

struct TreeItem
{
    int kind = kKindNone;
    int stateMode = kModeNone;
    int state = kStateNone;
    int parent = -1; // index of the parent item; -1 for the root
    void* record = nullptr;
    int computationId = -1;
    bool expanded = false;
    CString text;
    int icon = 0;
};

// The remembered selection as stored ("Tree: Selected Item"): used only when
// the stored value is exactly this size.
#pragma pack(push, 1)
struct StoredSelection
{
    int32_t dataId = -1;
    int32_t kind = 0;
    int32_t computationId = -1;
};
#pragma pack(pop)
static_assert(sizeof(StoredSelection) == 12);

std::vector<uint8_t> EncodeSelection(const StoredSelection& selection);
std::optional<StoredSelection> DecodeSelection(const void* data, size_t size);

// Icons of the computation tree (indexes into its image list).
int ComputationIcon(const CAdjustDef* computation);
int ObjectIcon(const sObjDef& object);
int SystemIcon(int systemType);
int ObservationIcon(int observationType);

class ComputationTree
{
public:
    // Levels of the application settings "Advanced User Support" and
    // "Compute Attitude Support".
    struct Levels
    {
        int advancedUser = 0;
        int computeAttitude = 0;
    };

    void Bind(const TreeLists& lists) { m_lists = lists; }
    const TreeLists& Lists() const { return m_lists; }
    void SetLevels(Levels levels) { m_levels = levels; }
    // Called after an object or system was disabled in a computation (the
    // dialog checks its triggering system there).
    void SetTriggerCheck(std::function<void(CAdjustDef*)> check) { m_checkTrigger = std::move(check); }

    // Rebuilds all items for the filter; -1 keeps the view filter and starts
    // from `stored` when given (the dialog's remembered selection).
    void Fill(int filter, const std::optional<StoredSelection>& stored = std::nullopt);
    int ViewFilter() const { return m_filter; }

    const std::vector<TreeItem>& Items() const { return m_items; }
    const TreeItem* FindItem(int index) const;
    int DataId(int index) const;
    int FindTreeItem(const void* record, int computationId) const;
    // The first matching item becomes the selection; -1 when none.
    int SelectItem(int kind, int dataId, int computationId);
    void SetSelected(int index);
    int Selected() const { return m_selected; }
    const StoredSelection& Remembered() const { return m_remembered; }
    void SetExpanded(int index, bool expanded);

    bool IsSystemOfComputation(int systemItem) const;
    // Recomputes every computation item's icon and every state image; the
    // given computation's item also takes its name.
    void RefreshComputations(const CAdjustDef* computation);
    void UpdateStateImages();
    // A click on the item's state image; false when the item has none.
    bool SwitchState(int index);

    // One line per item, indented by depth: kind, text, icon, state image.
    std::string Dump() const;

private:
    int Add(int kind, void* record, int computationId);
    int ModeOfObservation(const sObsDef& obs) const;
    int ModeOfSystem(const sSysDef& system) const;
    int ModeOfNode(const sNodeDef& node) const;
    bool SystemVisible(const sSysDef& system, bool* expanded) const;
    bool ObservationVisible(const sObsDef& obs, const sSysDef& system) const;
    int SystemParent(const sSysDef& system, int computationId) const;
    int NodeParent(const sNodeDef& node, int computationId) const;
    int FindOf(int kind, int dataId, int computationId) const;
    int StateOf(const TreeItem& item) const;
    int AdjustDefState(const TreeItem& item, int index) const;
    int ObjectEntryState(const TreeItem& item) const;
    int ItemIcon(const TreeItem& item) const;
    CString ItemText(const TreeItem& item) const;
    CAdjustDef* ComputationOf(const TreeItem& item) const;
    void ApplyObservationState(CAdjustDef* computation, const sObsDef* obs, int state, bool companions);
    void UpdateObjectSources(const TreeItem& item, const CAdjustDef* computation, int state);
    const sObjDef* CarrierOf(const sSysDef* system) const;
    bool OnObject(const sObsDef& obs, int objectId) const;

    TreeLists m_lists;
    Levels m_levels;
    std::function<void(CAdjustDef*)> m_checkTrigger;
    std::vector<TreeItem> m_items;
    int m_filter = 0;
    int m_selected = -1;
    StoredSelection m_remembered;
    // First item of each (kind, data id, computation id), built while filling.
    std::unordered_map<uint64_t, int> m_firstOf;
    // IsSystemOfComputation per system item while the state images are made.
    mutable std::vector<int8_t> m_systemOfComputation;
};

} // namespace Rux::ComputationSetup
