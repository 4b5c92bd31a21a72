#include "libraries/util/ByteArrayEx.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/mfc/Exception.h"

namespace
{

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsScanBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// One byte as "%2X" scans it from a pair of characters: leading blanks
// skipped, an optional sign, then at most what is left of the two characters.
// The scan never reads past the pair.
BYTE ScanPair(char first, char second)
{
    if (IsScanBlank(first))
    {
        const int v = HexValue(second);
        return v < 0 ? 0 : static_cast<BYTE>(v);
    }
    if (first == '+' || first == '-')
    {
        const int v = HexValue(second);
        if (v < 0)
            return 0;
        return static_cast<BYTE>(first == '-' ? -v : v);
    }
    const int high = HexValue(first);
    if (high < 0)
        return 0;
    const int low = HexValue(second);
    return static_cast<BYTE>(low < 0 ? high : high * 16 + low);
}

const char kHexDigits[] = "0123456789ABCDEF";

} // namespace

CByteArrayEx::CByteArrayEx(const BYTE* bytes, INT count)
{
    SetData(bytes, count);
}

CByteArrayEx::CByteArrayEx(const CByteArray& other) : CByteArray(other)
{
    Trim();
}

CByteArrayEx::CByteArrayEx(const CByteArrayEx& other) : CByteArray(other)
{
    Trim();
}

CByteArrayEx::CByteArrayEx(const char* text)
{
    if (text)
        SetData(reinterpret_cast<const BYTE*>(text), static_cast<INT>(strlen(text)));
}

CByteArrayEx& CByteArrayEx::operator=(const CByteArray& other)
{
    if (this != &other)
    {
        Copy(other);
        Trim();
    }
    return *this;
}

CByteArrayEx& CByteArrayEx::operator=(const CByteArrayEx& other)
{
    return *this = static_cast<const CByteArray&>(other);
}

bool CByteArrayEx::operator==(const CByteArray& other) const
{
    return GetSize() == other.GetSize() &&
           (GetSize() == 0 || memcmp(GetData(), other.GetData(), static_cast<size_t>(GetSize())) == 0);
}

void CByteArrayEx::SetData(const BYTE* bytes, INT count)
{
    if (!bytes || count <= 0)
    {
        RemoveAll();
    }
    else
    {
        vector().assign(bytes, bytes + count);
    }
    Trim();
}

INT CByteArrayEx::Append(const BYTE* bytes, INT count)
{
    if (bytes && count > 0)
        vector().insert(vector().end(), bytes, bytes + count);
    return GetSize();
}

INT CByteArrayEx::FindByte(BYTE byte, INT start, bool backwards) const
{
    const INT size = GetSize();
    if (size == 0 || start < 0 || start >= size)
        return -1;
    const BYTE* data = GetData();
    if (backwards)
    {
        for (INT i = size - 1; i >= 0; --i)
            if (data[i] == byte)
                return i;
        return -1;
    }
    for (INT i = start; i < size; ++i)
        if (data[i] == byte)
            return i;
    return -1;
}

INT CByteArrayEx::FindOneOf(const CByteArray& candidates, INT start) const
{
    const INT size = GetSize();
    if (size == 0 || candidates.IsEmpty() || start < 0 || start >= size)
        return -1;
    const BYTE* data = GetData();
    const BYTE* set = candidates.GetData();
    const size_t set_size = static_cast<size_t>(candidates.GetSize());
    for (INT i = start; i < size; ++i)
        if (memchr(set, data[i], set_size))
            return i;
    return -1;
}

INT CByteArrayEx::FindSequence(const CByteArray& sequence, INT start, INT min_distance, bool backwards) const
{
    const INT size = GetSize();
    const INT m = sequence.GetSize();
    if (size == 0 || m == 0 || start < 0 || start >= size)
        return -1;
    const BYTE* data = GetData();
    const BYTE* seq = sequence.GetData();
    if (backwards)
    {
        for (INT i = size - 1; i - m + 1 >= 0; --i)
            if (memcmp(data + i - m + 1, seq, static_cast<size_t>(m)) == 0)
                return i - m + 1;
        return -1;
    }
    for (INT j = start; j + m <= size; ++j)
    {
        if (memcmp(data + j, seq, static_cast<size_t>(m)) != 0)
            continue;
        const INT last = j + m - 1;
        if (min_distance == -1 || last - start >= min_distance)
            return last;
    }
    return -1;
}

