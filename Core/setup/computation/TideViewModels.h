#pragma once
// The logic of the object tide page, without widgets. One object lists up to
// ten tide strategies by id (its tide priority list); the strategies and the
// sources they read live in the dialog's working tide settings and are
// shared by every object, so an edit of a strategy here changes it for all
// objects that list it.
// - CTidePriorityViewModel: the object's ordered list of strategy ids.
// - CTideStrategyViewModel: the current strategy as typed rows, with
//   accessors that do the right thing for each strategy type; gauge and
//   closest-gauge strategies share one maximum age with the computations.
// - CTideSourcesViewModel: the sources the current strategy may use as a
//   table of rows, written back as source objects that reuse the existing
//   source of the same observation or node.
#include <climits>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "libraries/ipc/TideSettingsContainer.h"
#include "platform/mfc/CString.h"

class CAdjDefList;
class CHdrList;
class CNodeDefList;
class CObsDefList;
class CSysDefList;
struct sNodeDef;
struct sObjDef;
struct sObsDef;

namespace Rux::ComputationSetup
{

inline constexpr int kTidePriorityCount = 10;
// The strategy types the user may add, remove and rename, in menu order.
inline constexpr int kAddableTideTypes[] = {Tides::kTideStrategyClosest, Tides::kTideStrategyFile,
                                            Tides::kTideStrategyGauge};
bool IsAddableTideType(int type);

enum TideStrategyRow : int
{
    kTideRowName = 0,
    kTideRowMethod = 1,
    kTideRowGaugeSelection = 2,
    kTideRowMaxAge = 3,
    kTideRowFilterType = 4,
    kTideRowFilterLength = 5,
    kTideRowComputedMaxAge = 6,
    kTideRowAdditionalOffset = 7,
    kTideRowTideObject = 8,
};

enum TideSourceColumn : int
{
    kTideColSource = 0,
    kTideColSystemOrFile = 1,
    kTideColClipping = 2,
    kTideColFilter = 3,
};

class CTidePriorityViewModel
{
public:
    CTidePriorityViewModel() { m_ids.reserve(kTidePriorityCount); }

    void Load(sObjDef* object, Tides::CTideSettingsContainer* container);
    // Writes the list packed from the first slot; false without an object.
    bool Store();

    int GetCount() const { return int(m_ids.size()); }
    bool IsEmpty() const { return m_ids.empty(); }
    bool IsFull() const { return m_ids.size() >= size_t(kTidePriorityCount); }
    int GetId(int index) const;
    // -1 when absent.
    int IndexOf(int id) const;
    bool Contains(int id) const { return IndexOf(id) >= 0; }
    void Insert(int index, int id);
    void Remove(int index);
    void Swap(int i, int j);
    const std::vector<int>& Ids() const { return m_ids; }

    Tides::CTideStrategyBase* FindStrategy(int index) const;
    CString GetName(int index) const;
    int GetType(int index) const;
    bool IsStrategyValid(int index, bool checkFiles) const;

private:
    std::vector<int> m_ids;
    sObjDef* m_object = nullptr;
    Tides::CTideSettingsContainer* m_container = nullptr;
};

// Whether a strategy of the container can be used: the rules of the
// priority view model, for any strategy.
bool IsTideStrategyUsable(const Tides::CTideSettingsContainer& container, const Tides::CTideStrategyBase* strategy,
                          bool checkFiles);

class CTideStrategyViewModel
{
public:
    void SetContainer(Tides::CTideSettingsContainer* container) { m_container = container; }
    void SetLists(CObsDefList* observations, CAdjDefList* computations);
    void SetStrategy(int id);
    void ClearStrategy() { m_strategy = nullptr; }
    bool HasStrategy() const { return m_strategy != nullptr; }
    Tides::CTideStrategyBase* Strategy() const { return m_strategy; }
    int GetId() const;
    int GetType() const;
    CString GetName() const;
    void SetName(const CString& text);
    CString GetMethodText() const;

    int BuildRows();
    int GetRowCount() const { return int(m_rows.size()); }
    int GetRowKind(int index) const;

    bool IsAddableType() const { return m_strategy && IsAddableTideType(GetType()); }

