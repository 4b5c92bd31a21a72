#pragma once
// How an item of a display or controller template appears as a cell: its
// place in the grid of cells, font and colours, how label, value and unit are
// combined, how a stale value is marked, and the colour the translator gave
// the current value. The drawing windows give the style fields their meaning;
// here they are kept as stored, with their defaults.
#include "platform/mfc/CString.h"

#include <cstdint>

class CTaboluViewProperty
{
public:
    CTaboluViewProperty() { Reset(); }
    virtual ~CTaboluViewProperty() = default;
    CTaboluViewProperty(const CTaboluViewProperty&) = default;
    CTaboluViewProperty& operator=(const CTaboluViewProperty&) = default;

    // The defaults, with no translated colour.
    void Reset();
    // Stored code (true) or shown text (false) of a style; unknown styles give an empty text.
    static CString GetStyleText(int style, bool stored);
    // Without regard to case over the styles 0 to 6; no match gives style 5.
    void SetStyleFromText(const CString& text);
    void SetSpecifier(const CString& text) { m_viewSpecifier = text; }

    uint32_t m_viewFlags = 0x111;
    int32_t m_fontS52 = -1;
    int32_t m_fontRgb = -1;
    CString m_fontName;
    int32_t m_fontSize = 18;
    int32_t m_fontProperty = 1;
    int32_t m_row = 0;
    int32_t m_column = 0;
    int32_t m_view = 5;
    CString m_viewSpecifier;
    int32_t m_type = 0;
    int32_t m_percentage = 50;
    int32_t m_brightness = 50;
    int32_t m_contrast = 50;
    int32_t m_lineType = 0;
    int32_t m_penWidth = 3;
    int32_t m_staleS52 = 2;
    int32_t m_staleRgb = 255;
    // Set by the translator for the current value.
    bool m_colourApplied = false;
    int32_t m_translatedS52 = -1;
    int32_t m_translatedRgb = -1;
    int32_t m_reserved1 = 0;
    int32_t m_reserved2 = 0;
    bool m_reserved3 = false;
};
