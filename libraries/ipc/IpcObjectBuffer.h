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
#include "libraries/core/Archive.h"
#include "libraries/core/RUXTime.h"
#include "libraries/ipc/IpcBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CIpcObjectBuffer {
public:
    enum eState { Closed = 1, OpenForReading = 2, OpenForWriting = 3 };

    // Settings buffers keep the stream length as the record size and check
    // the block type; result buffers keep their record size and take any
    // block 1.
    struct sBufferLayout {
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

    explicit CIpcObjectBuffer(const sBufferLayout& layout);
    CIpcObjectBuffer(std::string name, uint32_t blockType, uint32_t initialSize, bool resultBuffer);
    virtual ~CIpcObjectBuffer();
    CIpcObjectBuffer(const CIpcObjectBuffer&) = delete;
    CIpcObjectBuffer& operator=(const CIpcObjectBuffer&) = delete;

    void Close();
    bool OpenWriter();
    bool OpenReader();

    template <class Payload>
    bool Write(const Payload& object, const CRUXTime& time)
    {
        if (m_state != OpenForWriting)
            return false;
        m_bytes.clear();
        if (m_resultBuffer) {
            Rux::ByteVectorArchive archive(m_bytes);
            object.serialize_to(archive, 0);
        } else {
            try {
                Rux::ByteVectorArchive archive(m_bytes);
                object.serialize_to(archive, 0);
            } catch (const Rux::IArchiveException&) {
                return false;
            }
        }
        return Publish(time);
    }
    bool WriteBytes(const std::vector<char>& bytes, const CRUXTime& time);
    bool Publish(const CRUXTime& time);

    template <class Payload>
    bool Read(Payload& object, bool* changed)
    {
        if (!CopyOut(changed))
            return false;
        try {
            const std::vector<char>& bytes = m_bytes;
            Rux::ByteVectorArchive archive(bytes);
            object.serialize_from(archive);
        } catch (const Rux::IArchiveException&) {
            return false;
        }
        return true;
    }
    // The bytes of the last read, without deserialising (the object's stream
    // at the start; the rest of the vector is left over from bigger reads).
    bool ReadBytes(bool* changed) { return CopyOut(changed); }
    bool HasChanged();

    bool WriteBlockFromBytes(int b);
    bool ReadBlockToBytes(int b);

    int GetState() const { return m_state; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    uint32_t GetBlockType() const { return m_blockType; }
    std::vector<char>& GetBytes() { return m_bytes; }
    // Length of the stream copied by the last read.
    size_t GetLastLength() const { return m_lastLength; }
    CIpcBuffer* GetClient() { return m_client.get(); }

private:
    bool CopyOut(bool* changed);

    int m_state = Closed;
    std::string m_name;
    uint32_t m_blockType;
    uint32_t m_initialSize;
    bool m_resultBuffer;
    std::unique_ptr<CIpcBuffer> m_client;
    std::vector<char> m_bytes;
    size_t m_lastLength = 0;
    uint32_t m_lastCounter = 0;
};

class CAnchorResultBuffer : public CIpcObjectBuffer {
public:
    CAnchorResultBuffer() : CIpcObjectBuffer(kAnchorResults) {}
    ~CAnchorResultBuffer() override = default;
};

class CPipeResultBuffer : public CIpcObjectBuffer {
public:
    CPipeResultBuffer() : CIpcObjectBuffer(kPipeResults) {}
    ~CPipeResultBuffer() override = default;
};
