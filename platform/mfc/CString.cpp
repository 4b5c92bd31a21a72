/*
 * Implements CString over one std::string of bytes, m_str, so positions and counts are in bytes,
 * not characters. Formatting takes two routes: SimpleFormatter renders the common conversions
 * itself, and what it declines goes to vsnprintf under the "C" locale. Both finish the text before
 * touching m_str, because an argument may point into the string being changed. The GetBuffer calls
 * hand out m_str's own storage, and ReleaseBuffer then settles the length.
 */
#include "platform/mfc/CString.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <sys/types.h>
#include <vector>

namespace
{
// The set that TrimLeft and TrimRight strip when called without one.
const char kWhiteSpace[] = " \t\n\v\f\r";

// Plain range tests keep the result independent of the locale and leave bytes from 0x80 up alone,
// so UTF-8 sequences survive a case change.
char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

// The conversions most calls make (%d, %u, %x, %s, %c with a width and the
// '-' or '0' flag, and %%) formatted here, without the C library's locale
// switch and general parser, which cost several times the digits themselves.
// The result is byte for byte what vsnprintf gives. The text is built in a
// buffer of its own (an argument may point into the string it is appended
// to) and only appended when complete, so a format with anything else, or a
// text longer than the buffer, leaves `out` as it was for vsnprintf (false).
class SimpleFormatter
{
public:
    // Replaces the text of `out` (or appends to it) with the formatted text.
    static bool Write(std::string& out, bool replace, const char* fmt, va_list* args)
    {
        // A bare "%d" or "%u", the commonest format of all, goes straight to
        // its digits: an integer argument cannot point into `out`.
        if (fmt[0] == '%' && (fmt[1] == 'd' || fmt[1] == 'i' || fmt[1] == 'u') && fmt[2] == '\0')
        {
            // The magnitude is negated in unsigned arithmetic because -INT_MIN does not fit an
            // int: 0U minus 0x80000000 is 2147483648, the right digits.
            unsigned magnitude = 0;
            bool negative = false;
            if (fmt[1] == 'u')
                magnitude = va_arg(*args, unsigned);
            else
            {
                const int v = va_arg(*args, int);
                negative = v < 0;
                magnitude = negative ? 0U - static_cast<unsigned>(v) : static_cast<unsigned>(v);
            }
            // The sign is already in place and the digits are written backwards from text + n. For
            // -42, n is 3 and the digits fill text[1] and text[2]; for 42, n is 2 and they
            // overwrite the '-'. The longest result, a sign and ten digits, fits.
            char text[12] = {'-'};
            const size_t n = DecimalDigits(magnitude) + (negative ? 1 : 0);
            WriteDecimal(text + n, magnitude);
            if (replace)
                out.clear();
            out.append(text, n);
            return true;
        }
        SimpleFormatter f;
        for (const char* p = fmt; *p; ++p)
        {
            if (*p != '%')
            {
                if (f.m_size == kCapacity)
                    return false;
                f.m_buf[f.m_size++] = *p;
            }
            else if (!f.Convert(p, args))
                return false;
        }
        if (replace)
            out.clear();
        out.append(f.m_buf, f.m_size);
        return true;
    }

private:
    // The buffer lives inside the local formatter object, so this is stack space. A text of
    // exactly this size still fits, as no terminator is stored.
    static constexpr size_t kCapacity = 4096;
    // Checked after each digit, which also keeps the width from overflowing an int on a long run
    // of digits.
    static constexpr int kMaxWidth = 512;
    // Records the length modifier, which decides the type va_arg must fetch; a wrong type would
    // misread this argument and those after it.
    enum class Length
    {
        None,
        Hh,
        H,
        L,
        Ll,
        Z
    };

    // Left uninitialised; only the first m_size bytes hold text.
    char m_buf[kCapacity];
    size_t m_size = 0;

