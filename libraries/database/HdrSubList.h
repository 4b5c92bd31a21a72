#pragma once
// Private copies of the payloads of the header records of one record id (or
// two), edited or transmitted and then written back into the header list.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win32/Types.h"

class CHdrList;
class CIpcBuffer;

class CHdrSubList
{
public:
    CHdrSubList() = default;
    CHdrSubList(const std::vector<const void*>& payloads, int length);
    CHdrSubList(int recId, const CHdrList& header, int length);
    CHdrSubList(int recIdA, int recIdB, const CHdrList& header, int length);

    void Fill(int recId, const CHdrList& header, int length);
    void Fill(int recIdA, int recIdB, const CHdrList& header, int length);
    void RemoveAll() { m_items.clear(); }

    int GetCount() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    BYTE* GetAt(int index) { return m_items[size_t(index)].data(); }
    const BYTE* GetAt(int index) const { return m_items[size_t(index)].data(); }
    int GetLengthAt(int index) const { return int(m_items[size_t(index)].size()); }
    void AddTail(const void* payload, int length);

    int WriteToIpc(CIpcBuffer& buffer, int block) const;
    int ReadFromIpc(CIpcBuffer& buffer, int block);

private:
    std::vector<std::vector<BYTE>> m_items;
};
