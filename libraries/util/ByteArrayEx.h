#pragma once
// Byte blocks: a byte array with search, hex text and splitting, an array of
// them, and deep copies of pointer collections whose elements are fixed-size
// memory blocks.
#include <list>
#include <map>
#include <string>
#include <vector>

#include "platform/mfc/ByteArray.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

class CByteArrayEx : public CByteArray
{
public:
    CByteArrayEx() = default;
    CByteArrayEx(const BYTE* bytes, INT count);
    CByteArrayEx(const CByteArray& other);
    CByteArrayEx(const CByteArrayEx& other);
    explicit CByteArrayEx(const char* text);
    ~CByteArrayEx() override = default;

    CByteArrayEx& operator=(const CByteArray& other);
    CByteArrayEx& operator=(const CByteArrayEx& other);
    bool operator==(const CByteArray& other) const;
    bool operator!=(const CByteArray& other) const { return !(*this == other); }
    // Two CByteArrayEx compare here, not through the base class's operator
    // with the arguments reversed (C++20 would find both).
    bool operator==(const CByteArrayEx& other) const { return *this == static_cast<const CByteArray&>(other); }
    bool operator!=(const CByteArrayEx& other) const { return !(*this == other); }

    void SetData(const BYTE* bytes, INT count);
    using CByteArray::Append;
    // Appends count bytes; returns the new size.
    INT Append(const BYTE* bytes, INT count);

    // Index of the byte or -1. Backwards searches the whole array from its end;
    // the start then only has to lie inside it.
    INT FindByte(BYTE byte, INT start = 0, bool backwards = false) const;
    INT FindOneOf(const CByteArray& candidates, INT start = 0) const;
    // Forwards: the index of the LAST byte of the first match at or after start
    // whose end lies at least min_distance bytes after start (-1: no minimum).
    // Backwards: the index of the FIRST byte of the last match in the array.
    INT FindSequence(const CByteArray& sequence, INT start = 0, INT min_distance = -1, bool backwards = false) const;

    // Contents become floor(length / 2) bytes read pairwise as hex; a pair that is
    // not hex gives 0.
    void FromHexString(const char* text);
    void FromHexString(const std::string& text) { FromHexString(text.c_str()); }
    // 0 bytes per line: all bytes as "%02X" run together. Otherwise lines of
    // "%02X " bytes ending in "\n", each with an offset prefix when asked.
    void ToHexString(CString& output, INT bytes_per_line = 16, bool offsets = false) const;
    void ToHexString(std::string& output, INT bytes_per_line = 16, bool offsets = false) const;

private:
    void Trim() { FreeExtra(); }
};

class CByteArrayExArray
{
public:
    virtual ~CByteArrayExArray() = default;

    INT GetSize() const { return static_cast<INT>(items_.size()); }
    INT GetCount() const { return GetSize(); }
    bool IsEmpty() const { return items_.empty(); }
    void RemoveAll() { items_.clear(); }
    INT Add(const CByteArrayEx& item);
    const CByteArrayEx& GetAt(INT index) const;
    CByteArrayEx& ElementAt(INT index);
    const CByteArrayEx& operator[](INT index) const { return GetAt(index); }
    CByteArrayEx& operator[](INT index) { return ElementAt(index); }

    // Each clears the array and returns the number of non-empty segments, or -1
    // for an empty source or separator set.
    INT Split(const CByteArray& source, BYTE separator);
    INT SplitAny(const CByteArray& source, const CByteArray& separators);
    INT SplitSequence(const CByteArray& source, const CByteArray& sequence, INT min_distance = -1);

private:
    void AddSegments(const CByteArrayEx& framed, const std::vector<INT>& starts, const std::vector<INT>& ends);
    std::vector<CByteArrayEx> items_;
};

// Deep copies of pointer collections of fixed-size blocks: every copied element
// is a new block (new BYTE[block_size]) that the caller frees.
int CopyPtrList(std::list<void*>& destination, const std::list<void*>& source, size_t block_size);
int CopyPtrMap(std::map<void*, void*>& destination, const std::map<void*, void*>& source, size_t block_size);
int CopyPtrArray(std::vector<void*>& destination, const std::vector<void*>& source, size_t block_size);
int CopyDWordArray(std::vector<DWORD>& destination, const std::vector<DWORD>& source);
INT CopyByteArray(CByteArray& destination, const CByteArray& source);
INT SetByteArray(CByteArray& destination, const BYTE* bytes, INT count);
INT AppendToByteArray(CByteArray& destination, const BYTE* bytes, INT count);
void ReverseByteArray(CByteArray& array);
void ReverseBytes(BYTE* bytes, INT count);
