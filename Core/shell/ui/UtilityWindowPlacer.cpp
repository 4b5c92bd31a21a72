/*
 * Polls twice a second for windows of the utility processes and moves the first visible one of
 * each process next to the frame. Poll reads the window's normal rectangle, has PlaceBesideWindow
 * compute the new one from plain geometry, and writes it back through the window finder. m_placed
 * remembers the handled process ids, so a process is dealt with once.
 */
#include "Core/shell/ui/UtilityWindowPlacer.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "platform/win32/Process.h"
#include "platform/win32/WindowPlacement.h"

namespace Rux::Shell
{
namespace
{
constexpr int kPollMs = 500;
constexpr UINT kPlacerShowNormal = 1;
} // namespace

QRect PlaceBesideWindow(const QRect& main, const QSize& size, const QRect& area, int gap, int minimumWidth)
{
    int width = std::min(size.width(), area.width());
    const int height = std::min(size.height(), area.height());
    // QRect::right() is the last pixel inside, hence the +1 where a left edge is set from it: with
    // the area's right at 1919, the main window's at 1099 and a gap of 8, the room is 812 and the
    // window starts at 1108.
    const int rightRoom = area.right() - main.right() - gap;
    const int leftRoom = main.left() - area.left() - gap;
    int left = 0;
    if (width <= rightRoom)
    {
        left = main.right() + 1 + gap;
    }
    else if (width <= leftRoom)
    {
        left = main.left() - gap - width;
    }
    else if (std::max(rightRoom, leftRoom) >= minimumWidth)
    {
        width = std::max(rightRoom, leftRoom);
        left = rightRoom >= leftRoom ? main.right() + 1 + gap : main.left() - gap - width;
    }
    else
    {
        left = rightRoom >= leftRoom ? area.right() + 1 - width : area.left();
    }
    // The height was cut to the area's above, so the upper bound never falls below the lower one,
    // which std::clamp requires.
    const int top = std::clamp(main.top(), area.top(), area.bottom() + 1 - height);
    return QRect(left, top, width, height);
}

CUtilityWindowPlacer::CUtilityWindowPlacer(QWidget* frame, std::function<std::vector<DWORD>()> processes)
    : QObject(frame), m_frame(frame), m_processes(std::move(processes))
{
    connect(&m_timer, &QTimer::timeout, this, &CUtilityWindowPlacer::Poll);
    m_timer.start(kPollMs);
}

void CUtilityWindowPlacer::Poll()
{
    if (!m_processes || !m_frame->isVisible())
        return;
    const QScreen* screen = m_frame->screen();
    if (screen == nullptr)
        return;
    Rux::IWindowFinder& finder = Rux::GetWindowFinder();
    for (const DWORD id : m_processes())
    {
        if (id == 0 || m_placed.count(id) != 0)
            continue;
        for (const Rux::WindowHandle window : finder.WindowsOfProcess(pid_t(id)))
        {
            if (!finder.IsWindowVisible(window))
                continue;
            WINDOWPLACEMENT placement{};
            placement.length = sizeof placement;
            if (!finder.GetPlacement(window, placement))
                continue;
            // A window shown minimised or maximised is left as the program
            // or the operator made it.
            if (placement.showCmd == kPlacerShowNormal)
            {
                const RECT& r = placement.rcNormalPosition;
                const QRect beside = PlaceBesideWindow(
                    m_frame->frameGeometry(), QSize(r.right - r.left, r.bottom - r.top), screen->availableGeometry());
                placement.rcNormalPosition =
                    RECT{beside.left(), beside.top(), beside.left() + beside.width(), beside.top() + beside.height()};
                // A failed move leaves the id out of m_placed, so the next poll tries again.
                if (!finder.SetPlacement(window, placement))
                    break;
            }
            m_placed.insert(id);
            break;
        }
    }
}
} // namespace Rux::Shell
