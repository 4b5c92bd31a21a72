#pragma once
// CString: the program's value string with the familiar MFC semantics, held as
// UTF-8 bytes. Positions and lengths are byte counts (as with the narrow MFC
// string); out-of-range arguments are clamped rather than asserted, searches
// give -1 when nothing is found.
//
// Conversions: implicit to `const char*` (like LPCTSTR) and to
// `const std::string&`. Where both fit (e.g. `std::string s(cs)`), write
// `cs.str()` or `cs.GetString()`.
//
// Format/AppendFormat are printf-style and do not depend on the process locale
// (the decimal point is always '.'). Do not pass a CString itself through
// "..." - pass `cs.GetString()`.
#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/win32/Types.h"

using TCHAR = char;
using LPCTSTR = const char*;
using LPTSTR = char*;
using LPCSTR = const char*;
using LPSTR = char*;

class CString
{
public:
    CString() = default;
    CString(const char* psz);              // NULL gives an empty string
    CString(const char* pch, int nLength); // nLength < 0 is taken as 0
    CString(char ch, int nRepeat = 1);
    CString(const std::string& s) : m_str(s) {}
    CString(std::string&& s) noexcept : m_str(std::move(s)) {}
    explicit CString(std::string_view sv) : m_str(sv) {}
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char* psz);
    CString& operator=(const std::string& s);
    CString& operator=(char ch);

    // Size and access
    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    char GetAt(int nIndex) const;    // '\0' when out of range
    void SetAt(int nIndex, char ch); // ignored when out of range
    char operator[](int nIndex) const { return GetAt(nIndex); }

    const char* GetString() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }
    std::string& str() { return m_str; }
    operator const char*() const { return m_str.c_str(); }
    operator const std::string&() const { return m_str; }

    // Concatenation
    CString& operator+=(const CString& s)
    {
        m_str += s.m_str;
        return *this;
    }
    CString& operator+=(const char* psz)
    {
        if (psz)
            m_str += psz;
        return *this;
    }
    CString& operator+=(const std::string& s)
    {
        m_str += s;
        return *this;
    }
    CString& operator+=(char ch)
    {
        m_str += ch;
        return *this;
    }
    void Append(const char* psz) { *this += psz; }
    void Append(const char* pch, int nLength);
    void AppendChar(char ch) { m_str += ch; }

    // Concatenation. The forms taking a temporary append into it, so that a
    // chain `a + b + c + ...` allocates about once instead of at every `+`.
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    friend CString operator+(const CString& a, const std::string& b);
    friend CString operator+(const std::string& a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);
    friend CString operator+(CString&& a, const CString& b) { return std::move(a += b); }
    friend CString operator+(CString&& a, CString&& b) { return std::move(a += b); }
    friend CString operator+(CString&& a, const char* b) { return std::move(a += b); }
    friend CString operator+(CString&& a, const std::string& b) { return std::move(a += b); }
    friend CString operator+(CString&& a, char b) { return std::move(a += b); }
    friend CString operator+(const CString& a, CString&& b);
    friend CString operator+(const char* a, CString&& b);
    friend CString operator+(const std::string& a, CString&& b);
    friend CString operator+(char a, CString&& b);

    // Comparison (byte-wise, so UTF-8 orders by code point)
    int Compare(const char* psz) const;
    int CompareNoCase(const char* psz) const; // ASCII letters fold
    int Collate(const char* psz) const { return Compare(psz); }
    int CollateNoCase(const char* psz) const { return CompareNoCase(psz); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend bool operator==(const CString& a, const std::string& b) { return a.m_str == b; }
    friend bool operator==(const CString& a, char b) { return a.m_str.size() == 1 && a.m_str[0] == b; }
    friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }
    friend bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
    friend bool operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }
    friend bool operator>(const CString& a, const CString& b) { return b < a; }
    friend bool operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }
    friend bool operator<=(const CString& a, const CString& b) { return !(b < a); }
    friend bool operator<=(const CString& a, const char* b) { return a.Compare(b) <= 0; }
    friend bool operator>=(const CString& a, const CString& b) { return !(a < b); }
    friend bool operator>=(const CString& a, const char* b) { return a.Compare(b) >= 0; }

    // Extraction: arguments are clamped to the string.
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(const char* pszCharSet) const;
    CString SpanExcluding(const char* pszCharSet) const;
    // Next token after iStart, skipping leading delimiters; at the end gives an
    // empty string and sets iStart to -1.
    CString Tokenize(const char* pszTokens, int& iStart) const;

    // Searching: -1 when not found or when iStart is past the end.
    int Find(char ch, int iStart = 0) const;
    int Find(const char* pszSub, int iStart = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* pszCharSet) const;

    // Editing
    int Replace(char chOld, char chNew);                 // count replaced
    int Replace(const char* pszOld, const char* pszNew); // count replaced; empty old does nothing
    int Remove(char ch);                                 // count removed
    int Insert(int nIndex, char ch);                     // new length
    int Insert(int nIndex, const char* psz);             // new length
    int Delete(int nIndex, int nCount = 1);              // new length
    void Truncate(int nNewLength);

    // Case of ASCII letters; bytes of multi-byte UTF-8 characters stay as they are.
    CString& MakeUpper();
    CString& MakeLower();
    // Reverses by character, so multi-byte UTF-8 sequences stay intact.
    CString& MakeReverse();

    // Trimming: without argument trims white space (space, \t \n \v \f \r).
    CString& Trim();
    CString& Trim(char chTarget);
    CString& Trim(const char* pszTargets);
    CString& TrimLeft();
    CString& TrimLeft(char chTarget);
    CString& TrimLeft(const char* pszTargets);
    CString& TrimRight();
    CString& TrimRight(char chTarget);
    CString& TrimRight(const char* pszTargets);

    // printf-style formatting, independent of the process locale.
    void Format(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* pszFormat, va_list args) __attribute__((format(printf, 2, 0)));
    void AppendFormatV(const char* pszFormat, va_list args) __attribute__((format(printf, 2, 0)));

    // Direct buffer access. GetBuffer(n) makes room for at least n characters
    // (the length may read as n until ReleaseBuffer); ReleaseBuffer(-1) takes
    // the length up to the first '\0'.
    char* GetBuffer();
    char* GetBuffer(int nMinBufferLength);
    char* GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);
    int GetAllocLength() const { return static_cast<int>(m_str.capacity()); }

private:
    std::string m_str;
};

// Hashing so that CString can key unordered containers.
template <> struct std::hash<CString>
{
    size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};
