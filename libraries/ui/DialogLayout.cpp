#include "libraries/ui/DialogLayout.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

QSize DialogBaseUnits(const QFont& font)
{
    const QFontMetrics fm(font);
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int width = (fm.horizontalAdvance(alphabet) / 26 + 1) / 2;
    return QSize(width, fm.height());
}

namespace
{
// units * base / divisor, rounded half away from zero.
int DialogUnitScale(int units, int base, int divisor)
{
    const long long product = static_cast<long long>(units) * base;
    const long long half = divisor / 2;
    return static_cast<int>(product >= 0 ? (product + half) / divisor : -((-product + half) / divisor));
}
} // namespace

int DialogUnitsToPixelsX(const QFont& font, int units)
{
    return DialogUnitScale(units, DialogBaseUnits(font).width(), 4);
}

int DialogUnitsToPixelsY(const QFont& font, int units)
{
    return DialogUnitScale(units, DialogBaseUnits(font).height(), 8);
}

QRect MapDialogRect(const QFont& font, const QRect& units)
{
    const int left = DialogUnitsToPixelsX(font, units.x());
    const int top = DialogUnitsToPixelsY(font, units.y());
    const int right = DialogUnitsToPixelsX(font, units.x() + units.width());
    const int bottom = DialogUnitsToPixelsY(font, units.y() + units.height());
    return QRect(left, top, right - left, bottom - top);
}

void CAnchorLayout::Record(QWidget* control, unsigned anchors)
{
    if (!control)
        return;
    const QSize client = control->parentWidget() ? control->parentWidget()->size() : QSize();
    for (auto& item : m_items)
        if (item.control == control)
        {
            item = sAnchored{control, control->geometry(), client, anchors};
            return;
        }
    m_items.push_back(sAnchored{control, control->geometry(), client, anchors});
}

QRect CAnchorLayout::Place(const QRect& rect, const QSize& recorded, const QSize& client, unsigned anchors)
{
    const int dx = client.width() - recorded.width();
    const int dy = client.height() - recorded.height();
    QRect r = rect;
    if (anchors & StretchWidth)
        r.setWidth(std::max(0, rect.width() + dx));
    else if (anchors & KeepRightDistance)
        r.moveLeft(rect.left() + dx);
    if (anchors & StretchHeight)
        r.setHeight(std::max(0, rect.height() + dy));
    else if (anchors & KeepBottomDistance)
        r.moveTop(rect.top() + dy);
    return r;
}

void CAnchorLayout::Apply(const QSize& client) const
{
    for (const auto& item : m_items)
        if (item.control)
            item.control->setGeometry(Place(item.rect, item.client, client, item.anchors));
}

QRect AvailableScreenArea(const QWidget& window, const QRect& rect)
{
    QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (!screen)
    {
        const QWidget* shown = window.isVisible() || !window.parentWidget() ? &window : window.parentWidget()->window();
        screen = shown->screen();
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QRect AvailableScreenArea(const QWidget& window)
{
    return AvailableScreenArea(window, window.window()->frameGeometry());
}

QMargins WindowFrameMargins(const QWidget& window)
{
    auto marginsOf = [](const QWidget& w) {
        const QRect frame = w.frameGeometry(), client = w.geometry();
        return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                        frame.bottom() - client.bottom());
    };
    const QWidget& top = *window.window();
    const QMargins own = marginsOf(top);
    if (!own.isNull() || !top.parentWidget())
        return own;
    return marginsOf(*top.parentWidget()->window());
}

QSize LargestClientSize(const QWidget& window)
{
    const QRect area = AvailableScreenArea(window);
    if (area.isEmpty())
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QMargins frame = WindowFrameMargins(window);
    return QSize(std::max(0, area.width() - frame.left() - frame.right()),
                 std::max(0, area.height() - frame.top() - frame.bottom()));
}

bool MoveClientRectInto(QRect& client, const QMargins& frame, const QRect& area)
{
    const QRect framed = client.marginsAdded(frame);
    if (area.isEmpty() || framed.width() > area.width() || framed.height() > area.height())
        return false;
    const int dx = framed.left() < area.left()     ? area.left() - framed.left()
                   : framed.right() > area.right() ? area.right() - framed.right()
                                                   : 0;
    const int dy = framed.top() < area.top()         ? area.top() - framed.top()
                   : framed.bottom() > area.bottom() ? area.bottom() - framed.bottom()
                                                     : 0;
    client.translate(dx, dy);
    return true;
}
