#include "Core/reports/NodeLists.h"

#include <algorithm>
#include <cstring>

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
        const auto it =
            std::find_if(old->begin(), old->end(), [&](const sNodeOutput& o) { return o.systemId == entry.systemId; });
        if (it == old->end())
            return 999;
        if (it->computationId != entry.computationId)
            return 111;
        if (it->nodeId != entry.nodeId)
            return 222;
    }
    return 0;
}

namespace
{
void Put(std::vector<uint8_t>& data, int32_t value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    data.insert(data.end(), p, p + 4);
}

int32_t Get(const uint8_t* data, size_t index)
{
    int32_t value = 0;
    std::memcpy(&value, data + 4 * index, 4);
    return value;
}
} // namespace

SessionHistory::HistorySettingsList StoredSteeredNodes(const SteeredNodeList& list)
{
    SessionHistory::HistorySettingsList out;
    out.stored.blockType = 38;
    for (const sSteeredNode& e : list)
    {
        Put(out.stored.data, e.computationId);
        Put(out.stored.data, e.nodeId);
    }
    out.entries = int32_t(list.size());
    return out;
}

SessionHistory::HistorySettingsList StoredNodeOutputs(const NodeOutputList& list)
{
    SessionHistory::HistorySettingsList out;
    out.stored.blockType = 38;
    for (const sNodeOutput& e : list)
    {
        Put(out.stored.data, e.systemId);
        Put(out.stored.data, e.computationId);
        Put(out.stored.data, e.nodeId);
    }
    out.entries = int32_t(list.size());
    return out;
}

bool ReadSteeredNodes(const uint8_t* data, size_t size, SteeredNodeList& list)
{
    if (size % 8 != 0)
        return false;
    SteeredNodeList fresh;
    for (size_t i = 0; i < size / 8; ++i)
        fresh.push_back({Get(data, 2 * i), Get(data, 2 * i + 1)});
    list = std::move(fresh);
    return true;
}

bool ReadNodeOutputs(const uint8_t* data, size_t size, NodeOutputList& list)
{
    if (size % 12 != 0)
        return false;
    NodeOutputList fresh;
    for (size_t i = 0; i < size / 12; ++i)
        fresh.push_back({Get(data, 3 * i), Get(data, 3 * i + 1), Get(data, 3 * i + 2)});
    list = std::move(fresh);
    return true;
}
} // namespace Rux::Reports
