/*
 * Fills a cell's appearance with its defaults and maps view styles between index, stored code and
 * shown text through two parallel tables. The constructor runs Reset, so a new object starts from
 * the values assigned there.
 */
#include "libraries/ascii/output/TaboluViewProperty.h"

namespace
{
const char* const kStyleCodes[] = {"0", "1", "2", "3", "4", "5", "UD"};
const char* const kStyleTexts[] = {"Value",
                                   "Value [unit]",
                                   "Label: Value",
                                   "Label: Value [unit]",
                                   "Parent Label: Value",
                                   "Parent Label: Value [unit]",
                                   "User Defined"};
} // namespace

void CTaboluViewProperty::Reset()
{
    m_viewFlags = 0x111;
    m_fontS52 = -1;
    m_fontRgb = -1;
    m_fontName.Empty();
    m_fontSize = 18;
    m_fontProperty = 1;
    m_row = 0;
    m_column = 0;
    m_view = 5;
    // A backslash and a t, stored as two characters.
    m_viewSpecifier = "#L:\\t#V [#u] [#r][#d]";
    m_type = 0;
    m_percentage = 50;
    m_brightness = 50;
    m_contrast = 50;
    m_lineType = 0;
    m_penWidth = 3;
    m_staleS52 = 2;
    m_staleRgb = 255;
    m_colourApplied = false;
    m_translatedS52 = -1;
    m_translatedRgb = -1;
    m_reserved1 = 0;
    m_reserved2 = 0;
    m_reserved3 = false;
}

CString CTaboluViewProperty::GetStyleText(int style, bool stored)
{
    // The seven styles 0 to 6 index both tables; a new style needs an entry in each, and a wider
    // bound here and in SetStyleFromText.
    if (style < 0 || style > 6)
        return CString();
    return stored ? kStyleCodes[style] : kStyleTexts[style];
}

void CTaboluViewProperty::SetStyleFromText(const CString& text)
{
    // The fallback is set first, so "7" leaves style 5, while "ud" finds style 6.
    m_view = 5;
    for (int i = 0; i < 7; ++i)
        if (text.CompareNoCase(kStyleCodes[i]) == 0)
        {
            m_view = i;
            return;
        }
}