    // Formats the conversion at `p` (on its '%') and leaves `p` on its last
    // character; false for a conversion left to the C library.
    bool Convert(const char*& p, va_list* args)
    {
        // Scans with a separate pointer, so `p` moves only once the conversion is accepted. Flags
        // may come in either order and repeat.
        const char* q = p + 1;
        bool left = false, zero = false;
        for (;; ++q)
        {
            if (*q == '-')
                left = true;
            else if (*q == '0')
                zero = true;
            else
                break;
        }
        int width = 0;
        while (*q >= '0' && *q <= '9')
        {
            width = width * 10 + (*q - '0');
            if (width > kMaxWidth)
                return false;
            ++q;
        }
        Length length = Length::None;
        if (*q == 'h')
            length = *++q == 'h' ? (++q, Length::Hh) : Length::H;
        else if (*q == 'l')
            length = *++q == 'l' ? (++q, Length::Ll) : Length::L;
        else if (*q == 'z')
            length = (++q, Length::Z);

        // By default the text is this one character, so '%' and 'c' take the same copying path
        // below as a string.
        char single = 0;
        const char* text = &single;
        size_t size = 1;
        unsigned long long magnitude = 0;
        int base = 0; // a number's base; 0 for text
        bool negative = false;
        switch (*q)
        {
        case '%':
            // Only a bare "%%" is handled; with a flag, width or modifier in between, the C
            // library decides.
            if (q != p + 1)
                return false;
            single = '%';
            break;
        case 'c':
            if (zero || length != Length::None)
                return false;
            // A char passed through "..." arrives promoted to int and must be fetched as one.
            single = static_cast<char>(va_arg(*args, int));
            break;
        case 's':
            if (zero || length != Length::None)
                return false;
            text = va_arg(*args, const char*);
            if (text == nullptr)
                text = "(null)";
            size = std::strlen(text);
            break;
        case 'd':
        case 'i': {
            long long v = 0;
            switch (length)
            {
            case Length::None: v = va_arg(*args, int); break;
            // The short forms also arrive as int and are narrowed here, as printf does: 300 under
            // %hhd prints 44.
            case Length::Hh: v = static_cast<signed char>(va_arg(*args, int)); break;
            case Length::H: v = static_cast<short>(va_arg(*args, int)); break;
            case Length::L: v = va_arg(*args, long); break;
            case Length::Ll: v = va_arg(*args, long long); break;
            case Length::Z: v = va_arg(*args, ssize_t); break;
            }
            negative = v < 0;
            // Negated as unsigned for the same reason as in the bare "%d" case: the lowest long
            // long has no positive counterpart.
            magnitude = negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
            base = 10;
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            switch (length)
            {
            case Length::None: magnitude = va_arg(*args, unsigned); break;
            case Length::Hh: magnitude = static_cast<unsigned char>(va_arg(*args, unsigned)); break;
            case Length::H: magnitude = static_cast<unsigned short>(va_arg(*args, unsigned)); break;
            case Length::L: magnitude = va_arg(*args, unsigned long); break;
            case Length::Ll: magnitude = va_arg(*args, unsigned long long); break;
            case Length::Z: magnitude = va_arg(*args, size_t); break;
            }
            base = *q == 'u' ? 10 : 16;
            break;
        }
        // Precision, '*', the '+', space and '#' flags and floating point end here. So does a
        // format ending in a lone '%', which keeps the caller's loop from stepping past the
        // terminator.
        default: return false;
        }
        p = q;

        if (base)
            size = base == 10 ? DecimalDigits(magnitude) : HexDigits(magnitude);
        // The sign counts towards the width. For -42, "%5d" gives two spaces and "-42", "%05d"
        // gives "-0042", and "%-5d" gives "-42" and two spaces.
        const size_t body = size + (negative ? 1 : 0);
        const size_t pad = static_cast<size_t>(width) > body ? static_cast<size_t>(width) - body : 0;
        // m_size never exceeds kCapacity, so the subtraction cannot wrap. Everything that follows
        // is covered by this one test.
        if (kCapacity - m_size < body + pad)
            return false;
        char* to = m_buf + m_size;
        m_size += body + pad;
        if (pad && !left && !zero)
            to = Fill(to, ' ', pad);
        if (negative)
            *to++ = '-';
        // Zeros go after the sign and spaces before it, hence the two separate fills. '-'
        // overrides '0', as in printf.
        if (pad && zero && !left)
            to = Fill(to, '0', pad);
        if (base == 10)
            WriteDecimal(to + size, magnitude);
        else if (base == 16)
            WriteHex(to + size, magnitude, *q == 'X' ? "0123456789ABCDEF" : "0123456789abcdef");
        else
            std::memcpy(to, text, size);
        if (pad && left)
            Fill(to + size, ' ', pad);
        return true;
    }

