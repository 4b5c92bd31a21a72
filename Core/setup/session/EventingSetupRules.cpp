#include "Core/setup/session/EventingSetupRules.h"

#include "libraries/database/EnumTexts.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObsDefList.h"

#include <algorithm>
#include <cstring>

namespace Rux::SessionSetup
{
namespace
{
constexpr int kNodeTypeHidden = 2;
constexpr int kLevelObservationType = 'L';

bool Offers(const std::vector<sFireChoice>& choices, int value)
{
    return std::any_of(choices.begin(), choices.end(), [value](const sFireChoice& c) { return c.value == value; });
}

// An offered definition, with the number it is stored by and its id.
struct sTargetOption
{
    std::string text;
    int number;
    int id;
};

// The value each option is stored by: its number, which is what a fire
// definition has always held, unless another option has the same number
// (the 32 satellite nodes all have -1): then the number would pick the
// first of them, and the option is stored by its id instead. Node ids lie
// above every node number, so the two never meet. The grid finds a chosen
// option by its text, so a name that several options share (each tug's
// "Roller") is followed by the option's value.
std::vector<sFireChoice> StoredValues(const std::vector<sTargetOption>& options)
{
    std::vector<sFireChoice> choices;
    choices.reserve(options.size());
    for (const sTargetOption& o : options)
    {
        const auto sameNumber = std::count_if(options.begin(), options.end(),
                                              [&o](const sTargetOption& other) { return other.number == o.number; });
        const auto sameText = std::count_if(options.begin(), options.end(),
                                            [&o](const sTargetOption& other) { return other.text == o.text; });
        const int value = sameNumber > 1 ? o.id : o.number;
        choices.push_back({sameText > 1 ? o.text + " (" + std::to_string(value) + ")" : o.text, value});
    }
    return choices;
}
} // namespace

std::vector<sFireChoice> FireConditionChoices(bool dredging)
{
    std::vector<sFireChoice> choices{{"Fix is generated", Rux::Event::FireOnFix}};
    if (dredging)
    {
        choices.push_back({"Dredger is dumping", Rux::Event::FireDredgerDumping});
        choices.push_back({"Dredger is dredging", Rux::Event::FireDredgerDredging});
        choices.push_back({"Material is Placed by Grab", Rux::Event::FireMaterialPlacedByGrab});
    }
    return choices;
}

std::vector<sFireChoice> FireTargetChoices(const Rux::Event::CFireDef& fireDef, const CNodeDefList* nodes,
                                           const CObsDefList* observations)
{
    std::vector<sTargetOption> options;
    if (fireDef.GetTargetKind() == 2)
    {
        if (observations)
            for (const sObsDef* obs : *observations)
                if (obs && obs->type == kLevelObservationType)
                    options.push_back(
                        {std::string(obs->name, strnlen(obs->name, sizeof obs->name)), obs->number, obs->id});
    }
    else if (nodes)
    {
        for (const sNodeDef* node : *nodes)
            if (node && node->type != kNodeTypeHidden)
                options.push_back({GetNodeDefName(node).GetString(), node->number, node->id});
    }
    return StoredValues(options);
}

void SettleFireDef(Rux::Event::CFireDef& fireDef, bool driverDecides, bool dredging, const CNodeDefList* nodes,
                   const CObsDefList* observations)
{
    if (!fireDef.Enabled)
        return;
    if (!driverDecides)
    {
        const std::vector<sFireChoice> conditions = FireConditionChoices(dredging);
        if (!Offers(conditions, fireDef.FireType))
            fireDef.FireType = conditions.front().value;
    }
    const std::vector<sFireChoice> targets = FireTargetChoices(fireDef, nodes, observations);
    int32_t& target = fireDef.GetTargetKind() == 2 ? fireDef.TargetObservationId : fireDef.TargetId;
    if (!targets.empty() && !Offers(targets, target))
        target = targets.front().value;
}
} // namespace Rux::SessionSetup
