/*
 * Keeps owned byte copies of record payloads, taken from raw pointers or from the header entries
 * whose RecId matches one of two ids.
 */
#include "libraries/database/HdrSubList.h"

#include <cstring>

#include "libraries/database/HdrList.h"

CHdrSubList::CHdrSubList(const std::vector<const void*>& payloads, int length)
{
    for (const void* p : payloads)
        AddTail(p, length);
}

CHdrSubList::CHdrSubList(int recId, const CHdrList& header, int length)
{
    Fill(recId, header, length);
}

CHdrSubList::CHdrSubList(int recIdA, int recIdB, const CHdrList& header, int length)
{
    Fill(recIdA, recIdB, header, length);
}

void CHdrSubList::AddTail(const void* payload, int length)
{
    // A negative length gives an empty item and a null payload an item of zeros; either way the
    // count grows by one.
    std::vector<BYTE> copy(size_t(length > 0 ? length : 0), 0);
    if (payload != nullptr && !copy.empty())
        std::memcpy(copy.data(), payload, copy.size());
    m_items.push_back(std::move(copy));
}

void CHdrSubList::Fill(int recId, const CHdrList& header, int length)
{
    // Giving the id twice makes the two-id filter match a single id.
    Fill(recId, recId, header, length);
}

void CHdrSubList::Fill(int recIdA, int recIdB, const CHdrList& header, int length)
{
    RemoveAll();
    for (const sHdrEntry* e : header.Entries())
    {
        if (e->RecId != recIdA && e->RecId != recIdB)
            continue;
        // A payload shorter than the length asked for is copied as far as it goes.
        std::vector<BYTE> copy(size_t(length > 0 ? length : 0), 0);
        // With length 8 and Size 5, bytes 5 to 7 stay zero.
        std::memcpy(copy.data(), e->data(), std::min<size_t>(copy.size(), e->Size));
        m_items.push_back(std::move(copy));
    }
}
