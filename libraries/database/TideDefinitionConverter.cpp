/*
 * Turns the tide definitions embedded in older records into strategies and sources of the tide
 * settings. SetUp has to come first, and the definitions must then arrive in file order, because
 * the first one is kept and later ones are compared with it. Convert reuses a strategy where it
 * may; otherwise it creates one, has the method for its type fill it, and adds it to the settings
 * only if that succeeded. Sources are shared between strategies through look-ups in the settings.
 */
#include "libraries/database/TideDefinitionConverter.h"

#include <cstring>
#include <memory>
#include <string>

#include "libraries/database/AdjDefList.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/ipc/TideSettingsContainer.h"

using namespace Rux::Tides;

namespace
{

constexpr int32_t kTideObservationType = 59;

// A stored path that lacks its terminator ends at the field's end.
std::string PathText(const char (&field)[261])
{
    return std::string(field, strnlen(field, sizeof field));
}

// An age of 0 or less leaves the strategy's age settings as they were created.
template <class T> void SetMaxAge(T& strategy, float age)
{
    if (age > 0.0f)
    {
        strategy.set_max_age(age);
        strategy.set_max_age_enabled(true);
    }
}

// A source named twice in one definition feeds the strategy once.
void AddSourceOnce(CTideStrategyWithSources& strategy, uint32_t id)
{
    // ObservationSource returns 0 for an unusable observation, so callers can pass its result on
    // unchecked.
    if (id == 0)
        return;
    for (uint32_t have : strategy.get_source_ids())
        if (have == id)
            return;
    strategy.add_source_id(id);
}

} // namespace

sOldTideDef OldTideDefFromRecord(const sObjTideRecord& r)
{
    sOldTideDef d;
    std::memset(&d, 0, sizeof d);
    d.strategyType = r.word0;
    d.offsetObsId = r.word1;
    // Copies the bits, not the number: a word of 0x3F800000 becomes 1.0. An assignment would
    // convert the integer value instead.
    std::memcpy(&d.legacyValue, &r.word2, 4);
    d.gaugeCount = r.word3;
    std::memcpy(d.sourceIds, r.bytes16, sizeof d.sourceIds);
    std::memcpy(d.filePaths, r.bytes1044, sizeof d.filePaths);
    std::memcpy(&d.filterLength, &r.extra[0], 4);
    d.filterType = r.extra[1];
    d.tideObject = r.extra[2];
    return d;
}

ObjTideImport CTideDefinitionConverter::AsImport()
{
    return [this](const sObjTideRecord& record) { return int(Convert(OldTideDefFromRecord(record))); };
}

CTideDefinitionConverter& CTideDefinitionConverter::SetUp(const CNodeDefList* nodes, const CObsDefList* observations,
                                                          const CAdjDefList* computations,
                                                          CTideSettingsContainer* tides)
{
    m_nodes = nodes;
    m_observations = observations;
    m_computations = computations;
    m_tides = tides;
    // Starts a new comparison. A converter used for a second read without this would measure it
    // against the first read's definition.
    m_firstPending = true;
    m_allEqual = true;
    std::memset(&m_first, 0, sizeof m_first);
    return *this;
}

// The order of the sources counts: ids 5, 7 differ from 7, 5. The raw strategy type is compared,
// so 0 and -1 differ here although Convert treats them alike.
bool CTideDefinitionConverter::SameAsFirst(const sOldTideDef& d) const
{
    const sOldTideDef& f = m_first;
    if (d.strategyType != f.strategyType || d.offsetObsId != f.offsetObsId || d.legacyValue != f.legacyValue ||
        d.gaugeCount != f.gaugeCount || std::memcmp(d.sourceIds, f.sourceIds, sizeof d.sourceIds) != 0 ||
        d.filterLength != f.filterLength || d.filterType != f.filterType || d.tideObject != f.tideObject)
        return false;
    // The paths compare as texts: bytes after a terminator do not count.
    for (int i = 0; i < 4; ++i)
        if (PathText(d.filePaths[i]) != PathText(f.filePaths[i]))
            return false;
    return true;
}

// Uses m_computations without a test; callers check the pointer first.
float CTideDefinitionConverter::MaxAge() const
{
    const float age = m_computations->GetMaxAgeOfType(kTideObservationType, FALSE, FALSE);
    return age > 0.0f ? age : 0.0f;
}

uint32_t CTideDefinitionConverter::ObservationSource(int32_t obsId)
{
    // Unused source slots hold 0 and end here without a look-up.
    const sObsDef* obs = obsId > 0 ? m_observations->FindById(obsId) : nullptr;
    if (!obs || !is_tide_observation(obs) || obs->number < 0)
        return 0;
    // An existing source is shared, so objects that named the same gauge keep
    // one source between them.
    if (const CTideSourceObservation* existing = m_tides->find_observation_source(uint32_t(obsId)))
        return existing->get_id();
    auto source = std::make_unique<CTideSourceObservation>();
    source->set_observation_id(uint32_t(obsId));
    // The container takes over the source and returns the id by which strategies refer to it.
    return m_tides->get_sources().add(std::move(source));
}

