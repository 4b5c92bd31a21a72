#include "Core/shell/ui/HotKeyFilter.h"

#include "libraries/core/QLog.h"
#include "platform/suite/KeyHook.h"

#include <QKeyEvent>

#include <string>

#include <unistd.h>

namespace Rux::Shell
{
std::optional<unsigned short> HotKeyOf(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad's keys (Page Up and Page Down without Num Lock) are the
    // same keys.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held == Qt::NoModifier)
    {
        switch (key)
        {
        case Qt::Key_PageUp: return 0x21;
        case Qt::Key_PageDown: return 0x22;
        case Qt::Key_F3: return 0x72;
        case Qt::Key_F4: return 0x73;
        case Qt::Key_F7: return 0x76;
        case Qt::Key_F8: return Rux::Suite::kHotKeyManOverBoard;
        case Qt::Key_F9: return Rux::Suite::kHotKeyManualFix;
        case Qt::Key_F11: return 0x7A;
        default: return std::nullopt;
        }
    }
    if (held == Qt::ShiftModifier && key == Qt::Key_Print)
        return 0x2C;
    if (held == Qt::ControlModifier)
    {
        if (key == Qt::Key_F12)
            return 0x7B;
        if (key >= Qt::Key_1 && key <= Qt::Key_7)
            return static_cast<unsigned short>(0x31 + (key - Qt::Key_1));
    }
    return std::nullopt;
}

bool CHotKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    // A key from the window system reaches the window first and then its
    // focus widget; taking it at the widget sees each press once.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* press = static_cast<QKeyEvent*>(event);
    const std::optional<unsigned short> key = HotKeyOf(press->key(), press->modifiers());
    if (!key || !Rux::Suite::IsHookEnabled())
        return false;
    // A held key repeats its press: it counts once, and its repeats go
    // nowhere else either.
    std::string refusal;
    if (!press->isAutoRepeat() && !Rux::Suite::PressHotKey(*key, static_cast<unsigned long>(::getpid()), &refusal))
    {
        QLog::Log(QLog::Warning, "Hot key press not taken: %s", refusal.c_str());
        return false;
    }
    press->accept();
    return true;
}
} // namespace Rux::Shell
