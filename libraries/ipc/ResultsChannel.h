#pragma once
// One serialised results object in one block of a named buffer, handed over
// as bytes: the caller serialises, names the block type when it creates the
// channel, and deserialises what it reads.
#include "libraries/core/RUXTime.h"
#include "libraries/ipc/IpcBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CResultsChannel {
public:
    enum eState { Closed = 1, OpenForReading = 2, OpenForWriting = 3 };

    // The 1-based number of the block that carries the bytes.
    explicit CResultsChannel(int block = 1);
    ~CResultsChannel();
    CResultsChannel(const CResultsChannel&) = delete;
    CResultsChannel& operator=(const CResultsChannel&) = delete;

    bool Create(const std::string& name, int blockType);
    bool Open(const std::string& name);
    bool Write(const std::vector<char>& bytes, const CRUXTime& time);
    // Copies the stream to the start of bytes (grown to the block's size when
    // shorter); changed tells whether the buffer changed since the last read.
    bool Read(std::vector<char>& bytes, bool& changed);
    bool HasChanged();
    void Close();

    int GetState() const { return m_state; }
    // Length of the stream copied by the last Read.
    size_t GetLastLength() const { return m_lastLength; }
    CIpcBuffer* GetClient() { return m_client.get(); }

private:
    uint32_t Index() const { return static_cast<uint32_t>(m_block - 1); }

    int m_block;
    int m_state = Closed;
    std::unique_ptr<CIpcBuffer> m_client;
    uint32_t m_lastCounter = 0;
    size_t m_lastLength = 0;
};
