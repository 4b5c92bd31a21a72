/*
 * Wraps a std::vector of bytes in signed, MFC-style indexes and counts. Element access is
 * bounds-checked by the vector, while the growing calls widen the array first and fill the gap
 * with zeros. Copies are deep, as the vector owns the bytes.
 */
#pragma once
// CByteArray: MFC's growable byte array with its usual calls, over a vector.
// Serialize writes MFC's form: the count (CArchive::WriteCount) then the bytes.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/win32/Types.h"

class CArchive;

class CByteArray
{
public:
    CByteArray() = default;
    virtual ~CByteArray() = default;
    CByteArray(const CByteArray&) = default;
    CByteArray& operator=(const CByteArray&) = default;

    INT GetSize() const { return static_cast<INT>(m_data.size()); }
    INT GetCount() const { return GetSize(); }
    // An empty array gives -1, so a loop running up to this bound does nothing.
    INT GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_data.empty(); }
    // Added bytes are zero, and a negative size empties the array. The growth hint has no effect.
    void SetSize(INT newSize, INT growBy = -1)
    {
        (void)growBy;
        m_data.resize(newSize > 0 ? static_cast<size_t>(newSize) : 0);
    }
    void RemoveAll() { m_data.clear(); }
    void FreeExtra() { m_data.shrink_to_fit(); }

    BYTE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }
    const BYTE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    // A negative index becomes a huge size_t, so at() throws std::out_of_range for it as for one
    // past the end.
    BYTE GetAt(INT i) const { return m_data.at(static_cast<size_t>(i)); }
    void SetAt(INT i, BYTE b) { m_data.at(static_cast<size_t>(i)) = b; }
    BYTE& ElementAt(INT i) { return m_data.at(static_cast<size_t>(i)); }
    BYTE operator[](INT i) const { return GetAt(i); }
    BYTE& operator[](INT i) { return ElementAt(i); }

    void SetAtGrow(INT i, BYTE b)
    {
        if (i >= GetSize())
            SetSize(i + 1);
        SetAt(i, b);
    }
    INT Add(BYTE b)
    {
        m_data.push_back(b);
        return GetSize() - 1;
    }
    INT Append(const CByteArray& src)
    {
        INT old = GetSize();
        m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        return old;
    }
    void Copy(const CByteArray& src) { m_data = src.m_data; }
    // Beyond the end, the gap is zero-filled first: with 2 bytes, InsertAt(4, b) gives 5.
    void InsertAt(INT i, BYTE b, INT count = 1)
    {
        if (i > GetSize())
            SetSize(i);
        m_data.insert(m_data.begin() + i, static_cast<size_t>(count > 0 ? count : 0), b);
    }
    void RemoveAt(INT i, INT count = 1)
    {
        if (i < 0 || count <= 0 || i >= GetSize())
            return;
        // Added as size_t, so a huge count cannot overflow: with 5 bytes, RemoveAt(3, 10) stops at
        // 5 and removes two.
        size_t end = std::min(m_data.size(), static_cast<size_t>(i) + static_cast<size_t>(count));
        m_data.erase(m_data.begin() + i, m_data.begin() + static_cast<std::ptrdiff_t>(end));
    }

    virtual void Serialize(CArchive& ar);

    std::vector<BYTE>& vector() { return m_data; }
    const std::vector<BYTE>& vector() const { return m_data; }

    friend bool operator==(const CByteArray& a, const CByteArray& b) { return a.m_data == b.m_data; }

private:
    std::vector<BYTE> m_data;
};
