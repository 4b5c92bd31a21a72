#pragma once
// The complete tide settings of a survey: the strategies and the sources, each
// owned by its list and identified by an id unique within that list.
#include "libraries/core/Archive.h"
#include "libraries/ipc/TideSource.h"
#include "libraries/ipc/TideStrategy.h"
#include "libraries/ipc/UniquePtrContainer.h"

#include <cstdint>

namespace Rux::Tides
{
class CTideStrategiesContainer : public Rux::CUniquePtrWithIdContainer<CTideStrategyBase>
{};

class CTideSourcesContainer : public Rux::CUniquePtrWithIdContainer<CTideSourceBase>
{};

class CTideSettingsContainer : public Rux::ISerializable
{
public:
    CTideSettingsContainer() = default;
    CTideSettingsContainer(const CTideSettingsContainer& other) { *this = other; }
    ~CTideSettingsContainer() override = default;
    void serialize_to(Rux::IArchive& archive, int32_t version) const override;
    void serialize_from(Rux::IArchive& archive) override;

    CTideStrategiesContainer& get_strategies() { return m_strategies; }
    const CTideStrategiesContainer& get_strategies() const { return m_strategies; }
    CTideSourcesContainer& get_sources() { return m_sources; }
    const CTideSourcesContainer& get_sources() const { return m_sources; }

    void clear();
    // Clones every element of the other, ids and order kept.
    CTideSettingsContainer& operator=(const CTideSettingsContainer& other);
    // Order does not matter: elements are matched by id.
    bool operator==(const CTideSettingsContainer& other) const;
    bool operator!=(const CTideSettingsContainer& other) const { return !(*this == other); }

    CTideStrategyBase* find_first_of_type(int32_t type) const;
    CTideStrategyBase* find_strategy_by_id(uint32_t id) const { return m_strategies.find_by_id(id); }
    CTideSourceBase* find_source_by_id(uint32_t id) const { return m_sources.find_by_id(id); }
    CTideSourceBase* find_same_source(const CTideSourceBase& source) const;
    CTideSourceFile* find_file_source_by_node(uint32_t node_id) const;
    CTideSourceObservation* find_observation_source(uint32_t observation_id) const;

    // Sets the offset observation of every gauge, closest, file and computed strategy to none (-1).
    void reset_offset_observations();

private:
    CTideStrategiesContainer m_strategies;
    CTideSourcesContainer m_sources;
};
} // namespace Rux::Tides