    // Takes four digits off per round, so the long division is rare. For 12345 the first round
    // passes all tests, n becomes 5 and v becomes 1, and 5 is returned. Zero counts as one digit.
    static size_t DecimalDigits(unsigned long long v)
    {
        for (size_t n = 1;; n += 4, v /= 10000)
        {
            if (v < 10)
                return n;
            if (v < 100)
                return n + 1;
            if (v < 1000)
                return n + 2;
            if (v < 10000)
                return n + 3;
        }
    }

    // Must agree with WriteHex, which starts at the end this count gives. Zero has one digit; 255
    // shifts to 15 and then 0, giving two.
    static size_t HexDigits(unsigned long long v)
    {
        size_t n = 1;
        for (v >>= 4; v; v >>= 4)
            ++n;
        return n;
    }

    // Both write the digits of `v` backwards from `end`.
    static void WriteDecimal(char* end, unsigned long long v)
    {
        // Most values fit 32 bits, whose divisions are the cheaper ones.
        for (; v > 0xFFFFFFFFULL; v /= 100)
            end = WritePair(end, static_cast<unsigned>(v % 100));
        // Two digits go out per division: 12345 writes 45, then 23, then the single 1. An odd
        // leading digit must not be written as a pair, since that would put a '0' in front of the
        // place DecimalDigits reserved.
        unsigned small = static_cast<unsigned>(v);
        for (; small >= 100; small /= 100)
            end = WritePair(end, small % 100);
        if (small >= 10)
            WritePair(end, small);
        else
            *--end = static_cast<char>('0' + small);
    }

    static char* WritePair(char* end, unsigned pair)
    {
        static constexpr char kPairs[] =
            "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
            "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
            "8081828384858687888990919293949596979899";
        *--end = kPairs[pair * 2 + 1];
        *--end = kPairs[pair * 2];
        return end;
    }

    static void WriteHex(char* end, unsigned long long v, const char* digits)
    {
        // The body runs before the test so that zero still writes its one digit.
        do
        {
            *--end = digits[v & 15];
            v >>= 4;
        } while (v);
    }

    static char* Fill(char* to, char c, size_t count)
    {
        std::memset(to, c, count);
        return to + count;
    }
};

// Formats through SimpleFormatter, which reads its own copy of the arguments
// so that the C library can still take them where it declines.
bool WriteSimple(std::string& out, bool replace, const char* fmt, va_list args)
{
    // Besides keeping `args` unread, the local copy has the true va_list type. Where va_list is an
    // array, the parameter has decayed to a pointer and &args would not be a va_list*.
    va_list copy;
    va_copy(copy, args);
    const bool done = SimpleFormatter::Write(out, replace, fmt, &copy);
    va_end(copy);
    return done;
}

// printf into a std::string with the "C" locale for this thread only, so a
// locale set by the GUI never turns "1.5" into "1,5" in files we write.
__attribute__((format(printf, 2, 0))) void LibraryAppendVPrintf(std::string& out, const char* fmt, va_list args)
{
    if (fmt == nullptr)
        return;
    // Created once, on first use, and kept for the life of the program. If creation fails, the
    // text is formatted under whatever locale is current.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    locale_t previous = cLocale ? uselocale(cLocale) : static_cast<locale_t>(nullptr);

    // One pass for any text up to the stack buffer's size, which holds every
    // line and record the program formats; a longer text is formatted again
    // into its exact size.
    char stackBuf[4096];
    va_list copy;
    va_copy(copy, args);
    // vsnprintf returns the full length without the terminator, even when it had to cut the text.
    // So 4095 characters fit the stack buffer and 4096 need the second pass; a negative result
    // leaves `out` unchanged.
    int n = std::vsnprintf(stackBuf, sizeof stackBuf, fmt, copy);
    va_end(copy);
    if (n >= 0)
    {
        if (static_cast<size_t>(n) < sizeof stackBuf)
        {
            out.append(stackBuf, static_cast<size_t>(n));
        }
        else
        {
            // Formatted apart from `out`: an argument may point into it.
            std::string buf(static_cast<size_t>(n), '\0');
            // The first pass used up its copy, so the second needs a fresh one from `args`.
            va_copy(copy, args);
            // The extra byte lets vsnprintf write its terminator over the string's own, which is
            // already '\0'.
            std::vsnprintf(buf.data(), buf.size() + 1, fmt, copy);
            va_end(copy);
            if (out.empty())
                out.swap(buf);
            else
                out.append(buf);
        }
    }
    // Restored on the way out, so the rest of the thread keeps the locale it had.
    if (cLocale)
        uselocale(previous);
}

// Formatted apart from `out`, since an argument may point into it.
__attribute__((format(printf, 2, 0))) void ReplaceWithVPrintf(std::string& out, const char* fmt, va_list args)
{
    // A null format or a failed conversion leaves this empty, so `out` ends up empty as well
    // rather than keeping its old text.
    std::string text;
    LibraryAppendVPrintf(text, fmt, args);
    out.swap(text);
}

__attribute__((format(printf, 2, 0))) void AppendVPrintf(std::string& out, const char* fmt, va_list args)
{
    if (fmt != nullptr && !WriteSimple(out, false, fmt, args))
        LibraryAppendVPrintf(out, fmt, args);
}
} // namespace

