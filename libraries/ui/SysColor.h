#pragma once
// System colours of the user interface. Cells take their colours by
// system-colour index at the moment they are defined; the indexes map onto a
// palette, by default the fixed Fusion palette, so that colours are the same
// on every machine and follow the widget's palette when it changes.

#include <QPalette>

#include <cstdint>

enum ESysColor : int
{
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_INACTIVEBORDER = 11,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
};

// The fixed palette the program starts from.
const QPalette& FusionPalette();
// A system colour from a palette as a 0x00BBGGRR word.
std::uint32_t SysColor(int index, const QPalette& palette = FusionPalette());
