#pragma once
// The rules of the eventing setup page without its grid: the conditions an
// event can be fired on, the nodes or observations it can be placed at,
// and how a fire definition settles on the offered choices (a stored value
// that is not offered gives way to the first choice).
#include "libraries/drivers/FireDefinition.h"

#include <string>
#include <vector>

class CNodeDefList;
class CObsDefList;

namespace Rux::SessionSetup
{
struct sFireChoice
{
    std::string text;
    int value;
};

// "Fix is generated", and with a dredging system the three dredging states.
std::vector<sFireChoice> FireConditionChoices(bool dredging);
// For the definition's condition: the nodes (all but node type 2) or, for a
// dredging condition, the observations of type 'L'. Each option's value is
// what the definition stores for it, one value per option: the number, or
// the id where the number is not the option's alone; a name that is not the
// option's alone is followed by that value. The page's opening, its ends of
// edit and the settling below all take the options from here.
std::vector<sFireChoice> FireTargetChoices(const Rux::Event::CFireDef& fireDef, const CNodeDefList* nodes,
                                           const CObsDefList* observations);
// Brings an enabled definition onto the offered choices: the condition
// (unless the driver decides it) and the node or observation.
void SettleFireDef(Rux::Event::CFireDef& fireDef, bool driverDecides, bool dredging, const CNodeDefList* nodes,
                   const CObsDefList* observations);
} // namespace Rux::SessionSetup
