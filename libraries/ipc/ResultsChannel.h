#pragma once
// One serialised results object in one block of a named buffer, handed over
// as bytes: the caller serialises, names the block type when it creates the
// channel, and deserialises what it reads. The object buffer does the work
// (its channel layout); this is the channel's own interface to it.
#include "libraries/core/RUXTime.h"
#include "libraries/ipc/IpcObjectBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

class CResultsChannel
{
public:
    enum eState
    {
        Closed = CIpcObjectBuffer::Closed,
        OpenForReading = CIpcObjectBuffer::OpenForReading,
        OpenForWriting = CIpcObjectBuffer::OpenForWriting
    };

    // The 1-based number of the block that carries the bytes.
    explicit CResultsChannel(int block = 1) : m_buffer(CIpcObjectBuffer::eKind::Channel, block, kInitialSize) {}
    CResultsChannel(const CResultsChannel&) = delete;
    CResultsChannel& operator=(const CResultsChannel&) = delete;

    bool Create(const std::string& name, int blockType)
    {
        m_buffer.SetName(name);
        m_buffer.SetBlockType(static_cast<uint32_t>(blockType));
        return m_buffer.OpenWriter();
    }
    bool Open(const std::string& name)
    {
        m_buffer.SetName(name);
        return m_buffer.OpenReader();
    }
    bool Write(const std::vector<char>& bytes, const CRUXTime& time)
    {
        return m_buffer.Publish(bytes.data(), bytes.size(), time);
    }
    // Copies the stream to the start of bytes (grown to the block's size when
    // shorter); changed tells whether the buffer changed since the last read.
    bool Read(std::vector<char>& bytes, bool& changed) { return m_buffer.CopyOut(bytes, &changed); }
    bool HasChanged() { return m_buffer.HasChanged(); }
    void Close() { m_buffer.Close(); }

    int GetState() const { return m_buffer.GetState(); }
    // Length of the stream copied by the last Read.
    size_t GetLastLength() const { return m_buffer.GetLastLength(); }
    CIpcBuffer* GetClient() { return m_buffer.GetClient(); }

private:
    static constexpr uint32_t kInitialSize = 1024;

    CIpcObjectBuffer m_buffer;
};