void CByteArrayEx::FromHexString(const char* text)
{
    const size_t length = text ? strlen(text) : 0;
    std::vector<BYTE>& bytes = vector();
    bytes.assign(length / 2, 0);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = ScanPair(text[2 * i], text[2 * i + 1]);
    Trim();
}

void CByteArrayEx::ToHexString(std::string& output, INT bytes_per_line, bool offsets) const
{
    output.clear();
    const INT size = GetSize();
    if (size == 0)
        return;
    const BYTE* data = GetData();
    if (bytes_per_line <= 0)
    {
        output.reserve(static_cast<size_t>(size) * 2);
        for (INT i = 0; i < size; ++i)
        {
            output += kHexDigits[data[i] >> 4];
            output += kHexDigits[data[i] & 15];
        }
        return;
    }
    int digits = 1;
    for (INT s = size; s >= 10; s /= 10)
        ++digits;
    for (INT line = 0; line < size; line += bytes_per_line)
    {
        if (offsets)
        {
            // The offset in decimal right-aligned in d columns and in hex zero-padded
            // to d digits, d being the decimal width of the size.
            std::string decimal = std::to_string(line);
            std::string hex;
            for (unsigned v = static_cast<unsigned>(line); v; v >>= 4)
                hex.insert(hex.begin(), kHexDigits[v & 15]);
            if (hex.empty())
                hex = "0";
            if (decimal.size() < static_cast<size_t>(digits))
                decimal.insert(0, static_cast<size_t>(digits) - decimal.size(), ' ');
            if (hex.size() < static_cast<size_t>(digits))
                hex.insert(0, static_cast<size_t>(digits) - hex.size(), '0');
            output += decimal + " " + hex + ": ";
        }
        const INT end = std::min(size, line + bytes_per_line);
        for (INT i = line; i < end; ++i)
        {
            output += kHexDigits[data[i] >> 4];
            output += kHexDigits[data[i] & 15];
            output += ' ';
        }
        output += '\n';
    }
}

void CByteArrayEx::ToHexString(CString& output, INT bytes_per_line, bool offsets) const
{
    std::string text;
    ToHexString(text, bytes_per_line, offsets);
    output = CString(text);
}

// ---------------------------------------------------------------------------

INT CByteArrayExArray::Add(const CByteArrayEx& item)
{
    items_.push_back(item);
    return GetSize() - 1;
}

const CByteArrayEx& CByteArrayExArray::GetAt(INT index) const
{
    if (index < 0 || index >= GetSize())
        AfxThrowInvalidArgException();
    return items_[static_cast<size_t>(index)];
}

CByteArrayEx& CByteArrayExArray::ElementAt(INT index)
{
    if (index < 0 || index >= GetSize())
        AfxThrowInvalidArgException();
    return items_[static_cast<size_t>(index)];
}

void CByteArrayExArray::AddSegments(const CByteArrayEx& framed, const std::vector<INT>& starts,
                                    const std::vector<INT>& ends)
{
    // starts[k]: first byte of separator k; ends[k]: its last byte.
    const BYTE* data = framed.GetData();
    for (size_t k = 0; k + 1 < starts.size(); ++k)
    {
        const INT from = ends[k] + 1;
        const INT to = starts[k + 1];
        if (to > from)
            items_.emplace_back(data + from, to - from);
    }
}

INT CByteArrayExArray::Split(const CByteArray& source, BYTE separator)
{
    items_.clear();
    if (source.IsEmpty())
        return -1;
    CByteArrayEx framed;
    framed.Append(&separator, 1);
    framed.Append(source.GetData(), source.GetSize());
    framed.Append(&separator, 1);
    std::vector<INT> positions;
    for (INT i = 0; i < framed.GetSize(); ++i)
        if (framed.GetData()[i] == separator)
            positions.push_back(i);
    AddSegments(framed, positions, positions);
    return GetSize();
}

