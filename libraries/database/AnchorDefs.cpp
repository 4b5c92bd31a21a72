#include "libraries/database/AnchorDefs.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "libraries/database/DbBlockFile.h"
#include "libraries/ipc/IpcBuffer.h"
#include "platform/mfc/File.h"

BOOL HasAssignedWords(const void* anchor)
{
    sAnchorDef record;
    std::memcpy(&record, anchor, sizeof record);
    for (int32_t w : record.assigned1)
        if (w > 0)
            return TRUE;
    for (int32_t w : record.assigned2)
        if (w > 0)
            return TRUE;
    return FALSE;
}

void ConvertOldAnchorDef(const sAnchorDefOld& old, sAnchorDef& out)
{
    std::memset(&out, 0, sizeof out);
    const void* end = std::memchr(old.name, '\0', sizeof old.name);
    size_t length = end ? size_t(static_cast<const char*>(end) - old.name) : sizeof old.name;
    length = std::min<size_t>(length, kAnchorNameMaxLength);
    std::memcpy(out.name, old.name, length);
    out.anchorId = old.anchorId;
    std::memcpy(out.words, old.words, sizeof out.words);
    // The six doubles move to the planned position, the anchor position and the two values.
    std::memcpy(out.planned, old.values, sizeof old.values);
}

CAnchorDefList::CAnchorDefList(const CAnchorDefList* source)
{
    Assign(source);
}

void CAnchorDefList::Assign(const CAnchorDefList* source)
{
    if (!source || source == this)
        return;
    RemoveAll();
    for (const auto& record : source->m_records)
        AddTail(*record);
}

sAnchorDef* CAnchorDefList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_records[size_t(index)].get();
}

void CAnchorDefList::AddTail(const sAnchorDef& record)
{
    m_records.push_back(std::make_unique<sAnchorDef>(record));
}

BOOL CAnchorDefList::IsEqual(const CAnchorDefList& other) const
{
    if (&other == this)
        return TRUE;
    if (m_records.size() != other.m_records.size())
        return FALSE;
    for (size_t i = 0; i < m_records.size(); ++i)
    {
        if (!m_records[i] || !other.m_records[i])
            return FALSE;
        if (std::memcmp(m_records[i].get(), other.m_records[i].get(), sizeof(sAnchorDef)) != 0)
            return FALSE;
    }
    return TRUE;
}

sAnchorDef* CAnchorDefList::FindById(int anchorId) const
{
    if (anchorId <= 0)
        return nullptr;
    for (const auto& record : m_records)
        if (record->anchorId == anchorId)
            return record.get();
    return nullptr;
}

int CAnchorDefList::Save(CFile& file) const
{
    const int64_t dataStart = DbBeginBlock(file);
    for (const auto& record : m_records)
        file.Write(record.get(), sizeof(sAnchorDef));
    DbEndBlock(file, dataStart, int64_t(m_records.size() * sizeof(sAnchorDef)), kDbBlockAnchorDefs);
    return 1;
}

BOOL CAnchorDefList::Load(CFile& file)
{
    sDbBlockHeader header;
    if (file.Read(&header, sizeof header) != sizeof header)
        return FALSE;
    const uint64_t dataStart = file.GetPosition();
    const uint64_t fileLength = file.GetLength();
    const uint64_t available = fileLength > dataStart ? fileLength - dataStart : 0;
    // Whole records inside both the block and the file; the rest is damage.
    const uint64_t usable = std::min<uint64_t>(header.length, available);
    const bool old = header.type == kDbBlockAnchorDefsOld;
    const uint64_t recordSize = old ? sizeof(sAnchorDefOld) : sizeof(sAnchorDef);
    const uint64_t count = usable / recordSize;
    for (uint64_t i = 0; i < count; ++i)
    {
        sAnchorDef record;
        if (old)
        {
            sAnchorDefOld oldRecord;
            if (file.Read(&oldRecord, sizeof oldRecord) != sizeof oldRecord)
                return FALSE;
            ConvertOldAnchorDef(oldRecord, record);
        }
        else if (file.Read(&record, sizeof record) != sizeof record)
        {
            return FALSE;
        }
        AddTail(record);
    }
    file.Seek(LONGLONG(dataStart + usable), CFile::begin);
    return usable == header.length && usable % recordSize == 0;
}

int CAnchorDefList::WriteToIpc(CIpcBuffer& buffer, int block) const
{
    Rux::MultiIPCBuffer& shared = buffer.GetBuffer();
    const uint32_t index = uint32_t(block - 1);
    // WriteRecord copies the block's record size; never read past our record.
    std::vector<BYTE> image(std::max<size_t>(shared.GetRecordSize(index), sizeof(sAnchorDef)), 0);
    for (size_t i = 0; i < m_records.size(); ++i)
    {
        std::memcpy(image.data(), m_records[i].get(), sizeof(sAnchorDef));
        buffer.WriteRecord(block, int(i + 1), image.data());
    }
    shared.SetRecordCount(index, uint32_t(m_records.size()));
    return 1;
}

int CAnchorDefList::ReadFromIpc(CIpcBuffer& buffer, int block)
{
    Rux::MultiIPCBuffer& shared = buffer.GetBuffer();
    const uint32_t index = uint32_t(block - 1);
    const uint32_t count = shared.GetRecordCount(index);
    if (count == 0)
        return 1;
    // The record size comes from the peer: a record larger than its block has
    // no slot, refused as the record read would refuse it, before any copy of
    // that size is made.
    if (uint64_t(shared.GetRecordSize(index)) > shared.GetBlockSize(index))
        throw std::out_of_range("record larger than its block");
    std::vector<BYTE> image(std::max<size_t>(shared.GetRecordSize(index), sizeof(sAnchorDef)), 0);
    for (uint32_t i = 0; i < count; ++i)
    {
        std::fill(image.begin(), image.end(), BYTE(0));
        buffer.ReadRecord(block, int(i + 1), image.data());
        sAnchorDef record;
        std::memcpy(&record, image.data(), sizeof record);
        AddTail(record);
    }
    return 1;
}
