#include "libraries/ui/CommandPost.h"

#include <QCoreApplication>
#include <QPointer>

namespace Rux
{
namespace
{
QPointer<QObject>& CommandMainWindow()
{
    static QPointer<QObject> window;
    return window;
}
} // namespace

CommandEvent::CommandEvent(int id) : QEvent(Type()), m_id(id)
{}

QEvent::Type CommandEvent::Type()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void SetMainWindow(QObject* window)
{
    CommandMainWindow() = window;
}

QObject* GetMainWindow()
{
    return CommandMainWindow().data();
}

bool PostCommand(QObject* target, int id)
{
    QObject* receiver = target ? target : GetMainWindow();
    if (!receiver)
        return false;
    QCoreApplication::postEvent(receiver, new CommandEvent(id));
    return true;
}

bool CommandSink::event(QEvent* e)
{
    if (e->type() == CommandEvent::Type())
    {
        emit command(static_cast<CommandEvent*>(e)->Id());
        return true;
    }
    return QObject::event(e);
}
} // namespace Rux
