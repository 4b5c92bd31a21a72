#pragma once
// Appends and fills the blocks of one module's settings buffer. The caller
// holds the buffer's exclusive lock. Blocks count from 1, records from 1.
//
// Every write is checked against the block it goes to: a write into a block
// that does not exist, a record beyond the block's capacity or data longer
// than the record is refused and logged, never carried out past the block.
// The modules are other programs: a write that lands in the wrong block would
// corrupt settings they trust.
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/IpcBufferLock.h"
#include "libraries/ipc/ModuleProtocol.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Rux::Worker
{
class CSettingsWriter
{
public:
    // owner names the caller in the log ("CWorker::StartAdjustment").
    CSettingsWriter(CIpcBuffer& buffer, std::string owner);

    int GetBlockCount() const;

    // Appends a block of `records` records of recordSize bytes with `inUse`
    // of them in use; returns its number, 0 when it could not be added.
    int Append(uint32_t type, uint32_t recordSize, uint32_t records, uint32_t inUse);
    // Appends a block holding the records given (count in use), with room for
    // at least `capacity` records.
    int AppendRecords(uint32_t type, uint32_t recordSize, const void* data, uint32_t count, uint32_t capacity = 0);
    // One record of the given bytes (1 in use).
    int AppendRecord(uint32_t type, const void* data, uint32_t size) { return AppendRecords(type, size, data, 1); }
    // A 32-bit value block (1 in use).
    int AppendValue(uint32_t type, int32_t value) { return AppendRecord(type, &value, sizeof value); }
    // A text block of `size` bytes (kPathTextSize or kLongPathTextSize), NUL-terminated and cut to fit.
    int AppendText(uint32_t type, const std::string& text, uint32_t size, uint32_t inUse = 1);
    // A names block; room for `capacity` (at least names.size()).
    int AppendNames(const std::vector<std::string>& names, uint32_t capacity = 0, uint32_t type = Protocol::kTypeNames);

    // Range-checked writes; false (and a log entry) when refused.
    bool WriteRecord(int block, int record, const void* data, size_t size);
    bool WriteText(int block, int record, const std::string& text);
    bool WriteName(int block, int record, const std::string& name);
    bool SetCount(int block, uint32_t count);
    // Grows a block to hold size bytes (the record size kept); for the blocks
    // that take what is written (header list, serialised settings).
    bool GrowTo(int block, uint32_t size);

    CIpcBuffer& Buffer() { return m_buffer; }

    // A name cut to the 13 characters of a name record.
    static std::string NameRecordText(const std::string& name);

private:
    bool Check(int block, int record, size_t size, const char* what);

    CIpcBuffer& m_buffer;
    std::string m_owner;
};
// The exclusive lock of a settings buffer for one writer; it holds nothing
// without a buffer or when the lock was refused.
inline CIpcBufferLock LockSettingsBuffer(CIpcBuffer* buffer)
{
    return buffer ? CIpcBufferLock(*buffer) : CIpcBufferLock();
}
// Writes one module's settings with `write` under the buffer's exclusive
// lock. A step the buffer refuses on the way (a block that cannot be added,
// grown or removed while the folder of the named objects is full, say) ends
// the write there and is logged with `owner`; the blocks stay as that step
// left them. False then, and without a buffer or when its lock is refused.
bool WriteSettings(CIpcBuffer* buffer, const std::string& owner, const std::function<void(CSettingsWriter&)>& write);
} // namespace Rux::Worker