INT CByteArrayExArray::SplitAny(const CByteArray& source, const CByteArray& separators)
{
    items_.clear();
    if (source.IsEmpty() || separators.IsEmpty())
        return -1;
    const BYTE frame = separators.GetData()[0];
    CByteArrayEx framed;
    framed.Append(&frame, 1);
    framed.Append(source.GetData(), source.GetSize());
    framed.Append(&frame, 1);
    std::vector<INT> positions;
    const size_t set_size = static_cast<size_t>(separators.GetSize());
    for (INT i = 0; i < framed.GetSize(); ++i)
        if (memchr(separators.GetData(), framed.GetData()[i], set_size))
            positions.push_back(i);
    AddSegments(framed, positions, positions);
    return GetSize();
}

INT CByteArrayExArray::SplitSequence(const CByteArray& source, const CByteArray& sequence, INT min_distance)
{
    items_.clear();
    if (source.IsEmpty() || sequence.IsEmpty())
        return -1;
    const INT m = sequence.GetSize();
    CByteArrayEx framed;
    framed.Append(sequence.GetData(), m);
    framed.Append(source.GetData(), source.GetSize());
    framed.Append(sequence.GetData(), m);
    std::vector<INT> starts;
    std::vector<INT> ends;
    INT last = framed.FindSequence(sequence, 0, -1, false);
    while (last >= 0)
    {
        starts.push_back(last - m + 1);
        ends.push_back(last);
        last = framed.FindSequence(sequence, last + 1, min_distance, false);
    }
    AddSegments(framed, starts, ends);
    return GetSize();
}

// ---------------------------------------------------------------------------

int CopyPtrList(std::list<void*>& destination, const std::list<void*>& source, size_t block_size)
{
    if (block_size == 0)
        return 0;
    for (void* element : source)
    {
        BYTE* block = new (std::nothrow) BYTE[block_size];
        if (!block)
            return 0;
        memcpy(block, element, block_size);
        try
        {
            destination.push_back(block);
        }
        catch (const std::bad_alloc&)
        {
            delete[] block;
            return 0;
        }
    }
    return 1;
}

int CopyPtrMap(std::map<void*, void*>& destination, const std::map<void*, void*>& source, size_t block_size)
{
    if (block_size == 0)
        return 0;
    for (const auto& [key, value] : source)
    {
        BYTE* block = new BYTE[block_size];
        memcpy(block, value, block_size);
        destination[key] = block;
    }
    return 1;
}

int CopyPtrArray(std::vector<void*>& destination, const std::vector<void*>& source, size_t block_size)
{
    if (block_size == 0)
        return 0;
    destination.resize(source.size());
    for (size_t i = 0; i < source.size(); ++i)
    {
        BYTE* block = new BYTE[block_size];
        memcpy(block, source[i], block_size);
        destination[i] = block;
    }
    return 1;
}

int CopyDWordArray(std::vector<DWORD>& destination, const std::vector<DWORD>& source)
{
    destination = source;
    return 1;
}

INT CopyByteArray(CByteArray& destination, const CByteArray& source)
{
    destination.Copy(source);
    return destination.GetSize();
}

INT SetByteArray(CByteArray& destination, const BYTE* bytes, INT count)
{
    if (!bytes)
        return 0;
    destination.vector().assign(bytes, bytes + std::max<INT>(count, 0));
    return count;
}

INT AppendToByteArray(CByteArray& destination, const BYTE* bytes, INT count)
{
    if (!bytes || count <= 0)
        return destination.GetSize();
    destination.vector().insert(destination.vector().end(), bytes, bytes + count);
    return destination.GetSize();
}

void ReverseByteArray(CByteArray& array)
{
    std::reverse(array.vector().begin(), array.vector().end());
}

void ReverseBytes(BYTE* bytes, INT count)
{
    if (!bytes || count <= 0)
        return;
    std::reverse(bytes, bytes + count);
}
