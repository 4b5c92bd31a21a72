#pragma once
// The optional drawing of menus with images in the program's own look: a
// proxy style that measures and paints the items of bitmap menus step by step
// as the flat or the classic style prescribes (base/BitmapMenuDraw.h), and
// leaves every other widget and menu to the style below it. A program that
// wants the look installs it on the popups it shows.

#include "libraries/ui/base/BitmapMenuDraw.h"

#include <QProxyStyle>

class CBitmapMenu;
class QPalette;

class CBitmapMenuStyle : public QProxyStyle
{
    Q_OBJECT

public:
    explicit CBitmapMenuStyle(QStyle* base = nullptr);

    // The system colours of a palette as the drawing names them.
    static Rux::UI::MenuDraw::sMenuColours ColoursOf(const QPalette& palette);
    // The menu and all its bitmap sub-menus draw through the style.
    static void Install(CBitmapMenu& menu, CBitmapMenuStyle* style);

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
};
