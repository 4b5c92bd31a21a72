/*
 * Converts between values and text of a fixed layout, and edits that text one key at a time.
 * SetKind comes first, because SetMask chooses the layout by kind and does nothing for eMaskNone.
 * The Format methods then print into m_text and the Get methods parse it back. SetValueText joins
 * both directions, and the handlers use it to restore the layout after a deletion, while an
 * ordinary typed character goes straight into m_text. The handlers do nothing on an empty text, so
 * a value must be set or formatted beforehand.
 */
#include "libraries/ui/base/MaskedText.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace
{

// The C conversions of the layouts, saturating instead of overflowing.
int MaskAtoi(const std::string& s)
{
    // Parsing stops at the first character that is not part of a number, so "12 N" gives 12 and an
    // empty string gives 0.
    long long v = std::strtoll(s.c_str(), nullptr, 10);
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int>(v);
}

double MaskAtof(const std::string& s)
{
    return std::strtod(s.c_str(), nullptr);
}

bool MaskIsDigitPos(char m)
{
    return m == '#' || m == '0' || m == 'd' || m == 'm' || m == 's';
}
bool MaskIsSignPos(char m)
{
    return m == '+' || m == '-';
}
bool MaskIsLetterPos(char m)
{
    return m == '?' || m == 'E' || m == 'N' || m == 'S' || m == 'W';
}

bool MaskIsAngle(int k)
{
    // Relies on the four angle kinds being consecutive in EMaskKind, 5 to 8.
    return k >= eMaskDMS && k <= eMaskDeg;
}

std::string MaskPrint(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string MaskPrint(const char* fmt, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0)
        return {};
    // vsnprintf returns the length the full text would have had, so a longer result is cut to the
    // 511 characters that are really in the buffer.
    return std::string(buf, static_cast<std::size_t>(std::min(n, static_cast<int>(sizeof buf) - 1)));
}

// Finite for printing: an infinite or NaN value would not fit any layout.
double MaskFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

} // namespace

void CMaskedText::SetMask(const std::string& maskIn, bool high)
{
    if (m_nKind == eMaskNone)
        return;
    std::string mask = maskIn.substr(0, kMaxMask);
    m_bHigh = high;
    if (MaskIsAngle(m_nKind))
    {
        // For angles the passed mask matters only through its last letter: N or S means latitude,
        // anything else, an empty mask included, longitude. The mask itself comes from the table.
        char last = mask.empty() ? 0 : mask.back();
        m_bLatitude = last == 'N' || last == 'S';
        static const char* const kMasks[4][2][2] = {
            // [kind 5/6, 7, 8][lat, lon][normal, high]
            {{"##;##;##.### N", "##;##;##.##### N"}, {"###;##;##.### E", "###;##;##.##### E"}},
            {{"##;##.##### N", "##;##.####### N"}, {"###;##.##### E", "###;##.####### E"}},
            {{"##.####### N", "##.######### N"}, {"###.####### E", "###.######### E"}},
            {{"", ""}, {"", ""}},
        };
        static const char* const kFormats[3][2][2] = {
            {{"%2d;%2.2d;%06.3f %c", "%2d;%2.2d;%08.5f %c"}, {"%3d;%2.2d;%06.3f %c", "%3d;%2.2d;%08.5f %c"}},
            {{"%2d;%08.5f %c", "%2d;%010.7f %c"}, {"%3d;%08.5f %c", "%3d;%010.7f %c"}},
            {{"%010.7f %c", "%012.9f %c"}, {"%011.7f %c", "%013.9f %c"}},
        };
        int row = m_nKind <= eMaskDMS2 ? 0 : m_nKind == eMaskDM ? 1 : 2;
        m_mask = kMasks[row][m_bLatitude ? 0 : 1][high ? 1 : 0];
        m_format = kFormats[row][m_bLatitude ? 0 : 1][high ? 1 : 0];
        // Gives the handlers a text to work on at once. For a normal latitude in eMaskDMS this is
        // " 0;00;00.000 N", 14 characters like its mask.
        FormatAngle(0, 0, 0.0f, m_bLatitude ? 'N' : 'E');
        return;
    }
    if (m_nKind == eMaskDate)
    {
        m_mask = "##-##-####";
        m_format = "%2.2d-%2.2d-%4.4d";
        return;
    }
    if (m_nKind == eMaskTime)
    {
        m_mask = "##:##";
        m_format = "%02d:%02d";
        return;
    }
    m_mask = mask;
    int decimals = 0;
    bool sign = false;
    int dots = 0;
    for (char c : mask)
    {
        // Decimals are the digit positions after the first point; a second point ends the
        // counting.
        if (c == '.')
            ++dots;
        else if ((c == '#' || c == '0' || c == 's') && dots == 1)
            ++decimals;
        if (c == '+')
            sign = true;
    }
    // For "####.##" the size is 7 with 2 decimals, so the width is 4 and the format of a float
    // becomes "%4.2f". printf treats the width as a minimum: 12.5 still prints as "12.50".
    m_nWidth = static_cast<int>(mask.size()) - decimals - 1;
    m_bSign = sign;
    m_format = MaskPrint(sign ? "%%+%d" : "%%%d", m_nWidth);
    if (m_nKind == eMaskInt)
    {
        m_format += "d";
    }
    else if (m_nKind == eMaskFloat || m_nKind == eMaskDouble)
    {
        if (decimals > 0)
        {
            m_nDecimals = decimals;
            m_format += MaskPrint(".%df", decimals);
        }
        else
        {
            // Without digits after a point the number of decimals follows from the mask length:
            // "#####" gives 2.
            m_nDecimals = static_cast<int>(mask.size()) - 3;
            m_format += MaskPrint(".%dlf", m_nDecimals);
        }
        if (m_nDecimals < 0)
            m_nDecimals = 0;
    }
    else
    {
        // A text layout prints the text itself: without a conversion the
        // format would read an argument it was never given.
        m_format += "s";
    }
}

