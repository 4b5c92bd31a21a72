// The frame's reactions to the worker's notifications until the full table
// takes their place: the processing loop's start lets the program be closed
// the ordinary way.
#include "Core/shell/ui/MainFrame.h"

namespace Rux::Shell
{
void CMainFrame::OnWorkerNotification(int id)
{
    if (!m_doc)
        return;
    if (id == Worker::NotifyModulesStarted)
        m_doc->m_started = true;
}
} // namespace Rux::Shell
