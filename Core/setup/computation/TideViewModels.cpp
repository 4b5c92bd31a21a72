/*
 * Holds the editing logic for tide settings: an object's ordered strategies, the properties of one
 * strategy, and the sources selected for it. Strategies and sources live in a container and refer
 * to each other by id. Property edits go straight to the container's strategy, while priorities
 * and source rows are working copies that are written back by Store and StoreRows.
 * BuildTideOffsetList must run before BuildRows, and BuildSourceLists before LoadRows, because the
 * later step reads the list the earlier one fills. Gauge and closest strategies share one maximum
 * age, which is also kept in the computations.
 */
#include "Core/setup/computation/TideViewModels.h"

#include <algorithm>
#include <cstring>

#include "Core/setup/computation/TideFileCheck.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrLookups.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"

namespace Rux::ComputationSetup
{
using namespace Rux::Tides;

namespace
{
// Tide observations: the type whose age the gauge strategies share.
constexpr int kTideObservationType = 59;
// An observation of this type counts as a tide offset when its label also contains "TIDE_OFF".
constexpr int kGenericObservationType = 61;
// Nodes of this type are the ones offered as rows for tide files.
constexpr int kFixedNodeType = 2;

// The type tag is what makes the static cast valid. Null stands for no strategy as well as for a
// type without sources, so callers test the result once and need no type check of their own.
CTideStrategyWithSources* WithSources(CTideStrategyBase* s)
{
    if (!s)
        return nullptr;
    const int t = s->get_type();
    return t == kTideStrategyGauge || t == kTideStrategyClosest || t == kTideStrategyFile
               ? static_cast<CTideStrategyWithSources*>(s)
               : nullptr;
}

CTideStrategyComputed* Computed(CTideStrategyBase* s)
{
    return s && s->get_type() == kTideStrategyComputed ? static_cast<CTideStrategyComputed*>(s) : nullptr;
}

// These two types take their maximum age from the computations and use observation sources; the
// file type also has sources but keeps its own age.
bool IsGaugeType(int type)
{
    return type == kTideStrategyGauge || type == kTideStrategyClosest;
}

// The first computation without trigger system at level 0.
const CAdjustDef* SharedAgeComputation(const CAdjDefList* computations)
{
    if (!computations)
        return nullptr;
    for (int i = 0; i < computations->GetCount(); ++i)
    {
        const CAdjustDef* c = computations->GetAt(i);
        const sAdjustDef& r = c->Record();
        // A negative status is accepted along with 0. The first match in list order wins, so
        // reordering the computations can change which one supplies the shared age.
        if (r.triggerSystem == 0 && r.status <= 0)
            return c;
    }
    return nullptr;
}

// Each id must lead to an observation source with a nonzero observation id. An empty list passes,
// so callers check the number of sources first.
bool ObservationSourcesValid(const CTideSettingsContainer& container, const CTideStrategyWithSources& s)
{
    for (uint32_t id : s.get_source_ids())
    {
        const CTideSourceBase* source = container.find_source_by_id(id);
        if (!source || source->get_type() != kTideSourceObservation ||
            static_cast<const CTideSourceObservation*>(source)->get_observation_id() == 0)
            return false;
    }
    return true;
}
} // namespace

bool IsAddableTideType(int type)
{
    return std::find(std::begin(kAddableTideTypes), std::end(kAddableTideTypes), type) != std::end(kAddableTideTypes);
}

// --- priority ---------------------------------------------------------------

void CTidePriorityViewModel::Load(sObjDef* object, CTideSettingsContainer* container)
{
    // Empty slots are dropped: 5, 0, 7 loads as 5 and 7 at positions 0 and 1. The object is only
    // borrowed and stays unchanged until Store.
    m_object = object;
    m_container = container;
    m_ids.clear();
    if (!object)
        return;
    for (int32_t id : object->tidePriority)
        if (id != 0)
            m_ids.push_back(id);
}

// Rewrites the whole array and fills the rest with 0, so removed entries don't linger and gaps
// that Load skipped are closed: 5, 0, 7 comes back as 5, 7, 0.
bool CTidePriorityViewModel::Store()
{
    if (!m_object)
        return false;
    for (int i = 0; i < kTidePriorityCount; ++i)
        m_object->tidePriority[i] = i < GetCount() ? m_ids[size_t(i)] : 0;
    return true;
}

// An index outside the list gives 0, the same value that marks an empty slot, so FindStrategy
// needs no range check.
int CTidePriorityViewModel::GetId(int index) const
{
    return index >= 0 && index < GetCount() ? m_ids[size_t(index)] : 0;
}

int CTidePriorityViewModel::IndexOf(int id) const
{
    auto it = std::find(m_ids.begin(), m_ids.end(), id);
    return it == m_ids.end() ? -1 : int(it - m_ids.begin());
}

// A full list is left unchanged without notice to the caller. Otherwise the position is clamped:
// index 9 in a list of two appends, and a negative index inserts at the front. Duplicates are not
// looked for; IndexOf can tell beforehand whether the id is present.
void CTidePriorityViewModel::Insert(int index, int id)
{
    if (IsFull())
        return;
    index = std::clamp(index, 0, GetCount());
    m_ids.insert(m_ids.begin() + index, id);
}

void CTidePriorityViewModel::Remove(int index)
{
    if (index >= 0 && index < GetCount())
        m_ids.erase(m_ids.begin() + index);
}

void CTidePriorityViewModel::Swap(int i, int j)
{
    if (i >= 0 && j >= 0 && i < GetCount() && j < GetCount())
        std::swap(m_ids[size_t(i)], m_ids[size_t(j)]);
}

// Null covers a bad index, a missing container and an id whose strategy no longer exists. The
// callers turn it into "Unknown Strategy", type 0 and an invalid entry.
CTideStrategyBase* CTidePriorityViewModel::FindStrategy(int index) const
{
    const int id = GetId(index);
    return m_container && id != 0 ? m_container->find_strategy_by_id(uint32_t(id)) : nullptr;
}

CString CTidePriorityViewModel::GetName(int index) const
{
    const CTideStrategyBase* s = FindStrategy(index);
    return s ? CString(s->get_name().c_str()) : CString("Unknown Strategy");
}

int CTidePriorityViewModel::GetType(int index) const
{
    const CTideStrategyBase* s = FindStrategy(index);
    return s ? s->get_type() : 0;
}

bool CTidePriorityViewModel::IsStrategyValid(int index, bool checkFiles) const
{
    return m_container && IsTideStrategyUsable(*m_container, FindStrategy(index), checkFiles);
}

// A strategy needs a name in any case. One without a source list passes on that alone; the others
// must also have a suitable number of sources, each of which resolves in the container to the kind
// that the strategy type expects.
bool IsTideStrategyUsable(const CTideSettingsContainer& container, const CTideStrategyBase* strategy, bool checkFiles)
{
    if (!strategy || strategy->get_name().empty())
        return false;
    // The const_cast only satisfies the helper's parameter type; the result is held as const again
    // and nothing is modified through it.
    const auto* s = WithSources(const_cast<CTideStrategyBase*>(strategy));
    if (!s)
        return true;
    const size_t n = s->get_source_count();
    switch (strategy->get_type())
    {
    case kTideStrategyFile:
        if (n < 1 || n > 2)
            return false;
        for (uint32_t id : s->get_source_ids())
        {
            const CTideSourceBase* source = container.find_source_by_id(id);
            if (!source || source->get_type() != kTideSourceFile)
                return false;
            const auto* file = static_cast<const CTideSourceFile*>(source);
            if (file->get_node_id() == 0 || file->get_file_path().empty())
                return false;
            // Severity 2 is refused too, so a file with too many lines makes the strategy unusable
            // although the check itself calls that a warning. With checkFiles false the disk isn't
            // touched.
            if (checkFiles && CheckTideFile(file->get_file_path()).severity >= 2)
                return false;
        }
        return true;
    case kTideStrategyGauge: return n >= 1 && n <= 2 && ObservationSourcesValid(container, *s);
    case kTideStrategyClosest: {
        // The strategy needs at least as many sources as gauges to choose: a selection of 3 with
        // two sources fails, with three it passes. The count is cast to int to keep the comparison
        // signed.
        const int selection = static_cast<const CTideStrategyClosest*>(s)->get_gauge_count();
        return n >= 1 && int(n) >= selection && ObservationSourcesValid(container, *s);
    }
    default: return true;
    }
}

// --- strategy ---------------------------------------------------------------

void CTideStrategyViewModel::SetLists(CObsDefList* observations, CAdjDefList* computations)
{
    m_observations = observations;
    m_computations = computations;
}

// Id 0 or an unknown id leaves no strategy; getters then return defaults and setters do nothing.
// The pointer is borrowed from the container, so it must be set again once that strategy is
// removed.
void CTideStrategyViewModel::SetStrategy(int id)
{
    m_strategy = m_container && id != 0 ? m_container->find_strategy_by_id(uint32_t(id)) : nullptr;
}

int CTideStrategyViewModel::GetId() const
{
    return m_strategy ? int(m_strategy->get_id()) : 0;
}

int CTideStrategyViewModel::GetType() const
{
    return m_strategy ? m_strategy->get_type() : 0;
}

CString CTideStrategyViewModel::GetName() const
{
    return m_strategy ? CString(m_strategy->get_name().c_str()) : CString();
}

void CTideStrategyViewModel::SetName(const CString& text)
{
    if (m_strategy)
        m_strategy->set_name(text.GetString());
}

CString CTideStrategyViewModel::GetMethodText() const
{
    return GetTideStrategyTypeName(GetType());
}

// The rows depend on the strategy type and on whether tide offsets were found, so they must be
// rebuilt after either changes. Without a strategy the list is empty.
int CTideStrategyViewModel::BuildRows()
{
    m_rows.clear();
    if (!m_strategy)
        return 0;
    m_rows = {kTideRowName, kTideRowMethod};
    switch (GetType())
    {
    // Falls through because a closest strategy has the rows of a gauge strategy plus its own. With
    // offsets present the order is name, method, gauge selection, additional offset, maximum age.
    case kTideStrategyClosest: m_rows.push_back(kTideRowGaugeSelection); [[fallthrough]];
    case kTideStrategyGauge:
    case kTideStrategyFile:
        if (!m_tideOffsets.empty())
            m_rows.push_back(kTideRowAdditionalOffset);
        m_rows.push_back(kTideRowMaxAge);
        break;
    case kTideStrategyComputed:
        m_rows.insert(m_rows.end(),
                      {kTideRowComputedMaxAge, kTideRowFilterType, kTideRowFilterLength, kTideRowTideObject});
        break;
    default: break;
    }
    return GetRowCount();
}

int CTideStrategyViewModel::GetRowKind(int index) const
{
    return index >= 0 && index < GetRowCount() ? m_rows[size_t(index)] : -1;
}

int CTideStrategyViewModel::GetGaugeSelection() const
{
    return GetType() == kTideStrategyClosest ? static_cast<CTideStrategyClosest*>(m_strategy)->get_gauge_count() : 0;
}

void CTideStrategyViewModel::SetGaugeSelection(int selection)
{
    if (GetType() == kTideStrategyClosest)
        static_cast<CTideStrategyClosest*>(m_strategy)->set_gauge_count(selection);
}

// Reads the strategy's own flag, also for the gauge types, whose age comes from the computations.
// The two stay in step because WriteSharedMaximumAge sets both.
bool CTideStrategyViewModel::IsMaximumAgeEnabled() const
{
    if (auto* s = WithSources(m_strategy))
        return s->get_max_age_enabled();
    if (auto* c = Computed(m_strategy))
        return c->get_max_age_enabled();
    return false;
}

// Gives 0 both when no computation qualifies and when the computation answers with a negative age,
// so callers can treat 0 as no shared limit.
double CTideStrategyViewModel::SharedMaximumAge() const
{
    const CAdjustDef* c = SharedAgeComputation(m_computations);
    if (!c)
        return 0.0;
    const double age = c->GetMaxAgeOfType(kTideObservationType, TRUE, FALSE);
    return age < 0.0 ? 0.0 : age;
}

double CTideStrategyViewModel::GetMaximumAge() const
{
    // The gauge types must be handled first: WithSources matches them as well and would return the
    // age stored in the strategy instead of the shared one.
    if (IsGaugeType(GetType()))
        return SharedMaximumAge();
    if (auto* s = WithSources(m_strategy))
        return s->get_max_age();
    if (auto* c = Computed(m_strategy))
        return c->get_max_age();
    return 0.0;
}

// Changes every gauge and closest strategy in the container, not just the current one, so that
// they keep agreeing with the computations.
void CTideStrategyViewModel::WriteSharedMaximumAge(bool enabled, double value)
{
    if (m_computations)
        m_computations->SetMaxAgeOfType(m_observations, kTideObservationType, enabled ? float(value) : 0.0f);
    if (!m_container)
        return;
    for (auto& strategy : m_container->get_strategies())
        if (IsGaugeType(strategy->get_type()))
        {
            auto* s = static_cast<CTideStrategyWithSources*>(strategy.get());
            s->set_max_age_enabled(enabled);
            // The computations have no separate flag here and receive 0 when the limit is off,
            // while the strategies keep their last age. Switching off after 600 leaves 600 stored
            // in each strategy with its flag cleared.
            if (enabled)
                s->set_max_age(float(value));
        }
}

// A negative age is stored as 0. For gauge types the edit reaches all strategies of those types
// and the computations; for file and computed strategies it stays with the current one.
void CTideStrategyViewModel::SetMaximumAge(bool enabled, double value)
{
    if (value < 0.0)
        value = 0.0;
    if (IsGaugeType(GetType()))
        WriteSharedMaximumAge(enabled, value);
    else if (auto* s = WithSources(m_strategy))
    {
        s->set_max_age_enabled(enabled);
        if (enabled)
            s->set_max_age(float(value));
    }
    else if (auto* c = Computed(m_strategy))
    {
        c->set_max_age_enabled(enabled);
        if (enabled)
            c->set_max_age(float(value));
    }
}

// Brings the gauge strategies in line with the computations: a shared age of 30 switches the limit
// on with 30 in all of them, and a shared age of 0 switches it off.
void CTideStrategyViewModel::InitMaximumAge(const sObjDef* object)
{
    double value = SharedMaximumAge();
    const bool enabled = value > 0.0;
    if (value == 0.0 && object && m_container)
        for (int32_t id : object->tidePriority)
        {
            CTideStrategyBase* s = id != 0 ? m_container->find_strategy_by_id(uint32_t(id)) : nullptr;
            if (s && IsGaugeType(s->get_type()))
            {
                value = static_cast<CTideStrategyWithSources*>(s)->get_max_age();
                break;
            }
        }
    WriteSharedMaximumAge(enabled, value);
}

int CTideStrategyViewModel::GetFilterType() const
{
    auto* c = Computed(m_strategy);
    return c ? c->get_filter_type() : 0;
}

void CTideStrategyViewModel::SetFilterType(int type)
{
    if (auto* c = Computed(m_strategy))
        c->set_filter_type(type);
}

double CTideStrategyViewModel::GetFilterLength() const
{
    auto* c = Computed(m_strategy);
    return c ? c->get_filter_length() : 0.0;
}

void CTideStrategyViewModel::SetFilterLength(double seconds)
{
    // Values outside 1 to 600 seconds are moved to the nearer limit: 0 is stored as 1 and 900 as
    // 600.
    if (auto* c = Computed(m_strategy))
        c->set_filter_length(float(std::clamp(seconds, 1.0, 600.0)));
}

// The offset observation is stored in both strategy classes; -1 means that there is no strategy to
// ask.
int CTideStrategyViewModel::GetTideOffset() const
{
    if (auto* s = WithSources(m_strategy))
        return s->get_offset_observation_id();
    if (auto* c = Computed(m_strategy))
        return c->get_offset_observation_id();
    return -1;
}

void CTideStrategyViewModel::SetTideOffset(int observationId)
{
    if (auto* s = WithSources(m_strategy))
        s->set_offset_observation_id(observationId);
    else if (auto* c = Computed(m_strategy))
        c->set_offset_observation_id(observationId);
}

int CTideStrategyViewModel::GetTideObject() const
{
    auto* c = Computed(m_strategy);
    return c ? c->get_tide_object() : -1;
}

void CTideStrategyViewModel::SetTideObject(int object)
{
    if (auto* c = Computed(m_strategy))
        c->set_tide_object(object);
}

std::vector<int> CTideStrategyViewModel::GetSourceIds() const
{
    std::vector<int> ids;
    if (auto* s = WithSources(m_strategy))
        for (uint32_t id : s->get_source_ids())
            ids.push_back(int(id));
    return ids;
}

// Replaces the whole list, in the order given. Strategies without sources ignore the call, which
// lets StoreRows call it for any type.
void CTideStrategyViewModel::SetSourceIds(const std::vector<int>& ids)
{
    auto* s = WithSources(m_strategy);
    if (!s)
        return;
    s->clear_source_ids();
    for (int id : ids)
        s->add_source_id(uint32_t(id));
}

// The list holds pointers into the observation list, so it must be built again when observations
// are added or removed.
void CTideStrategyViewModel::BuildTideOffsetList()
{
    m_tideOffsets.clear();
    if (m_observations)
        for (const sObsDef* o : *m_observations)
        {
            // label1 is a fixed-size field that may fill all its bytes without a terminator; the
            // extra zero byte guarantees that strstr stops.
            char label[sizeof o->label1 + 1] = {};
            std::memcpy(label, o->label1, sizeof o->label1);
            if (o->type == kGenericObservationType && std::strstr(label, "TIDE_OFF"))
                m_tideOffsets.push_back(o);
        }
    // With no offset observation left, BuildRows offers no row for the offset, so the references
    // that the strategies may still hold are reset here.
    if (m_tideOffsets.empty() && m_container)
        m_container->reset_offset_observations();
}

// Returns the new strategy's id, or 0 when there is no container or the type can't be created. The
// current strategy is unchanged; callers pass the id to SetStrategy to edit the new one.
int CTideStrategyViewModel::AddNewStrategy(int type)
{
    if (!m_container)
        return 0;
    std::unique_ptr<CTideStrategyBase> s = CreateTideStrategy(type);
    if (!s)
        return 0;
    // The type's name serves as the initial name, since IsTideStrategyUsable rejects a strategy
    // without one.
    s->set_name(GetTideStrategyTypeName(type).GetString());
    return int(m_container->get_strategies().add(std::move(s)));
}

void CTideStrategyViewModel::GetSourceColumnTitles(CString& first, CString& second) const
{
    first = GetType() == kTideStrategyFile ? "Tide file" : "Tide system";
    second = GetTideStrategyTypeName(kTideStrategyGauge);
}

// --- sources ----------------------------------------------------------------

std::unique_ptr<CTideSourceBase> CTideSourceFileFactory::Create(const sTideSourceRow& row) const
{
    // For file rows the row id is a node id, not the id of a source; the source gets its own id
    // when it is added to the container.
    auto source = std::make_unique<CTideSourceFile>();
    source->set_node_id(uint32_t(row.id));
    source->set_file_path(row.filePath.GetString());
    return source;
}

// The node is left alone because StoreRows uses it to find the source to update.
void CTideSourceFileFactory::Update(CTideSourceBase& source, const sTideSourceRow& row) const
{
    if (source.get_type() == kTideSourceFile)
        static_cast<CTideSourceFile&>(source).set_file_path(row.filePath.GetString());
}

std::unique_ptr<CTideSourceBase> CTideSourceObservationFactory::Create(const sTideSourceRow& row) const
{
    auto source = std::make_unique<CTideSourceObservation>();
    source->set_observation_id(uint32_t(row.id));
    // Create sets just the identity and leaves the rest to Update, so new and existing sources
    // receive the same settings.
    Update(*source, row);
    return source;
}

// Copies clipping and gate width from the row. The observation id isn't touched, and the row's own
// filterType isn't stored.
void CTideSourceObservationFactory::Update(CTideSourceBase& source, const sTideSourceRow& row) const
{
    if (source.get_type() != kTideSourceObservation)
        return;
    auto& o = static_cast<CTideSourceObservation&>(source);
    o.get_clipping().set_enabled(row.clippingEnabled);
    o.get_clipping().set_minimum(row.clippingMin);
    o.get_clipping().set_maximum(row.clippingMax);
    o.get_filtering().set_enabled(row.filterEnabled);
    o.get_filtering().set_gate_width(row.gateWidth);
    // The modules know only the gate filter.
    o.get_filtering().set_filter_type(2);
}

void CTideSourcesViewModel::SetLists(CHdrList* header, CSysDefList* systems, CObsDefList* observations,
                                     CNodeDefList* nodes)
{
    m_header = header;
    m_systems = systems;
    m_observations = observations;
    m_nodes = nodes;
}

// Collects what LoadRows can offer. Observation candidates come from the container's sources
// rather than straight from the observation list, so an observation without a source does not
// appear.
void CTideSourcesViewModel::BuildSourceLists()
{
    m_observationCandidates.clear();
    m_nodeCandidates.clear();
    if (m_container && m_observations)
        for (const auto& source : m_container->get_sources())
            if (source->get_type() == kTideSourceObservation)
            {
                const int id = int(static_cast<const CTideSourceObservation&>(*source).get_observation_id());
                const sObsDef* o = m_observations->FindById(id);
                // Two sources for the same observation give one candidate, and a source whose
                // observation no longer exists gives none.
                if (o && std::find(m_observationCandidates.begin(), m_observationCandidates.end(), o) ==
                             m_observationCandidates.end())
                    m_observationCandidates.push_back(o);
            }
    if (m_nodes)
        for (const sNodeDef* n : *m_nodes)
            if (n->type == kFixedNodeType)
                m_nodeCandidates.push_back(n);
}

// Works in two passes: one unselected row for each candidate, then the strategy's sources mark
// their rows as selected and fill in the settings. A source without a matching candidate gets no
// row, so a later StoreRows removes it from the strategy.
void CTideSourcesViewModel::LoadRows(const CTideStrategyViewModel& strategy)
{
    m_rows.clear();
    m_strategyId = strategy.GetId();
    if (!strategy.HasStrategy() || !m_container)
        return;
    const std::vector<int> ids = strategy.GetSourceIds();
    // Finds a row by node or observation id. The returned pointer stays valid because no row is
    // added after the first pass.
    auto rowOf = [&](int id) -> sTideSourceRow* {
        for (sTideSourceRow& r : m_rows)
            if (r.id == id)
                return &r;
        return nullptr;
    };
    switch (strategy.GetType())
    {
    case kTideStrategyFile:
        for (const sNodeDef* n : m_nodeCandidates)
        {
            sTideSourceRow r;
            r.id = n->id;
            r.name = GetNodeDefName(n);
            m_rows.push_back(r);
        }
        for (int id : ids)
        {
            const CTideSourceBase* s = m_container->find_source_by_id(uint32_t(id));
            if (!s || s->get_type() != kTideSourceFile)
                continue;
            const auto* f = static_cast<const CTideSourceFile*>(s);
            if (sTideSourceRow* r = rowOf(int(f->get_node_id())))
            {
                r->filePath = f->get_file_path().c_str();
                r->selected = true;
            }
        }
        break;
    case kTideStrategyGauge:
    case kTideStrategyClosest:
        for (const sObsDef* o : m_observationCandidates)
        {
            sTideSourceRow r;
            r.id = o->id;
            r.name = GetObsDefName(o);
            m_rows.push_back(r);
        }
        for (int id : ids)
        {
            const CTideSourceBase* s = m_container->find_source_by_id(uint32_t(id));
            if (!s || s->get_type() != kTideSourceObservation)
                continue;
            const auto* o = static_cast<const CTideSourceObservation*>(s);
            if (sTideSourceRow* r = rowOf(int(o->get_observation_id())))
            {
                r->selected = true;
                r->clippingEnabled = o->get_clipping().get_enabled();
                r->clippingMin = o->get_clipping().get_minimum();
                r->clippingMax = o->get_clipping().get_maximum();
                r->filterEnabled = o->get_filtering().get_enabled();
                r->filterType = o->get_filtering().get_filter_type();
                r->gateWidth = o->get_filtering().get_gate_width();
            }
        }
        break;
    default: break;
    }
}

// Turns the selected rows into sources and hands their ids to the strategy in row order. Sources
// of deselected rows drop out of the strategy but stay in the container, where other strategies
// may use them.
void CTideSourcesViewModel::StoreRows(CTideStrategyViewModel& strategy)
{
    if (!strategy.HasStrategy() || !m_container)
        return;
    static const CTideSourceFileFactory fileFactory;
    static const CTideSourceObservationFactory observationFactory;
    const CTideSourceFactory* factory = nullptr;
    switch (strategy.GetType())
    {
    case kTideStrategyGauge:
    case kTideStrategyClosest: factory = &observationFactory; break;
    case kTideStrategyFile: factory = &fileFactory; break;
    default: break;
    }
    std::vector<int> ids;
    // A computed strategy has no factory, so the id list stays empty and SetSourceIds ignores it.
    if (factory)
        for (const sTideSourceRow& row : m_rows)
        {
            if (!row.selected)
                continue;
            std::unique_ptr<CTideSourceBase> created = factory->Create(row);
            CTideSourceBase* existing = nullptr;
            if (created->get_type() == kTideSourceObservation)
                existing = m_container->find_observation_source(uint32_t(row.id));
            else if (created->get_type() == kTideSourceFile)
                existing = m_container->find_file_source_by_node(uint32_t(row.id));
            else
                existing = m_container->find_same_source(*created);
            // An existing source is reused to keep one for each observation or node. If
            // observation 12 already has source 3, source 3 is updated and its id listed, and the
            // created object is discarded. The update also reaches other strategies that refer to
            // source 3.
            if (existing)
            {
                factory->Update(*existing, row);
                ids.push_back(int(existing->get_id()));
            }
            else
                ids.push_back(int(m_container->get_sources().add(std::move(created))));
        }
    strategy.SetSourceIds(ids);
}

int CTideSourcesViewModel::GetSelectedCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const sTideSourceRow& r) { return r.selected; }));
}

