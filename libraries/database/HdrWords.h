#pragma once
// Bounds-checked access to the words of header-record payloads. Old or damaged
// files may hold records shorter than their catalogue size, so every read and
// write stays inside the entry's own payload.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "libraries/database/HdrList.h"

namespace HdrWords
{

inline bool Has(const sHdrEntry& e, size_t offset, size_t length)
{
    return e.data() && offset + length <= e.Size;
}

template <class T> inline bool Read(const sHdrEntry& e, size_t offset, T& value)
{
    if (!Has(e, offset, sizeof(T)))
        return false;
    std::memcpy(&value, e.data() + offset, sizeof(T));
    return true;
}

template <class T> inline bool Write(sHdrEntry& e, size_t offset, T value)
{
    if (!Has(e, offset, sizeof(T)))
        return false;
    std::memcpy(e.data() + offset, &value, sizeof(T));
    return true;
}

// The word, or the fallback when it lies beyond the payload.
inline int32_t Int(const sHdrEntry& e, size_t offset, int32_t fallback = 0)
{
    int32_t v = fallback;
    Read(e, offset, v);
    return v;
}

// True only when the word exists and equals the value.
inline bool IntIs(const sHdrEntry& e, size_t offset, int32_t value)
{
    int32_t v;
    return Read(e, offset, v) && v == value;
}

// Copies up to length bytes from the payload; the part beyond it becomes zero.
inline void CopyOut(const sHdrEntry& e, size_t offset, void* target, size_t length)
{
    std::memset(target, 0, length);
    if (!e.data() || offset >= e.Size)
        return;
    const size_t n = std::min<size_t>(length, e.Size - offset);
    std::memcpy(target, e.data() + offset, n);
}

// The first entry of the id, in list order, for which f(entry) is true; the
// entry is as const as the list.
template <class F> inline const sHdrEntry* FirstOf(const CHdrList& list, int recId, F f)
{
    for (const sHdrEntry* e : list.EntriesOf(recId))
        if (e->data() && f(*e))
            return e;
    return nullptr;
}

template <class F> inline sHdrEntry* FirstOf(CHdrList& list, int recId, F f)
{
    for (sHdrEntry* e : list.EntriesOf(recId))
        if (e->data() && f(*e))
            return e;
    return nullptr;
}

// Calls f(entry) for every entry of the id, in list order. The entries are
// fetched afresh at each step, so f may add records.
template <class List, class F> inline void Each(List& list, int recId, F f)
{
    for (size_t i = 0; i < list.EntriesOf(recId).size(); ++i)
    {
        auto* e = list.EntriesOf(recId)[i];
        if (e->data())
            f(*e);
    }
}

inline int Modulo10000(int v)
{
    return v > 9999 ? v % 10000 : v;
}

} // namespace HdrWords
