/*
 * Paints and measures the items of any QMenu that belongs to a CBitmapMenu and passes all other
 * work to the base style. For painting, drawControl finds the item behind the style option,
 * gathers option, record and menu settings into one item state, has a planner turn that into a
 * list of steps, and carries the steps out with QPainter. Sizes come from the menu's own
 * MeasureItem, while pixelMetric takes away the popup's margins. Colours travel as packed numbers
 * between palette and planner and become QColor again just before painting.
 */
#include "libraries/ui/BitmapMenuStyle.h"

#include "libraries/ui/BitmapMenu.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace
{

namespace md = Rux::UI::MenuDraw;

// Red goes into the lowest byte, green into the next and blue above it; alpha is dropped.
// QColor(255, 128, 0) becomes 0x0080FF.
md::Colour MenuStyleColour(const QColor& c)
{
    return static_cast<md::Colour>(c.red()) | (static_cast<md::Colour>(c.green()) << 8) |
           (static_cast<md::Colour>(c.blue()) << 16);
}

// Reverses MenuStyleColour. Bits above the low 24 are masked away and the result is opaque, so a
// marker value must be tested before it gets here.
QColor MenuStyleQColor(md::Colour c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The right and bottom of sRect are exclusive, so their differences are the size: {10, 4, 110, 24}
// becomes 100 by 20, and QRect::right() then answers 109.
QRect MenuStyleRect(const md::sRect& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The bitmap menu, its record and the item's state for a menu item option.
struct sMenuStyleItem
{
    const CBitmapMenu* menu = nullptr;
    const CBitmapMenuData* record = nullptr;
    QAction* action = nullptr;
};
// Has two kinds of partial result. Without a menu the item is not ours and drawControl hands it to
// the base style; with a menu but no record it is still drawn here, just without an image.
sMenuStyleItem MenuStyleLookup(const QStyleOption* option, const QWidget* widget)
{
    sMenuStyleItem item;
    const auto* qmenu = qobject_cast<const QMenu*>(widget);
    if (!qmenu || !option)
        return item;
    item.menu = CBitmapMenu::FromMenu(qmenu);
    if (!item.menu)
        return item;
    // The option does not name its action, so the action is found by position. This needs
    // option->rect in the menu's own coordinates.
    item.action = qmenu->actionAt(option->rect.center());
    item.record = item.action ? item.menu->GetRecordOfAction(item.action) : nullptr;
    return item;
}

// The first QImage only borrows the list's pixels, in rows of width * 4 bytes; copy() gives the
// result its own memory. The index is not checked here, so callers test it against GetImageCount()
// first.
QImage MenuStyleImage(const CImageList& list, int index)
{
    const auto& px = list.GetImage(index);
    return QImage(reinterpret_cast<const uchar*>(px.data()), list.GetWidth(), list.GetHeight(), list.GetWidth() * 4,
                  QImage::Format_ARGB32)
        .copy();
}

} // namespace

CBitmapMenuStyle::CBitmapMenuStyle(QStyle* base) : QProxyStyle(base)
{}

// Roles without a group use the palette's current group. The two text colours name theirs, so
// menuText stays the active colour and grayText the disabled one even when the option's palette is
// set to another group.
md::sMenuColours CBitmapMenuStyle::ColoursOf(const QPalette& p)
{
    md::sMenuColours c;
    c.buttonFace = MenuStyleColour(p.color(QPalette::Button));
    c.window = MenuStyleColour(p.color(QPalette::Base));
    c.highlight = MenuStyleColour(p.color(QPalette::Highlight));
    c.highlightText = MenuStyleColour(p.color(QPalette::HighlightedText));
    c.menuText = MenuStyleColour(p.color(QPalette::Active, QPalette::WindowText));
    c.grayText = MenuStyleColour(p.color(QPalette::Disabled, QPalette::WindowText));
    c.menu = MenuStyleColour(p.color(QPalette::Window));
    c.buttonHighlight = MenuStyleColour(p.color(QPalette::Light));
    c.buttonShadow = MenuStyleColour(p.color(QPalette::Mid));
    return c;
}

// Walks down the sub-menus recursively, skipping items for which GetSubMenu gives null.
// QWidget::setStyle does not take ownership, so the style must outlive the menus, and sub-menus
// added later need a call of their own.
void CBitmapMenuStyle::Install(CBitmapMenu& menu, CBitmapMenuStyle* style)
{
    menu.GetMenu()->setStyle(style);
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
        if (CBitmapMenu* sub = menu.GetSubMenu(i))
            Install(*sub, style);
}

int CBitmapMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // The items fill the popup to its edges.
    if (CBitmapMenu::FromMenu(qobject_cast<const QMenu*>(widget)) &&
        (metric == PM_MenuPanelWidth || metric == PM_MenuHMargin || metric == PM_MenuVMargin))
        return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize CBitmapMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                         const QWidget* widget) const
{
    const auto* menuOption = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const CBitmapMenu* menu = CBitmapMenu::FromMenu(qobject_cast<const QMenu*>(widget));
    if (type != CT_MenuItem || !menuOption || !menu)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    // Measuring needs only the text, the separator flag and the font, all of which the option
    // holds, so a temporary record does and no action is looked up. The size Qt proposes is not
    // used.
    CBitmapMenuData record;
    record.text = menuOption->text;
    if (menuOption->menuItemType == QStyleOptionMenuItem::Separator)
        record.flags = kMenuSeparator;
    int width = 0, height = 0;
    menu->MeasureItem(record, menuOption->font, width, height);
    // A separator measures no width; Qt hides items of an empty size.
    return {std::max(width, 1), height};
}

void CBitmapMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    const auto* menuOption = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // For other elements the lookup is skipped and the empty result leads to the base style.
    const sMenuStyleItem found = element == CE_MenuItem ? MenuStyleLookup(option, widget) : sMenuStyleItem{};
    if (!menuOption || !found.menu)
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const CBitmapMenu& menu = *found.menu;
    const CBitmapMenuData* record = found.record;
    md::sMenuItemState item;
    item.separator = menuOption->menuItemType == QStyleOptionMenuItem::Separator;
    item.selected = (menuOption->state & State_Selected) != 0;
    item.grayed = !(menuOption->state & State_Enabled);
    item.checked = menuOption->checked;
    item.radio = menuOption->checkType == QStyleOptionMenuItem::Exclusive;
    item.text = menuOption->text.toStdString();
    item.disabledImageStyle = menu.GetDisabledImageStyle();
    const CImageList* checkImages = menu.GetCheckImages();
    item.menuHasCheckImages = checkImages != nullptr;
    item.checkImageId = menu.GetCheckImageId();
    item.selectedCheckImageId = menu.GetSelectedCheckImageId();
    const CImageList* images = nullptr;
    // The planner hears of an image only if its index lies within the list. Otherwise images stays
    // null and the image steps below draw nothing.
    if (record && record->imageList && record->imageIndex >= 0 &&
        record->imageIndex < record->imageList->GetImageCount())
    {
        images = &*record->imageList;
        item.bitmapId = record->bitmapId < 0 ? 0 : record->bitmapId;
        item.imageIndex = record->imageIndex;
        item.imageCount = images->GetImageCount();
    }
    const QRect r = option->rect;
    // Converts to exclusive edges. QRect::right() is one less than left + width, so a 100 wide
    // item at 0 must give 100 here, not 99.
    const md::sRect R{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    const md::sMenuColours colours = ColoursOf(option->palette);
    const bool themed = md::IsThemedMenuStyle();
    const int W = menu.GetImageWidth(), H = menu.GetImageHeight();
    const bool palette = painter->device() && painter->device()->depth() <= 8;
    // Either planner yields the same kind of steps, so one loop serves both looks. A device of 8
    // bits or less counts as a palette device in this choice.
    const auto steps = md::UsesFlatStyle(palette, themed)
                           ? md::PlanFlatMenuItem(item, R, W, H, colours, themed, md::kImageEffects)
                           : md::PlanClassicMenuItem(item, R, W, H, colours, themed, md::GetPlatformClass());

    // The steps change pen, brush, font and a render hint; save and restore keep these from
    // leaking into whatever the caller paints next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // Steps run in list order and later ones paint over earlier ones, so their order is part of
    // the look.
    for (const md::sMenuStep& s : steps)
    {
        const QRect rect = MenuStyleRect(s.rect);
        switch (s.kind)
        {
        case md::eMenuStep::Fill: painter->fillRect(rect, MenuStyleQColor(s.colour)); break;
        case md::eMenuStep::Frame:
            painter->setPen(MenuStyleQColor(s.colour));
            painter->setBrush(Qt::NoBrush);
            // A one pixel pen makes drawRect cover one pixel more than the rectangle each way.
            // Taking one off keeps a 20 by 10 frame at 20 by 10.
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
            break;
        case md::eMenuStep::Raised:
        // A raised edge brings both colours in the step, while a sunken one takes shadow for top
        // and left and highlight for bottom and right. The second pair of lines is drawn last and
        // so owns the two corners the pairs share.
        case md::eMenuStep::SunkenOuter: {
            const QColor topLeft = MenuStyleQColor(s.kind == md::eMenuStep::Raised ? s.colour : colours.buttonShadow);
            const QColor bottomRight =
                MenuStyleQColor(s.kind == md::eMenuStep::Raised ? s.colour2 : colours.buttonHighlight);
            painter->setPen(topLeft);
            painter->drawLine(rect.topLeft(), rect.topRight());
            painter->drawLine(rect.topLeft(), rect.bottomLeft());
            painter->setPen(bottomRight);
            painter->drawLine(rect.bottomLeft(), rect.bottomRight());
            painter->drawLine(rect.topRight(), rect.bottomRight());
            break;
        }
        // A groove of two rows, shadow above highlight. Only the left, top and width of the step
        // count.
        case md::eMenuStep::Etched:
            painter->setPen(MenuStyleQColor(colours.buttonShadow));
            painter->drawLine(rect.left(), rect.top(), rect.left() + rect.width() - 1, rect.top());
            painter->setPen(MenuStyleQColor(colours.buttonHighlight));
            painter->drawLine(rect.left(), rect.top() + 1, rect.left() + rect.width() - 1, rect.top() + 1);
            break;
        case md::eMenuStep::Image:
            // The index comes from the step rather than from the item state, so it is checked
            // again before MenuStyleImage uses it.
            if (images && s.image >= 0 && s.image < images->GetImageCount())
                painter->drawImage(s.x, s.y, MenuStyleImage(*images, s.image));
            break;
        case md::eMenuStep::CheckImage:
            if (checkImages && s.image >= 0 && s.image < checkImages->GetImageCount())
                painter->drawImage(s.x, s.y, MenuStyleImage(*checkImages, s.image));
            break;
        case md::eMenuStep::DisabledImage:
            if (images && s.image >= 0 && s.image < images->GetImageCount())
            {
                // The image on button face, then the disabled block.
                QImage onFace(W, H, QImage::Format_RGB32);
                onFace.fill(MenuStyleQColor(colours.buttonFace));
                {
                    // Blending onto the opaque face gives see-through pixels the button colour.
                    // The inner block ends this painter before the pixels are read back.
                    QPainter p(&onFace);
                    p.drawImage(0, 0, MenuStyleImage(*images, s.image));
                }
                std::vector<md::Colour> px(static_cast<std::size_t>(W * H));
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x)
                        px[static_cast<std::size_t>(y * W + x)] = MenuStyleColour(onFace.pixelColor(x, y));
                const auto block = s.dibMethod ? md::DisabledImageDib(px, W, H, colours, colours.buttonFace, s.colour)
                                               : md::DisabledImageMask(px, W, H, colours, s.colour);
                // The block is one pixel wider and higher than the image, hence the <= and the row
                // length of W + 1. A 16 by 16 image gives 17 * 17 = 289 entries, the last at 16 *
                // 17 + 16 = 288.
                for (int y = 0; y <= H; ++y)
                    for (int x = 0; x <= W; ++x)
                    {
                        const md::Colour c = block[static_cast<std::size_t>(y * (W + 1) + x)];
                        // Marked pixels leave the background as it is. The test must precede
                        // MenuStyleQColor, which would turn the marker into a colour.
                        if (c == md::kKeepPixel)
                            continue;
                        painter->setPen(MenuStyleQColor(c));
                        painter->drawPoint(s.x + x, s.y + y);
                    }
            }
            break;
        case md::eMenuStep::CheckMark:
            painter->setPen(MenuStyleQColor(s.colour));
            for (const md::sStroke& stroke : md::CheckMarkStrokes(s.x, s.y))
                painter->drawLine(stroke.x, stroke.top, stroke.x, stroke.bottom);
            break;
        case md::eMenuStep::RadioDot:
            painter->setPen(MenuStyleQColor(s.colour));
            painter->setBrush(MenuStyleQColor(s.colour));
            painter->drawEllipse(MenuStyleRect(md::RadioDotRect(s.x, s.y)).adjusted(0, 0, -1, -1));
            painter->setBrush(Qt::NoBrush);
            break;
        case md::eMenuStep::Text:
            painter->setFont(menuOption->font);
            painter->setPen(MenuStyleQColor(s.colour));
            // With TextShowMnemonic an ampersand is not drawn but underlines the letter after it.
            painter->drawText(rect,
                              Qt::TextShowMnemonic | Qt::AlignVCenter | Qt::TextSingleLine |
                                  (s.rightAligned ? Qt::AlignRight : Qt::AlignLeft),
                              QString::fromStdString(s.text));
            break;
        }
    }
    painter->restore();
}
