/*
 * Keeps the tip's text and its on/off state apart from Qt's own tool tip string, which ApplyTip
 * rewrites after each change. Switching the tip off therefore empties Qt's string but keeps the
 * text for later.
 */
#include "libraries/ui/TooltipButton.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QTextDocument>
#include <QToolTip>

CTooltipButton::CTooltipButton(QWidget* parent) : QPushButton(parent)
{}

CTooltipButton::CTooltipButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{}

CTooltipButton::~CTooltipButton() = default;

void CTooltipButton::ApplyTip()
{
    if (!m_tip || !m_tip->active)
    {
        setToolTip(QString());
        return;
    }
    // A text that looks like markup is shown as it stands, unwrapped.
    const QString& t = m_tip->text;
    setToolTip(Qt::mightBeRichText(t)
                   ? QStringLiteral("<p style='white-space:pre'>") + t.toHtmlEscaped() + QStringLiteral("</p>")
                   : t);
}

void CTooltipButton::SetTooltipText(const QString& text)
{
    // The first call accepts even an empty text; later an empty text keeps the old one and only
    // switches the tip on.
    if (!m_tip)
    {
        m_tip = std::make_unique<Tip>();
        m_tip->text = text;
    }
    else if (!text.isEmpty())
        m_tip->text = text;
    m_tip->active = true;
    ApplyTip();
}

void CTooltipButton::UpdateTooltipText(const QString& text)
{
    if (m_tip)
        SetTooltipText(text);
}

void CTooltipButton::ActivateTooltip(bool activate)
{
    if (!m_tip)
        return;
    m_tip->active = activate;
    if (!activate && QToolTip::isVisible())
        QToolTip::hideText();
    ApplyTip();
}

void CTooltipButton::RemoveTooltip()
{
    m_tip.reset();
    ApplyTip();
}

bool CTooltipButton::IsTooltipActive() const
{
    return m_tip && m_tip->active;
}

QString CTooltipButton::GetTooltipText() const
{
    return m_tip ? m_tip->text : QString();
}

bool CTooltipButton::RelayTooltipEvent(const QMouseEvent& parentMove) const
{
    if (!m_tip || isEnabled() || parentMove.type() != QEvent::MouseMove)
        return false;
    // geometry() is in the parent's coordinates, so the forwarded move must be too.
    return geometry().contains(parentMove.position().toPoint());
}

bool CTooltipButton::event(QEvent* e)
{
    // Ignoring the event lets Qt offer the request to the parent, whose own tip may then show;
    // returning true keeps QPushButton out of it.
    if (e->type() == QEvent::ToolTip && !IsTooltipActive())
    {
        QToolTip::hideText();
        e->ignore();
        return true;
    }
    return QPushButton::event(e);
}
