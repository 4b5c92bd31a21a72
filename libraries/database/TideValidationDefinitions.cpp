/*
 * Answers the questions of the tide validation from the survey's definition lists. Observations
 * are handed out as copied descriptions, whereas an object's tide priorities are handed out as a
 * pointer into its record, so that writing through it changes the object itself.
 */
#include "libraries/database/TideValidationDefinitions.h"

#include <cstring>

#include "libraries/database/EnumTexts.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"

namespace
{

Rux::Tides::ITideValidationDefinitions::sObservation Describe(const sObsDef& obs)
{
    Rux::Tides::ITideValidationDefinitions::sObservation out;
    out.id = obs.id;
    out.type = obs.type;
    out.number = obs.number;
    // The length is bounded by the field, so a label without a terminator is not read past its
    // end.
    out.label.assign(obs.label1, strnlen(obs.label1, sizeof obs.label1));
    return out;
}

} // namespace

CTideValidationDefinitions::CTideValidationDefinitions(const CObsDefList& observations, const CNodeDefList& nodes,
                                                       CObjDefList& objects)
    : m_observations(observations), m_nodes(nodes), m_objects(objects)
{}

bool CTideValidationDefinitions::FindObservation(int32_t id, sObservation& out) const
{
    // When the id is unknown, out keeps whatever the caller had in it.
    const sObsDef* obs = m_observations.FindById(id);
    if (!obs)
        return false;
    out = Describe(*obs);
    return true;
}

std::vector<Rux::Tides::ITideValidationDefinitions::sObservation> CTideValidationDefinitions::Observations() const
{
    std::vector<sObservation> all;
    for (int i = 0; i < m_observations.GetCount(); ++i)
        all.push_back(Describe(*m_observations.GetAt(i)));
    return all;
}

bool CTideValidationDefinitions::NodeExists(int32_t id) const
{
    return m_nodes.FindById(id) != nullptr;
}

bool CTideValidationDefinitions::ObjectExists(int32_t id) const
{
    // The cast makes the look-up go through the list's const interface.
    return static_cast<const CObjDefList&>(m_objects).FindById(id) != nullptr;
}

size_t CTideValidationDefinitions::ObjectCount() const
{
    return size_t(m_objects.GetCount());
}

// The index is not checked here: it must be below ObjectCount(). The pointer is good only while
// that object's record exists.
int32_t* CTideValidationDefinitions::ObjectTidePriorities(size_t index)
{
    return m_objects.GetAt(int(index))->tidePriority;
}

std::string CTideValidationDefinitions::StrategyTypeName(int32_t type) const
{
    return GetTideStrategyTypeName(type).str();
}
