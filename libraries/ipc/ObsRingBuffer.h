#pragma once
// What an observation reader needs of the sensor ring buffer it keeps beside its
// newest record: refilling it from the history block of the observation's buffer
// and rebuilding its time order. The ring buffers themselves live with the
// sensor code above this library; the reader's owner hands in a factory that
// makes one for an observation (or none), so this library names no buffer kind.
#include "libraries/ipc/IpcBufferLock.h"

#include <functional>
#include <memory>

class IObsRingBuffer
{
public:
    virtual ~IObsRingBuffer() = default;
    // Replaces the content with the history block of the observation with that
    // key; takes the buffer's lock itself. True when a block was found.
    virtual bool LoadFromIpcBlock(int key, CIpcBuffer& buffer) = 0;
    // The same under a lock the caller already holds: the lock is handed over
    // and released before the call returns, whatever the result.
    virtual bool LoadFromIpcBlock(int key, CIpcBuffer& buffer, CIpcBufferLock held) = 0;
    // Rebuilds the time order of the records held.
    virtual void RebuildIndex() = 0;
};

// Makes the ring buffer an observation of that record type keeps, or none.
// definition is the observation's stored definition image as the reader holds
// it (240 bytes); the owner, who knows the definition record, reads it there.
using ObsRingBufferFactory = std::function<std::unique_ptr<IObsRingBuffer>(const void* definition, int recordType)>;
