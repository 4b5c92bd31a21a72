#pragma once
// Commands posted to a window, as a menu or a link issues them: the command
// id arrives later, on the receiver's thread, once the poster's own handling
// is over. A receiver takes CommandEvent in its event() or uses a
// CommandSink, which turns each posted command into its command() signal.
#include <QEvent>
#include <QObject>

namespace Rux
{
class CommandEvent : public QEvent
{
public:
    explicit CommandEvent(int id);
    static QEvent::Type Type();
    int Id() const { return m_id; }

private:
    int m_id;
};

// The program's main window, the receiver of commands posted without one.
void SetMainWindow(QObject* window);
QObject* GetMainWindow();

// Posts the command to the target, or without one to the main window; false
// when there is neither, and then nothing is posted.
bool PostCommand(QObject* target, int id);

class CommandSink : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    bool event(QEvent* e) override;
signals:
    void command(int id);
};
} // namespace Rux
