#include "libraries/ui/RuxDialog.h"

#include "libraries/core/RUXRegistry.h"
#include "libraries/ui/SplitDialog.h"
#include "libraries/util/ProgramEnvironment.h"
#include "platform/suite/ResourceStrings.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QSizeGrip>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace
{
constexpr UINT kShowNormal = 1;
constexpr UINT kShowMinimized = 2;
constexpr UINT kShowMaximized = 3;

RECT DialogRectOf(const QRect& g)
{
    return RECT{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}

bool WriteDialogVersion(CRUXRegistry& registry)
{
    const DWORD version = Rux::QDialog::LayoutVersion;
    return registry.SetValue("Version", REG_DWORD, reinterpret_cast<const BYTE*>(&version), sizeof version);
}
} // namespace

namespace Rux
{
QDialog::QDialog(QWidget* parent, bool hoverTimer) : ::QDialog(parent), m_bHoverTimer(hoverTimer)
{
    m_pSystemMenu = new QMenu(this);
    connect(m_pSystemMenu, &QMenu::triggered, this,
            [this](QAction* action) { emit systemCommand(action->data().toUInt()); });
    m_pSizeGrip = new QSizeGrip(this);
    m_pHoverTimer = new QTimer(this);
    m_pHoverTimer->setInterval(HoverPeriodMs);
    connect(m_pHoverTimer, &QTimer::timeout, this, [this] { OnTimer(HoverTimerId); });
}

QDialog::~QDialog() = default;

BOOL QDialog::InitDialog(const std::array<sSystemMenuItem, 4>& items)
{
    for (const auto& item : items)
        AppendSystemMenuItem(item.stringId, item.commandId, item.separator);
    if (m_bHoverTimer)
        m_pHoverTimer->start();
    return TRUE;
}

void QDialog::SetRegistryKey(int product, int component, LPCTSTR keyName)
{
    m_strKeyName = keyName ? keyName : "";
    m_pRegistry = std::make_unique<CRUXRegistry>(DialogSettingsAppName(), m_strKeyName, product, component);
}

bool QDialog::OpenRegistry(bool create)
{
    if (create)
    {
        // Without a key of its own the layout goes under the application's
        // key rather than being lost.
        if (!m_pRegistry)
            m_pRegistry = std::make_unique<CRUXRegistry>(DialogSettingsAppName(), m_strKeyName, 0, 0);
        return true;
    }
    DWORD version = 0;
    return m_pRegistry && ReadVersionDword(*m_pRegistry, version) && version == LayoutVersion;
}

bool QDialog::RestoreWindowRect()
{
    if (!OpenRegistry(false))
        return false;
    RECT rect{0, 0, 0, 0};
    if (!ReadExactBinary(*m_pRegistry, "Dialog Rectangle", &rect, sizeof rect) || !IsPlausibleStoredRect(rect))
        return false;
    if (IsRectEmpty(rect))
        return true;
    FitRectToScreen(rect);
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    return true;
}

void QDialog::SaveWindowRect()
{
    if (isMinimized() || isMaximized())
        return;
    const RECT rect = DialogRectOf(geometry());
    OpenRegistry(true);
    WriteDialogVersion(*m_pRegistry);
    m_pRegistry->SetValue("Dialog Rectangle", REG_BINARY, reinterpret_cast<const BYTE*>(&rect), sizeof rect);
}

WINDOWPLACEMENT GetWidgetPlacement(const QWidget& widget)
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    placement.showCmd = widget.isMaximized() ? kShowMaximized : widget.isMinimized() ? kShowMinimized : kShowNormal;
    placement.ptMinPosition = POINT{-1, -1};
    placement.ptMaxPosition = POINT{-1, -1};
    const QRect normal = widget.normalGeometry().isValid() && (widget.isMaximized() || widget.isMinimized())
                             ? widget.normalGeometry()
                             : widget.geometry();
    placement.rcNormalPosition = DialogRectOf(normal);
    return placement;
}

bool QDialog::RestoreWindowPlacement(bool allowSmaller)
{
    if (!OpenRegistry(false))
        return false;
    WINDOWPLACEMENT placement{};
    if (!ReadExactBinary(*m_pRegistry, "Window", &placement, sizeof placement) ||
        !IsPlausibleStoredRect(placement.rcNormalPosition))
        return false;
    RECT& normal = placement.rcNormalPosition;
    if (!allowSmaller)
    {
        const QRect g = geometry();
        if (normal.bottom - normal.top < g.height() || normal.right - normal.left < g.width())
            return false;
    }
    FitRectToScreen(normal);
    setGeometry(normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top);
    if (placement.showCmd == kShowMaximized)
        setWindowState(Qt::WindowMaximized);
    else if (placement.showCmd == kShowMinimized)
        setWindowState(Qt::WindowMinimized);
    else
        setWindowState(Qt::WindowNoState);
    return true;
}

void QDialog::SaveWindowPlacement()
{
    const WINDOWPLACEMENT placement = GetWidgetPlacement(*this);
    OpenRegistry(true);
    WriteDialogVersion(*m_pRegistry);
    m_pRegistry->WriteWindowPlacement(placement);
}

void QDialog::AppendSystemMenuItem(UINT stringId, UINT commandId, bool separator)
{
    if (stringId == 0 || commandId == 0)
        return;
    CString text;
    if (!CRuxResourceStrings::LoadString(stringId, text) || text.IsEmpty())
        return;
    if (separator)
        m_pSystemMenu->addSeparator();
    m_pSystemMenu->addAction(QString::fromStdString(text.str()))->setData(commandId);
}

void QDialog::RemoveCloseCommand()
{
    setWindowFlag(Qt::WindowCloseButtonHint, false);
}

void QDialog::RemoveSizeCommands()
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
}

// 0 % is opaque, 100 % leaves alpha 1 so the window still takes the mouse.
bool QDialog::SetTransparency(int percent)
{
    if (percent == m_nTransparency)
        return true;
    m_nTransparency = percent;
    const int clamped = std::clamp(percent, 0, 100);
    const int alpha = 255 - static_cast<int>(clamped * 2.55);
    setWindowOpacity(alpha / 255.0);
    update();
    return true;
}

void QDialog::ShowCaption(bool show)
{
    if (show == m_bCaptionShown)
        return;
    m_bCaptionShown = show;
    const QRect g = geometry();
    const bool visible = isVisible();
    setWindowFlag(Qt::FramelessWindowHint, !show);
    setGeometry(g);
    if (visible)
        this->show();
}

void QDialog::GetSizeGripRect(RECT& rect) const
{
    const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int h = w;
    rect = RECT{width() - w, height() - h, width(), height()};
}

void QDialog::OnTimer(int)
{
    const bool inside = frameGeometry().contains(QCursor::pos());
    if (inside && !m_bCursorInside)
    {
        m_bCursorInside = true;
        OnMouseEnter();
    }
    else if (!inside && m_bCursorInside)
    {
        m_bCursorInside = false;
        OnMouseLeave();
    }
}

void QDialog::resizeEvent(QResizeEvent* event)
{
    RECT r{};
    GetSizeGripRect(r);
    m_pSizeGrip->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    m_pSizeGrip->raise();
    ::QDialog::resizeEvent(event);
}

void QDialog::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_pSystemMenu->isEmpty())
        m_pSystemMenu->popup(event->globalPos());
}
} // namespace Rux
