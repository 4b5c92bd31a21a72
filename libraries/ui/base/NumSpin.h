#pragma once
// The arithmetic of the floating-point spin control: the value lives as text
// in the control's edit, the up-down buttons know only integer positions, so
// the value range is mapped onto 0..steps positions, values are formatted
// with a number of decimals (trailing zeros trimmed or kept) or a caller's
// printf format, and a click past an end clamps or wraps. Text is read as
// the C run-time reads numbers: what is not a number reads as 0.
#include <optional>
#include <string>

class CNumSpinLogic
{
public:
    static constexpr int kMaxSteps = 32767;

    CNumSpinLogic();

    // Step 0 stores the three numbers and leaves the positions as they were.
    void SetRangeAndStep(double min, double max, double step);
    void GetRangeAndStep(double& min, double& max, double& step) const;
    void SetDecimals(int decimals) { m_nDecimals = decimals; }
    int GetDecimals() const { return m_nDecimals; }
    // Null or empty clears the format. A format that does not take exactly
    // one floating-point number is not used.
    void SetFormatString(const char* format);
    void SetTrimZeros(bool trim) { m_bTrimZeros = trim ? 1 : 0; }

    // The integer positions of the up-down buttons (abs((max - min) / step),
    // at most kMaxSteps); unchanged while the step is 0.
    int GetSteps() const { return m_nSteps; }
    // The button position of a value, clamped to 0..steps; none when the
    // range is empty.
    std::optional<int> IntegerPos(double value) const;
    // The text the edit shows for a value.
    std::string FormatValue(double value) const;
    std::string BuddyText(double value) const;
    // The value of an edit's text; 0 without an edit.
    static double ParseValue(const std::string* text);
    // The value after delta clicks from the current one: past an end it is
    // the other end with wrap, else the end itself (within a tolerance).
    double DeltaValue(double current, int delta, bool wrap) const;

    double m_dMin = 0.0;
    double m_dMax = 100.0;
    double m_dStep = 1.0;
    int m_nSteps = 100;
    int m_nDecimals = -1;
    std::string m_strFormat;
    int m_bTrimZeros = 1;
    char m_chDecimal = '.';

private:
    void ApplyRange();
};