CString::CString(const char* psz) : m_str(psz ? psz : "")
{}

CString::CString(const char* pch, int nLength)
{
    // Takes exactly nLength bytes, embedded nulls included, so that many must be readable at pch.
    // A null pointer or a length of zero or less gives an empty string.
    if (pch != nullptr && nLength > 0)
        m_str.assign(pch, static_cast<size_t>(nLength));
}

CString::CString(char ch, int nRepeat)
{
    if (nRepeat > 0)
        m_str.assign(static_cast<size_t>(nRepeat), ch);
}

CString& CString::operator=(const char* psz)
{
    m_str = psz ? psz : "";
    return *this;
}

CString& CString::operator=(const std::string& s)
{
    m_str = s;
    return *this;
}

CString& CString::operator=(char ch)
{
    m_str.assign(1, ch);
    return *this;
}

char CString::GetAt(int nIndex) const
{
    // An index outside the text reads as '\0', the one just past the end included; SetAt ignores
    // such an index.
    if (nIndex < 0 || nIndex >= GetLength())
        return '\0';
    return m_str[static_cast<size_t>(nIndex)];
}

void CString::SetAt(int nIndex, char ch)
{
    if (nIndex >= 0 && nIndex < GetLength())
        m_str[static_cast<size_t>(nIndex)] = ch;
}

void CString::Append(const char* pch, int nLength)
{
    if (pch != nullptr && nLength > 0)
        m_str.append(pch, static_cast<size_t>(nLength));
}

namespace
{
// Both parts copied into one allocation of the final size.
std::string Joined(std::string_view a, std::string_view b)
{
    std::string out;
    out.reserve(a.size() + b.size());
    out.append(a);
    out.append(b);
    return out;
}

// A string_view must not be built from a null pointer, so null is mapped to an empty view here.
std::string_view View(const char* psz)
{
    return psz ? std::string_view(psz) : std::string_view();
}
} // namespace

CString operator+(const CString& a, const CString& b)
{
    return CString(Joined(a.m_str, b.m_str));
}
CString operator+(const CString& a, const char* b)
{
    return CString(Joined(a.m_str, View(b)));
}
CString operator+(const char* a, const CString& b)
{
    return CString(Joined(View(a), b.m_str));
}
CString operator+(const CString& a, const std::string& b)
{
    return CString(Joined(a.m_str, b));
}
CString operator+(const std::string& a, const CString& b)
{
    return CString(Joined(a, b.m_str));
}
CString operator+(const CString& a, char b)
{
    // The view points at the parameter itself, which lives until Joined has copied it.
    return CString(Joined(a.m_str, std::string_view(&b, 1)));
}
CString operator+(char a, const CString& b)
{
    return CString(Joined(std::string_view(&a, 1), b.m_str));
}

