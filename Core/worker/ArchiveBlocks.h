#pragma once
// Settings blocks that carry one object's archive bytes: the anchor-handling
// setup and the barge track for the pre-processor module. A block is made
// with room for twice the archive, so that a setup that grows a little later
// still fits without the module's block moving; a rewrite grows it when needed
// and clears what a longer archive left behind.
#include <cstdint>
#include <vector>

namespace Rux::Worker
{
class CSettingsWriter;

// Appends a block of one record holding the bytes; returns the block (from 1).
int AppendArchiveBlock(CSettingsWriter& w, uint32_t type, const std::vector<uint8_t>& bytes);
// Rewrites the block with the bytes; false when it cannot be written.
bool WriteArchiveBlock(CSettingsWriter& w, int block, const std::vector<uint8_t>& bytes);
} // namespace Rux::Worker
