#include "Core/worker/SettingsWriter.h"

#include "libraries/core/QLog.h"
#include "libraries/ipc/MultiIPCBuffer.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace Rux::Worker
{
using namespace Rux::Protocol;

CSettingsWriter::CSettingsWriter(CIpcBuffer& buffer, std::string owner) : m_buffer(buffer), m_owner(std::move(owner))
{}

int CSettingsWriter::GetBlockCount() const
{
    return static_cast<int>(m_buffer.GetBuffer().GetBlockCount());
}

std::string CSettingsWriter::NameRecordText(const std::string& name)
{
    return name.substr(0, std::min(name.size(), kNameLength));
}

int CSettingsWriter::Append(uint32_t type, uint32_t recordSize, uint32_t records, uint32_t inUse)
{
    if (recordSize == 0 || inUse > records)
    {
        QLog::Log(QLog::Error, "%s: block of type %u refused (record size %u, %u of %u records in use)",
                  m_owner.c_str(), type, recordSize, inUse, records);
        return 0;
    }
    Rux::MultiIPCBuffer& shared = m_buffer.GetBuffer();
    try
    {
        // A block of no records still gets one record's room, so that its
        // record size reads back; the count says that nothing is in it.
        const uint64_t size = uint64_t(recordSize) * std::max<uint32_t>(records, 1);
        if (size > UINT32_MAX)
            throw std::length_error("block too large");
        shared.AddBlock(type, static_cast<uint32_t>(size), recordSize);
        const uint32_t index = shared.GetBlockCount() - 1;
        std::memset(shared.GetBlockData(index), 0, size);
        shared.SetRecordCount(index, inUse);
        return static_cast<int>(index + 1);
    }
    catch (const std::exception& e)
    {
        QLog::Log(QLog::Error, "%s: block of type %u not added: %s", m_owner.c_str(), type, e.what());
        return 0;
    }
}

int CSettingsWriter::AppendRecords(uint32_t type, uint32_t recordSize, const void* data, uint32_t count,
                                   uint32_t capacity)
{
    const int block = Append(type, recordSize, std::max(count, capacity), 0);
    if (block == 0)
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < count; ++i)
        WriteRecord(block, static_cast<int>(i + 1), bytes + size_t(i) * recordSize, recordSize);
    SetCount(block, count);
    return block;
}

int CSettingsWriter::AppendText(uint32_t type, const std::string& text, uint32_t size, uint32_t inUse)
{
    const int block = Append(type, size, 1, inUse);
    if (block != 0 && inUse > 0)
        WriteText(block, 1, text);
    return block;
}

int CSettingsWriter::AppendNames(const std::vector<std::string>& names, uint32_t capacity, uint32_t type)
{
    const uint32_t n = static_cast<uint32_t>(names.size());
    const int block = Append(type, kNameRecordSize, std::max(n, capacity), n);
    if (block == 0)
        return 0;
    for (uint32_t i = 0; i < n; ++i)
        WriteName(block, static_cast<int>(i + 1), names[i]);
    return block;
}

bool CSettingsWriter::Check(int block, int record, size_t size, const char* what)
{
    const Rux::MultiIPCBuffer& shared = m_buffer.GetBuffer();
    const char* reason = nullptr;
    if (block < 1 || uint32_t(block) > shared.GetBlockCount())
        reason = "no such block";
    else if (record < 1 || uint32_t(record) > shared.GetCapacity(uint32_t(block - 1)))
        reason = "no such record";
    else if (size > shared.GetRecordSize(uint32_t(block - 1)))
        reason = "record too small";
    if (!reason)
        return true;
    QLog::Log(QLog::Error, "%s: %s of %zu bytes into block %d record %d refused: %s", m_owner.c_str(), what, size,
              block, record, reason);
    return false;
}

bool CSettingsWriter::WriteRecord(int block, int record, const void* data, size_t size)
{
    if (!Check(block, record, size, "write"))
        return false;
    Rux::MultiIPCBuffer& shared = m_buffer.GetBuffer();
    const uint32_t index = uint32_t(block - 1);
    auto* target = static_cast<uint8_t*>(shared.GetRecordData(index, uint32_t(record - 1)));
    const size_t recordSize = shared.GetRecordSize(index);
    if (size)
        std::memcpy(target, data, size);
    std::memset(target + size, 0, recordSize - size);
    return true;
}

bool CSettingsWriter::WriteText(int block, int record, const std::string& text)
{
    // The text is cut to leave room for its terminator.
    const Rux::MultiIPCBuffer& shared = m_buffer.GetBuffer();
    if (!Check(block, record, 1, "text"))
        return false;
    const size_t room = shared.GetRecordSize(uint32_t(block - 1)) - 1;
    const std::string cut = text.substr(0, std::min(text.size(), room));
    return WriteRecord(block, record, cut.c_str(), cut.size() + 1);
}

bool CSettingsWriter::WriteName(int block, int record, const std::string& name)
{
    const std::string cut = NameRecordText(name);
    char bytes[kNameRecordSize] = {};
    std::memcpy(bytes, cut.data(), cut.size());
    return WriteRecord(block, record, bytes, sizeof bytes);
}

bool CSettingsWriter::SetCount(int block, uint32_t count)
{
    Rux::MultiIPCBuffer& shared = m_buffer.GetBuffer();
    if (block < 1 || uint32_t(block) > shared.GetBlockCount() || count > shared.GetCapacity(uint32_t(block - 1)))
    {
        QLog::Log(QLog::Error, "%s: count %u of block %d refused", m_owner.c_str(), count, block);
        return false;
    }
    shared.SetRecordCount(uint32_t(block - 1), count);
    return true;
}

bool WriteSettings(CIpcBuffer* buffer, const std::string& owner, const std::function<void(CSettingsWriter&)>& write)
{
    try
    {
        const CIpcBufferLock lock = LockSettingsBuffer(buffer);
        if (!lock.Holds())
            return false;
        CSettingsWriter w(*buffer, owner);
        write(w);
        return true;
    }
    catch (const std::exception& e)
    {
        QLog::Log(QLog::Error, "%s: %s", owner.c_str(), e.what());
        return false;
    }
}

bool CSettingsWriter::GrowTo(int block, uint32_t size)
{
    Rux::MultiIPCBuffer& shared = m_buffer.GetBuffer();
    if (block < 1 || uint32_t(block) > shared.GetBlockCount())
    {
        QLog::Log(QLog::Error, "%s: growing block %d refused: no such block", m_owner.c_str(), block);
        return false;
    }
    const uint32_t index = uint32_t(block - 1);
    if (shared.GetBlockSize(index) >= size)
        return true;
    try
    {
        shared.ResizeBlock(index, size, true);
        return true;
    }
    catch (const std::exception& e)
    {
        QLog::Log(QLog::Error, "%s: block %d not grown to %u bytes: %s", m_owner.c_str(), block, size, e.what());
        return false;
    }
}
} // namespace Rux::Worker
