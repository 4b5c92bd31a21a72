/*
 * Builds nine records whose bytes follow from id and position alone, and compares two lists entry
 * by entry, then by their two derived values.
 */
#pragma once
// A deterministic header list shared by the cross-process tests and their child.
#include <cstring>
#include <vector>

#include "libraries/database/HdrCatalogue.h"
#include "libraries/database/HdrList.h"

namespace dbtest
{

// The list must be empty on entry: GetAt(n) below takes the n-th record added here to be the n-th
// of the list.
inline void FillSampleHdrList(CHdrList& list)
{
    const int ids[] = {2, 13, 139, 153, 65, 65, 204, 122, 272};
    int n = 0;
    for (int id : ids)
    {
        int size = GetHdrRecordSize(id);
        if (size == 0)
            size = 5 + n; // an id of catalogue size 0 may carry any size
        std::vector<BYTE> payload(static_cast<size_t>(size));
        // Adding n keeps records of one id apart: the two of id 65 start with 199 and 200.
        for (size_t i = 0; i < payload.size(); ++i)
            payload[i] = BYTE(id * 3 + n + i);
        if (id == 139)
        {
            const float leap = 37.0f;
            std::memcpy(payload.data(), &leap, 4);
        }
        list.AddRecord(id, size, payload.data(), n % 2 ? 100 * n : -1);
        list.GetAt(n)->Flag = BYTE(n);
        list.GetAt(n)->Link2 = n;
        list.GetAt(n)->FilePos = 1000 + n;
        ++n;
    }
}

inline bool SameHdrLists(const CHdrList& a, const CHdrList& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i)
    {
        const sHdrEntry* x = a.GetAt(i);
        const sHdrEntry* y = b.GetAt(i);
        // Size is compared before the bytes, so memcmp never reads past the shorter payload.
        if (x->RecId != y->RecId || x->Size != y->Size || x->Link != y->Link || x->Link2 != y->Link2 ||
            x->FilePos != y->FilePos || x->Flag != y->Flag || std::memcmp(x->data(), y->data(), x->Size) != 0)
            return false;
    }
    return a.GetLeapSeconds() == b.GetLeapSeconds() && a.GetSurveyUnitFactor() == b.GetSurveyUnitFactor();
}

} // namespace dbtest