const std::string& CMaskedText::FormatInt(std::int32_t v)
{
    // Formatting also switches the kind, so later parsing and key handling treat the text as an
    // integer.
    m_nKind = eMaskInt;
    // m_format only tells whether a layout has been set; the printing itself uses the stored width
    // and sign. With no layout the text becomes empty.
    m_text = m_format.empty() ? std::string() : MaskPrint(m_bSign ? "%+*d" : "%*d", m_nWidth, v);
    // Too long a number loses its last characters, not its first: 12345 in "###" leaves "123".
    m_text = m_text.substr(0, m_mask.size());
    return m_text;
}

const std::string& CMaskedText::FormatFloat(float v)
{
    m_nKind = eMaskFloat;
    m_text = m_format.empty() ? std::string()
                              : MaskPrint(m_bSign ? "%+*.*f" : "%*.*f", m_nWidth, m_nDecimals, MaskFinite(v));
    m_text = m_text.substr(0, m_mask.size());
    return m_text;
}

const std::string& CMaskedText::FormatDouble(double v)
{
    m_nKind = eMaskDouble;
    m_text = m_format.empty() ? std::string()
                              : MaskPrint(m_bSign ? "%+*.*f" : "%*.*f", m_nWidth, m_nDecimals, MaskFinite(v));
    m_text = m_text.substr(0, m_mask.size());
    return m_text;
}

