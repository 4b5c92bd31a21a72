#pragma once
// Utility windows open beside the main window, not over it. The programs the
// worker starts for the operator (the socket server, the time-synchronisation
// display, the log editor) put their windows where they like, which on a
// desktop is over the main window; the placer watches for the first visible
// window of each such process and moves it once beside the main window, on
// the side with room for it. Later moves are the operator's.
#include <QObject>
#include <QRect>
#include <QTimer>

#include <functional>
#include <set>
#include <vector>

#include "platform/win32/Types.h"

class QWidget;

namespace Rux::Shell
{
// Where a window of the size goes beside the main window (outer frames) on
// the screen's available area: right of it when it fits there, else left of
// it, else on the side with more room, narrowed to that room (not below
// minimumWidth); its top level with the main window's, kept on the area.
// Where neither side has minimumWidth, it goes to the area's edge of the
// roomier side.
QRect PlaceBesideWindow(const QRect& main, const QSize& size, const QRect& area, int gap = 8, int minimumWidth = 200);

class CUtilityWindowPlacer : public QObject
{
public:
    // processes: the utilities' process ids as the document knows them now
    // (0 where none runs, or where its window is not to be shown).
    CUtilityWindowPlacer(QWidget* frame, std::function<std::vector<DWORD>()> processes);
    // One look for windows not placed yet (the timer's; tests call it too).
    void Poll();

private:
    QWidget* m_frame;
    std::function<std::vector<DWORD>()> m_processes;
    std::set<DWORD> m_placed;
    QTimer m_timer;
};
} // namespace Rux::Shell
