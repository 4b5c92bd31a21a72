#pragma once
// Follows one observation in its module's result buffer and keeps a copy of the
// newest record that carries the observation's id, and, for the observations
// that keep one, a sensor ring buffer refilled from the buffer's history block
// whenever a new record arrives.
#include "libraries/database/DefRecords.h" // the 240-byte definition image only; nothing is linked
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/ObsRingBuffer.h"
#include "libraries/ipc/ObservationContainer.h"

#include <memory>
#include <vector>

class QObsReader
{
public:
    QObsReader();
    // The factory makes the ring buffer of each observation attached (or none).
    explicit QObsReader(ObsRingBufferFactory ringBuffers);
    QObsReader(const QObsReader&) = delete;
    QObsReader& operator=(const QObsReader&) = delete;
    virtual ~QObsReader();

    // Nothing happens when the reader already follows an observation with the same id.
    // The buffer's exceptions pass to the caller.
    void Attach(const sObsDef& def);
    // List is the observation definition list (anything with FindByAltId(number)
    // returning a definition pointer); false when the number has no definition.
    template <class ObsDefList>
    bool AttachByNumber(const ObsDefList& list, int number)
    {
        const sObsDef* def = list.FindByAltId(number);
        if (!def)
            return false;
        Attach(*def);
        return true;
    }
    void Reset();
    // 1 when a new record was taken; the ring buffer is then refilled.
    int Read();
    // Refills the ring buffer under a lock of the buffer the caller holds; the
    // lock is handed over and released. False without a ring buffer or history.
    bool FillRingBuffer(CIpcBufferLock held);
    // Restores the ring buffer's time order (nothing without one). It takes no
    // lock: the records were copied in by the last fill.
    void UpdateRingBuffer();
    IObsRingBuffer* GetRingBuffer() const { return m_ringBuffer.get(); }

    const sObsDef& GetDefinition() const { return m_def; }
    int GetObservationId() const { return m_def.id; }
    int GetBlockType() const { return m_blockType; }
    bool HasBuffer() const { return m_buffer != nullptr; }

    QObsContainer m_latest;

private:
    // The buffer is locked by the caller.
    int ReadLatest();

    sObsDef m_def{};
    int m_blockType = 0;
    std::unique_ptr<CIpcBuffer> m_buffer;
    ObsRingBufferFactory m_ringBufferFactory;
    std::unique_ptr<IObsRingBuffer> m_ringBuffer;
};

class QObsReaderList
{
public:
    QObsReaderList() = default;
    // Readers made from now on get their ring buffers from this factory.
    explicit QObsReaderList(ObsRingBufferFactory ringBuffers) : m_ringBufferFactory(std::move(ringBuffers)) {}
    QObsReaderList(const QObsReaderList&) = delete;
    QObsReaderList& operator=(const QObsReaderList&) = delete;
    ~QObsReaderList() { DeleteAll(); }

    // The index of the reader following the definition with that number, made
    // when there is none; -1 when the number has no definition.
    template <class ObsDefList>
    int AddByNumber(const ObsDefList& list, int number)
    {
        const sObsDef* def = list.FindByAltId(number);
        return def ? AddByDefinition(*def) : -1;
    }
    int AddByDefinition(const sObsDef& def);
    void Resize(int n);
    void DeleteAll() { m_readers.clear(); }
    bool AllAttached() const;
    int IndexOf(int obsId) const;
    // Appends the index of every reader that took a new record to changed (when given).
    bool ReadAll(std::vector<int>* changed);
    int IndexOfEarliest() const;
    int IndexOfLatest() const;
    void UpdateAllRingBuffers();

    int GetSize() const { return static_cast<int>(m_readers.size()); }
    QObsReader* GetAt(int index) const
    {
        return index >= 0 && index < GetSize() ? m_readers[static_cast<size_t>(index)].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<QObsReader>> m_readers;
    ObsRingBufferFactory m_ringBufferFactory;
};