const std::string& CMaskedText::FormatAngle(int deg, int min, float sec, char hemi)
{
    m_text.clear();
    if (m_format.empty() || !MaskIsAngle(m_nKind))
        return m_text;
    // Parsed text without a hemisphere letter arrives here as 0 and gets the default of its axis.
    if (hemi == 0 || hemi == ' ')
        hemi = m_bLatitude ? 'N' : 'E';
    const double s = MaskFinite(sec);
    const bool lat = m_bLatitude, hi = m_bHigh;
    // The formats are repeated as literals so that the compiler can check the arguments. They must
    // stay equal to kFormats in SetMask, and their widths must match kMasks, because the handlers
    // pair text and mask by position.
    if (m_nKind <= eMaskDMS2)
    {
        if (lat)
            m_text = hi ? MaskPrint("%2d;%2.2d;%08.5f %c", deg, min, s, hemi)
                        : MaskPrint("%2d;%2.2d;%06.3f %c", deg, min, s, hemi);
        else
            m_text = hi ? MaskPrint("%3d;%2.2d;%08.5f %c", deg, min, s, hemi)
                        : MaskPrint("%3d;%2.2d;%06.3f %c", deg, min, s, hemi);
    }
    else if (m_nKind == eMaskDM)
    {
        // Seconds are folded into the minutes: 30 minutes and 15 seconds print as 30.25000.
        double m = min + s / 60.0;
        if (lat)
            m_text = hi ? MaskPrint("%2d;%010.7f %c", deg, m, hemi) : MaskPrint("%2d;%08.5f %c", deg, m, hemi);
        else
            m_text = hi ? MaskPrint("%3d;%010.7f %c", deg, m, hemi) : MaskPrint("%3d;%08.5f %c", deg, m, hemi);
    }
    else
    {
        // 5 degrees, 30 minutes and 15 seconds become 5.5041667, printed for a normal longitude as
        // "005.5041667 E".
        double d = deg + min / 60.0 + s / 3600.0;
        if (lat)
            m_text = hi ? MaskPrint("%012.9f %c", d, hemi) : MaskPrint("%010.7f %c", d, hemi);
        else
            m_text = hi ? MaskPrint("%013.9f %c", d, hemi) : MaskPrint("%011.7f %c", d, hemi);
    }
    return m_text;
}

const std::string& CMaskedText::FormatDate(int year, int month, int day)
{
    m_nKind = eMaskDate;
    if (m_format.empty())
        m_format = "%2.2d-%2.2d-%4.4d";
    // The text runs day, month, year, although the parameters come in the opposite order;
    // GetDateValue reads it the same way.
    m_text = MaskPrint("%2.2d-%2.2d-%4.4d", day, month, year);
    return m_text;
}

const std::string& CMaskedText::FormatTime(int hour, int minute)
{
    m_nKind = eMaskTime;
    if (m_format.empty())
        m_format = "%02d:%02d";
    m_text = MaskPrint("%02d:%02d", hour, minute);
    return m_text;
}

const std::string& CMaskedText::SetValueText(const std::string& text)
{
    // Parses the text by kind and prints it again, which pads fields, drops stray characters and
    // fills in missing parts. For angles, dates and times the text must go into m_text first,
    // since the Get methods read it from there.
    switch (m_nKind)
    {
    case eMaskInt: return FormatInt(MaskAtoi(text));
    case eMaskFloat: return FormatFloat(static_cast<float>(MaskAtof(text)));
    case eMaskDouble: return FormatDouble(MaskAtof(text));
    case eMaskDMS:
    case eMaskDMS2:
    case eMaskDM:
    case eMaskDeg: {
        m_text = text;
        sAngleValue a;
        GetAngleValue(a);
        return FormatAngle(a.degrees, a.minutes, a.seconds, a.hemisphere);
    }
    case eMaskDate: {
        m_text = text;
        sDateValue d;
        GetDateValue(d);
        return FormatDate(d.year, d.month, d.day);
    }
    case eMaskTime: {
        m_text = text;
        sTimeValue t;
        GetTimeValue(t);
        return FormatTime(t.hour, t.minute);
    }
    // Other kinds are padded on the left to the width and, unlike numbers, not cut to the mask
    // length.
    default: m_text = m_format.empty() ? text : MaskPrint("%*s", m_nWidth, text.c_str()); return m_text;
    }
}

