#pragma once
// The two node lists a settings event can carry besides the definition lists:
// the steered nodes in priority order (a computation and the node it steers)
// and the node outputs (an output system, the computation and the node it
// sends), with the comparisons the history file decides a change by.
#include "Core/session/HistoryFile.h"

#include <cstdint>
#include <vector>

namespace Rux::Reports
{
struct sSteeredNode
{
    int32_t computationId = 0;
    int32_t nodeId = 0;
};
using SteeredNodeList = std::vector<sSteeredNode>;

// One node output, keyed by its output system.
struct sNodeOutput
{
    int32_t systemId = 0;
    int32_t computationId = 0;
    int32_t nodeId = 0;
};
using NodeOutputList = std::vector<sNodeOutput>;

// 0 when equal (no old list counts as equal); the difference of the counts;
// 999 when an entry of the new list has no equal pair in the old one.
int CompareSteeredNodes(const SteeredNodeList& list, const SteeredNodeList* old);
// 0 when equal (no old list counts as equal); the difference of the counts;
// 999 when the old list has no entry for an output system of the new one;
// 111 for another computation, 222 for another node.
int CompareNodeOutputs(const NodeOutputList& list, const NodeOutputList* old);

// The stored forms in a history file: one block of type 38 holding per entry
// two (computation, node) or three (system, computation, node) 32-bit words.
SessionHistory::HistorySettingsList StoredSteeredNodes(const SteeredNodeList& list);
SessionHistory::HistorySettingsList StoredNodeOutputs(const NodeOutputList& list);
// Reads them back from a block's data; false when the data is not a whole
// number of entries.
bool ReadSteeredNodes(const uint8_t* data, size_t size, SteeredNodeList& list);
bool ReadNodeOutputs(const uint8_t* data, size_t size, NodeOutputList& list);
} // namespace Rux::Reports
