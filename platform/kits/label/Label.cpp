/*
 * Draws a text label from stored settings. Each setter stores its value, asks for a repaint and
 * returns the label, so calls can be chained, and the drawing itself happens in paintEvent. That
 * fills the background first and then takes either the angled or the laid-out text path. A timer
 * flips one hidden flag that both text paths test, so flashing hides the text but not the
 * background.
 */
#include "platform/kits/label/Label.h"

#include <QLinearGradient>
#include <QPainter>

namespace
{
COLORREF LabelKitColour(const QColor& c)
{
    // Red goes into the lowest byte: red 255, green 128, blue 0 gives 0x0080FF.
    return COLORREF(c.red()) | (COLORREF(c.green()) << 8) | (COLORREF(c.blue()) << 16);
}
} // namespace

QColor CLabel::ToQColor(COLORREF c)
{
    // The top byte is ignored, so CLR_NONE_LABEL would come out as plain white; SetBkColor keeps
    // it from being used as a gradient end.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

CLabel::CLabel(QWidget* parent)
    : QWidget(parent), m_textColour(LabelKitColour(palette().color(QPalette::WindowText))),
      m_bkColour(LabelKitColour(palette().color(QPalette::Window))), m_font(font())
{
    m_flashTimer.setInterval(kFlashInterval);
    connect(&m_flashTimer, &QTimer::timeout, this, [this] {
        m_flashHidden = !m_flashHidden;
        update();
    });
}

CLabel::~CLabel() = default;

CLabel& CLabel::SetText(const QString& text)
{
    m_text = text;
    update();
    return *this;
}

CLabel& CLabel::SetStyle(DWORD style)
{
    m_style = style;
    update();
    return *this;
}

CLabel& CLabel::SetTextColor(COLORREF colour)
{
    m_textColour = colour;
    update();
    return *this;
}

CLabel& CLabel::SetBkColor(COLORREF colour, COLORREF second, bool gradient)
{
    m_bkColour = colour;
    m_bkColour2 = second;
    // Asking for a gradient without a second colour falls back to the solid fill.
    m_gradient = gradient && second != CLR_NONE_LABEL;
    update();
    return *this;
}

CLabel& CLabel::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    setAttribute(Qt::WA_TranslucentBackground, transparent);
    update();
    return *this;
}

CLabel& CLabel::SetFontName(const QString& face, BYTE charset)
{
    m_font.setFamilies({face});
    m_charset = charset;
    update();
    return *this;
}

CLabel& CLabel::SetFontSize(int points)
{
    // Zero or a negative size leaves the earlier size in place.
    if (points > 0)
        m_font.setPointSize(points);
    update();
    return *this;
}

CLabel& CLabel::SetFontBold(bool bold)
{
    m_font.setWeight(bold ? QFont::Bold : QFont::Normal);
    update();
    return *this;
}

CLabel& CLabel::SetText3D(bool on, Text3DDirection direction)
{
    m_3d = on;
    m_3dDirection = direction;
    update();
    return *this;
}

CLabel& CLabel::SetText3DHiliteColor(COLORREF colour)
{
    m_3dColour = colour;
    update();
    return *this;
}

CLabel& CLabel::SetRotationAngle(int degrees, bool on)
{
    m_angle = degrees;
    m_rotated = on;
    update();
    return *this;
}

CLabel& CLabel::FlashText(bool on)
{
    // Cleared in both cases: stopping during a hidden half would otherwise leave the text
    // invisible for good, and starting begins with a visible half.
    m_flashHidden = false;
    if (on)
        m_flashTimer.start();
    else
        m_flashTimer.stop();
    update();
    return *this;
}

void CLabel::PaintBackground(QPainter& p) const
{
    if (m_transparent)
        return;
    if (m_gradient)
    {
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, ToQColor(m_bkColour));
        g.setColorAt(1, ToQColor(m_bkColour2));
        p.fillRect(rect(), g);
    }
    else
        p.fillRect(rect(), ToQColor(m_bkColour));
}

void CLabel::PaintText(QPainter& p, const QRect& r, int flags) const
{
    if (m_flashHidden || m_text.isEmpty())
        return;
    QString text = m_text;
    // Reduces each line break to the single character Qt breaks lines on.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    p.setFont(m_font);
    if (m_3d)
    {
        // The offset pass is drawn first, so that the main text lies over it.
        const int d = m_3dDirection == Text3DRaised ? 1 : -1;
        p.setPen(ToQColor(m_3dColour));
        p.drawText(r.translated(d, d), flags, text);
    }
    p.setPen(ToQColor(m_textColour));
    p.drawText(r, flags, text);
}

void CLabel::PaintAngledText(QPainter& p) const
{
    if (m_flashHidden || m_text.isEmpty())
        return;
    p.save();
    p.setFont(m_font);
    // The origin must move to the centre before the turn, or the text would swing about the top
    // left corner.
    p.translate(width() / 2.0, height() / 2.0);
    // Qt turns clockwise for positive angles, hence the minus sign: 90 makes the text read
    // upwards.
    p.rotate(-m_angle);
    const int w = p.fontMetrics().horizontalAdvance(m_text);
    if (m_3d)
    {
        const int d = m_3dDirection == Text3DRaised ? 1 : -1;
        p.setPen(ToQColor(m_3dColour));
        // The offset is in turned coordinates, so it rotates along with the text.
        p.drawText(QPoint(-w / 2 + d, d), m_text);
    }
    p.setPen(ToQColor(m_textColour));
    p.drawText(QPoint(-w / 2, 0), m_text);
    p.restore();
}

void CLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintBackground(p);
    if (m_rotated)
    {
        // The angled path ignores the alignment styles.
        PaintAngledText(p);
        return;
    }
    int flags = 0;
    // The mask drops the other style bits: 0x201 gives type 1, centred, and its 0x200 bit is
    // tested separately below.
    switch (m_style & SS_TYPEMASK)
    {
    case SS_CENTER: flags = Qt::AlignHCenter | Qt::TextWordWrap; break;
    case SS_RIGHT: flags = Qt::AlignRight | Qt::TextWordWrap; break;
    case SS_LEFTNOWORDWRAP: flags = Qt::AlignLeft; break;
    default: flags = Qt::AlignLeft | Qt::TextWordWrap; break;
    }
    if (m_style & SS_CENTERIMAGE)
        flags |= Qt::AlignVCenter | Qt::TextSingleLine;
    else
        flags |= Qt::AlignTop;
    PaintText(p, rect(), flags | Qt::TextExpandTabs);
}