void CMaskedText::GetAngleValue(sAngleValue& v) const
{
    v = sAngleValue{};
    if (m_text.empty() || !MaskIsAngle(m_nKind))
        return;
    // The search starts behind leading blanks, so that the padding of " 5.5 N" is not taken for
    // the gap before the hemisphere letter.
    auto blank = m_text.find(' ', m_text.find_first_not_of(' '));
    auto hemiAt = [&](std::size_t b) { return b != std::string::npos && b + 1 < m_text.size() ? m_text[b + 1] : 0; };
    if (m_nKind <= eMaskDMS2)
    {
        // "12;34;56.789 N" splits into 12, 34, 56.789 and 'N'. Fields whose semicolon is missing
        // keep their zeros, and the hemisphere is read only behind a second semicolon.
        auto s1 = m_text.find(';');
        auto s2 = s1 == std::string::npos ? s1 : m_text.find(';', s1 + 1);
        v.degrees = MaskAtoi(m_text.substr(0, s1));
        if (s1 != std::string::npos)
            v.minutes = MaskAtoi(m_text.substr(s1 + 1, s2 == std::string::npos ? std::string::npos : s2 - s1 - 1));
        if (s2 != std::string::npos)
        {
            auto b = m_text.find(' ', s2 + 1);
            v.seconds = static_cast<float>(MaskAtof(m_text.substr(s2 + 1, b == std::string::npos ? b : b - s2 - 1)));
            v.hemisphere = hemiAt(b);
        }
    }
    else if (m_nKind == eMaskDM)
    {
        auto s1 = m_text.find(';');
        v.degrees = MaskAtoi(m_text.substr(0, s1));
        if (s1 != std::string::npos)
        {
            auto b = m_text.find(' ', s1 + 1);
            double m = MaskFinite(MaskAtof(m_text.substr(s1 + 1, b == std::string::npos ? b : b - s1 - 1)));
            // The limit keeps the conversion to int defined for any number typed.
            m = std::clamp(m, -1e9, 1e9);
            // 30.25 gives 30 minutes, and the remaining 0.25 times 60 gives 15 seconds.
            v.minutes = static_cast<int>(std::floor(m));
            v.seconds = static_cast<float>((m - std::floor(m)) * 60.0);
            v.hemisphere = hemiAt(b);
        }
    }
    else
    {
        double d = MaskFinite(MaskAtof(m_text.substr(0, blank)));
        d = std::clamp(d, -1e9, 1e9);
        // Rounding down keeps the remainder from going negative: -5.25 becomes -6 degrees and 45
        // minutes, which FormatAngle adds up to -5.25 again.
        v.degrees = static_cast<int>(std::floor(d));
        double f = (d - v.degrees) * 60.0;
        v.minutes = static_cast<int>(std::floor(f));
        v.seconds = static_cast<float>((f - v.minutes) * 60.0);
        v.hemisphere = hemiAt(blank);
    }
}

void CMaskedText::GetDateValue(sDateValue& v) const
{
    v = sDateValue{};
    if (m_text.empty())
        return;
    // "05-03-2024" gives day 5, month 3 and year 2024; parts that are missing stay 0. Ranges are
    // not checked.
    auto a = m_text.find('-');
    v.day = MaskAtoi(m_text.substr(0, a));
    if (a == std::string::npos)
        return;
    auto b = m_text.find('-', a + 1);
    v.month = MaskAtoi(m_text.substr(a + 1, b == std::string::npos ? b : b - a - 1));
    if (b != std::string::npos)
        v.year = MaskAtoi(m_text.substr(b + 1));
}

void CMaskedText::GetTimeValue(sTimeValue& v) const
{
    v = sTimeValue{};
    if (m_text.empty())
        return;
    // Text without a colon is read as hours alone.
    auto a = m_text.find(':');
    v.hour = MaskAtoi(m_text.substr(0, a));
    if (a != std::string::npos)
        v.minute = MaskAtoi(m_text.substr(a + 1));
}

bool CMaskedText::IsLiteral(char c) const
{
    // Floating-point numbers have no fixed separators: the point is part of the value and may
    // move.
    if (m_nKind == eMaskFloat || m_nKind == eMaskDouble)
        return false;
    return c == ' ' || c == ',' || c == '-' || c == '.' || c == ':' || c == ';';
}

