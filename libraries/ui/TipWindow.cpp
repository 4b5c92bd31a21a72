/*
 * Shows label and value lines in a small frameless window near a point of its owner. ShowAt
 * measures the text, picks a corner and places the window; paintEvent then draws with the label
 * width that ComputeSize stored, so measuring must come before painting.
 */
#include "libraries/ui/TipWindow.h"

#include "libraries/ui/SysColor.h"
#include "platform/kits/grid/GridCell.h"

#include <QPainter>

bool CTipWindow::Create(QWidget* parent)
{
    m_owner = parent;
    // These flags make it a top-level window despite its parent, so its geometry is in screen
    // coordinates.
    setParent(parent, Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Qt no longer clears the background, so paintEvent must fill the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
    return true;
}

QSize CTipWindow::ComputeSize()
{
    QFontMetrics fm(font());
    int w = 0, h = 0, n = 1;
    if (!m_lines.empty())
    {
        // Reset so that a wider label from earlier lines does not linger.
        m_labelWidth = 0;
        for (const auto& [label, value] : m_lines)
        {
            QString joined = label + value;
            w = std::max(w, fm.horizontalAdvance(joined));
            h = std::max(h, fm.height());
            // An empty label counts as one space, as in paintEvent.
            m_labelWidth = std::max(m_labelWidth, fm.horizontalAdvance(label.isEmpty() ? QStringLiteral(" ") : label));
        }
        n = static_cast<int>(m_lines.size());
    }
    else
    {
        w = fm.horizontalAdvance(QStringLiteral("No Data"));
        h = fm.height();
    }
    return QSize(w + 8, n * h + 2);
}

// Picks the code that moves the tip towards the owner's middle: in a 200 by 100 rectangle, (150,
// 80) gives 4, left and up.
int CTipWindow::ChoosePosition(const QRect& r, int x, int y)
{
    bool right = x > r.center().x();
    bool below = y > r.center().y();
    if (right)
        return below ? 4 : 6;
    return below ? 5 : 7;
}

QPoint CTipWindow::Corner(int code, int x, int y, int w, int h)
{
    switch (code)
    {
    case 0: return {x - 10 - w, y};
    case 1: return {x + 10, y};
    case 2: return {x, y - 10 - h / 2};
    case 3: return {x, y + h / 2 + 10};
    case 4: return {x - 10 - w, y - 10 - h / 2};
    case 5: return {x + 10, y - 10 - h / 2};
    case 6: return {x - 10 - w, y + h / 2 + 10};
    case 7: return {x + 10, y + h / 2 + 10};
    default: return {x, y};
    }
}

void CTipWindow::ShowAt(int x, int y, int position)
{
    if (m_lines.empty())
    {
        hide();
        return;
    }
    QSize s = ComputeSize();
    // Code 8 asks for an automatic choice; without an owner it falls through to Corner's default,
    // the point itself.
    if (position == 8 && m_owner)
        position = ChoosePosition(m_owner->rect(), x, y);
    QPoint corner = Corner(position, x, y, s.width(), s.height());
    if (m_owner)
        corner = m_owner->mapToGlobal(corner);
    setGeometry(QRect(corner, s));
    if (!isVisible())
        show();
    update();
}

void CTipWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), GridColourToQColor(SysColor(COLOR_INFOBK, palette())));
    p.setPen(GridColourToQColor(SysColor(COLOR_INFOTEXT, palette())));
    QFontMetrics fm(font());
    if (m_lines.empty())
    {
        p.drawText(QPoint(0, fm.ascent()), QStringLiteral("No Data"));
    }
    else
    {
        int i = 0;
        for (const auto& [label, value] : m_lines)
        {
            QString l = label.isEmpty() ? QStringLiteral(" ") : label;
            int top = i * fm.height();
            // Right-aligns labels: with a label width of 40, a 25-pixel label starts at 17 and
            // ends at 42, where the value begins.
            p.drawText(QPoint(m_labelWidth - fm.horizontalAdvance(l) + 2, top + fm.ascent()), l);
            p.drawText(QPoint(m_labelWidth + 2, top + fm.ascent()), value);
            ++i;
        }
    }
    p.setPen(GridColourToQColor(SysColor(COLOR_GRAYTEXT, palette())));
    p.setBrush(Qt::NoBrush);
    // The outline extends one pixel past the rectangle's size, hence the -1.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
