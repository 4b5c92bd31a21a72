/*
 * Decides by observation type, target node and a bundle or pipe test whether an observation counts
 * for a position.
 */
#include "Core/setup/computation/ui/ComputationSetupHost.h"

#include "libraries/database/DefRecords.h"
#include "libraries/database/DefTreeItems.h"

#include <set>

namespace Rux::ComputationSetup
{
bool CountsForPosition(const sObsDef& obs, const CNodeDefList* nodes, const CObjDefList* objects,
                       const CSysDefList* systems)
{
    static const std::set<int> own{1, 20, 30, 31, 32, 33, 37, 38, 39, 40, 43, 44, 45, 60, 68, 69, 97};
    static const std::set<int> withToNode{8, 10, 11, 12, 13, 49};
    // Type 8 with toNode 5 counts at once; with toNode 0 the bundle or pipe test below decides.
    if (own.count(obs.type) || (obs.toNode > 0 && withToNode.count(obs.type)))
        return true;
    return is_bundle_or_pipe_observation(&obs, nodes, objects, systems);
}
} // namespace Rux::ComputationSetup
