// The header list and header sub-lists in a block of a module's shared-memory
// settings buffer. The caller holds the buffer's lock.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "libraries/database/HdrList.h"
#include "libraries/database/HdrSubList.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/MultiIPCBuffer.h"

BOOL CHdrList::WriteToIpc(CIpcBuffer& buffer, int block)
{
    Rux::MultiIPCBuffer& shared = buffer.GetBuffer();
    const uint32_t index = uint32_t(block - 1);
    uint64_t total = 0;
    for (const auto& e : m_entries)
        total += sizeof(sHdrEntryIpcImage) + e->Size;
    if (total > UINT32_MAX)
        throw std::length_error("header list too large for a shared-memory block");
    shared.ResizeBlock(index, uint32_t(total), true);
    BYTE* out = static_cast<BYTE*>(shared.GetBlockData(index));
    for (const auto& e : m_entries)
    {
        sHdrEntryIpcImage image{};
        image.payloadAddress = 0; // a writer's address means nothing to a reader
        image.RecId = e->RecId;
        image.Size = e->Size;
        image.Link = e->Link;
        image.Link2 = e->Link2;
        image.FilePos = e->FilePos;
        image.Flag = e->Flag;
        std::memcpy(out, &image, sizeof image);
        out += sizeof image;
        if (e->Size)
            std::memcpy(out, e->data(), e->Size);
        out += e->Size;
    }
    shared.SetRecordCount(index, uint32_t(m_entries.size()));
    return TRUE;
}

BOOL CHdrList::ReadFromIpc(CIpcBuffer& buffer, int block)
{
    Rux::MultiIPCBuffer& shared = buffer.GetBuffer();
    const uint32_t index = uint32_t(block - 1);
    const uint32_t count = shared.GetRecordCount(index);
    const uint64_t size = shared.GetBlockSize(index);
    const BYTE* in = static_cast<const BYTE*>(shared.GetBlockData(index));
    uint64_t pos = 0;
    // Another process wrote the block: every image and payload must lie inside
    // it. The entries are gathered first and join the list only when all of
    // them are whole.
    CHdrList read;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (size - pos < sizeof(sHdrEntryIpcImage))
            return FALSE;
        sHdrEntryIpcImage image;
        std::memcpy(&image, in + pos, sizeof image);
        pos += sizeof image;
        if (image.Size > size - pos)
            return FALSE;
        auto e = std::make_unique<sHdrEntry>();
        e->pData.reset(new BYTE[image.Size ? image.Size : 1]());
        std::memcpy(e->pData.get(), in + pos, image.Size);
        pos += image.Size;
        e->RecId = image.RecId;
        e->Size = image.Size;
        e->Link = image.Link;
        e->Link2 = image.Link2;
        e->FilePos = image.FilePos;
        e->Flag = image.Flag;
        read.Push(std::move(e));
    }
    m_entries.reserve(m_entries.size() + read.m_entries.size());
    for (auto& e : read.m_entries)
        Push(std::move(e));
    return TRUE;
}

int CHdrSubList::WriteToIpc(CIpcBuffer& buffer, int block) const
{
    const uint32_t recordSize = buffer.GetBuffer().GetRecordSize(uint32_t(block - 1));
    std::vector<BYTE> record(recordSize);
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        // The block's record size rules; a shorter copy is padded with zeros.
        std::fill(record.begin(), record.end(), BYTE(0));
        std::memcpy(record.data(), m_items[i].data(), std::min<size_t>(recordSize, m_items[i].size()));
        buffer.WriteRecord(block, int(i + 1), record.data());
    }
    buffer.GetBuffer().SetRecordCount(uint32_t(block - 1), uint32_t(m_items.size()));
    return 1;
}

int CHdrSubList::ReadFromIpc(CIpcBuffer& buffer, int block)
{
    Rux::MultiIPCBuffer& shared = buffer.GetBuffer();
    const uint32_t index = uint32_t(block - 1);
    const uint32_t n = shared.GetRecordCount(index);
    const uint32_t s = shared.GetRecordSize(index);
    // The record size comes from the peer: a record larger than its block has
    // no slot, refused as the record read would refuse it, before any copy of
    // that size is made.
    if (n > 0 && uint64_t(s) > shared.GetBlockSize(index))
        throw std::out_of_range("record larger than its block");
    for (uint32_t i = 1; i <= n; ++i)
    {
        std::vector<BYTE> copy(s, 0);
        if (buffer.ReadRecord(block, int(i), copy.data()) == 0)
            break;
        m_items.push_back(std::move(copy));
    }
    return 1;
}
