#include "Core/reports/NodeLists.h"

#include <algorithm>

namespace Rux::Reports
{
int CompareSteeredNodes(const SteeredNodeList& list, const SteeredNodeList* old)
{
    if (!old)
        return 0;
    if (list.size() != old->size())
        return int(list.size()) - int(old->size());
    for (const sSteeredNode& entry : list)
        if (std::none_of(old->begin(), old->end(), [&](const sSteeredNode& o) {
                return o.computationId == entry.computationId && o.nodeId == entry.nodeId;
            }))
            return 999;
    return 0;
}

int CompareNodeOutputs(const NodeOutputList& list, const NodeOutputList* old)
{
    if (!old)
        return 0;
    if (list.size() != old->size())
        return int(list.size()) - int(old->size());
    for (const sNodeOutput& entry : list)
    {
        const auto it = std::find_if(old->begin(), old->end(),
                                     [&](const sNodeOutput& o) { return o.systemId == entry.systemId; });
        if (it == old->end())
            return 999;
        if (it->computationId != entry.computationId)
            return 111;
        if (it->nodeId != entry.nodeId)
            return 222;
    }
    return 0;
}
} // namespace Rux::Reports
