/*
 * Runs a fixed chain of repair steps over one set of tide settings and the priority places of the
 * survey objects, and collects a code for the steps that report a change. The steps hand nothing
 * to each other directly: they share the settings and the definitions by reference, so each works
 * on what the steps before it left. The order therefore matters: sources are settled first, then
 * the strategies that refer to them, then the priorities that refer to the strategies, and unused
 * entries go last. The Is... tests decide what is kept, and the steps do the removing, adding and
 * rewriting.
 */
#include "libraries/ipc/TideSettingsValidation.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <set>

namespace Rux::Tides
{
namespace
{
constexpr int32_t kObsTypeTide = 59;
constexpr float kDefaultMaxAge = 60.0f;

// Stored paths may come from another system, so either separator ends a folder.
std::string FileNamePart(const std::string& path)
{
    // For "C:\tides\port.tid" this gives "port.tid" on any system. A path ending in a separator
    // gives an empty name, which IsSourceValid rejects.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads exactly kTidePriorityPlaces values, so the array must be that long and the caller must
// have ruled out a null pointer first.
std::vector<int32_t> ReadPlaces(const int32_t* places)
{
    return std::vector<int32_t>(places, places + kTidePriorityPlaces);
}

// The first ten ids, then 0 in the remaining places.
void WritePlaces(int32_t* places, const std::vector<int32_t>& ids)
{
    // Ids 5 and 7 become 5, 7 and eight zeros. Filling the rest with 0 matters because the array
    // still holds the old ids; ids beyond the tenth are dropped.
    for (int i = 0; i < kTidePriorityPlaces; ++i)
        places[i] = static_cast<size_t>(i) < ids.size() ? ids[static_cast<size_t>(i)] : 0;
}
} // namespace

// The search folders are held as a reference too, so a temporary vector would be gone before Run
// is called. The caller must keep all three objects alive until Run has returned.
CTideSettingsValidator::CTideSettingsValidator(CTideSettingsContainer& settings,
                                               ITideValidationDefinitions& definitions,
                                               const std::vector<std::string>& searchFolders, bool accurateHeight)
    : m_settings(settings), m_definitions(definitions), m_searchFolders(searchFolders), m_accurateHeight(accurateHeight)
{}

bool CTideSettingsValidator::IsTideObservation(const ITideValidationDefinitions::sObservation& obs)
{
    return obs.type == kObsTypeTide && obs.number >= 0;
}

// Zero and negative ids mean that no offset observation is chosen, which is allowed. A positive id
// must exist and its label must contain TIDE_OFF in capitals, at any position.
bool CTideSettingsValidator::IsOffsetObservationValid(int32_t id) const
{
    if (id <= 0)
        return true;
    ITideValidationDefinitions::sObservation obs;
    if (!m_definitions.FindObservation(id, obs))
        return false;
    return obs.label.find("TIDE_OFF") != std::string::npos;
}

bool CTideSettingsValidator::IsExistingPath(const std::string& path) const
{
    boost::system::error_code error;
    // The overload with an error code reports failure through its result instead of throwing, so
    // one unreadable path cannot end the whole run. Any kind of entry counts as existing.
    const boost::filesystem::file_status status = boost::filesystem::status(path, error);
    return status.type() != boost::filesystem::file_not_found && status.type() != boost::filesystem::status_error;
}

// Takes the source as non-const because a file source that is found in a search folder gets its
// path rewritten here. A type other than observation or file is invalid.
bool CTideSettingsValidator::IsSourceValid(CTideSourceBase& source) const
{
    if (source.get_type() == kTideSourceObservation)
    {
        const auto& observationSource = static_cast<const CTideSourceObservation&>(source);
        ITideValidationDefinitions::sObservation obs;
        return m_definitions.FindObservation(static_cast<int32_t>(observationSource.get_observation_id()), obs) &&
               IsTideObservation(obs);
    }
    if (source.get_type() == kTideSourceFile)
    {
        auto& fileSource = static_cast<CTideSourceFile&>(source);
        // The node is tested before the path, so a file source without its node is dropped even
        // when the file itself exists.
        if (!m_definitions.NodeExists(static_cast<int32_t>(fileSource.get_node_id())))
            return false;
        const std::string path = fileSource.get_file_path();
        if (path.empty())
            return false;
        if (IsExistingPath(path))
            return true;
        // The stored path does not exist here, so only its file name is kept and looked for in the
        // search folders.
        const std::string name = FileNamePart(path);
        if (name.empty())
            return false;
        // The first folder that has the file wins, so the order of the folders is their rank. With
        // folders "/a" and "/b" and the name "port.tid", "/b/port.tid" is chosen only when
        // "/a/port.tid" is absent.
        for (const std::string& folder : m_searchFolders)
        {
            const std::string candidate = (boost::filesystem::path(folder) / name).string();
            if (IsExistingPath(candidate))
            {
                fileSource.set_file_path(candidate);
                return true;
            }
        }
        return false;
    }
    return false;
}

// Depends on the source list being settled already, since the source ids are looked up in the
// current settings. The casts below rely on the type number matching the class of the strategy.
bool CTideSettingsValidator::IsStrategyValid(const CTideStrategyBase& strategy) const
{
    const auto sourceOfType = [this](uint32_t id, int32_t type) {
        const CTideSourceBase* source = m_settings.find_source_by_id(id);
        return source != nullptr && source->get_type() == type;
    };
    // An id without a source fails as well as one of the wrong type, so a single dangling id makes
    // the whole strategy invalid. An empty list passes here, which is why the callers also test
    // the source count.
    const auto allSourcesOfType = [&](const CTideStrategyWithSources& s, int32_t type) {
        return std::all_of(s.get_source_ids().begin(), s.get_source_ids().end(),
                           [&](uint32_t id) { return sourceOfType(id, type); });
    };

    switch (strategy.get_type())
    {
    case kTideStrategyDisabled:
    case kTideStrategyMWLM: return true;
    case kTideStrategyComputed: {
        // A max age of 0 passes and is replaced later by SetMaxAges. The filter length is tested
        // as "not greater than zero" so that NaN is refused too. Without accurate height no
        // computed strategy is valid, which matches CreateDefaultStrategies not making one then.
        const auto& s = static_cast<const CTideStrategyComputed&>(strategy);
        if (!IsOffsetObservationValid(s.get_offset_observation_id()) || s.get_max_age() < 0.0f ||
            !(s.get_filter_length() > 0.0f) || (s.get_filter_type() != 0 && s.get_filter_type() != 1) ||
            !m_accurateHeight || s.get_tide_object() < -2)
            return false;
        // Tide objects -2, -1 and 0 are accepted without a lookup; from 1 on the value is an
        // object id that must exist.
        return s.get_tide_object() < 1 || m_definitions.ObjectExists(s.get_tide_object());
    }
    case kTideStrategyFile:
    case kTideStrategyGauge: {
        // Both types share the same rules and differ only in the type of source they may list.
        const auto& s = static_cast<const CTideStrategyWithSources&>(strategy);
        const int32_t sourceType = strategy.get_type() == kTideStrategyFile ? kTideSourceFile : kTideSourceObservation;
        return IsOffsetObservationValid(s.get_offset_observation_id()) && s.get_max_age() >= 0.0f &&
               s.get_source_count() > 0 && allSourcesOfType(s, sourceType);
    }
    case kTideStrategyClosest: {
        const auto& s = static_cast<const CTideStrategyClosest&>(strategy);
        const int32_t gauges = s.get_gauge_count();
        // The list must hold at least as many sources as gauges are asked for: with a gauge count
        // of 2, one source is too few and three are fine.
        return IsOffsetObservationValid(s.get_offset_observation_id()) && s.get_max_age() >= 0.0f &&
               (gauges == 1 || gauges == 2) && s.get_source_count() >= static_cast<size_t>(gauges) &&
               allSourcesOfType(s, kTideSourceObservation);
    }
    default: return false;
    }
}

bool CTideSettingsValidator::RemoveInvalidSources()
{
    // Collected first and removed after, so the test of each source sees the whole list.
    std::set<uint32_t> invalid;
    // The test may also replace the path of a file source. That is not a removal, so it does not
    // affect the result.
    for (const auto& source : m_settings.get_sources())
        if (!IsSourceValid(*source))
            invalid.insert(source->get_id());
    if (invalid.empty())
        return false;
    return m_settings.get_sources().remove_if([&](const auto& source) { return invalid.count(source->get_id()) > 0; }) >
           0;
}

bool CTideSettingsValidator::AddObservationSources()
{
    bool added = false;
    for (const auto& obs : m_definitions.Observations())
    {
        // The lookup also sees sources added earlier in this loop, so an observation id that
        // occurs twice still gets one source.
        if (!IsTideObservation(obs) || m_settings.find_observation_source(static_cast<uint32_t>(obs.id)) != nullptr)
            continue;
        auto source = std::make_unique<CTideSourceObservation>();
        source->set_observation_id(static_cast<uint32_t>(obs.id));
        m_settings.get_sources().add(std::move(source));
        added = true;
    }
    return added;
}

// Must follow RemoveInvalidSources: a closest strategy listing sources 3 and 4 is dropped here
// once source 4 is gone, even if its gauge count is 1.
bool CTideSettingsValidator::RemoveInvalidStrategies()
{
    std::set<uint32_t> invalid;
    for (const auto& strategy : m_settings.get_strategies())
        if (!IsStrategyValid(*strategy))
            invalid.insert(strategy->get_id());
    if (invalid.empty())
        return false;
    return m_settings.get_strategies().remove_if(
               [&](const auto& strategy) { return invalid.count(strategy->get_id()) > 0; }) > 0;
}

// Compacts the priorities of each object while dropping ids that no longer name a strategy. With 9
// unknown, the places 5, 0, 9, 7 become 5, 7 and zeros. Only an unknown id makes the result true;
// closing gaps or dropping negative ids does not.
bool CTideSettingsValidator::RemoveUnknownPriorities()
{
    bool unknown = false;
    for (size_t i = 0; i < m_definitions.ObjectCount(); ++i)
    {
        int32_t* places = m_definitions.ObjectTidePriorities(i);
        if (!places)
            continue;
        std::vector<int32_t> kept;
        for (int32_t id : ReadPlaces(places))
        {
            if (id <= 0)
                continue;
            if (m_settings.find_strategy_by_id(static_cast<uint32_t>(id)) != nullptr)
                kept.push_back(id);
            else
                unknown = true;
        }
        WritePlaces(places, kept);
    }
    return unknown;
}

// Makes sure that one strategy of each default type exists. It runs after the invalid ones are
// removed, so a type that has just lost its last strategy gets a new one.
bool CTideSettingsValidator::CreateDefaultStrategies()
{
    bool created = false;
    // Takes ownership of the strategy. The name is set before the move, because the local pointer
    // is null afterwards.
    const auto addNamed = [&](std::unique_ptr<CTideStrategyBase> strategy) {
        strategy->set_name(m_definitions.StrategyTypeName(strategy->get_type()));
        m_settings.get_strategies().add(std::move(strategy));
        created = true;
    };

    if (!m_settings.find_first_of_type(kTideStrategyDisabled))
        addNamed(std::make_unique<CTideStrategyDisabled>());
    if (!m_settings.find_first_of_type(kTideStrategyMWLM))
        addNamed(std::make_unique<CTideStrategyMWLM>());
    if (!m_settings.find_first_of_type(kTideStrategyComputed) && m_accurateHeight)
        addNamed(std::make_unique<CTideStrategyComputed>());
    if (!m_settings.find_first_of_type(kTideStrategyClosest))
    {
        auto closest = std::make_unique<CTideStrategyClosest>();
        closest->set_gauge_count(1);
        // Every observation source is listed, including those AddObservationSources has just
        // added. Without any of them the strategy is discarded, since IsStrategyValid would refuse
        // it for having too few sources.
        for (const auto& source : m_settings.get_sources())
            if (source->get_type() == kTideSourceObservation)
                closest->add_source_id(source->get_id());
        if (closest->get_source_count() > 0)
            addNamed(std::move(closest));
    }
    return created;
}

bool CTideSettingsValidator::AppendDefaultPriorities()
{
    std::vector<int32_t> defaults;
    // This order is the rank in which missing defaults are appended. A type without a strategy is
    // skipped, and only the first strategy of a type counts as its default.
    for (int32_t type : {kTideStrategyDisabled, kTideStrategyMWLM, kTideStrategyClosest, kTideStrategyComputed})
        if (const CTideStrategyBase* strategy = m_settings.find_first_of_type(type))
            defaults.push_back(static_cast<int32_t>(strategy->get_id()));

    bool appended = false;
    for (size_t i = 0; i < m_definitions.ObjectCount(); ++i)
    {
        int32_t* places = m_definitions.ObjectTidePriorities(i);
        if (!places)
            continue;
        std::vector<int32_t> list;
        for (int32_t id : ReadPlaces(places))
            if (id != 0)
                list.push_back(id);
        // Missing defaults go behind the existing ids, so choices already made keep their rank.
        // With defaults 1, 2, 3 and the list 4, 2, the outcome is 4, 2, 1, 3.
        std::vector<int32_t> missing;
        for (int32_t id : defaults)
            if (std::find(list.begin(), list.end(), id) == list.end())
                missing.push_back(id);
        if (!missing.empty())
        {
            list.insert(list.end(), missing.begin(), missing.end());
            appended = true;
        }
        WritePlaces(places, list);
    }
    return appended;
}

// Must run after the priorities are settled, as they alone decide what is in use. Only gauge and
// file strategies can go; the default types stay even when no object lists them.
bool CTideSettingsValidator::RemoveUnusedStrategies()
{
    std::set<int32_t> used;
    for (size_t i = 0; i < m_definitions.ObjectCount(); ++i)
        if (const int32_t* places = m_definitions.ObjectTidePriorities(i))
            for (int32_t id : ReadPlaces(places))
                if (id > 0)
                    used.insert(id);
    // Settings no object refers to yet are not thrown away.
    if (used.empty())
        return false;
    return m_settings.get_strategies().remove_if([&](const auto& strategy) {
        const int32_t type = strategy->get_type();
        return (type == kTideStrategyGauge || type == kTideStrategyFile) &&
               used.count(static_cast<int32_t>(strategy->get_id())) == 0;
    }) > 0;
}

bool CTideSettingsValidator::RemoveRepeatedPriorities()
{
    bool rewritten = false;
    for (size_t i = 0; i < m_definitions.ObjectCount(); ++i)
    {
        int32_t* places = m_definitions.ObjectTidePriorities(i);
        if (!places)
            continue;
        // The first occurrence keeps its rank and later ones are dropped: 5, 7, 5, 2 becomes 5, 7,
        // 2. Unlike the other priority steps, this one writes back only when it found a repeat.
        std::vector<int32_t> kept;
        bool dropped = false;
        for (int32_t id : ReadPlaces(places))
        {
            if (id <= 0)
                continue;
            if (std::find(kept.begin(), kept.end(), id) != kept.end())
                dropped = true;
            else
                kept.push_back(id);
        }
        if (dropped)
        {
            WritePlaces(places, kept);
            rewritten = true;
        }
    }
    return rewritten;
}

// Follows RemoveUnusedStrategies so that the files of a strategy removed there are released in the
// same run. Only file strategies are searched, because a valid gauge or closest strategy lists
// observation sources alone. Observation sources are never removed here.
bool CTideSettingsValidator::RemoveUnusedFileSources()
{
    std::set<uint32_t> listed;
    for (const auto& strategy : m_settings.get_strategies())
        if (strategy->get_type() == kTideStrategyFile)
            for (uint32_t id : static_cast<const CTideStrategyWithSources&>(*strategy).get_source_ids())
                listed.insert(id);
    return m_settings.get_sources().remove_if([&](const auto& source) {
        return source->get_type() == kTideSourceFile && listed.count(source->get_id()) == 0;
    }) > 0;
}

bool CTideSettingsValidator::SetMaxAges()
{
    bool changed = false;
    for (const auto& strategy : m_settings.get_strategies())
    {
        switch (strategy->get_type())
        {
        // These three share the base class that holds the max age; the computed strategy is cast
        // to its own class below, although the rule is the same.
        case kTideStrategyGauge:
        case kTideStrategyClosest:
        case kTideStrategyFile: {
            auto& s = static_cast<CTideStrategyWithSources&>(*strategy);
            if (s.get_max_age() <= 0.0f)
            {
                s.set_max_age(kDefaultMaxAge);
                changed = true;
            }
            break;
        }
        case kTideStrategyComputed: {
            auto& s = static_cast<CTideStrategyComputed&>(*strategy);
            if (s.get_max_age() <= 0.0f)
            {
                s.set_max_age(kDefaultMaxAge);
                changed = true;
            }
            break;
        }
        default: break;
        }
    }
    return changed;
}

bool CTideSettingsValidator::AddSourcesToClosest()
{
    // Casting a null pointer gives null, so the test below also covers settings without a closest
    // strategy. If there are several, only the first is extended.
    auto* closest = static_cast<CTideStrategyClosest*>(m_settings.find_first_of_type(kTideStrategyClosest));
    if (!closest)
        return false;
    bool appended = false;
    for (const auto& source : m_settings.get_sources())
    {
        if (source->get_type() != kTideSourceObservation || closest->contains_source_id(source->get_id()))
            continue;
        closest->add_source_id(source->get_id());
        appended = true;
    }
    return appended;
}

std::vector<int> CTideSettingsValidator::Run()
{
    std::vector<int> codes;
    // Passes the result through, so that Run can remember whether a step raised its code.
    const auto step = [&codes](bool raised, int code) {
        if (raised)
            codes.push_back(code);
        return raised;
    };

    // The codes come out in step order, not by number: code 5 is raised before 4, and 7 can only
    // be last.
    step(RemoveInvalidSources(), TIDE_VALIDATION_SOURCES_REMOVED);
    const bool sourcesAdded = step(AddObservationSources(), TIDE_VALIDATION_OBSERVATION_SOURCES_ADDED);
    step(RemoveInvalidStrategies(), TIDE_VALIDATION_STRATEGIES_REMOVED);
    step(RemoveUnknownPriorities(), TIDE_VALIDATION_UNKNOWN_PRIORITIES_REMOVED);
    step(CreateDefaultStrategies(), TIDE_VALIDATION_DEFAULT_STRATEGIES_CREATED);
    step(AppendDefaultPriorities(), TIDE_VALIDATION_DEFAULT_PRIORITIES_APPENDED);
    step(RemoveUnusedStrategies(), TIDE_VALIDATION_UNUSED_STRATEGIES_REMOVED);
    step(RemoveRepeatedPriorities(), TIDE_VALIDATION_REPEATED_PRIORITIES_REMOVED);
    step(RemoveUnusedFileSources(), TIDE_VALIDATION_UNUSED_FILE_SOURCES_REMOVED);
    step(SetMaxAges(), TIDE_VALIDATION_MAX_AGES_SET);
    // Sources are appended to the closest strategy only when this run added some, so a list
    // shortened by the user stays as it is otherwise. With empty settings and one new tide
    // observation, codes 2 and 4 are raised but not 7, because the closest strategy created in
    // between already lists the source.
    if (sourcesAdded && !m_settings.get_sources().empty())
        step(AddSourcesToClosest(), TIDE_VALIDATION_SOURCES_ADDED_TO_CLOSEST);
    return codes;
}
} // namespace Rux::Tides
