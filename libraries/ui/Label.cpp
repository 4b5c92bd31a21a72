/*
 * Draws a static label from its style bits. The style setters change font and colours and return
 * the label for chaining; each paint fills the background, then draws either rotated text or text
 * laid out by TextLayoutFlags.
 */
#include "libraries/ui/Label.h"

#include "libraries/ui/SysColor.h"

#include <QPainter>

namespace Rux
{
QLabel::QLabel(QWidget* parent) : CLabel(parent)
{}

QLabel::~QLabel() = default;

QLabel& QLabel::SetHeadingStyle()
{
    SetFontName("Tahoma", ANSI_CHARSET);
    SetFontSize(12);
    SetTextColor(SysColor(COLOR_BTNHIGHLIGHT, palette()));
    SetBkColor(SysColor(COLOR_BTNSHADOW, palette()));
    SetFontBold(true);
    return *this;
}

QLabel& QLabel::SetCaptionTextStyle(int flag)
{
    SetTextColor(SysColor(COLOR_ACTIVECAPTION, palette()));
    // Only the low byte counts: a flag of 0x100 leaves the background as it is.
    if (flag & 0xFF)
        SetBkColor(SysColor(COLOR_WINDOW, palette()));
    return *this;
}

// With SS_CENTERIMAGE the text "Ready" is centred vertically as a single line, while "A\r\nB" goes
// to the top and may wrap; a lone "\n" does not count as a break.
int QLabel::TextLayoutFlags() const
{
    int flags = 0;
    switch (GetStyle() & SS_TYPEMASK)
    {
    case SS_CENTER: flags = Qt::AlignHCenter | Qt::TextWordWrap; break;
    case SS_RIGHT: flags = Qt::AlignRight | Qt::TextWordWrap; break;
    case SS_LEFTNOWORDWRAP: flags = Qt::AlignLeft; break;
    default: flags = Qt::AlignLeft | Qt::TextWordWrap; break;
    }
    if (GetText().contains(QLatin1Char('\t')))
        flags |= Qt::TextExpandTabs;
    // Only a text without line breaks is centred vertically; it is then one
    // line in the style's own horizontal alignment.
    if ((GetStyle() & SS_CENTERIMAGE) && !GetText().contains(QLatin1String("\r\n")))
        flags |= Qt::AlignVCenter | Qt::TextSingleLine;
    else
        flags |= Qt::AlignTop;
    return flags;
}

void QLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintBackground(p);
    if (IsRotated())
    {
        PaintAngledText(p);
        return;
    }
    PaintText(p, rect().adjusted(kTextMargin, 0, -kTextMargin, 0), TextLayoutFlags());
}
} // namespace Rux
