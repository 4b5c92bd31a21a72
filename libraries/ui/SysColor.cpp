/*
 * Translates classic system-colour indexes into packed colour words by looking up a role in a Qt
 * palette, which is the shared Fusion palette unless the caller passes its own.
 */
#include "libraries/ui/SysColor.h"

#include <QStyle>
#include <QStyleFactory>

#include <memory>

const QPalette& FusionPalette()
{
    // Built on the first call and kept. The temporary style is destroyed, but the palette is a
    // value and outlives it; without a Fusion style a default palette is used.
    static const QPalette pal = [] {
        std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
        return fusion ? fusion->standardPalette() : QPalette();
    }();
    return pal;
}

std::uint32_t SysColor(int index, const QPalette& p)
{
    QColor c;
    switch (index)
    {
    case COLOR_ACTIVECAPTION: c = p.color(QPalette::Highlight); break;
    case COLOR_INACTIVECAPTION: c = p.color(QPalette::Midlight); break;
    case COLOR_WINDOW: c = p.color(QPalette::Base); break;
    case COLOR_WINDOWFRAME: c = p.color(QPalette::Shadow); break;
    case COLOR_WINDOWTEXT: c = p.color(QPalette::Text); break;
    case COLOR_CAPTIONTEXT: c = p.color(QPalette::HighlightedText); break;
    case COLOR_INACTIVEBORDER: c = p.color(QPalette::Window); break;
    case COLOR_HIGHLIGHT: c = p.color(QPalette::Highlight); break;
    case COLOR_HIGHLIGHTTEXT: c = p.color(QPalette::HighlightedText); break;
    case COLOR_BTNFACE: c = p.color(QPalette::Button); break;
    case COLOR_BTNSHADOW: c = p.color(QPalette::Mid); break;
    // Names the Disabled group explicitly; the other cases read the palette's current group.
    case COLOR_GRAYTEXT: c = p.color(QPalette::Disabled, QPalette::Text); break;
    case COLOR_BTNTEXT: c = p.color(QPalette::ButtonText); break;
    case COLOR_BTNHIGHLIGHT: c = p.color(QPalette::Light); break;
    case COLOR_3DDKSHADOW: c = p.color(QPalette::Shadow); break;
    case COLOR_3DLIGHT: c = p.color(QPalette::Midlight); break;
    case COLOR_INFOTEXT: c = p.color(QPalette::ToolTipText); break;
    case COLOR_INFOBK: c = p.color(QPalette::ToolTipBase); break;
    // An index without a case gets the window background.
    default: c = p.color(QPalette::Window); break;
    }
    // Red goes in the lowest byte: (255, 128, 0) gives 0x000080FF.
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}
