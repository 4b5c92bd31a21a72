#pragma once
// Brings the tide settings and the objects' tide priority lists back into
// agreement with the survey database they refer to, and fills in what a usable
// set of settings needs. It repairs silently and only reports result codes.
#include "libraries/ipc/TideSettingsContainer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Rux::Tides
{
inline constexpr int kTidePriorityPlaces = 10;

// Result codes of a validation run.
enum eTideValidationCode : int
{
    TIDE_VALIDATION_SOURCES_REMOVED = 1,
    TIDE_VALIDATION_OBSERVATION_SOURCES_ADDED = 2,
    TIDE_VALIDATION_STRATEGIES_REMOVED = 3,
    TIDE_VALIDATION_DEFAULT_STRATEGIES_CREATED = 4,
    TIDE_VALIDATION_UNKNOWN_PRIORITIES_REMOVED = 5,
    TIDE_VALIDATION_DEFAULT_PRIORITIES_APPENDED = 6,
    TIDE_VALIDATION_SOURCES_ADDED_TO_CLOSEST = 7,
    TIDE_VALIDATION_UNUSED_STRATEGIES_REMOVED = 8,
    TIDE_VALIDATION_REPEATED_PRIORITIES_REMOVED = 9,
    TIDE_VALIDATION_UNUSED_FILE_SOURCES_REMOVED = 10,
    TIDE_VALIDATION_MAX_AGES_SET = 11,
};

// The survey database as the validation sees it. The database layer implements
// it over its observation, node and object definition lists (this library sits
// below the database and cannot name those lists itself).
class ITideValidationDefinitions
{
public:
    struct sObservation
    {
        int32_t id = 0;
        int32_t type = 0;   // observation type
        int32_t number = 0; // the definition's second field
        std::string label;  // first label
    };

    virtual ~ITideValidationDefinitions() = default;

    // False when there is no observation definition with that id.
    virtual bool FindObservation(int32_t id, sObservation& out) const = 0;
    // Every observation definition, in list order.
    virtual std::vector<sObservation> Observations() const = 0;
    virtual bool NodeExists(int32_t id) const = 0;
    virtual bool ObjectExists(int32_t id) const = 0;
    virtual size_t ObjectCount() const = 0;
    // The object's 10 tide priority places (strategy ids, 0 = empty), rewritten in place.
    virtual int32_t* ObjectTidePriorities(size_t index) = 0;
    // Display name of a strategy type.
    virtual std::string StrategyTypeName(int32_t type) const = 0;
};

class CTideSettingsValidator
{
public:
    // Everything is referenced, not copied; the validator lives for one run.
    CTideSettingsValidator(CTideSettingsContainer& settings, ITideValidationDefinitions& definitions,
                           const std::vector<std::string>& searchFolders, bool accurateHeight);

    // Runs every step in order and returns the codes raised, in the order raised.
    std::vector<int> Run();

    // A tide observation: type 59 with a number of 0 or more.
    static bool IsTideObservation(const ITideValidationDefinitions::sObservation& obs);

private:
    bool IsOffsetObservationValid(int32_t id) const;
    bool IsSourceValid(CTideSourceBase& source) const;
    bool IsStrategyValid(const CTideStrategyBase& strategy) const;
    bool IsExistingPath(const std::string& path) const;

    bool RemoveInvalidSources();
    bool AddObservationSources();
    bool RemoveInvalidStrategies();
    bool RemoveUnknownPriorities();
    bool CreateDefaultStrategies();
    bool AppendDefaultPriorities();
    bool RemoveUnusedStrategies();
    bool RemoveRepeatedPriorities();
    bool RemoveUnusedFileSources();
    bool SetMaxAges();
    bool AddSourcesToClosest();

    CTideSettingsContainer& m_settings;
    ITideValidationDefinitions& m_definitions;
    const std::vector<std::string>& m_searchFolders;
    bool m_accurateHeight;
};
} // namespace Rux::Tides
