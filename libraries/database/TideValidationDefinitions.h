/*
 * Answers the tide settings validation's queries from the survey's observation, node and object
 * lists.
 */
#pragma once
// The survey's definition lists as the tide settings validation sees them.
#include "libraries/ipc/TideSettingsValidation.h"

class CObsDefList;
class CNodeDefList;
class CObjDefList;

class CTideValidationDefinitions : public Rux::Tides::ITideValidationDefinitions
{
public:
    CTideValidationDefinitions(const CObsDefList& observations, const CNodeDefList& nodes, CObjDefList& objects);

    bool FindObservation(int32_t id, sObservation& out) const override;
    std::vector<sObservation> Observations() const override;
    bool NodeExists(int32_t id) const override;
    bool ObjectExists(int32_t id) const override;
    size_t ObjectCount() const override;
    // Not const, unlike the other queries, since the caller gets a pointer it can write through.
    int32_t* ObjectTidePriorities(size_t index) override;
    std::string StrategyTypeName(int32_t type) const override;

private:
    // The lists are held by reference, not copied, so all three must outlive this object.
    const CObsDefList& m_observations;
    const CNodeDefList& m_nodes;
    CObjDefList& m_objects;
};
