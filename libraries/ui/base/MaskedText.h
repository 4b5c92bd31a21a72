#pragma once
// Values with a fixed text layout: geographic angles in four notations,
// dates, times and numbers. A mask kind chooses the notation; from it come a
// mask (one character per text position: digit, sign and letter positions
// and fixed separators) and a printf-style format that renders a value in
// exactly that layout. Typing is in overwrite mode and the caret skips the
// separators; the key and character handlers work on the text and a
// selection so that the edit control and the grid cell share them, and the
// same object formats and parses for cells that have no window.

#include <cstdint>
#include <string>

struct sAngleValue
{
    int degrees = 0;
    int minutes = 0;
    float seconds = 0.0f;
    char hemisphere = 0;
};
struct sDateValue
{
    int year = 0;
    int month = 0;
    int day = 0;
};
struct sTimeValue
{
    int hour = 0;
    int minute = 0;
};

enum EMaskKind : int
{
    eMaskNone = 0,
    eMaskText = 1,
    eMaskInt = 2,
    eMaskFloat = 3,
    eMaskDouble = 4,
    eMaskDMS = 5,
    eMaskDMS2 = 6,
    eMaskDM = 7,
    eMaskDeg = 8,
    eMaskDate = 9,
    eMaskTime = 10,
};

class CMaskedText
{
public:
    // Longer masks are cut: no layout of the program comes near this.
    static constexpr std::size_t kMaxMask = 255;

    // Result of a key or character: the caret/selection afterwards, and
    // whether the edit control's own handling should still run (navigation
    // keys).
    struct Step
    {
        bool handled = true; // false: the key was swallowed or did nothing
        bool runDefault = false;
        int selStart = 0;
        int selEnd = 0;
    };

    int GetKind() const { return m_nKind; }
    void SetKind(int k) { m_nKind = k; }
    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& t) { m_text = t; }
    const std::string& GetMask() const { return m_mask; }
    const std::string& GetFormat() const { return m_format; }
    bool IsLatitude() const { return m_bLatitude; }

    void SetMask(const std::string& mask, bool highPrecision);
    const std::string& FormatInt(std::int32_t v);
    const std::string& FormatFloat(float v);
    const std::string& FormatDouble(double v);
    const std::string& FormatAngle(int degrees, int minutes, float seconds, char hemisphere);
    const std::string& FormatDate(int year, int month, int day);
    const std::string& FormatTime(int hour, int minute);
    const std::string& SetValueText(const std::string& text);
    void GetAngleValue(sAngleValue& v) const;
    void GetDateValue(sDateValue& v) const;
    void GetTimeValue(sTimeValue& v) const;

    bool IsLiteral(char c) const;
    bool IsValidChar(int pos, char c) const;

    // Key codes the handlers know (the edit control maps its keys to them).
    enum Key
    {
        KeyDelete = 1,
        KeyLeft = 2,
        KeyOther = 3
    };
    Step OnKeyDown(int key, int start, int end);
    // A typed character (8 = backspace).
    Step OnChar(char c, int start, int end);

private:
    int LastPos() const { return static_cast<int>(m_text.size()) - 1; }
    bool Accepts(char maskChar, char c) const;

    std::string m_text;
    std::string m_mask;
    std::string m_format;
    int m_nKind = eMaskNone;
    bool m_bLatitude = false;
    bool m_bHigh = false;
    // Numbers: the width, decimals and sign the format was built from.
    int m_nWidth = 0;
    int m_nDecimals = 0;
    bool m_bSign = false;
};
