/*
 * Does the number work of a spin control: it derives a count of button positions from a range and
 * step, maps values to positions, steps a value by clicks and converts between values and text.
 * SetRangeAndStep refreshes the position count that IntegerPos scales by, so the range has to be
 * set before positions are asked for. A caller's format is checked once, when it is set, and
 * BuddyText then uses it without a further check. The decimal separator is read from the locale at
 * construction and later guides the trimming of zeros.
 */
#include "libraries/ui/base/NumSpin.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// snprintf returns the full length even when the buffer is too small, so a long result, such as a
// format with much literal text, is printed again into a string of the right size.
std::string Printf(const char* format, double value)
{
    char buffer[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::snprintf(buffer, sizeof buffer, format, value);
#pragma GCC diagnostic pop
    if (n < 0)
        return {};
    if (size_t(n) < sizeof buffer)
        return std::string(buffer, size_t(n));
    // One byte more for the terminator, which the resize below drops again.
    std::string big(size_t(n) + 1, '\0');
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(big.data(), big.size(), format, value);
#pragma GCC diagnostic pop
    big.resize(size_t(n));
    return big;
}

// Width and precision of a caller's format: a buddy edit shows a few dozen
// characters, and the number snprintf is handed also sizes its output.
constexpr int kMaxFormatWidth = 64;
constexpr int kMaxFormatPrecision = 100;

// A run of digits at i, read as a number no larger than limit; false when
// it is larger. An empty run reads as 0.
bool ReadFormatNumber(const std::string& format, size_t& i, int limit)
{
    int number = 0;
    for (; i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])); ++i)
    {
        number = number * 10 + (format[i] - '0');
        // Testing after each digit keeps the number at no more than ten times the limit plus 9, so
        // a long run of digits cannot overflow the int.
        if (number > limit)
            return false;
    }
    return true;
}

// One conversion of a double (flags, a width, a '.' and a precision, both
// as digits and bounded, an 'l' or 'L' length), any number of "%%": what
// snprintf may be handed with one double argument.
bool TakesOneDouble(const std::string& format)
{
    int conversions = 0;
    for (size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] != '%')
            continue;
        // For "%%" the index now stands on the second '%', and the loop's own increment steps past
        // it.
        if (++i < format.size() && format[i] == '%')
            continue;
        while (i < format.size() && std::strchr("-+ #0", format[i]))
            ++i;
        if (!ReadFormatNumber(format, i, kMaxFormatWidth))
            return false;
        if (i < format.size() && format[i] == '.' && !ReadFormatNumber(format, ++i, kMaxFormatPrecision))
            return false;
        if (i < format.size() && (format[i] == 'l' || format[i] == 'L'))
            ++i;
        // A '*' width or precision ends up here and is refused, since it would make snprintf take
        // an extra int argument. So does a '%' at the very end.
        if (i >= format.size() || !std::strchr("eEfFgGaA", format[i]))
            return false;
        ++conversions;
    }
    // "%5.1f%%" counts one conversion and passes; "100%%" counts none and fails.
    return conversions == 1;
}

void StripTrailing(std::string& text, char c)
{
    while (!text.empty() && text.back() == c)
        text.pop_back();
}
} // namespace

CNumSpinLogic::CNumSpinLogic()
{
    const lconv* conv = std::localeconv();
    if (conv && conv->decimal_point && conv->decimal_point[0])
        m_chDecimal = conv->decimal_point[0];
}

void CNumSpinLogic::SetRangeAndStep(double min, double max, double step)
{
    m_dMin = min;
    m_dMax = max;
    m_dStep = step;
    ApplyRange();
}

void CNumSpinLogic::GetRangeAndStep(double& min, double& max, double& step) const
{
    min = m_dMin;
    max = m_dMax;
    step = m_dStep;
}

void CNumSpinLogic::SetFormatString(const char* format)
{
    // A refused format also clears the earlier one, and BuddyText falls back to FormatValue.
    m_strFormat = format && TakesOneDouble(format) ? format : "";
}

void CNumSpinLogic::ApplyRange()
{
    if (m_dStep == 0.0)
        return;
    // The count is positive for a reversed range or negative step too, and a partial step is
    // dropped: 0 to 1 by 0.3 gives 3 positions.
    const double steps = std::fabs((m_dMax - m_dMin) / m_dStep);
    // Not a number or beyond the buttons' range: as many positions as they have.
    m_nSteps = steps <= double(kMaxSteps) ? int(steps) : kMaxSteps;
}

std::optional<int> CNumSpinLogic::IntegerPos(double value) const
{
    if (m_dMax == m_dMin)
        return std::nullopt;
    if (value < m_dMin)
        return 0;
    if (value > m_dMax)
        return m_nSteps;
    // The added half rounds to the nearest position: on 0..10 with 20 steps, 2.6 gives 5.2 + 0.5
    // and so 5.
    const double pos = (value - m_dMin) / (m_dMax - m_dMin) * m_nSteps + 0.5;
    return pos >= 0.0 && pos <= double(kMaxSteps) ? int(pos) : 0;
}

std::string CNumSpinLogic::FormatValue(double value) const
{
    if (m_nDecimals < 0)
        return Printf("%g", value);
    const int decimals = std::min(m_nDecimals, 100);
    // "%g" decides the notation: 1234567 prints as 1.23457e+06, so with two decimals it becomes
    // 1.23e+06 and not 1234567.00.
    const bool exponent = Printf("%g", value).find('e') != std::string::npos;
    char format[16];
    std::snprintf(format, sizeof format, exponent ? "%%.%de" : "%%.%df", decimals);
    std::string text = Printf(format, value);
    if (!m_bTrimZeros)
        return text;
    if (exponent)
    {
        const size_t e = text.find('e');
        if (e == std::string::npos)
            return text;
        std::string mantissa = text.substr(0, e);
        if (mantissa.find(m_chDecimal) != std::string::npos)
        {
            StripTrailing(mantissa, '0');
            StripTrailing(mantissa, m_chDecimal);
        }
        return mantissa + text.substr(e);
    }
    // Without this test "100" at zero decimals would shrink to "1". Zeros go before the separator,
    // so "3.00" becomes "3." and then "3".
    if (text.find(m_chDecimal) != std::string::npos)
    {
        StripTrailing(text, '0');
        StripTrailing(text, m_chDecimal);
    }
    return text;
}

std::string CNumSpinLogic::BuddyText(double value) const
{
    return m_strFormat.empty() ? FormatValue(value) : Printf(m_strFormat.c_str(), value);
}

double CNumSpinLogic::ParseValue(const std::string* text)
{
    // atof stops at the first character that does not fit, so "12 mm" reads as 12.
    return text ? std::atof(text->c_str()) : 0.0;
}

double CNumSpinLogic::DeltaValue(double current, int delta, bool wrap) const
{
    double value = current + delta * m_dStep;
    if (delta < 0)
    {
        // Keeps rounding noise from counting as an overrun: 0.3 less three steps of 0.1 is about
        // -5.6e-17, which must not wrap to the maximum. Such a value is returned as it is, and
        // IntegerPos still maps it to position 0.
        const double tolerance = std::max(1e-9, std::fabs(1e-9 * std::max(value, m_dMin)));
        if (m_dMin - value > tolerance)
            value = wrap ? m_dMax : m_dMin;
    }
    else
    {
        const double tolerance = std::max(1e-9, std::fabs(1e-9 * std::max(value, m_dMax)));
        if (value - m_dMax > tolerance)
            value = wrap ? m_dMin : m_dMax;
    }
    return value;
}