    int GetGaugeSelection() const;
    void SetGaugeSelection(int selection);
    bool IsMaximumAgeEnabled() const;
    double GetMaximumAge() const;
    void SetMaximumAge(bool enabled, double value);
    int GetFilterType() const;
    void SetFilterType(int type);
    double GetFilterLength() const;
    void SetFilterLength(double seconds);
    int GetTideOffset() const;
    void SetTideOffset(int observationId);
    int GetTideObject() const;
    void SetTideObject(int object);
    std::vector<int> GetSourceIds() const;
    void SetSourceIds(const std::vector<int>& ids);

    // The tide-offset observations ("TIDE_OFF" generic observations); none
    // resets every strategy's additional offset.
    void BuildTideOffsetList();
    const std::vector<const sObsDef*>& TideOffsets() const { return m_tideOffsets; }
    void InitMaximumAge(const sObjDef* object);
    int AddNewStrategy(int type);
    // first: the title of the system-or-file column, second: of the source
    // column.
    void GetSourceColumnTitles(CString& first, CString& second) const;

private:
    double SharedMaximumAge() const;
    void WriteSharedMaximumAge(bool enabled, double value);

    std::vector<int> m_rows;
    Tides::CTideSettingsContainer* m_container = nullptr;
    CObsDefList* m_observations = nullptr;
    CAdjDefList* m_computations = nullptr;
    std::vector<const sObsDef*> m_tideOffsets;
    Tides::CTideStrategyBase* m_strategy = nullptr;
};

struct sTideSourceRow
{
    int id = 0;
    CString name;
    CString filePath;
    bool selected = false;
    bool clippingEnabled = false;
    double clippingMin = -10.0;
    double clippingMax = 10.0;
    bool filterEnabled = false;
    int filterType = 1;
    double gateWidth = 0.2;
};

class CTideSourceFactory
{
public:
    virtual ~CTideSourceFactory() = default;
    virtual std::unique_ptr<Tides::CTideSourceBase> Create(const sTideSourceRow& row) const = 0;
    // Copies the row into an existing source of this factory's kind.
    virtual void Update(Tides::CTideSourceBase& source, const sTideSourceRow& row) const = 0;
};

class CTideSourceFileFactory : public CTideSourceFactory
{
public:
    std::unique_ptr<Tides::CTideSourceBase> Create(const sTideSourceRow& row) const override;
    void Update(Tides::CTideSourceBase& source, const sTideSourceRow& row) const override;
};

class CTideSourceObservationFactory : public CTideSourceFactory
{
public:
    std::unique_ptr<Tides::CTideSourceBase> Create(const sTideSourceRow& row) const override;
    void Update(Tides::CTideSourceBase& source, const sTideSourceRow& row) const override;
};

class CTideSourcesViewModel
{
public:
    void SetLists(CHdrList* header, CSysDefList* systems, CObsDefList* observations, CNodeDefList* nodes);
    void SetContainer(Tides::CTideSettingsContainer* container) { m_container = container; }
    void BuildSourceLists();
    void LoadRows(const CTideStrategyViewModel& strategy);
    void StoreRows(CTideStrategyViewModel& strategy);

    int GetRowCount() const { return int(m_rows.size()); }
    bool IsEmpty() const { return m_rows.empty(); }
    int GetSelectedCount() const;
    sTideSourceRow& Row(int index) { return m_rows.at(size_t(index)); }
    const sTideSourceRow& Row(int index) const { return m_rows.at(size_t(index)); }
    CString GetSystemName(int index) const;
    bool IsFixedSource(int index) const;
    void CopyToOthers(int index, bool clipping, bool filter);

    bool CanAddStrategyType(const CAdjDefList* computations, int type, CString& text) const;
    // {minimum, maximum} number of selected sources.
    std::pair<int, int> GetSelectionLimits(int type) const;
    int BuildColumns(const CTideStrategyViewModel& strategy);
    int GetColumnCount() const { return int(m_columns.size()); }
    int GetColumnKind(int index) const;

    const std::vector<const sObsDef*>& ObservationCandidates() const { return m_observationCandidates; }
    const std::vector<const sNodeDef*>& NodeCandidates() const { return m_nodeCandidates; }

private:
    int m_strategyId = 0;
    std::vector<sTideSourceRow> m_rows;
    std::vector<int> m_columns;
    CHdrList* m_header = nullptr;
    CSysDefList* m_systems = nullptr;
    CObsDefList* m_observations = nullptr;
    CNodeDefList* m_nodes = nullptr;
    Tides::CTideSettingsContainer* m_container = nullptr;
    std::vector<const sObsDef*> m_observationCandidates;
    std::vector<const sNodeDef*> m_nodeCandidates;
};

} // namespace Rux::ComputationSetup
