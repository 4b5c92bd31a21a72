#pragma once
// Writes an object back into the very record it came from: same place, same
// chain, same index. The new bytes go over the start of the old payload when
// the record on disk is still the one the location describes and they fit;
// the record header, its size and links stay as they were.
#include <cstdint>
#include <vector>

#include "libraries/core/Progress.h"
#include "libraries/genbin2/RecordHeader.h"

namespace Rux::GenBin2
{

class File;
class FilePool;

class RecordModifier
{
public:
    explicit RecordModifier(FilePool* pool) : m_pool(pool) {}

    bool ModifyRecord(const RecordLocation& location, bool restorePosition);
    // The record right after the anchor record.
    bool ModifyFollowingRecord(const RecordLocation& anchor, const RecordLocation& location, bool restorePosition);
    // True only when every location was written; stops when the progress says so.
    bool ModifyRecords(const std::vector<RecordLocation>& locations, Rux::IProgress* progress);
    bool ReadRecord(uint32_t fileIndex, uint32_t position, RecordHeader& header, std::vector<char>& bytes);
    bool ReadFollowingRecord(uint32_t fileIndex, uint32_t position, RecordHeader& header, uint16_t expectedType,
                             std::vector<char>& bytes);

private:
    bool IsUsable(const RecordLocation& location) const;
    bool Modify(const RecordLocation& location, uint32_t position, bool restorePosition);
    bool WriteAt(File& file, uint32_t position, const RecordHeader& expected, const std::vector<char>& bytes,
                 bool restorePosition);

    FilePool* m_pool;
};

} // namespace Rux::GenBin2
