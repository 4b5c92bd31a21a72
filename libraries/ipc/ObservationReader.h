#pragma once
// Follows one observation in its module's result buffer and keeps a copy of the
// newest record that carries the observation's id, and, for the observations
// that keep one, a sensor ring buffer refilled from the buffer's history block
// whenever a new record arrives.
//
// The observation definition is a database record, and the database stands
// above this library: the reader takes any definition type with the fields
// id, type and code (the result-buffer name), keeps the fields it works with,
// and keeps the whole definition as an opaque image that callers who know its
// type copy back out.
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/ObsRingBuffer.h"
#include "libraries/ipc/ObservationContainer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

// The fields of an observation definition that the reader works with.
struct QObsSource
{
    int32_t id = 0;
    int32_t type = 0;
    char code[14] = {}; // result-buffer name, NUL-terminated here
};

// Room for the definition image (the stored definition record is 240 bytes).
constexpr size_t kObsDefinitionImageSize = 240;

template <class Def> QObsSource ObsSourceOf(const Def& def)
{
    QObsSource source;
    source.id = def.id;
    source.type = def.type;
    std::memcpy(source.code, def.code, std::min(sizeof source.code, sizeof def.code) - 1);
    return source;
}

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
    template <class Def> void Attach(const Def& def)
    {
        static_assert(std::is_trivially_copyable_v<Def> && sizeof(Def) <= kObsDefinitionImageSize);
        Attach(ObsSourceOf(def), &def, sizeof def);
    }
    void Attach(const QObsSource& source, const void* image, size_t imageSize);
    // List is the observation definition list (anything with FindByAltId(number)
    // returning a definition pointer); false when the number has no definition.
    template <class ObsDefList> bool AttachByNumber(const ObsDefList& list, int number)
    {
        const auto* def = list.FindByAltId(number);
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

    // A copy of the attached definition (zero-filled when none is attached).
    template <class Def> Def GetDefinition() const
    {
        static_assert(std::is_trivially_copyable_v<Def> && sizeof(Def) <= kObsDefinitionImageSize);
        Def def;
        std::memcpy(&def, m_image.data(), sizeof def);
        return def;
    }
    const QObsSource& GetSource() const { return m_def; }
    int GetObservationId() const { return m_def.id; }
    int GetBlockType() const { return m_blockType; }
    bool HasBuffer() const { return m_buffer != nullptr; }

    QObsContainer m_latest;

private:
    // The buffer is locked by the caller.
    int ReadLatest();

    QObsSource m_def;
    std::array<unsigned char, kObsDefinitionImageSize> m_image{};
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
    template <class ObsDefList> int AddByNumber(const ObsDefList& list, int number)
    {
        const auto* def = list.FindByAltId(number);
        return def ? AddByDefinition(*def) : -1;
    }
    template <class Def> int AddByDefinition(const Def& def)
    {
        const int existing = IndexOf(def.id);
        if (existing >= 0)
            return existing;
        // Attach may throw (the buffer's errors): the list changes only after it succeeded.
        auto reader = std::make_unique<QObsReader>(m_ringBufferFactory);
        reader->Attach(def);
        m_readers.push_back(std::move(reader));
        return GetSize() - 1;
    }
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