// Reads the row id as an observation id, so it applies to rows of the gauge types; any lookup that
// fails gives an empty text.
CString CTideSourcesViewModel::GetSystemName(int index) const
{
    if (index < 0 || index >= GetRowCount() || !m_observations || !m_systems)
        return CString();
    const sObsDef* o = m_observations->FindById(m_rows[size_t(index)].id);
    const sSysDef* s = o ? m_systems->FindById(o->systemId) : nullptr;
    return s ? GetSysDefName(s) : CString();
}

// Goes from the row's observation to its from-node and looks for tide data under that node's
// number in the header. Either simplified or full harmonics is enough.
bool CTideSourcesViewModel::IsFixedSource(int index) const
{
    if (index < 0 || index >= GetRowCount() || !m_observations || !m_nodes || !m_header)
        return false;
    const sObsDef* o = m_observations->FindById(m_rows[size_t(index)].id);
    const sNodeDef* n = o ? m_nodes->FindById(o->fromNode) : nullptr;
    return n && (FindSimplifiedAtt(*m_header, n->number, -1) || FindFullHarmonicsAtt(*m_header, n->number, -1));
}

void CTideSourcesViewModel::CopyToOthers(int index, bool clipping, bool filter)
{
    if (index < 0 || index >= GetRowCount())
        return;
    const sTideSourceRow from = m_rows[size_t(index)];
    for (sTideSourceRow& r : m_rows)
    {
        // A selected row copies to the other selected rows only, while an unselected one copies to
        // all others. With rows 1 and 2 selected and 3 not, copying from 1 changes 2, and copying
        // from 3 changes both.
        if (r.id == from.id || (from.selected && !r.selected))
            continue;
        if (clipping)
        {
            r.clippingEnabled = from.clippingEnabled;
            r.clippingMin = from.clippingMin;
            r.clippingMax = from.clippingMax;
        }
        if (filter)
        {
            r.filterEnabled = from.filterEnabled;
            r.filterType = from.filterType;
            r.gateWidth = from.gateWidth;
        }
    }
}