bool CMaskedText::Accepts(char m, char c) const
{
    // Signs are accepted at digit positions too, so a minus can be typed over the first digit.
    if (MaskIsDigitPos(m))
        return (c >= '0' && c <= '9') || c == '+' || c == '-';
    if (MaskIsSignPos(m))
        return c == '+' || c == '-';
    if (MaskIsLetterPos(m))
        return m_bLatitude ? (c == 'N' || c == 'n' || c == 'S' || c == 's')
                           : (c == 'E' || c == 'e' || c == 'W' || c == 'w');
    // Any other mask character, separators included, puts no limit on what is typed.
    return true;
}

bool CMaskedText::IsValidChar(int pos, char c) const
{
    if (pos < 0 || pos >= static_cast<int>(m_text.size()))
        return false;
    if (m_nKind == eMaskFloat || m_nKind == eMaskDouble)
        return true;
    if (pos >= static_cast<int>(m_mask.size()))
        return false;
    return Accepts(m_mask[static_cast<std::size_t>(pos)], c);
}

CMaskedText::Step CMaskedText::OnKeyDown(int key, int start, int end)
{
    Step st;
    if (m_text.empty())
    {
        st.handled = false;
        return st;
    }
    const int last = LastPos();
    // The selection may reach past the text, for instance with the caret at its end, and is pulled
    // back to the last character.
    start = std::min(start, last);
    end = std::min(end, last);
    const int maskLen = static_cast<int>(m_mask.size());
    auto literalAt = [&](int p) { return p >= 0 && p < maskLen && IsLiteral(m_mask[static_cast<std::size_t>(p)]); };
    if (key == KeyDelete)
    {
        int p = std::max(0, start);
        // A caret in front of separators deletes the first character behind them.
        while (p < maskLen && literalAt(p))
            ++p;
        if (p < static_cast<int>(m_text.size()))
        {
            // With no selection one character goes. Reprinting then lays the rest out anew: in an
            // integer with mask "####", deleting at position 1 of "123" leaves "13", printed as "
            // 13".
            int upto = std::max(end, p + 1);
            std::string t = m_text;
            t.erase(static_cast<std::size_t>(p),
                    static_cast<std::size_t>(std::min(upto, static_cast<int>(t.size())) - p));
            SetValueText(t);
        }
        // Right-aligned printing can put padding under the caret, which moves on to the first real
        // character.
        while (p < static_cast<int>(m_text.size()) && m_text[static_cast<std::size_t>(p)] == ' ')
            ++p;
        p = std::min(p, std::max(0, LastPos()));
        st.selStart = st.selEnd = p;
        return st;
    }
    if (key == KeyLeft)
        --start;
    if (maskLen > 0)
        start = std::min(start, maskLen - 1);
    if (start < 0)
    {
        start = 0;
    }
    else if (literalAt(start))
    {
        // The separator is restored from the mask, in case typing has overwritten it, and the
        // selection starts behind it.
        if (start < static_cast<int>(m_text.size()))
            m_text[static_cast<std::size_t>(start)] = m_mask[static_cast<std::size_t>(start)];
        ++start;
    }
    st.selStart = start;
    st.selEnd = std::max(end, start);
    // The text is not edited further here; moving the caret is left to the control's own handling.
    st.runDefault = true;
    return st;
}

