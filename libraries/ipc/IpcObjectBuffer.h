#pragma once
// One serialised object in block 1 of a named buffer: settings that the
// controller publishes for a module, or results that a module publishes for
// the controller. The writer serialises, copies under the exclusive lock and
// stamps a time; the reader copies out under the shared lock, learns from the
// change counter whether anything new arrived, and deserialises after
// unlocking.
//
// Payload: any type with serialize_to(Rux::IArchive&, int32_t version) and
// serialize_from(Rux::IArchive&).
//
// The results channel (CResultsChannel, ResultsChannel.h) is the same buffer
// in a third layout: any block, bytes handed over by the caller.
#include "libraries/core/Archive.h"
#include "libraries/core/RUXTime.h"
#include "libraries/ipc/IpcBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CIpcObjectBuffer
{
public:
    enum eState
    {
        Closed = 1,
        OpenForReading = 2,
        OpenForWriting = 3
    };

    // Settings buffers keep the stream length as the record size and check
    // the block type; result buffers keep their record size and take any
    // block 1.
    struct sBufferLayout
    {
        const char* name;
        uint32_t blockType;
        uint32_t initialSize;
        bool resultBuffer;
    };
    static constexpr sBufferLayout kAdcpSettings{"ADCP_SETTINGS_BUFFER", 125, 1024, false};
    static constexpr sBufferLayout kMonitorSettings{"MONITOR_SETTINGS_BUFFER", 127, 1024, false};
    static constexpr sBufferLayout kTideSettings{"TIDE_SETTINGS_BUFFER", 130, 1024, false};
    static constexpr sBufferLayout kAnchorResults{"ANCHOR_RES_BUFFER", 118, 1000, true};
    static constexpr sBufferLayout kPipeResults{"PIPE_RES_BUFFER", 118, 1000, true};

    // How the block is kept. Settings: the stream length as the record size,
    // the block type checked, block 1 made once. Results: the record size kept,
    // any block type. Channel: the stream length as the record size, any block
    // type, the given block, a new block added by every OpenWriter.
    enum class eKind
    {
        Settings,
        Results,
        Channel
    };

    explicit CIpcObjectBuffer(const sBufferLayout& layout);
    CIpcObjectBuffer(std::string name, uint32_t blockType, uint32_t initialSize, bool resultBuffer);
    // A channel on the given 1-based block (std::invalid_argument below 1).
    CIpcObjectBuffer(eKind kind, int block, uint32_t initialSize);
    virtual ~CIpcObjectBuffer();
    CIpcObjectBuffer(const CIpcObjectBuffer&) = delete;
    CIpcObjectBuffer& operator=(const CIpcObjectBuffer&) = delete;

    void Close();
    bool OpenWriter();
    bool OpenReader();

    template <class Payload> bool Write(const Payload& object, const CRUXTime& time)
    {
        if (m_state != OpenForWriting)
            return false;
        m_bytes.clear();
        if (m_resultBuffer)
        {
            Rux::ByteVectorArchive archive(m_bytes);
            object.serialize_to(archive, 0);
        }
        else
        {
            try
            {
                Rux::ByteVectorArchive archive(m_bytes);
                object.serialize_to(archive, 0);
            }
            catch (const Rux::IArchiveException&)
            {
                return false;
            }
        }
        return Publish(time);
    }
    bool WriteBytes(const std::vector<char>& bytes, const CRUXTime& time);
    bool Publish(const CRUXTime& time) { return Publish(m_bytes.data(), m_bytes.size(), time); }
    // Publishes the given stream (the held bytes are left as they are);
    // false, the block as it was, when the block cannot grow to hold it (the
    // folder of the named objects is full, say).
    bool Publish(const char* data, size_t size, const CRUXTime& time);

    template <class Payload> bool Read(Payload& object, bool* changed)
    {
        if (!CopyOut(changed))
            return false;
        try
        {
            const std::vector<char>& bytes = m_bytes;
            Rux::ByteVectorArchive archive(bytes);
            object.serialize_from(archive);
        }
        catch (const Rux::IArchiveException&)
        {
            return false;
        }
        return true;
    }
    // The bytes of the last read, without deserialising (the object's stream
    // at the start; the rest of the vector is left over from bigger reads).
    bool ReadBytes(bool* changed) { return CopyOut(changed); }
    bool HasChanged();
    // Copies the stream of the last publication to the start of into (grown
    // to the block's size when shorter); the reader's form for callers that
    // keep their own bytes.
    bool CopyOut(std::vector<char>& into, bool* changed);

    bool WriteBlockFromBytes(int b);
    bool ReadBlockToBytes(int b);

    int GetState() const { return m_state; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    uint32_t GetBlockType() const { return m_blockType; }
    void SetBlockType(uint32_t blockType) { m_blockType = blockType; }
    std::vector<char>& GetBytes() { return m_bytes; }
    // Length of the stream copied by the last read.
    size_t GetLastLength() const { return m_lastLength; }
    CIpcBuffer* GetClient() { return m_client.get(); }

private:
    bool CopyOut(bool* changed) { return CopyOut(m_bytes, changed); }
    uint32_t Index() const { return static_cast<uint32_t>(m_block - 1); }

    int m_state = Closed;
    std::string m_name;
    uint32_t m_blockType;
    uint32_t m_initialSize;
    eKind m_kind;
    bool m_resultBuffer; // m_kind == eKind::Results, kept for Write's exception rule
    int m_block = 1;
    std::unique_ptr<CIpcBuffer> m_client;
    std::vector<char> m_bytes;
    size_t m_lastLength = 0;
    uint32_t m_lastCounter = 0;
};

class CAnchorResultBuffer : public CIpcObjectBuffer
{
public:
    CAnchorResultBuffer() : CIpcObjectBuffer(kAnchorResults) {}
    ~CAnchorResultBuffer() override = default;
};

class CPipeResultBuffer : public CIpcObjectBuffer
{
public:
    CPipeResultBuffer() : CIpcObjectBuffer(kPipeResults) {}
    ~CPipeResultBuffer() override = default;
};
