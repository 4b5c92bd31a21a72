#pragma once
// The text, geographic and time formats of an output item's value: small
// value objects with a kind (a fixed notation or "User Defined" with a
// pattern) and a few options. The output modules render values with them;
// here they are kept as stored, and a text format turns an item's fixed text
// into its output text.
#include "platform/mfc/CString.h"

#include <cstdint>

class CTaboluTextFormat
{
public:
    enum Kind : int32_t
    {
        kNone = 0,
        kNormal = 1,
        kUserDefined = 2,
        kBinary = 3,
        kLinefeed = 4,
    };
    static constexpr uint32_t kFullPath = 0x1;

    CTaboluTextFormat() { Reset(); }
    virtual ~CTaboluTextFormat() = default;
    CTaboluTextFormat(const CTaboluTextFormat&) = default;
    CTaboluTextFormat& operator=(const CTaboluTextFormat&) = default;

    void Reset();
    // Stored code (true) or shown text (false); other kinds give an empty text.
    static CString GetKindText(int kind, bool stored);
    // Without regard to case over the stored codes; no match gives kind 0.
    void SetKindFromText(const CString& text);
    void SetPattern(const CString& text) { m_pattern = text; }
    CString Apply(const CString& text) const;

    uint32_t m_flags = 0;
    int32_t m_kind = kNormal;
    CString m_pattern;
};

// A user pattern applied to one text argument: "%%" and a single "%s" with
// flags and a width below 1000 are accepted; anything else gives "#error".
// The pattern never reaches printf.
CString FormatUserPattern(const CString& pattern, const CString& argument);

class CTaboluGeoFormat
{
public:
    static constexpr uint32_t kLongitude = 0x1;

    CTaboluGeoFormat() { Reset(); }
    virtual ~CTaboluGeoFormat() = default;
    CTaboluGeoFormat(const CTaboluGeoFormat&) = default;
    CTaboluGeoFormat& operator=(const CTaboluGeoFormat&) = default;

    void Reset();
    static CString GetKindText(int kind, bool stored);
    void SetKindFromText(const CString& text);
    void SetPattern(const CString& text) { m_pattern = text; }
    // #ddd°#0m'#0s.ss"#h with the degree sign.
    static CString DefaultPattern();

    int32_t m_kind = 2;
    uint32_t m_flags = 0;
    CString m_pattern;
};

class CTaboluTimeFormat
{
public:
    static constexpr uint32_t kLocalTime = 0x1;
    static constexpr int32_t kZoneUserDefined = 15;

    CTaboluTimeFormat() { Reset(); }
    virtual ~CTaboluTimeFormat() = default;
    CTaboluTimeFormat(const CTaboluTimeFormat&) = default;
    CTaboluTimeFormat& operator=(const CTaboluTimeFormat&) = default;

    void Reset();
    static CString GetKindText(int kind, bool stored);
    void SetKindFromText(const CString& text);
    void SetPattern(const CString& text) { m_pattern = text; }
    // "Local" sets local time and keeps the zone; else "UD" gives 15 or the
    // text is read as the zone number.
    void SetZoneFromText(const CString& text);
    void SetTimeOffset(const CString& text);
    void SetAccuracy(int accuracy) { m_accuracy = accuracy; }

    uint32_t m_flags = 0;
    int32_t m_kind = 1;
    CString m_pattern;
    int32_t m_zone = 0;
    double m_timeOffset = 0.0;
    int32_t m_accuracy = 3;
    double m_seconds = 18.0;
};