CMaskedText::Step CMaskedText::OnChar(char c, int start, int end)
{
    Step st;
    if (m_text.empty())
    {
        st.handled = false;
        return st;
    }
    if (c == 'n')
        c = 'N';
    if (c == '\0')
    {
        // A NUL would end the text for every reader after it.
        st.handled = false;
        return st;
    }
    const int last = LastPos();
    start = std::max(0, std::min(start, last));
    end = std::max(0, std::min(end, last));
    const int maskLen = static_cast<int>(m_mask.size());
    auto literalAt = [&](int p) { return p >= 0 && p < maskLen && IsLiteral(m_mask[static_cast<std::size_t>(p)]); };
    if (c == '\b')
    {
        // Backspace writes a zero instead of removing a character, so the other fields stay in
        // place. In "12;34;56.789 N" with the caret at 3, the separator at 2 is passed and the
        // text becomes "10;34;56.789 N" with the caret at 1.
        int p = std::max(0, start - 1);
        while (p > 0 && literalAt(p))
            --p;
        std::string t = m_text;
        if (p < static_cast<int>(t.size()))
            t[static_cast<std::size_t>(p)] = '0';
        SetValueText(t);
        st.selStart = st.selEnd = std::min(p, std::max(0, LastPos()));
        return st;
    }
    if (c == ' ')
    {
        // A space works like backspace in the forward direction: it zeroes the next position that
        // is no separator and puts the caret behind it.
        int p = start;
        while (p < maskLen && literalAt(p))
            ++p;
        std::string t = m_text;
        if (p < static_cast<int>(t.size()))
            t[static_cast<std::size_t>(p)] = '0';
        SetValueText(t);
        st.selStart = st.selEnd = std::min(p + 1, std::max(0, LastPos()));
        return st;
    }
    if (c == ';')
    {
        if (m_nKind != eMaskDMS && m_nKind != eMaskDMS2 && m_nKind != eMaskDM)
        {
            st.handled = false;
            return st;
        }
        // Jumps to the next field, and from the last one back to the field behind the first
        // semicolon.
        auto at = m_text.find(';', static_cast<std::size_t>(start));
        if (at == std::string::npos)
            at = m_text.find(';');
        if (at == std::string::npos || at == 0)
        {
            st.handled = false;
            return st;
        }
        st.selStart = st.selEnd = static_cast<int>(at) + 1;
        return st;
    }
    if (c == '.')
    {
        // Typing a point splits the number at the caret. In "12.50" with mask "####.##" and the
        // caret at 1 the text becomes "1.2.50"; parsing stops at the second point, so "1.20" is
        // printed and the caret lands behind its point.
        std::string rest = m_text.substr(static_cast<std::size_t>(start));
        rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
        std::string t = m_text.substr(0, static_cast<std::size_t>(start)) + "." + rest;
        bool hadMinus = t.find('-') != std::string::npos;
        SetValueText(t);
        auto dot = m_text.find('.');
        int p = dot == std::string::npos ? 0 : static_cast<int>(dot) + 1;
        // A minus without digits parses as zero and is lost in printing. With width 5 and two
        // decimals, "-." prints as " 0.00"; p is 3, so the minus returns at position 0 and gives
        // "-0.00".
        if (hadMinus && m_text.find('-') == std::string::npos && p > 2)
            m_text[static_cast<std::size_t>(p - 3)] = '-';
        // Re-printing may shorten the text: the caret stays inside it.
        st.selStart = st.selEnd = std::min(p > 0 ? p : start, std::max(0, LastPos()));
        return st;
    }
    if ((m_nKind == eMaskInt || m_nKind == eMaskFloat || m_nKind == eMaskDouble) && end > start)
    {
        // A selection in a number is blanked, not removed, to keep positions stable. Its mask
        // positions become digit positions, which lasts until SetMask runs again.
        for (int p = start; p < end; ++p)
        {
            m_text[static_cast<std::size_t>(p)] = ' ';
            if (p < maskLen)
                m_mask[static_cast<std::size_t>(p)] = '#';
        }
    }
    // Guards the mask accesses below, as the text can be longer than the mask.
    if (start >= maskLen)
    {
        st.handled = false;
        return st;
    }
    if (m_nKind != eMaskFloat && m_nKind != eMaskDouble && !Accepts(m_mask[static_cast<std::size_t>(start)], c))
    {
        st.handled = false;
        return st;
    }
    if (MaskIsLetterPos(m_mask[static_cast<std::size_t>(start)]) && c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    // The character overwrites the old one without reprinting, so a half-typed value stays as
    // entered until the next SetValueText.
    m_text[static_cast<std::size_t>(start)] = c;
    st.selStart = st.selEnd = start + 1;
    return st;
}