// The text is set either way: to the reason when the type is refused, otherwise to the
// confirmation. The candidates must be up to date, so BuildSourceLists comes first.
bool CTideSourcesViewModel::CanAddStrategyType(const CAdjDefList* computations, int type, CString& text) const
{
    auto refuse = [&](const char* why) {
        text = why;
        return false;
    };
    switch (type)
    {
    case kTideStrategyGauge:
        if (m_observationCandidates.empty())
            return refuse("No observations found.");
        break;
    case kTideStrategyClosest:
        // Choosing the closest gauge takes at least two candidates, whereas a plain gauge strategy
        // needs one.
        if (m_observationCandidates.size() < 2)
            return refuse("Not enough observations defined.");
        break;
    case kTideStrategyComputed:
        if (!computations || !computations->HasFlaggedComputation(0))
            return refuse("No accurate height adjustment found.");
        break;
    case kTideStrategyFile:
        if (m_nodeCandidates.empty())
            return refuse("No nodes found.");
        break;
    default: break;
    }
    text.Format("Strategy: %s can be added.", GetTideStrategyTypeName(type).GetString());
    return true;
}

// Gives the smallest and largest number of rows that may be selected. Five observations allow 1 to
// 2 for a gauge strategy and 1 to 5 for a closest one; without candidates, or for a type without
// sources, both limits are 0.
std::pair<int, int> CTideSourcesViewModel::GetSelectionLimits(int type) const
{
    int n = 0, maximum = 0;
    switch (type)
    {
    case kTideStrategyGauge:
        n = int(m_observationCandidates.size());
        maximum = std::min(n, 2);
        break;
    case kTideStrategyClosest:
        n = int(m_observationCandidates.size());
        maximum = n;
        break;
    case kTideStrategyFile:
        n = int(m_nodeCandidates.size());
        maximum = std::min(n, 2);
        break;
    default: return {0, 0};
    }
    if (n == 0)
        return {0, 0};
    if (maximum < 1)
        return {INT_MAX, INT_MIN};
    return {1, maximum};
}

int CTideSourcesViewModel::BuildColumns(const CTideStrategyViewModel& strategy)
{
    m_columns = {kTideColSource, kTideColSystemOrFile};
    // File rows carry no clipping or filter settings, so those columns appear for the gauge types
    // only.
    if (IsGaugeType(strategy.GetType()))
        m_columns.insert(m_columns.end(), {kTideColClipping, kTideColFilter});
    return GetColumnCount();
}

int CTideSourcesViewModel::GetColumnKind(int index) const
{
    return index >= 0 && index < GetColumnCount() ? m_columns[size_t(index)] : -1;
}

} // namespace Rux::ComputationSetup