// A temporary on the right takes the left part in front of its own bytes.
CString operator+(const CString& a, CString&& b)
{
    b.m_str.insert(0, a.m_str);
    // `b` is a named reference, so the explicit move is what hands its buffer to the result
    // instead of copying it.
    return std::move(b);
}
CString operator+(const char* a, CString&& b)
{
    if (a)
        b.m_str.insert(0, a);
    return std::move(b);
}
CString operator+(const std::string& a, CString&& b)
{
    b.m_str.insert(0, a);
    return std::move(b);
}
CString operator+(char a, CString&& b)
{
    b.m_str.insert(b.m_str.begin(), a);
    return std::move(b);
}

// strcmp promises only the sign of its result, so it is reduced to -1, 0 or 1. The comparison
// stops at the first null byte.
int CString::Compare(const char* psz) const
{
    return Sign(std::strcmp(m_str.c_str(), psz ? psz : ""));
}

// Only ASCII letters are folded, to lower case, so '_' sorts before them. The bytes are compared
// unsigned, which puts those from 0x80 up after all ASCII: "abc" against "ABD" gives -1.
int CString::CompareNoCase(const char* psz) const
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_str.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(psz ? psz : "");
    for (;; ++a, ++b)
    {
        unsigned char ca = static_cast<unsigned char>(AsciiLower(static_cast<char>(*a)));
        unsigned char cb = static_cast<unsigned char>(AsciiLower(static_cast<char>(*b)));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

CString CString::Mid(int nFirst) const
{
    return Mid(nFirst, GetLength());
}

CString CString::Mid(int nFirst, int nCount) const
{
    const int len = GetLength();
    nFirst = std::clamp(nFirst, 0, len);
    if (nCount < 0)
        nCount = 0;
    // nFirst is clamped before this, so the difference is never negative, and nothing is added
    // that could overflow. On "hello", Mid(3, 10) takes min(10, 2) bytes and returns "lo".
    nCount = std::min(nCount, len - nFirst);
    return CString(m_str.substr(static_cast<size_t>(nFirst), static_cast<size_t>(nCount)));
}

CString CString::Left(int nCount) const
{
    nCount = std::clamp(nCount, 0, GetLength());
    return CString(m_str.substr(0, static_cast<size_t>(nCount)));
}

CString CString::Right(int nCount) const
{
    const int len = GetLength();
    nCount = std::clamp(nCount, 0, len);
    return CString(m_str.substr(static_cast<size_t>(len - nCount)));
}

CString CString::SpanIncluding(const char* pszCharSet) const
{
    // When every byte is in the set, n is npos and substr returns the whole text. A null set
    // counts as empty and gives an empty result here, but the whole text in SpanExcluding.
    const size_t n = m_str.find_first_not_of(pszCharSet ? pszCharSet : "");
    return CString(m_str.substr(0, n));
}

CString CString::SpanExcluding(const char* pszCharSet) const
{
    const size_t n = m_str.find_first_of(pszCharSet ? pszCharSet : "");
    return CString(m_str.substr(0, n));
}

// Called repeatedly with the same iStart, which carries the position between calls; -1 marks the
// end. On "a,b" with "," it returns "a" and sets 2, returns "b" and sets 4, then returns an empty
// string and sets -1. Runs of separators are skipped, so an empty token is never returned in
// between.
CString CString::Tokenize(const char* pszTokens, int& iStart) const
{
    const int len = GetLength();
    if (iStart >= 0 && iStart < len)
    {
        if (pszTokens == nullptr || *pszTokens == '\0')
        {
            CString rest = Mid(iStart);
            iStart = len;
            return rest;
        }
        const size_t from = m_str.find_first_not_of(pszTokens, static_cast<size_t>(iStart));
        if (from != std::string::npos)
        {
            size_t until = m_str.find_first_of(pszTokens, from);
            if (until == std::string::npos)
                until = m_str.size();
            // Steps over the separator that ended the token. After the last token this is one past
            // the length, which the range test of the next call turns into -1.
            iStart = static_cast<int>(until) + 1;
            return CString(m_str.substr(from, until - from));
        }
    }
    iStart = -1;
    return CString();
}

int CString::Find(char ch, int iStart) const
{
    if (iStart < 0)
        iStart = 0;
    if (iStart >= GetLength())
        return -1;
    const size_t pos = m_str.find(ch, static_cast<size_t>(iStart));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* pszSub, int iStart) const
{
    if (iStart < 0)
        iStart = 0;
    // A start equal to the length is allowed, unlike in the character search, so an empty pszSub
    // is found at the very end.
    if (pszSub == nullptr || iStart > GetLength())
        return -1;
    const size_t pos = m_str.find(pszSub, static_cast<size_t>(iStart));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const
{
    const size_t pos = m_str.rfind(ch);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const char* pszCharSet) const
{
    if (pszCharSet == nullptr)
        return -1;
    const size_t pos = m_str.find_first_of(pszCharSet);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Replace(char chOld, char chNew)
{
    int count = 0;
    for (char& c : m_str)
    {
        if (c == chOld)
        {
            c = chNew;
            ++count;
        }
    }
    return count;
}

// The result is built in `out` while m_str is searched unchanged, so inserted text is never
// matched again and replacing "a" with "aa" ends. Matches do not overlap: in "aaa", "aa" to "b"
// gives "ba" and a count of 1.
int CString::Replace(const char* pszOld, const char* pszNew)
{
    // An empty search text would match at the same position forever.
    if (pszOld == nullptr || *pszOld == '\0')
        return 0;
    const std::string from(pszOld);
    const std::string to(pszNew ? pszNew : "");
    std::string out;
    int count = 0;
    size_t pos = 0;
    for (;;)
    {
        const size_t hit = m_str.find(from, pos);
        if (hit == std::string::npos)
            break;
        out.append(m_str, pos, hit - pos);
        out += to;
        pos = hit + from.size();
        ++count;
    }
    if (count > 0)
    {
        out.append(m_str, pos, std::string::npos);
        m_str.swap(out);
    }
    return count;
}

int CString::Remove(char ch)
{
    const size_t before = m_str.size();
    m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
    return static_cast<int>(before - m_str.size());
}

int CString::Insert(int nIndex, char ch)
{
    nIndex = std::clamp(nIndex, 0, GetLength());
    m_str.insert(static_cast<size_t>(nIndex), 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, const char* psz)
{
    // An index out of range inserts at the nearer end. The return value is the new length, also
    // when a null psz inserts nothing.
    nIndex = std::clamp(nIndex, 0, GetLength());
    if (psz)
        m_str.insert(static_cast<size_t>(nIndex), psz);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    const int len = GetLength();
    if (nIndex < 0)
        nIndex = 0;
    // A negative index moves to 0 without shortening the count: Delete(-1, 2) on "hello" removes
    // "he".
    if (nCount > 0 && nIndex < len)
        m_str.erase(static_cast<size_t>(nIndex), static_cast<size_t>(std::min(nCount, len - nIndex)));
    return GetLength();
}

void CString::Truncate(int nNewLength)
{
    // Only ever shortens; a negative or larger length is ignored.
    if (nNewLength >= 0 && nNewLength < GetLength())
        m_str.resize(static_cast<size_t>(nNewLength));
}

CString& CString::MakeUpper()
{
    for (char& c : m_str)
        c = AsciiUpper(c);
    return *this;
}

CString& CString::MakeLower()
{
    for (char& c : m_str)
        c = AsciiLower(c);
    return *this;
}

CString& CString::MakeReverse()
{
    // Reverse the bytes, then put each multi-byte sequence (now lead byte last)
    // back into its own order.
    std::reverse(m_str.begin(), m_str.end());
    size_t i = 0;
    while (i < m_str.size())
    {
        size_t j = i;
        // Continuation bytes (10xxxxxx) now stand before their lead byte. For "a" followed by C3
        // A9, the reversal gives A9 C3 61; the scan stops at C3, and turning those two bytes round
        // gives C3 A9 61.
        while (j < m_str.size() && (static_cast<unsigned char>(m_str[j]) & 0xC0) == 0x80)
            ++j;
        if (j > i && j < m_str.size() && (static_cast<unsigned char>(m_str[j]) & 0xC0) == 0xC0)
        {
            std::reverse(m_str.begin() + static_cast<std::ptrdiff_t>(i),
                         m_str.begin() + static_cast<std::ptrdiff_t>(j) + 1);
            i = j + 1;
        }
        else
        {
            // A run without a lead byte stays reversed and is skipped, and a byte outside such a
            // run is stepped over singly, so `i` advances in every round.
            i = (j > i) ? j : i + 1;
        }
    }
    return *this;
}

CString& CString::Trim()
{
    // Trimming the right end first leaves fewer bytes for TrimLeft to move.
    return TrimRight().TrimLeft();
}
CString& CString::Trim(char chTarget)
{
    return TrimRight(chTarget).TrimLeft(chTarget);
}
CString& CString::Trim(const char* pszTargets)
{
    return TrimRight(pszTargets).TrimLeft(pszTargets);
}
CString& CString::TrimLeft()
{
    return TrimLeft(kWhiteSpace);
}
CString& CString::TrimRight()
{
    return TrimRight(kWhiteSpace);
}

CString& CString::TrimLeft(char chTarget)
{
    // If the whole text consists of the target, n is npos and erase removes everything.
    const size_t n = m_str.find_first_not_of(chTarget);
    m_str.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(const char* pszTargets)
{
    if (pszTargets && *pszTargets)
        m_str.erase(0, m_str.find_first_not_of(pszTargets));
    return *this;
}

CString& CString::TrimRight(char chTarget)
{
    const size_t n = m_str.find_last_not_of(chTarget);
    m_str.erase(n == std::string::npos ? 0 : n + 1);
    return *this;
}

CString& CString::TrimRight(const char* pszTargets)
{
    if (pszTargets && *pszTargets)
    {
        const size_t n = m_str.find_last_not_of(pszTargets);
        // n is the last byte to keep. With none to keep, the erase starts at 0 and empties the
        // string; a null or empty set changes nothing.
        m_str.erase(n == std::string::npos ? 0 : n + 1);
    }
    return *this;
}

void CString::Format(const char* pszFormat, ...)
{
    // The arguments are started anew for the C library where the formatter
    // declines, which spares the copy that FormatV has to make.
    va_list args;
    va_start(args, pszFormat);
    // A null format skips the formatter and reaches ReplaceWithVPrintf, which empties the string.
    const bool done = pszFormat != nullptr && SimpleFormatter::Write(m_str, true, pszFormat, &args);
    va_end(args);
    if (!done)
    {
        // The declined attempt may already have fetched some arguments, so the list has to start
        // again from the first.
        va_start(args, pszFormat);
        ReplaceWithVPrintf(m_str, pszFormat, args);
        va_end(args);
    }
}

void CString::AppendFormat(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

void CString::FormatV(const char* pszFormat, va_list args)
{
    if (pszFormat == nullptr || !WriteSimple(m_str, true, pszFormat, args))
        ReplaceWithVPrintf(m_str, pszFormat, args);
}

void CString::AppendFormatV(const char* pszFormat, va_list args)
{
    AppendVPrintf(m_str, pszFormat, args);
}

char* CString::GetBuffer()
{
    // Writes must stay within the current length, and the pointer holds only until the string next
    // changes its storage.
    return m_str.data();
}

char* CString::GetBuffer(int nMinBufferLength)
{
    // The added bytes are zero and count as text until ReleaseBuffer is called. After
    // GetBuffer(260) and writing "abc", ReleaseBuffer(-1) finds the first null and cuts the size
    // from 260 to 3.
    if (nMinBufferLength > GetLength())
        m_str.resize(static_cast<size_t>(nMinBufferLength));
    return m_str.data();
}

char* CString::GetBufferSetLength(int nNewLength)
{
    m_str.resize(static_cast<size_t>(std::max(nNewLength, 0)));
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength)
{
    // A negative length means the text ends at its first null. Otherwise the length is taken as
    // given, and one beyond the current size is ignored, leaving the string as it is.
    if (nNewLength < 0)
        m_str.resize(std::strlen(m_str.c_str()));
    else if (static_cast<size_t>(nNewLength) <= m_str.size())
        m_str.resize(static_cast<size_t>(nNewLength));
}