uint32_t CTideDefinitionConverter::Convert(const sOldTideDef& d)
{
    if (!m_nodes || !m_observations || !m_computations || !m_tides)
        return 0;
    if (m_firstPending)
    {
        m_first = d;
        m_firstPending = false;
    }
    else if (m_allEqual && !SameAsFirst(d))
    {
        // Not set back until the next SetUp, even if later definitions equal the first again.
        m_allEqual = false;
    }
    const int32_t type = d.strategyType == 0 ? -1 : d.strategyType;
    // While all definitions so far are equal, the strategy already there serves them all; types -1
    // and -9 are shared regardless. For usable gauge definitions A, A, B, A and empty settings,
    // the first A makes a strategy, the second reuses it, and B and the last A each make their
    // own.
    if (m_allEqual || type == -1 || type == -9)
        if (const CTideStrategyBase* existing = m_tides->find_first_of_type(type))
            return existing->get_id();

    std::unique_ptr<CTideStrategyBase> strategy = CreateTideStrategy(type);
    if (!strategy)
        return 0;
    strategy->set_name(std::string(static_cast<const char*>(GetTideStrategyTypeName(type))));
    // Stays true for types without a filling method, such as -1 and -9, which need no sources.
    bool filled = true;
    switch (type)
    {
    case 1: filled = ConvertGauge(d, *strategy); break;
    case 2: filled = ConvertClosest(d, *strategy); break;
    case -2: filled = ConvertFile(d, *strategy); break;
    case -3: filled = ConvertComputed(d, *strategy); break;
    default: break;
    }
    // The strategy is still held by the local pointer, so one that could not be filled is
    // destroyed here and never reaches the settings.
    if (!filled)
        return 0;
    return m_tides->get_strategies().add(std::move(strategy));
}

bool CTideDefinitionConverter::ConvertGauge(const sOldTideDef& d, CTideStrategyBase& base)
{
    // The filling methods are public, so each checks for itself that the strategy is of a fitting
    // class and that the lists it needs are set.
    auto* s = dynamic_cast<CTideStrategyWithSources*>(&base);
    if (!s || !m_observations || !m_tides)
        return false;
    s->set_offset_observation_id(d.offsetObsId);
    s->set_legacy_value(d.legacyValue);
    if (m_computations)
        SetMaxAge(*s, MaxAge());
    // All four slots are tried whatever gaugeCount says; empty and repeated ones drop out in
    // AddSourceOnce.
    for (int32_t obsId : d.sourceIds)
        AddSourceOnce(*s, ObservationSource(obsId));
    return s->get_source_count() > 0;
}

bool CTideDefinitionConverter::ConvertClosest(const sOldTideDef& d, CTideStrategyBase& base)
{
    auto* s = dynamic_cast<CTideStrategyClosest*>(&base);
    if (!s || !m_observations || !m_tides)
        return false;
    s->set_offset_observation_id(d.offsetObsId);
    s->set_legacy_value(d.legacyValue);
    if (m_computations)
        SetMaxAge(*s, MaxAge());
    s->set_gauge_count(d.gaugeCount);
    // The definition's own source ids are not used: every observation that can feed a strategy
    // becomes a source, and gaugeCount is only passed on.
    for (const sObsDef* obs : *m_observations)
        AddSourceOnce(*s, ObservationSource(obs->id));
    return s->get_source_count() > 0;
}

bool CTideDefinitionConverter::ConvertFile(const sOldTideDef& d, CTideStrategyBase& base)
{
    auto* s = dynamic_cast<CTideStrategyFile*>(&base);
    if (!s || !m_nodes || !m_tides)
        return false;
    s->set_offset_observation_id(d.offsetObsId);
    s->set_legacy_value(d.legacyValue);
    if (m_computations)
        SetMaxAge(*s, MaxAge());
    for (int i = 0; i < 4; ++i)
    {
        // For files the ids name nodes, and slot i of the ids belongs to slot i of the paths.
        const int32_t nodeId = d.sourceIds[i];
        const sNodeDef* node = nodeId > 0 ? m_nodes->FindById(nodeId) : nullptr;
        if (!node)
            continue;
        // A source already made for the node is shared and keeps its path; the path in this
        // definition is then not used. This also catches a node named twice in one definition.
        if (const CTideSourceFile* existing = m_tides->find_file_source_by_node(uint32_t(nodeId)))
        {
            AddSourceOnce(*s, existing->get_id());
            continue;
        }
        auto source = std::make_unique<CTideSourceFile>();
        source->set_node_id(uint32_t(nodeId));
        source->set_file_path(PathText(d.filePaths[i]));
        s->add_source_id(m_tides->get_sources().add(std::move(source)));
    }
    return s->get_source_count() > 0;
}

bool CTideDefinitionConverter::ConvertComputed(const sOldTideDef& d, CTideStrategyBase& base)
{
    auto* s = dynamic_cast<CTideStrategyComputed*>(&base);
    if (!s)
        return false;
    s->set_offset_observation_id(d.offsetObsId);
    s->set_legacy_value(d.legacyValue);
    s->set_filter_type(d.filterType);
    s->set_filter_length(d.filterLength);
    if (m_computations)
        SetMaxAge(*s, MaxAge());
    s->set_tide_object(d.tideObject);
    // Succeeds without any source, unlike the gauge, closest and file strategies.
    return true;
}
